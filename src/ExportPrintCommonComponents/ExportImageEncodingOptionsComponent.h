// The encoding choices of an export: quality, PNG and TIFF compression, a pixel format with transparency, a background
// colour for transparent parts, which metadata to keep, and whether to change only the metadata of the files. It shows
// only what applies to the files and to the formats that they will have, which the host gives as its options.
// Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "ExportPrintCommonComponents/OutputOptionLists.h"
#include "Imaging/Encoders/ExportFormats.h"

#include <memory>
#include <set>

class QCheckBox;

namespace Vistaloom {

class CompactColorPicker;
class CustomSlider;
class Label;
class NumberBox;
class WorkspaceEyeDropperProvider;

/// What the host works out from its other options.
struct ExportImageEncodingOptionsComponentOptions {
    /// None: every output keeps the format of its input.
    std::optional<CustomExportImageFormat> ExportFormat;
    bool IncludeCurrentRotation = true;
    bool IncludeCurrentEffects = true;
    /// Whether changing only the metadata may be offered.
    bool CanModifyMetadataOnly = true;
    /// As chosen in the advanced options.
    CustomExportPixelFormat ExportPixelFormat = CustomExportPixelFormat::Auto;

    bool operator==(const ExportImageEncodingOptionsComponentOptions&) const = default;
};

class ExportImageEncodingOptionsComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit ExportImageEncodingOptionsComponent(QWidget* parent = nullptr);
    ~ExportImageEncodingOptionsComponent() override;

    /// Offered and chosen: the host hands it to the advanced options and leaves out what does not apply then.
    bool ModifyMetadataOnly() const;
    const ExportImageEncodingOptionsComponentOptions& GivenOptions() const { return givenOptions; }
    /// Refreshes when they differ.
    void SetGivenOptions(const ExportImageEncodingOptionsComponentOptions& options);

    /// Which of the formats the quality is for, and how JPEG XR takes it; empty when that goes without saying.
    const QString& ImageQualityNote() const { return imageQualityNote; }

private:
    void OnHostSettingsChanged() override;
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;

    void RefreshPreserveMetadataRows(bool keepsGif, bool keepsAnyFormat);
    void RefreshBackgroundColor(const CustomFileList& files, bool metadataOnly);
    void RefreshTiffCompression(bool metadataOnly, bool outputsTiff);
    void RefreshLabels(const std::set<CustomExportImageFormat>& formats);
    void HandleModeChecked();
    void HandleQualityCommitted();

    ExportImageEncodingOptionsComponentOptions givenOptions;
    QString imageQualityNote;

    QCheckBox* modifyMetadataOnlyCheckBox;
    OptionComboBox<CustomPreserveMetadataOption>* preserveMetadataComboBox;
    QCheckBox* preserveMetadataCheckBox;
    QCheckBox* addBackgroundColorCheckBox;
    CompactColorPicker* addBackgroundColorColorPicker;
    QCheckBox* preferPixelFormatWithTransparencyCheckBox;
    CustomSlider* imageQualitySlider;
    NumberBox* imageQualityTextBox;
    Label* imageQualityNoteLabel;
    OptionComboBox<CustomPngCompression>* pngCompressionComboBox;
    OptionComboBox<CustomTiffCompression>* tiffCompressionComboBox;
    std::vector<CustomTiffCompression> offeredTiffCompressions;
    std::vector<Label*> outputFormatLabels;

    OutputOptionRow modifyMetadataOnlyRow{new QWidget};
    OutputOptionRow preserveMetadataMultipleOptionsRow{new QWidget};
    OutputOptionRow preserveMetadataSingleOptionRow{new QWidget};
    OutputOptionRow backgroundColorOptionsRow{new QWidget};
    OutputOptionRow addBackgroundColorOptionsRow{new QWidget};
    OutputOptionRow preferPixelFormatWithTransparencyRow{new QWidget};
    OutputOptionRow imageQualityRow{new QWidget};
    OutputOptionRow pngCompressionRow{new QWidget};
    OutputOptionRow tiffCompressionRow{new QWidget};

    /// Made for the window's tools, and made again for another window's.
    std::unique_ptr<WorkspaceEyeDropperProvider> eyeDropperProvider;
    CombinedWorkspace* eyeDropperWorkspace = nullptr;
};

} // namespace Vistaloom
