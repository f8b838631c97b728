/*
 * Fills a column of option rows from a profile, shows the rows that suit the files and the host's
 * options, and writes the choices back to a profile. LoadProfileValues sets the controls,
 * RefreshControls then works out the formats to be written and shows or hides rows, and
 * PopulateProfile reads the controls. User edits reach the host through OnOptionsChanged, and so
 * do choices that a refresh itself has to change. Whether a row is shown is working state here:
 * ModifyMetadataOnly, the carrying over of the metadata choice and PopulateProfile all depend on
 * it.
 */
#include "ExportPrintCommonComponents/ExportImageEncodingOptionsComponent.h"

#include "ColorPickers/CompactColorPicker.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/ExportImageFormatHelper.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportPrintCommonComponents/ExportImageOptionLists.h"
#include "Foundation/CustomColorConverter.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"

#include <QVBoxLayout>

namespace Vistaloom {
namespace {

using namespace ExportImageFormatHelper;
using namespace ExportImageOptionLists;
using FormatSet = std::set<CustomExportImageFormat>;

} // namespace

// Creates the controls, lays them out in the row widgets that the header has already made, and
// connects them. Setting the layouts gives the parentless widgets their parent, which then owns
// them.
ExportImageEncodingOptionsComponent::ExportImageEncodingOptionsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      modifyMetadataOnlyCheckBox(new CheckBox("Change only the metadata, not the pictures")),
      preserveMetadataComboBox(new OptionComboBox<CustomPreserveMetadataOption>),
      preserveMetadataCheckBox(new CheckBox("Keep the metadata")),
      addBackgroundColorCheckBox(new CheckBox("Fill transparent parts with a color")),
      addBackgroundColorColorPicker(new CompactColorPicker),
      preferPixelFormatWithTransparencyCheckBox(new CheckBox("Prefer a pixel format with transparency")),
      imageQualitySlider(new CustomSlider),
      imageQualityTextBox(new NumberBox({.Minimum = 0, .Maximum = 100, .Pattern = "0.#"})),
      imageQualityNoteLabel(new Label({}, TextRole::Quiet)),
      pngCompressionComboBox(new OptionComboBox<CustomPngCompression>),
      tiffCompressionComboBox(new OptionComboBox<CustomTiffCompression>) {
    preserveMetadataComboBox->setAccessibleName("Metadata to keep");
    pngCompressionComboBox->setAccessibleName("PNG compression");
    tiffCompressionComboBox->setAccessibleName("TIFF compression");
    addBackgroundColorColorPicker->setAccessibleName("Background color");
    imageQualitySlider->setAccessibleName("Quality");
    imageQualityTextBox->setAccessibleName("Quality in percent");
    imageQualityTextBox->SetWidthInDigits(4);
    imageQualityNoteLabel->setWordWrap(true);
    preferPixelFormatWithTransparencyCheckBox->setToolTip(
        "Where the format can hold it, keep or add an alpha channel when the pixel format is Auto");

    // Shown beside the PNG and TIFF captions while the outputs have several formats.
    const auto formatLabel = [this](const QString& text) {
        // Starts hidden and is kept in outputFormatLabels, so that RefreshLabels can show or hide
        // these labels together once the output formats are known.
        auto* label = new Label(text, TextRole::Quiet);
        label->hide();
        outputFormatLabels.push_back(label);
        return label;
    };

    modifyMetadataOnlyRow.Widget()->setLayout(Column({modifyMetadataOnlyCheckBox}));
    Captioned(*preserveMetadataMultipleOptionsRow.Widget(), "Metadata to keep", {Stretch{preserveMetadataComboBox}});
    preserveMetadataSingleOptionRow.Widget()->setLayout(Column({preserveMetadataCheckBox}));
    Captioned(*imageQualityRow.Widget(), "Quality",
              {Stretch{imageQualitySlider}, imageQualityTextBox, new Label("%", TextRole::Quiet)});
    // Relies on Captioned having given the row its layout, so it must come after that call.
    imageQualityRow.Widget()->layout()->addWidget(imageQualityNoteLabel);
    preferPixelFormatWithTransparencyRow.Widget()->setLayout(Column({preferPixelFormatWithTransparencyCheckBox}));
    addBackgroundColorOptionsRow.Widget()->setLayout(Column({addBackgroundColorColorPicker}));
    // The picker's row sits inside the background row, so hiding the outer row hides both,
    // whatever the inner row's own state.
    backgroundColorOptionsRow.Widget()->setLayout(
        Column({addBackgroundColorCheckBox, addBackgroundColorOptionsRow.Widget()}));
    Captioned(*pngCompressionRow.Widget(), "PNG compression", {Stretch{pngCompressionComboBox}},
              formatLabel("for the PNG files"));
    Captioned(*tiffCompressionRow.Widget(), "TIFF compression", {Stretch{tiffCompressionComboBox}},
              formatLabel("for the TIFF files"));

    auto* column = Column({modifyMetadataOnlyRow.Widget(), preserveMetadataMultipleOptionsRow.Widget(),
                           preserveMetadataSingleOptionRow.Widget(), imageQualityRow.Widget(),
                           pngCompressionRow.Widget(), tiffCompressionRow.Widget(),
                           preferPixelFormatWithTransparencyRow.Widget(), backgroundColorOptionsRow.Widget()});
    column->setSpacing(12);
    setLayout(column);

    // These two boxes decide which other rows show, so they go through HandleModeChecked, which
    // refreshes first. Qt emits clicked for the user's clicks but not for setChecked, so loading a
    // profile does not come back through these handlers.
    for (QCheckBox* box : {modifyMetadataOnlyCheckBox, addBackgroundColorCheckBox})
        connect(box, &QCheckBox::clicked, this, &ExportImageEncodingOptionsComponent::HandleModeChecked);
    for (QCheckBox* box : {preserveMetadataCheckBox, preferPixelFormatWithTransparencyCheckBox})
        connect(box, &QCheckBox::clicked, this, [this] { OnOptionsChanged(false); });
    preserveMetadataComboBox->OnChosen(this, [this](auto) { OnOptionsChanged(false); });
    pngCompressionComboBox->OnChosen(this, [this](auto) { OnOptionsChanged(false); });
    tiffCompressionComboBox->OnChosen(this, [this](auto) { OnOptionsChanged(false); });
    connect(addBackgroundColorColorPicker, &CompactColorPicker::ColorUpdated, this,
            [this] { OnOptionsChanged(false); });
    // The slider counts from 0 to 1 and the box in percent: 0.85 on the slider puts 85 in the box.
    // HandleQualityCommitted goes the other way.
    connect(imageQualitySlider, &CustomSlider::ValueEdited, this, [this](double value) {
        imageQualityTextBox->SetValue(value * 100);
        OnOptionsChanged(false);
    });
    connect(imageQualityTextBox, &TextBox::Committed, this,
            &ExportImageEncodingOptionsComponent::HandleQualityCommitted);

    // Comes after the controls, layouts and connections are in place, because loading a profile
    // sets nearly all of the controls.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

// Defined here because the header only forward-declares WorkspaceEyeDropperProvider, and the
// unique_ptr needs the complete type to delete it.
ExportImageEncodingOptionsComponent::~ExportImageEncodingOptionsComponent() = default;

// A ticked box alone is not enough: the tick survives while the host does not offer the mode, and
// the answer is false for as long as the row is hidden.
bool ExportImageEncodingOptionsComponent::ModifyMetadataOnly() const {
    return IsInitialized() && modifyMetadataOnlyRow.IsShown() && modifyMetadataOnlyCheckBox->isChecked();
}

void ExportImageEncodingOptionsComponent::SetGivenOptions(const ExportImageEncodingOptionsComponentOptions& options) {
    // Options given before initialization are dropped, not kept for later. Equal ones return
    // early, so the host can pass them again without causing a refresh.
    if (!IsInitialized() || options == givenOptions)
        return;
    // Stored before the update, since the refresh reads givenOptions to choose the rows.
    givenOptions = options;
    UpdateControls();
}

void ExportImageEncodingOptionsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    using namespace ExportImageOptionLists;
    const ExportProfileImageEncoding& encoding = profile.ImageEncoding;
    modifyMetadataOnlyCheckBox->setChecked(profile.ModifyMetadataOnly);
    ShowStoredValue(*preserveMetadataComboBox, PreserveMetadataOptions(), profile.PreserveMetadata);
    // Follows the list rather than the profile, so it must come after the list is set. Anything
    // but None ticks the box, even a list that holds no value.
    preserveMetadataCheckBox->setChecked(preserveMetadataComboBox->Value() != CustomPreserveMetadataOption::None);
    addBackgroundColorCheckBox->setChecked(profile.AddBackgroundColor);
    addBackgroundColorColorPicker->SetColorString(profile.BackgroundColorString);
    preferPixelFormatWithTransparencyCheckBox->setChecked(encoding.PreferPixelFormatWithTransparency);
    // A quality from a file may be anything; the slider holds it within 0 to 1, and the box shows what it holds.
    imageQualitySlider->SetValue(std::isfinite(encoding.ImageQuality)
                                     ? encoding.ImageQuality
                                     : ExportImageProfile::Default().ImageEncoding.ImageQuality);
    // Reads the slider back instead of the profile, so both show the same number: a stored 1.7 is
    // held as 1 and shown as 100.
    imageQualityTextBox->SetValue(imageQualitySlider->Value() * 100);
    ShowStoredValue(*pngCompressionComboBox, PngCompressionOptions(), encoding.PngCompression);
    // Asks for the list as for a one-bit pixel format, so that a stored compression meant for
    // one-bit output can be shown too. RefreshTiffCompression later offers the list that fits the
    // actual pixel format.
    const Options<CustomTiffCompression> allTiff = TiffCompressionOptions(true);
    offeredTiffCompressions = ValuesOf(allTiff);
    ShowStoredValue(*tiffCompressionComboBox, allTiff, encoding.TiffCompression);
}

// Works out the output formats from the files' types and the host's format, then sets each row
// from them. Changing only the metadata hides the rows about pixels, but not those about which
// metadata to keep.
void ExportImageEncodingOptionsComponent::RefreshControls(const CustomFileList& files) {
    // Must be read before the row's visibility changes below, as it is the value that the end of
    // this method compares with.
    const bool wasModifyMetadataOnly = ModifyMetadataOnly();
    const ComputedInputOutputImageFormatData data =
        GetComputedInputOutputImageFormatData(FileTypesOf(files), givenOptions.ExportFormat);
    const FormatSet& formats = data.OutputFormatsComputed;
    // True also when a format is chosen that the inputs already share, such as GIF files exported
    // as GIF.
    const bool keepsFormat = !givenOptions.ExportFormat || givenOptions.ExportFormat == data.CommonInputFormat;

    modifyMetadataOnlyRow.SetShown(givenOptions.CanModifyMetadataOnly);
    const bool metadataOnly = givenOptions.CanModifyMetadataOnly && modifyMetadataOnlyCheckBox->isChecked();
    RefreshPreserveMetadataRows(keepsFormat && data.CommonInputExtension == ".gif",
                                data.OutputFormatMatchesInputForAnyInput);
    RefreshBackgroundColor(files, metadataOnly);
    preferPixelFormatWithTransparencyRow.SetShown(!metadataOnly &&
                                                  AnyFormat(formats, OutputFormatSupportsTransparency));
    imageQualityRow.SetShown(!metadataOnly && AnyFormat(formats, OutputFormatSupportsImageQuality));
    pngCompressionRow.SetShown(!metadataOnly && formats.contains(CustomExportImageFormat::Png));
    RefreshTiffCompression(metadataOnly, formats.contains(CustomExportImageFormat::Tiff));
    RefreshLabels(formats);

    // The answer can change without a click: with the box ticked, a host that sets
    // CanModifyMetadataOnly to false turns it from true to false. A click has changed the box
    // before the refresh starts, so HandleModeChecked reports that itself.
    if (ModifyMetadataOnly() != wasModifyMetadataOnly)
        OnOptionsChanged(true);
}

// Switches between a list of metadata choices, a plain yes or no, and neither. Which row is still
// shown from the last refresh tells where the choice comes from, so IsShown is read before any
// SetShown.
void ExportImageEncodingOptionsComponent::RefreshPreserveMetadataRows(bool keepsGif, bool keepsAnyFormat) {
    using enum CustomPreserveMetadataOption;
    const CustomPreserveMetadataOption current = preserveMetadataComboBox->Value().value_or(Common);
    if (keepsGif) {
        // GIF keeps no metadata that could be chosen.
        preserveMetadataMultipleOptionsRow.SetShown(false);
        preserveMetadataSingleOptionRow.SetShown(false);
        return;
    }
    if (keepsAnyFormat) {
        // Coming from the yes or no, its answer carries over; from neither, the list keeps what it shows.
        if (!preserveMetadataMultipleOptionsRow.IsShown() && preserveMetadataSingleOptionRow.IsShown()) {
            // An unticked box gives None. A ticked one gives the list's own choice, or Common if
            // the list stands at None, since None would contradict the tick.
            const CustomPreserveMetadataOption carried = !preserveMetadataCheckBox->isChecked() ? None
                                                         : current == None                      ? Common
                                                                                                : current;
            if (carried != current) {
                preserveMetadataComboBox->SetValue(carried);
                OnOptionsChanged(false);
            }
        }
        preserveMetadataMultipleOptionsRow.SetShown(true);
        preserveMetadataSingleOptionRow.SetShown(false);
    } else {
        // The tick is taken from the list only when this row is about to appear. Doing so on later
        // refreshes would overwrite what the user has ticked since.
        if (!preserveMetadataSingleOptionRow.IsShown())
            preserveMetadataCheckBox->setChecked(current != None);
        preserveMetadataMultipleOptionsRow.SetShown(false);
        preserveMetadataSingleOptionRow.SetShown(true);
    }
}

// Shows the row if at least one file can take a background colour with the current rotation and
// effects as the host includes them; with no files it is hidden. The window must be set by then,
// as it is dereferenced here.
void ExportImageEncodingOptionsComponent::RefreshBackgroundColor(const CustomFileList& files, bool metadataOnly) {
    CombinedWorkspace& workspace = *Workspace();
    backgroundColorOptionsRow.SetShown(!metadataOnly && std::ranges::any_of(files, [&](const CustomFilePtr& file) {
        return OutputCustomFileCurrentPropertiesHelper::CanAddBackgroundColorToFileGivenCurrentOptions(
            &workspace, file.get(), givenOptions.IncludeCurrentRotation, givenOptions.IncludeCurrentEffects);
    }));
    const bool addsColor = addBackgroundColorCheckBox->isChecked();
    // Depends on the tick alone; the enclosing row takes care of the case where no colour applies.
    addBackgroundColorOptionsRow.SetShown(addsColor);
    if (addsColor) {
        const SessionSettings& settings = workspace.Settings();
        // The window's image background, else its background, else black.
        std::optional<Color> color = CustomColorConverter::ColorFromString(settings.ImageBackgroundColor);
        if (!color)
            color = CustomColorConverter::ColorFromString(settings.BackgroundColor);
        addBackgroundColorColorPicker->SetDefaultColor(color.value_or(Colors::Black));
    }
}

void ExportImageEncodingOptionsComponent::RefreshTiffCompression(bool metadataOnly, bool outputsTiff) {
    using enum CustomExportPixelFormat;
    tiffCompressionRow.SetShown(!metadataOnly && outputsTiff);
    // While no TIFF is written, a stored choice stays as it is.
    if (!tiffCompressionRow.IsShown())
        return;
    // Kept from before the new list is offered, because that may leave the box with another value,
    // which the host then has to hear of.
    const auto chosen = tiffCompressionComboBox->Value();
    const bool isOneBit = givenOptions.ExportPixelFormat == Indexed1Bit || givenOptions.ExportPixelFormat == Gray1Bit;
    OfferOptions(*tiffCompressionComboBox, offeredTiffCompressions,
                 ExportImageOptionLists::TiffCompressionOptions(isOneBit));
    if (tiffCompressionComboBox->Value() != chosen)
        OnOptionsChanged(false);
}

// Names the formats that the quality applies to, but only among several outputs. JPEG, JPEG XR and
// PNG together give "(JPEG, JPEG-XR. 100% is lossless for JPEG-XR.)", JPEG XR alone gives "(100%
// is lossless for JPEG-XR.)", and JPEG alone gives an empty note, which hides the label.
void ExportImageEncodingOptionsComponent::RefreshLabels(const FormatSet& formats) {
    using enum CustomExportImageFormat;
    QStringList named;
    if (formats.size() > 1)
        for (const auto& [format, name] :
             {std::pair{Jpeg, "JPEG"}, std::pair{JpegXr, "JPEG-XR"}, std::pair{Heic, "HEIC"}})
            if (formats.contains(format))
                named << name;
    QString text = named.join(", ");
    if (formats.contains(JpegXr))
        text += (text.isEmpty() ? "" : ". ") + QStringLiteral("100% is lossless for JPEG-XR.");
    imageQualityNote = text.isEmpty() ? text : "(" + text + ")";
    imageQualityNoteLabel->SetTextOrHide(imageQualityNote);
    for (Label* label : outputFormatLabels)
        label->setVisible(formats.size() > 1);
}

// Refreshes before reporting, so that the rows already match the new mode when the host reads the
// options.
void ExportImageEncodingOptionsComponent::HandleModeChecked() {
    UpdateControls();
    OnOptionsChanged(true);
}

void ExportImageEncodingOptionsComponent::HandleQualityCommitted() {
    // The box has taken the number, clamped, or kept its own for what is no number.
    if (const std::optional<double> percent = imageQualityTextBox->Value())
        imageQualitySlider->SetValue(*percent / 100);
    OnOptionsChanged(false);
}

// Gives the colour picker an eye dropper for the current window, or none without a window. The
// same window keeps its provider.
void ExportImageEncodingOptionsComponent::OnHostSettingsChanged() {
    // The eye dropper is the window's.
    if (eyeDropperWorkspace == Workspace())
        return;
    eyeDropperWorkspace = Workspace();
    // The picker holds a plain pointer, so it has to let go of the old provider before that is
    // destroyed.
    addBackgroundColorColorPicker->SetEyeDropperProvider(nullptr);
    eyeDropperProvider.reset();
    if (eyeDropperWorkspace)
        eyeDropperProvider = std::make_unique<WorkspaceEyeDropperProvider>(eyeDropperWorkspace->Tools());
    addBackgroundColorColorPicker->SetEyeDropperProvider(eyeDropperProvider.get());
}

// With useCurrentVisibilities, the metadata-only, background and transparency choices fall back to
// their defaults while their rows are hidden; without it, the controls' values are written
// regardless. Quality and the two compressions are written from their controls either way.
void ExportImageEncodingOptionsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    using enum CustomPreserveMetadataOption;
    const ExportImageProfile& defaults = ExportImageProfile::Default();
    // A number still being typed counts, as it would once its box is left.
    imageQualityTextBox->Commit();

    profile.ModifyMetadataOnly = useCurrentVisibilities && !modifyMetadataOnlyRow.IsShown()
                                     ? defaults.ModifyMetadataOnly
                                     : modifyMetadataOnlyCheckBox->isChecked();
    CustomPreserveMetadataOption preserve = preserveMetadataComboBox->Value().value_or(defaults.PreserveMetadata);
    // While the yes or no is shown, it overrules the list: unticked gives None whatever the list
    // holds, and ticked with the list at None gives Common. The list itself stays unchanged.
    if (preserveMetadataSingleOptionRow.IsShown()) {
        if (preserve == None && preserveMetadataCheckBox->isChecked())
            preserve = Common;
        else if (!preserveMetadataCheckBox->isChecked())
            preserve = None;
    }
    profile.PreserveMetadata = preserve;
    // The tick and the colour are decided together, so a profile does not pair a default with a
    // chosen value because of a hidden row.
    const bool backgroundApplies = !useCurrentVisibilities || backgroundColorOptionsRow.IsShown();
    profile.AddBackgroundColor =
        backgroundApplies ? addBackgroundColorCheckBox->isChecked() : defaults.AddBackgroundColor;
    profile.BackgroundColorString =
        backgroundApplies ? addBackgroundColorColorPicker->ColorString() : defaults.BackgroundColorString;

    ExportProfileImageEncoding& encoding = profile.ImageEncoding;
    encoding.PreferPixelFormatWithTransparency =
        useCurrentVisibilities && !preferPixelFormatWithTransparencyRow.IsShown()
            ? defaults.ImageEncoding.PreferPixelFormatWithTransparency
            : preferPixelFormatWithTransparencyCheckBox->isChecked();
    // Taken from the slider, not the box; a number just committed above gets here through
    // HandleQualityCommitted, so 85 arrives as 0.85.
    encoding.ImageQuality = std::clamp(imageQualitySlider->Value(), 0.0, 1.0);
    encoding.PngCompression = pngCompressionComboBox->Value().value_or(defaults.ImageEncoding.PngCompression);
    encoding.TiffCompression = tiffCompressionComboBox->Value().value_or(defaults.ImageEncoding.TiffCompression);
}

} // namespace Vistaloom
