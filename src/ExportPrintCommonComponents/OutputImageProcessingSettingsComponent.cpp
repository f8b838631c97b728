/*
 * Edits the color, processing and HDR settings of an export profile. LoadProfileValues puts a
 * profile into the controls and PopulateProfile reads one back out of them, so between the two the
 * controls hold the values. While a match box is checked, RefreshControls also copies the
 * workspace's settings for that group into its controls and reports a change if the resulting
 * profile differs. Edits end in OnOptionsChanged, with true for the match boxes, which change what
 * is shown, and false for the rest. The controls must exist before the constructor's last two
 * calls.
 */
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

/// A control under the text that names it; the control, or the list of a row, is called by that text too.
QLayout* Labelled(const QString& text, QWidget* control, QWidget* named = nullptr) {
    (named ? named : control)->setAccessibleName(text);
    return Column({new Label(text), control});
}

template <class T>
OptionComboBox<T>* List(const Options<T>& options) {
    return new OptionComboBox<T>(options);
}

// The cast gives null for an empty item or one that is no StorageFile; the reference then carries
// the path alone.
ExportProfileFileReference FileOf(const RememberedItem& item, const std::filesystem::path& path) {
    return {path, std::dynamic_pointer_cast<StorageFile>(item.Item)};
}

} // namespace

// The three file rows are one template with different arguments: the list, a value of its type,
// the test for the entry that takes a file of its own, and the two members of the creation cache
// that belong to the row. The member pairs must stay distinct, since the rows are all given the
// same cache.
OutputImageProcessingSettingsComponent::OutputImageProcessingSettingsComponent(QWidget* parent)
    : OutputOptionComponentBase(parent),
      inputColorSpaceMatchRenderCheckBox(new CheckBox("Read colors as the window does")),
      inputImageUseEmbeddedColorProfileCheckBox(new CheckBox("Use the image's own color profile")),
      fallbackRow(new OutputColorProfileFileRow<ImageFallbackColorSpaceWithExtra>(
          lists.InputImageFallbackColorSpaceOptions, {ImageFallbackColorSpace::DefaultForPixelFormat},
          [](const ImageFallbackColorSpaceWithExtra& value) { return value.Option == ImageFallbackColorSpace::Custom; },
          {&ExportImageOptionsCreationCache::CustomInputImageColorProfileFilePath,
           &ExportImageOptionsCreationCache::CustomInputImageColorProfile})),
      requireEmbeddedProfileMatchesPixelFormatCheckBox(
          new CheckBox("Use the image's own profile only if it suits its pixel format")),
      outputRow(new OutputColorProfileFileRow<OutputImageColorProfileOptionWithExtra>(
          lists.OutputImageColorProfileOptions, {OutputImageColorProfileOption::Auto},
          [](const OutputImageColorProfileOptionWithExtra& value) {
              return value.Option == OutputImageColorProfileOption::Custom;
          },
          {&ExportImageOptionsCreationCache::CustomOutputImageColorProfileFilePath,
           &ExportImageOptionsCreationCache::CustomOutputImageColorProfile})),
      outputNoteLabel(new Label({}, TextRole::Quiet)),
      processingRow(new OutputColorProfileFileRow<OptionalProcessingColorSpace>(
          lists.ImageProcessingColorSpaceOptions, std::nullopt,
          [](const OptionalProcessingColorSpace& value) {
              // An empty value is "Use render setting" and has no Option to read, hence the test
              // before the arrow.
              return value && value->Option == Vistaloom::ImageProcessingColorSpace::Custom;
          },
          {&ExportImageOptionsCreationCache::ImageProcessingColorProfileFilePath,
           &ExportImageOptionsCreationCache::ImageProcessingColorProfile})),
      inputRenderingIntentComboBox(List(lists.CustomRenderingIntentOptions)),
      outputRenderingIntentComboBox(List(lists.CustomRenderingIntentOptions)),
      disableInputColorTransformComboBox(List(lists.DisableColorTransformOptions)),
      disableOutputColorTransformComboBox(List(lists.DisableColorTransformOptions)),
      imageProcessingBufferPrecisionComboBox(List(lists.ImageProcessingBufferPrecisionOptions)),
      hdrImageSettingsMatchRenderCheckBox(new CheckBox("Tone map as the window does")),
      autoApplyHdrToneMappingComboBox(List(lists.AutoApplyHdrToneMappingOptions)),
      hdrToneMappingForInputComboBox(List(lists.HdrToneMappingOptions)),
      hdrToneMappingForOutputComboBox(List(lists.OutputHdrToneMappingOptions)),
      hdrToneMappingPrecisionComboBox(List(lists.HdrToneMappingPrecisions)),
      overrideOutputMaxPcsLuminanceBox(
          new NumberBox({.Pattern = QStringLiteral("0.###"), .OnInvalid = InvalidNumber::Clear})) {
    overrideOutputMaxPcsLuminanceBox->SetWidthInDigits(6);
    overrideOutputMaxPcsLuminanceBox->setAccessibleName("Maximum output luminance");
    overrideOutputMaxPcsLuminanceBox->setToolTip("Leave empty for the output's own peak");
    inputColorSpaceMatchRenderCheckBox->setToolTip("Follow the window's rendering settings for the input's colors");
    hdrImageSettingsMatchRenderCheckBox->setToolTip("Follow the window's rendering settings for HDR images");

    inputColorSpaceInnerWrapper = Group(Column({
        inputImageUseEmbeddedColorProfileCheckBox,
        Labelled("Colors of an image without a profile", fallbackRow, fallbackRow->ComboBox()),
        requireEmbeddedProfileMatchesPixelFormatCheckBox,
    }));
    // Built before the HDR group, which takes it as its last part; nested there, it disappears
    // with the group whatever its own visibility.
    overrideOutputMaxPcsLuminanceWrapper = Group(Column({
        new Label("Maximum output luminance"),
        Row({overrideOutputMaxPcsLuminanceBox, new Label("cd/m²", TextRole::Quiet), Stretch{}}),
    }));
    hdrImageSettingsInnerWrapper = Group(Column({
        Labelled("Apply tone mapping", autoApplyHdrToneMappingComboBox),
        Labelled("Tone mapping of the input", hdrToneMappingForInputComboBox),
        Labelled("Tone mapping of the output", hdrToneMappingForOutputComboBox),
        Labelled("Tone mapping precision", hdrToneMappingPrecisionComboBox),
        overrideOutputMaxPcsLuminanceWrapper,
    }));
    QVBoxLayout* groups = Column({
        Column({new Label("Input colors", TextRole::Heading), inputColorSpaceMatchRenderCheckBox,
                inputColorSpaceInnerWrapper}),
        Column({new Label("Output color profile", TextRole::Heading),
                Labelled("Profile of the output", outputRow, outputRow->ComboBox()), outputNoteLabel}),
        Column({
            new Label("Processing", TextRole::Heading),
            Labelled("Processing color space", processingRow, processingRow->ComboBox()),
            Labelled("Rendering intent of the input", inputRenderingIntentComboBox),
            Labelled("Rendering intent of the output", outputRenderingIntentComboBox),
            Labelled("Skip the input's color transform", disableInputColorTransformComboBox),
            Labelled("Skip the output's color transform", disableOutputColorTransformComboBox),
            Labelled("Processing precision", imageProcessingBufferPrecisionComboBox),
        }),
        Column(
            {new Label("HDR", TextRole::Heading), hdrImageSettingsMatchRenderCheckBox, hdrImageSettingsInnerWrapper}),
    });
    groups->setSpacing(2 * Theme::Spacing);
    setLayout(groups);

    // clicked answers to the user and not to setChecked, so loading a profile or mirroring the
    // settings does not come back through these handlers.
    for (CheckBox* box : {inputColorSpaceMatchRenderCheckBox, hdrImageSettingsMatchRenderCheckBox})
        connect(box, &QCheckBox::clicked, this, &OutputImageProcessingSettingsComponent::HandleMatchRenderClicked);
    for (CheckBox* box : {inputImageUseEmbeddedColorProfileCheckBox, requireEmbeddedProfileMatchesPixelFormatCheckBox})
        connect(box, &QCheckBox::clicked, this, [this] { OnOptionsChanged(false); });
    // The rows are of three different types, so a plain braced list would have no common type to
    // deduce; naming the base class gives one.
    for (OutputColorProfileFileRowBase* row :
         std::initializer_list<OutputColorProfileFileRowBase*>{fallbackRow, outputRow, processingRow}) {
        connect(row, &OutputColorProfileFileRowBase::Chosen, this,
                &OutputImageProcessingSettingsComponent::HandleColorSpaceChosen);
        connect(row, &OutputColorProfileFileRowBase::FileChosen, this, [this] { OnOptionsChanged(false); });
    }
    const auto minorChange = [this](const auto&) { OnOptionsChanged(false); };
    inputRenderingIntentComboBox->OnChosen(this, minorChange);
    outputRenderingIntentComboBox->OnChosen(this, minorChange);
    disableInputColorTransformComboBox->OnChosen(this, minorChange);
    disableOutputColorTransformComboBox->OnChosen(this, minorChange);
    imageProcessingBufferPrecisionComboBox->OnChosen(this, minorChange);
    autoApplyHdrToneMappingComboBox->OnChosen(this, minorChange);
    hdrToneMappingForInputComboBox->OnChosen(this, minorChange);
    hdrToneMappingForOutputComboBox->OnChosen(this, minorChange);
    hdrToneMappingPrecisionComboBox->OnChosen(this, minorChange);
    connect(overrideOutputMaxPcsLuminanceBox, &NumberBox::ValueEdited, this, [this] { OnOptionsChanged(false); });
    // Emptying the box counts as an edit, since PopulateProfile then records no override.
    connect(overrideOutputMaxPcsLuminanceBox, &NumberBox::Cleared, this, [this] { OnOptionsChanged(false); });

    // Both calls come last because the overrides that the base class can reach from here use the
    // controls made above. In a constructor a virtual call reaches this class's overrides, not
    // those of a class derived from it.
    MarkInitialized();
    LoadExportProfile(nullptr);
}

void OutputImageProcessingSettingsComponent::SetExportImageOptionsCreationCache(
    ExportImageOptionsCreationCache* cache) {
    for (OutputColorProfileFileRowBase* row :
         std::initializer_list<OutputColorProfileFileRowBase*>{fallbackRow, outputRow, processingRow})
        row->SetCreationCache(cache);
}

QString OutputImageProcessingSettingsComponent::OutputImageColorProfileNote() const {
    // This calls the member function; before `::` on the next line the same name means the
    // enumeration, as lookup there passes over functions.
    const auto output = OutputImageColorProfileOption();
    return output.Option == OutputImageColorProfileOption::BuiltIn
               ? ExportPrintCommonComponentsSharedHelper::GetNoteForOutputBuiltInColorSpace(output.BuiltInColorSpace)
               : QString();
}

bool OutputImageProcessingSettingsComponent::SetCustomInputImageColorProfileFile(ExportProfileFileReference file) {
    // The row tells whether the file is another one, so setting the same file again raises no
    // notice. Loading and mirroring call SetFile on the row directly, and the change is reported
    // once after them.
    const bool changed = fallbackRow->SetFile(std::move(file));
    if (changed)
        OnOptionsChanged(false);
    return changed;
}

bool OutputImageProcessingSettingsComponent::SetCustomOutputImageColorProfileFile(ExportProfileFileReference file) {
    const bool changed = outputRow->SetFile(std::move(file));
    if (changed)
        OnOptionsChanged(false);
    return changed;
}

bool OutputImageProcessingSettingsComponent::SetImageProcessingColorProfileFile(ExportProfileFileReference file) {
    const bool changed = processingRow->SetFile(std::move(file));
    if (changed)
        OnOptionsChanged(false);
    return changed;
}

void OutputImageProcessingSettingsComponent::HandleMatchRenderClicked() {
    // Kept in a variable so that it lasts to the end of the method and spans both UpdateControls
    // and the notice below. ShowRows is called here too, so the groups follow the click whatever
    // UpdateControls does.
    const auto deferral = DeferOptionsChanged();
    UpdateControls();
    ShowRows();
    OnOptionsChanged(true);
}

// Serves all three rows, though the note depends on the output's entry alone; for the other two it
// sets the same text again.
void OutputImageProcessingSettingsComponent::HandleColorSpaceChosen() {
    outputNoteLabel->SetTextOrHide(OutputImageColorProfileNote());
    OnOptionsChanged(false);
}

// Uses the same predicates that PopulateProfile consults under current visibilities, so a change
// to one of them affects both what is shown and what is recorded.
void OutputImageProcessingSettingsComponent::ShowRows() {
    inputColorSpaceInnerWrapper->setVisible(IsInputRowShown());
    hdrImageSettingsInnerWrapper->setVisible(IsHdrRowShown());
    overrideOutputMaxPcsLuminanceWrapper->setVisible(IsLuminanceRowShown());
    outputNoteLabel->SetTextOrHide(OutputImageColorProfileNote());
}

void OutputImageProcessingSettingsComponent::RefreshControls(const CustomFileList& files) {
    (void)files;
    ShowRows();
    // A mirrored value that differs from the one shown changes what a profile without visibilities records.
    ExportImageProfile before;
    // Both snapshots ask for all values, with false: under current visibilities a hidden group
    // that matches the window is left at its initial values, and a mirrored change in it would not
    // show. The first has to be taken before the mirroring. Both start from a fresh profile, so
    // fields that this component does not write are equal in them.
    PopulateProfile(before, false);
    MirrorRenderSettings();
    ExportImageProfile after;
    PopulateProfile(after, false);
    if (!after.IsEqualTo(before) || after.GetAssetFileInfoList() != before.GetAssetFileInfoList())
        OnOptionsChanged(false);
}

// Needs a workspace, as the pointer is used without a test. A group whose match box is off keeps
// what the user or a profile put there.
void OutputImageProcessingSettingsComponent::MirrorRenderSettings() {
    const SessionSettings& settings = Workspace()->Settings();
    if (inputColorSpaceMatchRenderCheckBox->isChecked()) {
        inputImageUseEmbeddedColorProfileCheckBox->setChecked(settings.InputImageUseEmbeddedProfile);
        fallbackRow->Select(settings.InputImageFallbackColorSpace, false);
        fallbackRow->SetFile(FileOf(settings.InputImageColorProfileFile, settings.InputImageColorProfileFilePath));
        requireEmbeddedProfileMatchesPixelFormatCheckBox->setChecked(settings.RequireEmbeddedProfileMatchesPixelFormat);
    }
    if (hdrImageSettingsMatchRenderCheckBox->isChecked()) {
        // The false here and below leaves the box without a selection if the list lacks the
        // setting, rather than showing a first entry that the window does not use; PopulateProfile
        // has a replacement for an empty value.
        SelectMatchingOption(*autoApplyHdrToneMappingComboBox, lists.AutoApplyHdrToneMappingOptions,
                             settings.AutoApplyHdrToneMapping, false);
        SelectMatchingOption(*hdrToneMappingForInputComboBox, lists.HdrToneMappingOptions,
                             settings.HdrToneMappingForInput, false);
        SelectOutputToneMapping(settings.HdrToneMappingForInput, settings.HdrToneMappingForOutput, false);
        SelectMatchingOption(*hdrToneMappingPrecisionComboBox, lists.HdrToneMappingPrecisions,
                             settings.HdrToneMappingPrecision, false);
        // Goes through float because PopulateProfile stores a float: 0.1 becomes about
        // 0.1000000015 here, the same number that a stored profile gives back, so a mirrored and a
        // loaded value agree.
        SetLuminance(settings.HdrImageOutputMaxPcsLuminance
                         ? std::make_optional<double>(float(*settings.HdrImageOutputMaxPcsLuminance))
                         : std::nullopt);
    }
}

// Equal input and output mappings select "Same as input", so a profile that stored the same
// mapping twice shows as linked, and a later choice of another input mapping takes the output
// along in PopulateProfile.
void OutputImageProcessingSettingsComponent::SelectOutputToneMapping(HdrToneMappingOption input,
                                                                     HdrToneMappingOption output, bool firstWhenNone) {
    SelectMatchingOption(*hdrToneMappingForOutputComboBox, lists.OutputHdrToneMappingOptions,
                         OutputImageProcessingOptionMatching::OutputToneMappingEntry(input, output), firstWhenNone);
}

void OutputImageProcessingSettingsComponent::SetLuminance(std::optional<double> luminance) {
    overrideOutputMaxPcsLuminanceBox->SetValue(luminance);
}

void OutputImageProcessingSettingsComponent::LoadProfileValues(const ExportImageProfile& profile) {
    // Compared before the boxes are set below, after which they would equal the profile and the
    // answer would be false every time.
    const bool matchRenderChanged =
        inputColorSpaceMatchRenderCheckBox->isChecked() != profile.InputImageColorSpaceSettingsMatchRender ||
        hdrImageSettingsMatchRenderCheckBox->isChecked() != profile.HdrImageSettings.HdrImageSettingsMatchRender;
    inputColorSpaceMatchRenderCheckBox->setChecked(profile.InputImageColorSpaceSettingsMatchRender);
    inputImageUseEmbeddedColorProfileCheckBox->setChecked(profile.InputImageUseEmbeddedProfile);
    fallbackRow->Select(profile.InputImageFallbackColorSpace);
    // Kept whatever the entry, as a profile holds it; only a choice of another entry forgets it.
    fallbackRow->SetFile(profile.CustomInputImageColorProfile);
    requireEmbeddedProfileMatchesPixelFormatCheckBox->setChecked(profile.RequireEmbeddedProfileMatchesPixelFormat);
    outputRow->Select(profile.OutputImageColorProfileOption);
    outputRow->SetFile(profile.CustomOutputImageColorProfile);
    processingRow->Select(profile.ImageProcessingColorSpaceWithExtra);
    processingRow->SetFile(profile.ImageProcessingColorProfile);
    // True here and in the other selections of a load: a stored value that the list lacks shows
    // the first entry, so the box is not left empty as in the mirroring.
    SelectMatchingOption(*inputRenderingIntentComboBox, lists.CustomRenderingIntentOptions,
                         profile.InputRenderingIntent, true);
    SelectMatchingOption(*outputRenderingIntentComboBox, lists.CustomRenderingIntentOptions,
                         profile.OutputRenderingIntent, true);
    SelectMatchingOption(*disableInputColorTransformComboBox, lists.DisableColorTransformOptions,
                         profile.DisableInputColorTransform, true);
    SelectMatchingOption(*disableOutputColorTransformComboBox, lists.DisableColorTransformOptions,
                         profile.DisableOutputColorTransform, true);
    SelectMatchingOption(*imageProcessingBufferPrecisionComboBox, lists.ImageProcessingBufferPrecisionOptions,
                         {profile.ImageProcessingBufferPrecision, profile.BufferPrecisionAtLeastImagePrecision}, true);
    const ExportProfileHdrImageSettings& hdr = profile.HdrImageSettings;
    hdrImageSettingsMatchRenderCheckBox->setChecked(hdr.HdrImageSettingsMatchRender);
    SelectMatchingOption(*autoApplyHdrToneMappingComboBox, lists.AutoApplyHdrToneMappingOptions,
                         hdr.AutoApplyHdrToneMapping, true);
    SelectMatchingOption(*hdrToneMappingForInputComboBox, lists.HdrToneMappingOptions, hdr.HdrToneMappingForInput,
                         true);
    SelectOutputToneMapping(hdr.HdrToneMappingForInput, hdr.HdrToneMappingForOutput, true);
    SelectMatchingOption(*hdrToneMappingPrecisionComboBox, lists.HdrToneMappingPrecisions, hdr.HdrToneMappingPrecision,
                         true);
    SetLuminance(hdr.OverrideOutputMaxPcsLuminance ? std::make_optional<double>(*hdr.OverrideOutputMaxPcsLuminance)
                                                   : std::nullopt);
    ShowRows();
    // True if a match box moved, say from off to on for HDR, and false if the profile differed in
    // no more than other values. ShowRows comes before it, so listeners find the rows as the new
    // boxes want them.
    OnOptionsChanged(matchRenderChanged);
}

void OutputImageProcessingSettingsComponent::PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
    const ExportImageProfile& defaults = ExportImageProfile::Default();
    profile.InputImageColorSpaceSettingsMatchRender = inputColorSpaceMatchRenderCheckBox->isChecked();
    // Passed over only when all three hold: current visibilities asked for, group hidden, window
    // matched. The fields then keep what the caller's profile held. A hidden group whose match box
    // is off is still written.
    if (!(useCurrentVisibilities && !IsInputRowShown() && profile.InputImageColorSpaceSettingsMatchRender)) {
        profile.InputImageUseEmbeddedProfile = inputImageUseEmbeddedColorProfileCheckBox->isChecked();
        profile.InputImageFallbackColorSpace = fallbackRow->Value();
        // A row can go on holding a file that its present entry does not use; while the file row
        // is hidden an empty reference is written, with either value of `useCurrentVisibilities`.
        profile.CustomInputImageColorProfile =
            fallbackRow->IsFileRowShown() ? fallbackRow->File() : ExportProfileFileReference();
        profile.RequireEmbeddedProfileMatchesPixelFormat =
            requireEmbeddedProfileMatchesPixelFormatCheckBox->isChecked();
    }
    profile.OutputImageColorProfileOption = outputRow->Value();
    profile.CustomOutputImageColorProfile =
        outputRow->IsFileRowShown() ? outputRow->File() : ExportProfileFileReference();
    profile.ImageProcessingColorSpaceWithExtra = processingRow->Value();
    profile.ImageProcessingColorProfile =
        processingRow->IsFileRowShown() ? processingRow->File() : ExportProfileFileReference();
    // The outer optional is empty when nothing is selected, the inner one for "Use render
    // setting"; both come out as no value, here and in the next three lines.
    profile.InputRenderingIntent = inputRenderingIntentComboBox->Value().value_or(std::nullopt);
    profile.OutputRenderingIntent = outputRenderingIntentComboBox->Value().value_or(std::nullopt);
    profile.DisableInputColorTransform = disableInputColorTransformComboBox->Value().value_or(std::nullopt);
    profile.DisableOutputColorTransform = disableOutputColorTransformComboBox->Value().value_or(std::nullopt);
    const auto precision = imageProcessingBufferPrecisionComboBox->Value();
    profile.ImageProcessingBufferPrecision = precision ? precision->Value : std::nullopt;
    profile.BufferPrecisionAtLeastImagePrecision =
        precision ? precision->BufferPrecisionAtLeastImagePrecision : defaults.BufferPrecisionAtLeastImagePrecision;

    ExportProfileHdrImageSettings& hdr = profile.HdrImageSettings;
    const ExportProfileHdrImageSettings& defaultHdr = defaults.HdrImageSettings;
    hdr.HdrImageSettingsMatchRender = hdrImageSettingsMatchRenderCheckBox->isChecked();
    // The match flag is written before this return, so it is recorded even when the rest of the
    // group is not. Whatever is added below is skipped with it.
    if (useCurrentVisibilities && !IsHdrRowShown() && hdr.HdrImageSettingsMatchRender)
        return;
    hdr.AutoApplyHdrToneMapping = autoApplyHdrToneMappingComboBox->Value().value_or(defaultHdr.AutoApplyHdrToneMapping);
    hdr.HdrToneMappingForInput = hdrToneMappingForInputComboBox->Value().value_or(defaultHdr.HdrToneMappingForInput);
    hdr.HdrToneMappingPrecision = hdrToneMappingPrecisionComboBox->Value().value_or(defaultHdr.HdrToneMappingPrecision);
    // Relies on the input's mapping set two lines above. The first value_or covers no selection,
    // the second "Same as input"; in both cases the output is stored with the very mapping that
    // the input has.
    hdr.HdrToneMappingForOutput =
        hdrToneMappingForOutputComboBox->Value().value_or(std::nullopt).value_or(hdr.HdrToneMappingForInput);
    if (useCurrentVisibilities && !IsLuminanceRowShown())
        return;
    const auto luminance = overrideOutputMaxPcsLuminanceBox->Value();
    // An empty box or a negative number gives no override, while 0 is kept: 203.5 is stored as
    // 203.5, 0 as 0 and -1 as none.
    hdr.OverrideOutputMaxPcsLuminance =
        luminance && *luminance >= 0 ? std::make_optional(float(*luminance)) : std::nullopt;
}

} // namespace Vistaloom
