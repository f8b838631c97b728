// The advanced section of the export options, which the user shows and hides: the pixel format, the JPEG chroma
// subsampling, the palette of indexed outputs, which colour profile to embed and how (a profile file of the user's
// among them), an embedded thumbnail and the resolution. It hosts the image processing settings and hands them the
// window, the files, the print flag, the colour-profile cache and the profile; they show while the section is open.
// Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputColorProfileFileRow.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "ExportPrintCommonComponents/OutputOptionLists.h"

class QCheckBox;

namespace Vistaloom {

class IconButton;
class Label;
class NumberBox;
class OutputImageProcessingSettingsComponent;

/// What the host works out from its other options.
struct ExportImageAdvancedOptionsComponentOptions {
    /// None: every output keeps the format of its input.
    std::optional<CustomExportImageFormat> ExportFormat;
    /// As the encoding options have it.
    bool ModifyMetadataOnly = false;

    bool operator==(const ExportImageAdvancedOptionsComponentOptions&) const = default;
};

class ExportImageAdvancedOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit ExportImageAdvancedOptionsComponent(QWidget* parent = nullptr);

    const ExportImageAdvancedOptionsComponentOptions& GivenOptions() const { return givenOptions; }
    /// Refreshes when they differ.
    void SetGivenOptions(const ExportImageAdvancedOptionsComponentOptions& options);
    /// The host's cache of read colour profiles, which may be null; it outlives the component.
    void SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache);

    /// The chosen one, while the outputs offer a choice; else Auto. The host hands it to the encoding options.
    CustomExportPixelFormat ExportPixelFormat() const;
    ExportEmbedColorProfileOptionWithExtra EmbedColorProfileOption() const { return embedColorProfileRow->Value(); }
    /// The file for "Custom". Raises OptionsChanged when the file or its path changes.
    const ExportProfileFileReference& CustomEmbeddingColorProfile() const { return embedColorProfileRow->File(); }
    void SetCustomEmbeddingColorProfileFile(ExportProfileFileReference file);
    /// Which formats the thumbnail is for, when the outputs have several.
    const QString& EmbeddedThumbnailNote() const { return embeddedThumbnailNote; }

    /// Whether the section is open: state, whether or not the host is on screen.
    bool AreOptionsVisible() const { return IsInitialized() && isExpanded; }
    /// Opens or closes the section, or toggles it without a value.
    void ToggleOptionsVisibility(std::optional<bool> show);
    OutputImageProcessingSettingsComponent& ImageProcessingSettings() const {
        return *imageProcessingSettingsComponent;
    }

Q_SIGNALS:
    void AreOptionsVisibleChanged();

private:
    void OnHostSettingsChanged() override;
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;

    void RefreshPalette(const CustomFileList& files, bool shownForFiles, bool outputsGif,
                        const std::set<CustomExportImageFormat>& formats);
    void RefreshLabels(const std::set<CustomExportImageFormat>& formats);
    void RefreshShowHideButton();
    void HandleEmbedColorProfileChosen();
    void HandleDpiEdited(NumberBox& box, double value);
    void ShowHostedSettings();

    ExportImageAdvancedOptionsComponentOptions givenOptions;
    ExportImageOptionsCreationCache* creationCache = nullptr;
    QString embeddedThumbnailNote;
    bool isExpanded = false;
    /// Whether the outputs have more than Auto to offer as their pixel format.
    bool hasPixelFormatChoice = false;

    IconButton* advancedOptionsShowHideButton;
    QWidget* advancedOptionsSectionInner;
    OptionComboBox<CustomExportPixelFormat>* exportPixelFormatComboBox;
    std::vector<CustomExportPixelFormat> offeredPixelFormats;
    OptionComboBox<CustomJpegSubsamplingMode>* jpegSubsamplingModeComboBox;
    OptionComboBox<CustomExportColorPaletteOption>* outputColorPaletteComboBox;
    std::vector<CustomExportColorPaletteOption> offeredColorPalettes;
    OutputColorProfileFileRow<ExportEmbedColorProfileOptionWithExtra>* embedColorProfileRow;
    OptionComboBox<ExportEmbedColorProfileMethod>* embedColorProfileMethodComboBox;
    QCheckBox* embedThumbnailCheckBox;
    Label* embeddedThumbnailNoteLabel;
    OptionComboBox<ExportDpiOption>* exportDpiOptionComboBox;
    NumberBox* dpiUniformTextBox;
    NumberBox* dpiXTextBox;
    NumberBox* dpiYTextBox;
    std::vector<Label*> outputFormatLabels;
    OutputImageProcessingSettingsComponent* imageProcessingSettingsComponent;

    OutputOptionRow exportPixelFormatRow{new QWidget};
    OutputOptionRow jpegSubsamplingModeRow{new QWidget};
    OutputOptionRow outputColorPaletteRow{new QWidget};
    OutputOptionRow embedColorProfileRowWrapper{new QWidget};
    OutputOptionRow embedColorProfileMethodRow{new QWidget};
    OutputOptionRow embedThumbnailRow{new QWidget};
    QWidget* exportDpiRow = new QWidget;
    OutputOptionRow dpiUniformTextRow{new QWidget};
    OutputOptionRow dpiNonUniformTextRow{new QWidget};
};

} // namespace Vistaloom
