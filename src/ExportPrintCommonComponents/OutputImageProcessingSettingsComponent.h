// The colour management and HDR settings of an export or a print: how the input's colours are read, which profile the
// output gets, in which space and at which precision the image is processed, the rendering intents, and tone mapping.
// The input group and the HDR group can each follow the window's rendering settings; while one does, its controls are
// hidden and mirror those settings, so that a profile written without current visibilities records them. The export
// engine resolves every value left to the render settings; this component only records the choice. The advanced
// options of the export panel and of the print setup host it. Interface thread.
#pragma once

#include "CoreComponents/Toggles.h"
#include "ExportPrintCommonComponents/OutputColorProfileFileRow.h"
#include "ExportPrintCommonComponents/OutputImageProcessingOptionLists.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

namespace Vistaloom {

class Label;
class NumberBox;

class OutputImageProcessingSettingsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputImageProcessingSettingsComponent(QWidget* parent = nullptr);

    /// The host's cache of read colour profiles, which may be null; a newly chosen file makes it read again.
    void SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache);

    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace() const { return fallbackRow->Value(); }
    OutputImageColorProfileOptionWithExtra OutputImageColorProfileOption() const { return outputRow->Value(); }
    OptionalProcessingColorSpace ImageProcessingColorSpace() const { return processingRow->Value(); }
    /// Under a built-in output profile that needs a fixed or floating point pixel format.
    QString OutputImageColorProfileNote() const;

    // Each returns whether the file or its path changed, and then raises OptionsChanged.
    bool SetCustomInputImageColorProfileFile(ExportProfileFileReference file);
    bool SetCustomOutputImageColorProfileFile(ExportProfileFileReference file);
    bool SetImageProcessingColorProfileFile(ExportProfileFileReference file);

    // Which rows are shown, as state: whether or not the component is on screen now, as in a closed section.
    bool IsInputRowShown() const { return !inputColorSpaceMatchRenderCheckBox->isChecked(); }
    bool IsHdrRowShown() const { return !hdrImageSettingsMatchRenderCheckBox->isChecked(); }
    bool IsLuminanceRowShown() const { return !IsOutputForPrinting(); }

private:
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;

    /// Follows the window's rendering settings in the groups that match them.
    void MirrorRenderSettings();
    void ShowRows();
    void SelectOutputToneMapping(HdrToneMappingOption input, HdrToneMappingOption output, bool firstWhenNone);
    void SetLuminance(std::optional<double> luminance);
    void HandleMatchRenderClicked();
    void HandleColorSpaceChosen();

    const OutputImageProcessingOptionLists& lists = OutputImageProcessingOptionLists::Get();

    CheckBox* inputColorSpaceMatchRenderCheckBox;
    QWidget* inputColorSpaceInnerWrapper;
    CheckBox* inputImageUseEmbeddedColorProfileCheckBox;
    OutputColorProfileFileRow<ImageFallbackColorSpaceWithExtra>* fallbackRow;
    CheckBox* requireEmbeddedProfileMatchesPixelFormatCheckBox;
    OutputColorProfileFileRow<OutputImageColorProfileOptionWithExtra>* outputRow;
    Label* outputNoteLabel;
    OutputColorProfileFileRow<OptionalProcessingColorSpace>* processingRow;
    OptionComboBox<std::optional<CustomRenderingIntentOption>>* inputRenderingIntentComboBox;
    OptionComboBox<std::optional<CustomRenderingIntentOption>>* outputRenderingIntentComboBox;
    OptionComboBox<std::optional<bool>>* disableInputColorTransformComboBox;
    OptionComboBox<std::optional<bool>>* disableOutputColorTransformComboBox;
    OptionComboBox<ExportImageProcessingBufferPrecisionItemValue>* imageProcessingBufferPrecisionComboBox;
    CheckBox* hdrImageSettingsMatchRenderCheckBox;
    QWidget* hdrImageSettingsInnerWrapper;
    OptionComboBox<AutoApplyHdrToneMappingOption>* autoApplyHdrToneMappingComboBox;
    OptionComboBox<HdrToneMappingOption>* hdrToneMappingForInputComboBox;
    OptionComboBox<std::optional<HdrToneMappingOption>>* hdrToneMappingForOutputComboBox;
    OptionComboBox<HdrToneMappingPrecision>* hdrToneMappingPrecisionComboBox;
    QWidget* overrideOutputMaxPcsLuminanceWrapper;
    NumberBox* overrideOutputMaxPcsLuminanceBox;
};

} // namespace Vistaloom
