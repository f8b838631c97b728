/*
 * Edits the encoding settings of an export profile in a section that folds, and hosts the image
 * processing settings below them. Loading a profile fills the boxes; a refresh then works out the
 * output formats from the files and the given options, and shows only the rows that matter for
 * them. Hidden rows keep their values, so PopulateProfile can either store them or put defaults in
 * their place. A change that affects other rows refreshes the controls as well as telling the
 * host, while a minor one only tells the host.
 */
#include "ExportPrintCommonComponents/ExportImageAdvancedOptionsComponent.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/SectionTitle.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/ExportImageFormatHelper.h"
#include "ExportPrintCommonComponents/ExportImageOptionLists.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "Imaging/Core/FileTypeHelper.h"

namespace Vistaloom {
namespace {

using namespace ExportImageFormatHelper;
using namespace ExportImageOptionLists;
using FormatSet = std::set<CustomExportImageFormat>;

// Shared by the three resolution boxes. Input that is not valid empties the box, and an empty box
// means that no resolution is given.
NumberBox* DpiBox(const QString& name) {
    auto* box = new NumberBox({.Pattern = "0.#", .OnInvalid = InvalidNumber::Clear});
    box->SetWidthInDigits(6);
    box->setAccessibleName(name);
    return box;
}

// The profile row gets this test to tell which choice goes with a file, and PopulateProfile uses
// it to decide whether the file is stored.
bool IsCustom(const ExportEmbedColorProfileOptionWithExtra& value) {
    return value.Option == ExportEmbedColorProfileOption::Custom;
}

} // namespace

ExportImageAdvancedOptionsComponent::ExportImageAdvancedOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      advancedOptionsShowHideButton(new IconButton("chevron-down"_icon, "Show")),
      advancedOptionsSectionInner(new QWidget),
      exportPixelFormatComboBox(new OptionComboBox<CustomExportPixelFormat>),
      jpegSubsamplingModeComboBox(new OptionComboBox<CustomJpegSubsamplingMode>),
      outputColorPaletteComboBox(new OptionComboBox<CustomExportColorPaletteOption>),
      embedColorProfileRow(new OutputColorProfileFileRow<ExportEmbedColorProfileOptionWithExtra>(
          ExportImageOptionLists::EmbedColorProfileOptions(), {ExportEmbedColorProfileOption::Auto}, IsCustom,
          {&ExportImageOptionsCreationCache::CustomEmbeddingColorProfileFilePath,
           &ExportImageOptionsCreationCache::CustomEmbeddingColorProfile})),
      embedColorProfileMethodComboBox(new OptionComboBox<ExportEmbedColorProfileMethod>),
      embedThumbnailCheckBox(new CheckBox("Embed a thumbnail")),
      embeddedThumbnailNoteLabel(new Label({}, TextRole::Quiet)),
      exportDpiOptionComboBox(new OptionComboBox<ExportDpiOption>),
      dpiUniformTextBox(DpiBox("Resolution in dots per inch")),
      dpiXTextBox(DpiBox("Horizontal resolution in dots per inch")),
      dpiYTextBox(DpiBox("Vertical resolution in dots per inch")),
      imageProcessingSettingsComponent(new OutputImageProcessingSettingsComponent) {
    exportPixelFormatComboBox->setAccessibleName("Pixel format");
    jpegSubsamplingModeComboBox->setAccessibleName("Chroma subsampling");
    outputColorPaletteComboBox->setAccessibleName("Color palette");
    embedColorProfileRow->ComboBox()->setAccessibleName("Color profile to embed");
    embedColorProfileMethodComboBox->setAccessibleName("How to embed the profile");
    exportDpiOptionComboBox->setAccessibleName("Resolution");
    jpegSubsamplingModeComboBox->setToolTip("How finely the colors of a JPEG are stored, against its brightness");
    embedColorProfileMethodComboBox->setToolTip(
        "The metadata tag can only say sRGB; where it says enough, the ICC profile may be left out");

    // Each label made here is hidden at once, so it does not appear with its parent, and is
    // collected for RefreshLabels, which shows them all while there is more than one output
    // format.
    const auto formatLabel = [this](const QString& text) {
        auto* label = new Label(text, TextRole::Quiet);
        label->hide();
        outputFormatLabels.push_back(label);
        return label;
    };
    Captioned(*exportPixelFormatRow.Widget(), "Pixel format", {Stretch{exportPixelFormatComboBox}});
    Captioned(*jpegSubsamplingModeRow.Widget(), "Chroma subsampling", {Stretch{jpegSubsamplingModeComboBox}},
              formatLabel("for the JPEG files"));
    Captioned(*outputColorPaletteRow.Widget(), "Color palette", {Stretch{outputColorPaletteComboBox}});
    // The profile's row holds its list under a caption of ours.
    embedColorProfileRow->layout()->removeWidget(embedColorProfileRow->ComboBox());
    Captioned(*embedColorProfileMethodRow.Widget(), "How to embed it", {Stretch{embedColorProfileMethodComboBox}});
    // Setting this layout makes the list a child of the wrapper, so it shows and hides with the
    // wrapper and no longer with the row it was taken from.
    embedColorProfileRowWrapper.Widget()->setLayout(
        Column({new Label("Color profile to embed"), embedColorProfileRow->ComboBox(), embedColorProfileRow,
                embedColorProfileMethodRow.Widget()}));
    embedThumbnailRow.Widget()->setLayout(Column({embedThumbnailCheckBox, embeddedThumbnailNoteLabel}));
    dpiUniformTextRow.Widget()->setLayout(Row({dpiUniformTextBox, new Label("dpi", TextRole::Quiet), Stretch{}}));
    dpiNonUniformTextRow.Widget()->setLayout(
        Row({new Label("X"), dpiXTextBox, new Label("Y"), dpiYTextBox, new Label("dpi", TextRole::Quiet), Stretch{}}));
    exportDpiRow->setLayout(Column(
        {new Label("Resolution"), exportDpiOptionComboBox, dpiUniformTextRow.Widget(), dpiNonUniformTextRow.Widget()}));

    auto* inner = Column({exportPixelFormatRow.Widget(), jpegSubsamplingModeRow.Widget(),
                          outputColorPaletteRow.Widget(), embedColorProfileRowWrapper.Widget(),
                          embedThumbnailRow.Widget(), exportDpiRow, imageProcessingSettingsComponent});
    inner->setSpacing(12);
    advancedOptionsSectionInner->setLayout(inner);
    // Hidden explicitly, the section stays folded when the component itself is shown, until
    // ToggleOptionsVisibility opens it.
    advancedOptionsSectionInner->setVisible(false);
    setLayout(
        Column({new SectionTitle("Advanced options", *advancedOptionsShowHideButton), advancedOptionsSectionInner}));

    using namespace ExportImageOptionLists;
    // The lists are filled before any handler is connected, so filling them cannot be reported as
    // a change.
    jpegSubsamplingModeComboBox->SetOptions(JpegSubsamplingModes());
    embedColorProfileMethodComboBox->SetOptions(EmbedColorProfileMethods());
    outputColorPaletteComboBox->SetOptions(OutputColorPaletteOptionsAll());
    exportPixelFormatComboBox->SetOptions(ExportPixelFormatsAll());
    exportDpiOptionComboBox->SetOptions(ExportDpiOptions());

    connect(advancedOptionsShowHideButton, &QToolButton::clicked, this, [this] { ToggleOptionsVisibility({}); });
    // No row's visibility depends on the values that use the minor handler. The pixel format
    // decides whether a palette applies, and the resolution option decides which number boxes
    // show, so those two refresh first and the host is told once the rows have settled.
    const auto minorChange = [this](const auto&) { OnOptionsChanged(false); };
    const auto majorChange = [this](const auto&) {
        UpdateControls();
        OnOptionsChanged(true);
    };
    jpegSubsamplingModeComboBox->OnChosen(this, minorChange);
    embedColorProfileMethodComboBox->OnChosen(this, minorChange);
    outputColorPaletteComboBox->OnChosen(this, minorChange);
    exportDpiOptionComboBox->OnChosen(this, majorChange);
    exportPixelFormatComboBox->OnChosen(this, majorChange);
    // Qt emits clicked for the user's clicks and not for setChecked, so loading a profile does not
    // report a change here.
    connect(embedThumbnailCheckBox, &QCheckBox::clicked, this, [this] { OnOptionsChanged(false); });
    connect(embedColorProfileRow, &OutputColorProfileFileRowBase::Chosen, this,
            &ExportImageAdvancedOptionsComponent::HandleEmbedColorProfileChosen);
    connect(embedColorProfileRow, &OutputColorProfileFileRowBase::FileChosen, this,
            [this] { OnOptionsChanged(false); });
    // The handler gets the box itself, as it may have to empty the one that was edited.
    for (NumberBox* box : {dpiUniformTextBox, dpiXTextBox, dpiYTextBox}) {
        connect(box, &NumberBox::ValueEdited, this, [this, box](double value) { HandleDpiEdited(*box, value); });
        connect(box, &NumberBox::Cleared, this, [this] { OnOptionsChanged(false); });
    }
    // The hosted settings' changes are passed on with their own weight, so the host needs to
    // listen to this component only.
    connect(imageProcessingSettingsComponent, &OutputOptionComponentBase::OptionsChanged, this, [this](bool isMajor) {
        OnOptionsChanged(isMajor);
        if (isMajor)
            UpdateControls();
    });

    // Has to come before the first profile is loaded: the setters below do nothing until the
    // component counts as initialized.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

// Equal options are ignored, so a host may pass them again at no cost. A refresh follows a real
// change, because the output format and the metadata-only mode decide which rows show.
void ExportImageAdvancedOptionsComponent::SetGivenOptions(const ExportImageAdvancedOptionsComponentOptions& options) {
    if (!IsInitialized() || options == givenOptions)
        return;
    givenOptions = options;
    UpdateControls();
}

// The pointer is handed on to the profile row and the hosted settings, so that both work with the
// same cache as this component.
void ExportImageAdvancedOptionsComponent::SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache) {
    if (cache == creationCache)
        return;
    creationCache = cache;
    embedColorProfileRow->SetCreationCache(cache);
    imageProcessingSettingsComponent->SetExportImageOptionsCreationCache(cache);
}

// The box may still hold a stored format that the present outputs do not offer. With at most one
// format on offer there is no choice, and Auto is returned whatever the box holds; the stored one
// counts again once a choice is back.
CustomExportPixelFormat ExportImageAdvancedOptionsComponent::ExportPixelFormat() const {
    return hasPixelFormatChoice ? exportPixelFormatComboBox->Value().value_or(CustomExportPixelFormat::Auto)
                                : CustomExportPixelFormat::Auto;
}

// The host is told only when the row reports that the file was taken as a change.
void ExportImageAdvancedOptionsComponent::SetCustomEmbeddingColorProfileFile(ExportProfileFileReference file) {
    if (embedColorProfileRow->SetFile(std::move(file)))
        OnOptionsChanged(false);
}

// Without a value the section flips; with one it goes to that state, and asking for the present
// state does nothing, not even the signal. isExpanded is set first because the button and the
// hosted settings are refreshed from it, and the signal comes last, when all of it agrees.
void ExportImageAdvancedOptionsComponent::ToggleOptionsVisibility(std::optional<bool> show) {
    const bool target = show.value_or(!AreOptionsVisible());
    if (!IsInitialized() || target == AreOptionsVisible())
        return;
    isExpanded = target;
    advancedOptionsSectionInner->setVisible(isExpanded);
    RefreshShowHideButton();
    ShowHostedSettings();
    UpdateControls();
    Q_EMIT AreOptionsVisibleChanged();
}

void ExportImageAdvancedOptionsComponent::OnHostSettingsChanged() {
    if (!IsInitialized())
        return;
    // The hosted component does not see the host's settings by itself, so they are copied to it
    // whenever they change, before its visibility is worked out.
    imageProcessingSettingsComponent->SetWorkspace(Workspace());
    imageProcessingSettingsComponent->SetOutputFileStore(OutputFileStore());
    imageProcessingSettingsComponent->SetIsOutputForPrinting(IsOutputForPrinting());
    ShowHostedSettings();
}

void ExportImageAdvancedOptionsComponent::ShowHostedSettings() {
    // The hosted settings count as visible only if this component is visible and the section is
    // open. Both can change separately, so this is called after either and at each refresh.
    imageProcessingSettingsComponent->SetIsVisible(IsVisible() && isExpanded);
}

void ExportImageAdvancedOptionsComponent::RefreshShowHideButton() {
    advancedOptionsShowHideButton->SetIcon(isExpanded ? "chevron-up"_icon : "chevron-down"_icon);
    advancedOptionsShowHideButton->SetDescription(isExpanded ? "Hide" : "Show");
}

void ExportImageAdvancedOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    using namespace ExportImageOptionLists;
    const ExportProfileImageEncoding& encoding = profile.ImageEncoding;
    const Options<CustomExportPixelFormat> pixelFormats = ExportPixelFormatsAll();
    // The whole list goes in first, so that a stored format can be shown whatever the last outputs
    // allowed. The offered values are reset along with it, as RefreshControls narrows the list
    // starting from them; the palettes below work the same way.
    offeredPixelFormats = ValuesOf(pixelFormats);
    ShowStoredValue(*exportPixelFormatComboBox, pixelFormats, encoding.PixelFormat);
    ShowStoredValue(*jpegSubsamplingModeComboBox, JpegSubsamplingModes(), encoding.JpegSubsamplingMode);
    embedColorProfileRow->Select(encoding.EmbedColorProfileOption);
    embedColorProfileRow->SetFile(encoding.CustomEmbeddingColorProfile);
    ShowStoredValue(*embedColorProfileMethodComboBox, EmbedColorProfileMethods(), encoding.EmbedColorProfileMethod);
    const Options<CustomExportColorPaletteOption> palettes = OutputColorPaletteOptionsAll();
    offeredColorPalettes = ValuesOf(palettes);
    ShowStoredValue(*outputColorPaletteComboBox, palettes, encoding.OutputColorPalette);
    embedThumbnailCheckBox->setChecked(encoding.EmbedThumbnail);
    ShowStoredValue(*exportDpiOptionComboBox, ExportDpiOptions(), encoding.DpiOption);
    // Only a resolution above 0 counts, as when one is typed.
    const auto dpi = [](std::optional<double> value) {
        return value && std::isfinite(*value) && *value > 0 ? value : std::nullopt;
    };
    // The single box takes the horizontal value, or the vertical one when the horizontal does not
    // count. Stored values 300 and 600 give 300 here and 300 and 600 below; 0 and 300 give 300
    // here, an empty X and 300 for Y.
    dpiUniformTextBox->SetValue(dpi(encoding.DpiX) ? dpi(encoding.DpiX) : dpi(encoding.DpiY));
    dpiXTextBox->SetValue(dpi(encoding.DpiX));
    dpiYTextBox->SetValue(dpi(encoding.DpiY));
    imageProcessingSettingsComponent->LoadExportProfile(&profile);
}

// The order matters in two places: the pixel formats are settled before the palette, which depends
// on the chosen one, and the profile wrapper before the method row inside it.
void ExportImageAdvancedOptionsComponent::RefreshControls(const CustomFileList& files) {
    using enum CustomExportImageFormat;
    ShowHostedSettings();
    const ComputedInputOutputImageFormatData data =
        GetComputedInputOutputImageFormatData(FileTypesOf(files), givenOptions.ExportFormat);
    const FormatSet& formats = data.OutputFormatsComputed;
    const bool outputsGif = formats.contains(Gif);
    // When only metadata is modified, the pixel format, subsampling and palette rows stay hidden
    // whatever the formats. The thumbnail, profile and resolution rows do not depend on this.
    const bool encodes = !givenOptions.ModifyMetadataOnly;

    embedThumbnailRow.SetShown(AnyFormat(formats, OutputFormatSupportsEmbeddedThumbnail));
    jpegSubsamplingModeRow.SetShown(encodes && formats.contains(Jpeg));

    // A stored pixel format that no output offers stays while its row is hidden; exports take Auto then.
    const Options<CustomExportPixelFormat> pixelFormats =
        ExportImageOptionLists::OfferedPixelFormats(data.CommonComputedOutputFormat);
    // A list with a single entry leaves nothing to choose. ExportPixelFormat reads this flag, so
    // it has to be set before RefreshPalette runs.
    hasPixelFormatChoice = pixelFormats.size() > 1;
    if (hasPixelFormatChoice)
        OfferOptions(*exportPixelFormatComboBox, offeredPixelFormats, pixelFormats);
    exportPixelFormatRow.SetShown(encodes && hasPixelFormatChoice);

    embedColorProfileRowWrapper.SetShown(AnyFormat(formats, OutputFormatSupportsEmbeddedColorProfiles));
    const ExportEmbedColorProfileOption embedded = EmbedColorProfileOption().Option;
    // How to embed a profile is a question only if the user's choice leaves it open: with None or
    // MatchInputExactly the list stays visible and this row goes.
    embedColorProfileMethodRow.SetShown(embedColorProfileRowWrapper.IsShown() &&
                                        embedded != ExportEmbedColorProfileOption::None &&
                                        embedded != ExportEmbedColorProfileOption::MatchInputExactly);
    RefreshPalette(files, encodes, outputsGif, formats);

    // With nothing chosen this is empty and equals neither option, so both number rows are hidden.
    const std::optional<ExportDpiOption> dpiOption = exportDpiOptionComboBox->Value();
    dpiUniformTextRow.SetShown(dpiOption == ExportDpiOption::SpecifyUniform);
    dpiNonUniformTextRow.SetShown(dpiOption == ExportDpiOption::SpecifyNonUniform);
    RefreshShowHideButton();
    RefreshLabels(formats);
}

void ExportImageAdvancedOptionsComponent::RefreshPalette(const CustomFileList& files, bool encodes, bool outputsGif,
                                                         const FormatSet& formats) {
    const CustomExportPixelFormatInfo* pixelFormat = GetExportPixelFormatInfo(ExportPixelFormat());
    // A pixel format with an entry in the table decides by its own color type. Without an entry,
    // one output format that supports indexed pixels is enough.
    const bool paletteApplies = pixelFormat ? pixelFormat->ColorType == CustomExportPixelFormatColorType::Indexed
                                            : AnyFormat(formats, ExportFormatSupportsIndexedPixelFormat);
    const bool inputsMayBeIndexed = std::ranges::any_of(files, [](const CustomFilePtr& file) {
        return file->File() && FileTypeHelper::CanHaveIndexedPixelFormat(file->File()->FileType().toStdString());
    });
    // An indexed output alone does not show the row: there must also be a GIF among the outputs or
    // an input that may carry a palette.
    outputColorPaletteRow.SetShown(encodes && paletteApplies && (outputsGif || inputsMayBeIndexed));
    // The list is narrowed only while it shows, so a hidden row keeps the palette choice it had.
    if (outputColorPaletteRow.IsShown())
        OfferOptions(*outputColorPaletteComboBox, offeredColorPalettes,
                     ExportImageOptionLists::OfferedColorPaletteOptions(inputsMayBeIndexed, outputsGif));
}

void ExportImageAdvancedOptionsComponent::RefreshLabels(const FormatSet& formats) {
    using enum CustomExportImageFormat;
    QStringList named;
    // With a single output format there is nothing to tell apart and the note stays empty. JPEG
    // with PNG gives "(JPEG)", JPEG with JPEG-XR gives "(JPEG, JPEG-XR)", and PNG with TIFF gives
    // no note, which hides the label.
    if (formats.size() > 1)
        for (const auto& [format, name] : {std::pair{Jpeg, "JPEG"}, std::pair{JpegXr, "JPEG-XR"}})
            if (formats.contains(format))
                named << name;
    embeddedThumbnailNote = named.isEmpty() ? QString() : "(" + named.join(", ") + ")";
    embeddedThumbnailNoteLabel->SetTextOrHide(embeddedThumbnailNote);
    for (Label* label : outputFormatLabels)
        label->setVisible(formats.size() > 1);
}

void ExportImageAdvancedOptionsComponent::HandleEmbedColorProfileChosen() {
    // The row has forgotten its file already when the choice is not "Custom".
    UpdateControls();
    // Told after the refresh, so that the host finds the method row already matching the new
    // choice.
    OnOptionsChanged(true);
}

void ExportImageAdvancedOptionsComponent::HandleDpiEdited(NumberBox& box, double value) {
    // Zero or less empties the box, which then counts as no resolution, and the host is told all
    // the same. Typing 0 over 300 thus reports a change and leaves nothing.
    if (value <= 0)
        box.SetValue(std::nullopt);
    OnOptionsChanged(false);
}

// With useCurrentVisibilities the profile describes what the present outputs can use, and the rows
// checked for it give defaults while hidden. Without it the boxes are stored as they stand, so
// that hidden choices survive.
void ExportImageAdvancedOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    const ExportProfileImageEncoding& defaults = ExportImageProfile::Default().ImageEncoding;
    ExportProfileImageEncoding& encoding = profile.ImageEncoding;
    // A number still being typed counts, as it would once its box is left.
    for (NumberBox* box : {dpiUniformTextBox, dpiXTextBox, dpiYTextBox})
        box->Commit();
    // The fallback serves two cases: a hidden row when visibilities count, and a box with nothing
    // chosen in either mode.
    const auto value = [&](const OutputOptionRow& row, const auto& box, const auto& fallback) {
        return useCurrentVisibilities && !row.IsShown() ? fallback : box.Value().value_or(fallback);
    };
    encoding.PixelFormat = value(exportPixelFormatRow, *exportPixelFormatComboBox, defaults.PixelFormat);
    // Read from the box even while its row is hidden, as are the thumbnail and the resolution
    // option below.
    encoding.JpegSubsamplingMode = jpegSubsamplingModeComboBox->Value().value_or(defaults.JpegSubsamplingMode);
    if (useCurrentVisibilities && !embedColorProfileRowWrapper.IsShown()) {
        encoding.EmbedColorProfileOption = defaults.EmbedColorProfileOption;
        encoding.CustomEmbeddingColorProfile = defaults.CustomEmbeddingColorProfile;
    } else {
        encoding.EmbedColorProfileOption = EmbedColorProfileOption();
        // The file goes into the profile only with the custom option; any other choice stores an
        // empty reference.
        encoding.CustomEmbeddingColorProfile =
            IsCustom(encoding.EmbedColorProfileOption) ? CustomEmbeddingColorProfile() : ExportProfileFileReference();
    }
    // If the wrapper is hidden it is the row asked, and the default follows when visibilities
    // count. If it shows, the inner row is asked, which is hidden for None and so gives the
    // default too.
    encoding.EmbedColorProfileMethod =
        value(embedColorProfileRowWrapper.IsShown() ? embedColorProfileMethodRow : embedColorProfileRowWrapper,
              *embedColorProfileMethodComboBox, defaults.EmbedColorProfileMethod);
    encoding.OutputColorPalette =
        value(outputColorPaletteRow, *outputColorPaletteComboBox, defaults.OutputColorPalette);
    encoding.EmbedThumbnail = embedThumbnailCheckBox->isChecked();
    encoding.DpiOption = exportDpiOptionComboBox->Value().value_or(defaults.DpiOption);
    switch (encoding.DpiOption) {
    // One number serves both axes: 300 is stored as 300 by 300, and an empty box clears both.
    case ExportDpiOption::SpecifyUniform: encoding.DpiX = encoding.DpiY = dpiUniformTextBox->Value(); break;
    case ExportDpiOption::SpecifyNonUniform:
        encoding.DpiX = dpiXTextBox->Value();
        encoding.DpiY = dpiYTextBox->Value();
        break;
    default:
        // The other options show no number boxes. When visibilities count, the defaults are
        // stored; otherwise the X and Y boxes are, so 300 and 600 typed earlier come back with the
        // profile.
        encoding.DpiX = useCurrentVisibilities ? defaults.DpiX : dpiXTextBox->Value();
        encoding.DpiY = useCurrentVisibilities ? defaults.DpiY : dpiYTextBox->Value();
    }
    // The hosted settings write their part into the same profile, under the same rule for hidden
    // rows.
    imageProcessingSettingsComponent->PopulateExportProfileFromCurrentOptions(profile, useCurrentVisibilities);
}

} // namespace Vistaloom
