/*
 * Copies, compares and hashes the options of a print job, and turns its alignments and lengths
 * into Qt flags and inches. Clone fills a new profile through Load, and IsEqualTo compares the
 * same three parts that Load copies. Conversions between units go through inches, so the one table
 * in GetScaleFactorToInches serves them all.
 */
#include "ExportEngine/Profiles/PrintProfile.h"

#include <bit>

namespace Vistaloom {

namespace {

// Equal margins must hash alike, and 0 == -0 although their sign bits differ; the assignment turns
// either into plain 0 before the bits are taken.
std::int32_t HashOf(double value) {
    // The bits of the double, folded to 32, as a value-type hash of a double does; 0 and -0 hash alike.
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

} // namespace

std::int32_t CustomPrintMargin::Hash() const {
    // Unsigned, because overflow of a signed integer would be undefined. Four zero sides give 17 *
    // 23^4 = 4757297.
    std::uint32_t hash = 17;
    for (const double side : {Left, Right, Top, Bottom})
        hash = hash * 23 + static_cast<std::uint32_t>(HashOf(side));
    return static_cast<std::int32_t>(hash);
}

// Also runs for the ExportProfile member of a new PrintProfile, so it must not call Default(),
// whose static is then still being built.
ExportImageProfile PrintProfile::DefaultExportProfile() {
    ExportImageProfile profile;
    profile.OutputImageColorProfileOption = {OutputImageColorProfileOption::CurrentProcessingSpace};
    profile.HdrImageSettings.OverrideOutputMaxPcsLuminance = 1.0F;
    return profile;
}

const PrintProfile& PrintProfile::Default() {
    static const PrintProfile profile;
    return profile;
}

// A new field has to be added here and in IsEqualTo; a clone keeps the default of what is left out
// here.
void PrintProfile::Load(const PrintProfile& other) {
    Name = other.Name;
    ExportProfile.Load(other.ExportProfile);
    PrintSize.Load(other.PrintSize);
}

std::shared_ptr<PrintProfile> PrintProfile::Clone() const {
    auto copy = std::make_shared<PrintProfile>();
    copy->Load(*this);
    return copy;
}

bool PrintProfile::IsEqualTo(const PrintProfile& other, bool requireNamesMatch) const {
    if (&other == this)
        return true;
    return (!requireNamesMatch || Name == other.Name) && ExportProfile.IsEqualTo(other.ExportProfile) &&
           PrintSize.IsEqualTo(other.PrintSize);
}

Qt::Alignment PrintProfileHelper::ToAlignment(PrintHorizontalAlignment alignment) {
    switch (alignment) {
    case PrintHorizontalAlignment::Left: return Qt::AlignLeft;
    case PrintHorizontalAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

Qt::Alignment PrintProfileHelper::ToAlignment(PrintVerticalAlignment alignment) {
    switch (alignment) {
    case PrintVerticalAlignment::Top: return Qt::AlignTop;
    case PrintVerticalAlignment::Bottom: return Qt::AlignBottom;
    default: return Qt::AlignVCenter;
    }
}

double PrintSetupCoreHelper::GetScaleFactorToInches(CustomPrintUnit unit) {
    switch (unit) {
    case CustomPrintUnit::Cm: return 1 / 2.54;
    case CustomPrintUnit::Mm: return 1 / 25.4;
    default: return 1;
    }
}

double PrintSetupCoreHelper::ConvertValueToInches(double value, CustomPrintUnit unit) {
    return value * GetScaleFactorToInches(unit);
}

// From Cm to Mm this is (1 / 2.54) / (1 / 25.4) = 10, so 2 cm become 20 mm.
double PrintSetupCoreHelper::GetScaleFactorForUnits(CustomPrintUnit from, CustomPrintUnit to) {
    return GetScaleFactorToInches(from) / GetScaleFactorToInches(to);
}

} // namespace Vistaloom
