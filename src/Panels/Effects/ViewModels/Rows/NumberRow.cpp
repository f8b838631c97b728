/*
 * Turns one number of an effect into the value, text and slider position that an editor shows, and
 * back again. An edit is limited in the editor's units first, then converted to the number to
 * write, and the text is made last from both. A load keeps the incoming number beside the limited
 * value, so Write can return a number that the editor cannot show. The constructor settles the
 * number type, the default and the limits, on which the conversions depend.
 */
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

#include "Platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Vistaloom {

namespace {

/// Rounds half to even, clamps below at 0 and keeps the low 32 bits, for any finite number.
double WrapSeed(double seed) {
    const double rounded = std::max(0.0, std::nearbyint(seed));
    // For example 4294967297 becomes 1, while -3 has already become 0 above.
    return std::fmod(rounded, 4294967296.0);
}

} // namespace

const EffectParameter& RequireParameter(const EffectDescriptor& descriptor, std::string_view name) {
    if (const EffectParameter* parameter = descriptor.FindParameter(name))
        return *parameter;
    throw std::logic_error("No effect parameter " + std::string(name) + " in " + std::string(descriptor.Kind));
}

NumberRow::NumberRow(EffectViewModelBase& owner, NumberRowSpec spec, Listing listing)
    : EffectViewModelRow(owner, listing),
      spec(spec),
      parameter(spec.Parameter.empty() ? nullptr : &RequireParameter(owner.Descriptor(), spec.Parameter)) {
    if (parameter) {
        const EffectValue defaults = parameter->Default();
        type = EffectValueParts::TypeOf(defaults);
        defaultNumber = EffectValueParts::Get(defaults, spec.Part);
    }
    defaultNumber = spec.Default.value_or(defaultNumber);
    // Comes last because the conversions and caps inside depend on `type`, which stays Double for
    // a row without a parameter.
    ApplyScale(spec.Scale);
}

void NumberRow::ApplyScale(NumberScale scale) {
    spec.Scale = scale;
    const double parameterMin = parameter ? parameter->Min : -Unlimited;
    const double parameterMax = parameter ? parameter->Max : Unlimited;
    // The second number of a pair has a lower limit of its own, and the higher of the two limits
    // applies. The upper limit is shared by both parts.
    const double partMin = parameter && spec.Part == 1 ? std::max(parameterMin, parameter->MinY) : parameterMin;
    double low = spec.Min.value_or(ToUi(partMin));
    double high = spec.Max.value_or(ToUi(parameterMax));
    // What is written must fit the member.
    const auto cap = [&](double limit) {
        // Calculated in double rather than through ToUi, whose single-precision product would
        // overflow to infinity for the largest float times 100.
        return scale.FromRadians ? limit * 180 / std::numbers::pi : limit * scale.Factor + scale.Offset;
    };
    if (type == EffectNumberType::Float) {
        low = std::max(low, cap(-std::numeric_limits<float>::max()));
        high = std::min(high, cap(std::numeric_limits<float>::max()));
    } else if (type == EffectNumberType::Int32) {
        low = std::max(low, cap(std::numeric_limits<std::int32_t>::min()));
        high = std::min(high, cap(std::numeric_limits<std::int32_t>::max()));
    } else if (type == EffectNumberType::UInt32) {
        // No upper cap is needed here, since WrapSeed folds larger numbers into 32 bits when they
        // are converted.
        low = std::max(low, 0.0);
    }
    min = low;
    // Limit passes both to std::clamp, which requires that the upper bound is not below the lower
    // one.
    max = std::max(low, high);
}

void NumberRow::SetLimits(double minimum, double maximum) {
    min = minimum;
    max = std::max(minimum, maximum);
}

double NumberRow::ToUi(double effectNumber) const {
    if (spec.Scale.FromRadians)
        return effectNumber * 180 / std::numbers::pi;
    // The product is rounded to single precision to drop the noise of the stored float: 0.1 times
    // 100 gives exactly 10, where double would give about 10.00000015 and typing 10 would count as
    // a change.
    if (type == EffectNumberType::Float)
        return static_cast<double>(static_cast<float>(effectNumber) * static_cast<float>(spec.Scale.Factor)) +
               spec.Scale.Offset;
    return effectNumber * spec.Scale.Factor + spec.Scale.Offset;
}

double NumberRow::FromUi(double uiValue) const {
    const double effectNumber =
        spec.Scale.FromRadians ? uiValue * std::numbers::pi / 180 : (uiValue - spec.Scale.Offset) / spec.Scale.Factor;
    // With a factor of 100 and an offset of -100, a shown -25 becomes (-25 + 100) / 100 = 0.75.
    return RoundForEffect(effectNumber);
}

double NumberRow::RoundForEffect(double effectNumber) const {
    switch (type) {
    case EffectNumberType::Float: return static_cast<float>(effectNumber);
    case EffectNumberType::Int32: return std::nearbyint(effectNumber);
    case EffectNumberType::UInt32: return WrapSeed(effectNumber);
    case EffectNumberType::Double: break;
    }
    return effectNumber;
}

QString NumberRow::Format(bool fromSlider) const {
    if (spec.IsEmptyForZero && value == 0)
        return QStringLiteral("");
    // Counts and seeds show the number to be written, not the value: an Int32 count with the value
    // 2.4 reads 2.
    if (spec.Kind != NumberRowKind::Real)
        return FormatNumber(number, u"0");
    return FormatNumber(value, fromSlider ? spec.SliderPattern : spec.Pattern);
}

// Takes the longer of the texts near either limit. With limits 0 and 1 and five decimals the limit
// itself needs one character, but "0.99999" below it needs seven.
int NumberRow::LongestTextLength() const {
    const auto decimals = [](QStringView pattern) {
        const qsizetype point = pattern.indexOf(u'.');
        return point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
    };
    const int fraction =
        spec.Kind == NumberRowKind::Real ? std::max(decimals(spec.Pattern), decimals(spec.SliderPattern)) : 0;
    const auto longestTowards = [fraction](double limit) {
        // Past a billion a box shows the start of the number; no box is that wide.
        const double reach = std::min(std::abs(limit), 1e9);
        const int sign = limit < 0 ? 1 : 0;
        const auto wholeDigits = [](double whole) { return static_cast<int>(FormatNumber(whole, u"0").size()); };
        const int atLimit = sign + wholeDigits(std::floor(reach));
        if (fraction == 0)
            return atLimit;
        // A limit of 100 is written "100", a value below it "99.99999".
        return std::max(atLimit, sign + wholeDigits(std::max(0.0, std::ceil(reach) - 1)) + 1 + fraction);
    };
    return std::max(longestTowards(min), longestTowards(max));
}

double NumberRow::Limit(double newValue) const {
    // Wrapping comes before clamping; the other way round, a value past the limit would stick
    // there instead of coming round.
    return std::clamp(spec.Wrap ? spec.Wrap(newValue) : newValue, min, max);
}

void NumberRow::Store(double newValue, bool fromSlider) {
    value = Limit(newValue);
    // The order counts: the number is derived from the limited value, and Format reads both.
    number = FromUi(value);
    text = Format(fromSlider);
    NotifyChanged();
}

void NumberRow::SetValue(double newValue, bool fromSlider) {
    // NaN has to be refused here, because std::clamp would let it through to the number and the
    // text.
    if (!std::isfinite(newValue) || newValue == value || isSetting)
        return;
    // While this is set, edits that listeners or OnEdited send back to this row are dropped. It is
    // cleared before NotifyEffectUpdated, whose handlers may edit the row again.
    isSetting = true;
    Store(newValue, fromSlider);
    if (OnEdited)
        OnEdited();
    isSetting = false;
    NotifyEffectUpdated();
}

void NumberRow::Assign(double newValue, bool fromSlider) {
    if (std::isfinite(newValue) && !isSetting)
        Store(newValue, fromSlider);
}

void NumberRow::SetText(const QString& newText) {
    if (newText == text)
        return;
    if (spec.IsEmptyForZero && newText.trimmed().isEmpty()) {
        if (value != 0)
            SetValue(0);
        else
            NotifyChanged();
        return;
    }
    std::optional<double> parsed = ParseDouble(newText);
    // Rounded before the comparison, so typing 7.4 over a seed of 7 is no edit and just brings
    // back the text "7".
    if (parsed && spec.Kind == NumberRowKind::Seed)
        parsed = WrapSeed(*parsed);
    if (parsed && *parsed != value)
        SetValue(*parsed);
    else
        NotifyChanged();
}

double NumberRow::SliderValue() const {
    return spec.Mapping ? spec.Mapping->Unmapped(value) : value;
}

void NumberRow::SetSliderValue(double position) {
    SetValue(spec.Mapping ? spec.Mapping->Mapped(position) : position, true);
}

bool NumberRow::ResetIsEnabled() const {
    // Matching the default in either form is enough, since scaling and rounding can make one
    // differ alone. An Int32 count at 2.4 with a default of 2 already writes 2 and offers no
    // reset.
    return value != DefaultValue() && number != defaultNumber;
}

void NumberRow::Reset() {
    if ((value == DefaultValue() && number == defaultNumber) || isSetting)
        return;
    isSetting = true;
    Store(DefaultValue(), false);
    // Replaces the number that went through the scale and back with the exact default, unless the
    // limits moved the value away from it.
    if (value == DefaultValue())
        number = defaultNumber;
    if (OnEdited)
        OnEdited();
    isSetting = false;
    NotifyEffectUpdated();
}

void NumberRow::LoadNumber(double effectNumber) {
    if (!std::isfinite(effectNumber))
        effectNumber = defaultNumber;
    value = Limit(ToUi(effectNumber));
    // Taken from the incoming number, not from the limited value: at scale 1 with a maximum of
    // 100, a loaded 150 shows as 100 but is still written as 150.
    number = RoundForEffect(effectNumber);
    text = Format(false);
    NotifyChanged();
}

void NumberRow::Load(const IEffectData& effect) {
    if (parameter)
        LoadNumber(EffectValueParts::Get(parameter->Get(effect), spec.Part));
}

void NumberRow::Write(IEffectData& effect) const {
    if (!parameter)
        return;
    // Reads the effect's present value first, so that setting one part keeps what another row
    // wrote to the other.
    EffectValue held = parameter->Get(effect);
    EffectValueParts::Set(held, spec.Part, number);
    parameter->Set(effect, held);
}

} // namespace Vistaloom
