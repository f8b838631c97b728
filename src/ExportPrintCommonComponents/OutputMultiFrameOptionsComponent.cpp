/*
 * Offers the choices for pictures with several frames and keeps them consistent with the input
 * files and the chosen output format. Loading a profile fills the boxes from the full lists; a
 * refresh then works out the input and output formats, narrows the frame list, and decides which
 * rows apply. Those decisions are kept in flags that the row widgets, the getters and the writing
 * of a profile share, so a refresh has to come before a profile is written by current
 * visibilities. A change of the frame choice or of the format can therefore alter which GIF
 * choices are recorded.
 */
#include "ExportPrintCommonComponents/OutputMultiFrameOptionsComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "ExportEngine/ExportImageFormatHelper.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/NumberText.h"

namespace Vistaloom {

namespace {

// Auto stands first because loading a profile falls back on the first entry when the stored value
// is not in the list. RefreshControls filters this full list and never changes it.
const Options<OutputFrameOption>& FrameOptionsAll() {
    using enum OutputFrameOption;
    static const Options<OutputFrameOption> options = {{Auto, "Auto"},
                                                       {AllCombined, "All, one image"},
                                                       {AllSeparate, "All, separate images"},
                                                       {First, "First"},
                                                       {Current, "Current"},
                                                       {Specify, "Specify"}};
    return options;
}

const Options<GifFrameCompositionOption>& CompositionOptions() {
    static const Options<GifFrameCompositionOption> options = {
        {GifFrameCompositionOption::Composed, "Composed"}, {GifFrameCompositionOption::Uncomposed, "Raw, uncomposed"}};
    return options;
}

const Options<ExportComposableFrameDisposalMethod>& DisposalOptions() {
    using enum ExportComposableFrameDisposalMethod;
    static const Options<ExportComposableFrameDisposalMethod> options = {
        {Auto, "Auto"}, {DoNotDispose, "Do not dispose"}, {Clear, "Clear"}};
    return options;
}

// The extension keeps its leading dot and is lowered, so "A.GIF" gives ".gif".
QString ExtensionOf(const CustomFile& file) {
    return QString::fromStdString(file.File()->Path().extension().string()).toLower();
}

// Goes by the canonical extension of the recognised file type rather than the raw one; a name with
// no known type is not a GIF.
bool IsGif(const CustomFile& file) {
    const CanonicalFileExtension* type = FileTypeHelper::GetFileType(file.File()->Path().filename().native());
    return type && type->CanonicalExtension == ".gif";
}

} // namespace

OutputMultiFrameOptionsComponent::OutputMultiFrameOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      frameOptionBox(new OptionComboBox<Vistaloom::OutputFrameOption>(FrameOptionsAll())),
      frameBox(new NumberBox({.Minimum = 1, .Pattern = "0", .IsWhole = true, .OnInvalid = InvalidNumber::Clear})),
      compositionBox(new OptionComboBox<GifFrameCompositionOption>(CompositionOptions())),
      disposalBox(new OptionComboBox<ExportComposableFrameDisposalMethod>(DisposalOptions())),
      frameOptionsOffered(FrameOptionsAll()) {
    frameOptionBox->setAccessibleName("Frames");
    frameOptionBox->setToolTip("Which frames of a picture with several frames are exported");
    frameBox->setAccessibleName("Frame number");
    frameBox->setToolTip("The first frame is 1");
    compositionBox->setAccessibleName("GIF frames");
    compositionBox->setToolTip("Frames of a GIF as they are shown, or as the file stores them");
    disposalBox->setAccessibleName("GIF frame disposal");
    disposalBox->setToolTip("What a GIF output does with a frame before it shows the next");
    frameRow = Group(Row({new Label("Frame", TextRole::Body), frameBox, Stretch{}}));
    compositionRow = Group(Column({new Label("GIF frames", TextRole::Body), compositionBox}));
    disposalRow = Group(Column({new Label("GIF frame disposal", TextRole::Body), disposalBox}));
    // The rows start hidden to agree with the visibility flags, which start false.
    frameRow->hide();
    compositionRow->hide();
    disposalRow->hide();
    setLayout(Column({new Label("Frames", TextRole::Heading), frameOptionBox, frameRow, compositionRow, disposalRow}));

    frameOptionBox->OnChosen(this, [this](Vistaloom::OutputFrameOption) { HandleChosen(true); });
    compositionBox->OnChosen(this, [this](GifFrameCompositionOption) { HandleChosen(false); });
    disposalBox->OnChosen(this, [this](ExportComposableFrameDisposalMethod) { HandleChosen(false); });
    // A frame number needs no refresh, as no row's visibility and no offered option depends on it.
    connect(frameBox, &TextBox::Committed, this, [this] { OnOptionsChanged(false); });
    MarkInitialized();
    LoadExportProfile(nullptr);
}

// The deferral is taken first so that it spans both calls: the refresh may itself report a major
// change when the metadata-only state flips, besides the one reported here. Controls are updated
// before the report so that the flags already match the new choice.
void OutputMultiFrameOptionsComponent::HandleChosen(bool isMajorChange) {
    const auto deferral = DeferOptionsChanged();
    UpdateControls();
    OnOptionsChanged(isMajorChange);
}

void OutputMultiFrameOptionsComponent::SetSelectedExportFormat(std::optional<CustomExportImageFormat> format) {
    // The exchange stores the new format and yields the old one, so setting the same format again
    // causes no refresh.
    if (std::exchange(selectedExportFormat, format) != format)
        UpdateControls();
}

OutputFrameOption OutputMultiFrameOptionsComponent::OutputFrameOption() const {
    return frameOptionBox->Value().value_or(OutputFrameOption::Auto);
}

std::vector<OutputFrameOption> OutputMultiFrameOptionsComponent::OfferedFrameOptions() const {
    // The enum is written with its namespace because, inside the class, its plain name finds the
    // method of the same name.
    std::vector<Vistaloom::OutputFrameOption> values;
    for (const auto& option : frameOptionsOffered)
        values.push_back(option.Value);
    return values;
}

// Rounds before checking and converting: 2.6 becomes frame 3 and gives index 2, while 0.4 becomes
// 0 and gives index 0, like text that is no number. Five billion is capped at 4294967296, so that
// subtracting 1 gives 4294967295, the largest value the result can hold.
std::uint32_t OutputMultiFrameOptionsComponent::FrameIndexFromText(const QString& text) {
    const std::optional<double> number = ParseDouble(text);
    if (!number || std::round(*number) < 1)
        return 0;
    return static_cast<std::uint32_t>(std::min(std::round(*number), 4294967296.0) - 1);
}

void OutputMultiFrameOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    const ExportProfileMultiFrameImage& frames = profile.MultiFrameImage;
    // The full list is restored before the value is set, since an earlier refresh may have removed
    // AllCombined and the stored choice would then not be found.
    frameOptionsOffered = FrameOptionsAll();
    frameOptionBox->SetOptions(frameOptionsOffered);
    frameOptionBox->SetValueOrFirst(frames.FrameOption);
    // Converted to double before adding 1, so the highest index, 4294967295, shows as 4294967296
    // instead of wrapping to 0.
    frameBox->SetValue(double(frames.Frame) + 1);
    compositionBox->SetOptions(CompositionOptions());
    compositionBox->SetValueOrFirst(frames.GifFrameCompositionOption);
    disposalBox->SetOptions(DisposalOptions());
    disposalBox->SetValueOrFirst(frames.GifFrameDisposalMethod);
}

// With current visibilities, a GIF choice whose row is hidden is written as its default; otherwise
// the box's value is kept. The frame number is written in either case, even when its row is
// hidden.
void OutputMultiFrameOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    const ExportProfileMultiFrameImage& defaults = ExportImageProfile::Default().MultiFrameImage;
    ExportProfileMultiFrameImage& frames = profile.MultiFrameImage;
    frames.FrameOption = frameOptionBox->Value().value_or(defaults.FrameOption);
    frames.Frame = FrameIndexFromText(frameBox->text()); // What is being typed counts.
    frames.GifFrameCompositionOption = useCurrentVisibilities && !showsComposition
                                           ? defaults.GifFrameCompositionOption
                                           : compositionBox->Value().value_or(defaults.GifFrameCompositionOption);
    frames.GifFrameDisposalMethod = useCurrentVisibilities && !showsDisposal
                                        ? defaults.GifFrameDisposalMethod
                                        : disposalBox->Value().value_or(defaults.GifFrameDisposalMethod);
}

void OutputMultiFrameOptionsComponent::RefreshControls(const CustomFileList& files) {
    using enum Vistaloom::OutputFrameOption;
    std::vector<QString> extensions;
    bool anyGif = false;
    for (const CustomFilePtr& file : files)
        if (file) {
            extensions.push_back(ExtensionOf(*file));
            anyGif = anyGif || IsGif(*file);
        }
    const ComputedInputOutputImageFormatData formats =
        ExportImageFormatHelper::GetComputedInputOutputImageFormatData(extensions, selectedExportFormat);
    const auto& common = formats.CommonComputedOutputFormat;

    Options<Vistaloom::OutputFrameOption> offered;
    // Without one common output format, combining stays on offer; it is dropped only when a common
    // format cannot hold several frames.
    const bool canCombine = !common || ExportImageFormatHelper::OutputFormatSupportsMultipleFrames(*common);
    for (const auto& option : FrameOptionsAll())
        if (option.Value != AllCombined || canCombine)
            offered.push_back(option);
    // Compares the values alone and resets the box only when the offer differs.
    if (!std::ranges::equal(offered, frameOptionsOffered, {}, &Option<Vistaloom::OutputFrameOption>::Value,
                            &Option<Vistaloom::OutputFrameOption>::Value)) {
        frameOptionsOffered = offered;
        frameOptionBox->SetOptions(frameOptionsOffered);
    }
    if (!frameOptionBox->Value())
        frameOptionBox->SetValue(Auto);

    const std::optional<Vistaloom::OutputFrameOption> chosen = frameOptionBox->Value();
    showsFrame = chosen == Specify;
    // AllSeparate is left out because each of its outputs holds a single frame.
    const bool takesAll = !chosen || chosen == Auto || chosen == AllCombined;
    // For GIF inputs with GIF as the common output, First shows the composition row and Auto the
    // disposal row, never both. With no common format but GIF among the outputs, Auto can show
    // both.
    if (!anyGif)
        showsComposition = false;
    else if (common != CustomExportImageFormat::Gif)
        showsComposition = true;
    else
        showsComposition = !takesAll;
    showsDisposal =
        formats.OutputFormatsComputed.contains(CustomExportImageFormat::Gif) && !IsOutputForPrinting() && takesAll;
    frameRow->setVisible(showsFrame);
    compositionRow->setVisible(showsComposition);
    disposalRow->setVisible(showsDisposal);

    // Hidden rows do not count, whatever their boxes hold.
    const bool nonMetadataOnly =
        (showsComposition && compositionBox->Value() != GifFrameCompositionOption::Uncomposed) ||
        (showsDisposal && disposalBox->Value() != ExportComposableFrameDisposalMethod::Auto);
    // The new state is stored before it is reported, so a listener reads the current value. Only a
    // flip is reported, and it can come from a changed file list as well as from a choice.
    if (std::exchange(hasNonMetadataOnlyOption, nonMetadataOnly) != nonMetadataOnly)
        OnOptionsChanged(true);
}

} // namespace Vistaloom
