/*
 * Offers the list of output formats, keeps one of them chosen and moves that choice to and from
 * export profiles. A profile load, a click and a refresh that finds the choice no longer offered
 * all go through Choose, which falls back to the first entry and tells the host. formatsAll holds
 * what could be offered here and formatsOffered what the current files leave of it, so a refresh
 * rebuilds the second from the first. HEIC joins formatsAll later, once a trial encoding on the
 * pool has succeeded.
 */
#include "ExportPrintCommonComponents/ExportGeneralOptionsComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

using FormatOption = Option<std::optional<CustomExportImageFormat>>;

// The order matters: the first entry is what a profile falls back to when its format is not in the
// list.
Options<std::optional<CustomExportImageFormat>> FormatsWithoutHeic() {
    using enum CustomExportImageFormat;
    return {{std::nullopt, "Match input"},
            {Jpeg, "JPEG"},
            {Png, "PNG"},
            {Gif, "GIF"},
            {Tiff, "TIFF"},
            {Bmp, "BMP"},
            {JpegXr, "JPEG-XR"}};
}

/// A file that cannot be written in its own format, or whose type is not known, needs a format named.
bool CanKeepItsFormat(const CustomFile& file) {
    // Only the file name is looked up here, so the answer does not depend on the content.
    const CanonicalFileExtension* type = FileTypeHelper::GetFileType(file.File()->Path().filename().native());
    return type && type->IsExportSupported;
}

bool SameValues(const Options<std::optional<CustomExportImageFormat>>& a,
                const Options<std::optional<CustomExportImageFormat>>& b) {
    // Compares values in order and leaves the labels out, so the box is refilled only when the
    // choices differ.
    return std::ranges::equal(a, b, [](const FormatOption& x, const FormatOption& y) { return x.Value == y.Value; });
}

bool Contains(const Options<std::optional<CustomExportImageFormat>>& options,
              std::optional<CustomExportImageFormat> value) {
    return std::ranges::any_of(options, [&](const FormatOption& option) { return option.Value == value; });
}

} // namespace

Task<bool> CanWriteHeic() {
    // The static starts the trial at the first call and holds its task, so later callers await the
    // same run instead of encoding again.
    static const Task<bool> answer = RunOnPool([] {
        try {
            const std::unique_ptr<ImageEncoder> encoder = MakeEncoder(CustomExportImageFormat::Heic);
            const auto allowed = ExportImageFormatHelper::GetAllowedExportPixelFormats(CustomExportImageFormat::Heic);
            if (!encoder || allowed.empty())
                return false;
            QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::gray);
            const WholeImagePixelSource pixels(std::move(picture));
            // The frame only points at the pixels, so they have to stay alive until Encode
            // returns.
            const EncoderFrame frame{.Pixels = &pixels};
            ByteArrayEncoderOutput output;
            encoder->Encode({&frame, 1}, EncoderSettings{.PixelFormat = allowed.front()}, output, {});
            return !output.Bytes().isEmpty();
        } catch (...) {
            return false; // No encoder for HEVC, or no worker: the format is not offered.
        }
    });
    return answer;
}

ExportGeneralOptionsComponent::ExportGeneralOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent), formatsAll(FormatsWithoutHeic()), formatBox(new FormatBox) {
    formatBox->setAccessibleName("Format");
    formatBox->setToolTip("The format of the exported files");
    setLayout(Column({new Label("Format", TextRole::Heading), formatBox}));
    formatBox->OnChosen(this, [this](std::optional<CustomExportImageFormat> format) {
        hasUserChosen = true;
        Choose(format);
    });
    MarkInitialized();
    formatsOffered = formatsAll;
    formatBox->SetOptions(formatsOffered);
    LoadExportProfile(nullptr);
    // Comes last because it works on the lists, the box and loadedFormat, which the lines above
    // have set up.
    OfferHeicOnceWritable();
}

Task<> ExportGeneralOptionsComponent::OfferHeicOnceWritable() {
    if (!co_await CanWriteHeic())
        co_return;
    formatsAll.push_back({CustomExportImageFormat::Heic, "HEIC"});
    // Lives to the end of the function, so it spans both the choice and the refresh below.
    const auto deferral = DeferOptionsChanged();
    // A profile that asked for HEIC before the encoders answered gets it, unless the user has chosen since.
    if (loadedFormat == CustomExportImageFormat::Heic && !hasUserChosen) {
        // The box must offer HEIC before Choose can select it. Without a waiting profile, the
        // refresh below finds the longer formatsAll and refills the box itself.
        formatsOffered = formatsAll;
        formatBox->SetOptions(formatsOffered);
        Choose(loadedFormat);
    }
    UpdateControls();
}

std::optional<CustomExportImageFormat> ExportGeneralOptionsComponent::ExportImageFormat() const {
    // The box holds an optional inside an optional; this flattens "nothing chosen" and "Match
    // input" into the same none.
    return formatBox->Value().value_or(std::nullopt);
}

std::vector<std::optional<CustomExportImageFormat>> ExportGeneralOptionsComponent::OfferedFormats() const {
    std::vector<std::optional<CustomExportImageFormat>> values;
    for (const FormatOption& option : formatsOffered)
        values.push_back(option.Value);
    return values;
}

// A value that the box does not offer leaves it empty, and the first offered entry is taken
// instead. During a refresh only a real change is reported; outside one, choosing the same value
// again is reported too.
void ExportGeneralOptionsComponent::Choose(std::optional<CustomExportImageFormat> format) {
    const auto before = formatBox->Value();
    formatBox->SetValue(format);
    if (!formatBox->Value() && !formatsOffered.empty())
        formatBox->SetValue(formatsOffered.front().Value);
    // The component's own changes count as much as the user's: the host learns of every one.
    if (formatBox->Value() != before || !IsUpdatingControls())
        OnOptionsChanged(true);
    UpdateControls();
}

void ExportGeneralOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    loadedFormat = profile.ExportFormat;
    hasUserChosen = false;
    formatsOffered = formatsAll;
    formatBox->SetOptions(formatsOffered);
    // A HEIC profile loaded too early shows "Match input" here, while loadedFormat still remembers
    // HEIC for OfferHeicOnceWritable.
    Choose(Contains(formatsAll, profile.ExportFormat) ? profile.ExportFormat : formatsAll.front().Value);
}

void ExportGeneralOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool) {
    profile.ExportFormat = ExportImageFormat();
}

void ExportGeneralOptionsComponent::RefreshControls(const CustomFileList& files) {
    // One file that cannot keep its format removes "Match input" for the whole list. An empty list
    // and null entries do not remove it.
    const bool allKeepTheirFormat =
        std::ranges::all_of(files, [](const CustomFilePtr& file) { return !file || CanKeepItsFormat(*file); });
    Options<std::optional<CustomExportImageFormat>> offered;
    for (const FormatOption& option : formatsAll)
        if (allKeepTheirFormat || option.Value)
            offered.push_back(option);
    // Read before the options are replaced, since that may drop the choice. With "Match input"
    // chosen and an unsupported file added, the check below misses it in the new list and chooses
    // JPEG, the first entry left.
    const auto chosen = formatBox->Value();
    if (!SameValues(offered, formatsOffered)) {
        formatsOffered = offered;
        formatBox->SetOptions(formatsOffered); // Keeps the choice when it is still offered.
    }
    if (chosen && !Contains(formatsOffered, *chosen))
        Choose(formatsOffered.empty() ? std::nullopt : formatsOffered.front().Value);
}

} // namespace Vistaloom
