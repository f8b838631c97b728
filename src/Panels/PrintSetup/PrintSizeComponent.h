// The print setup's section on how large the printed images are and how they lie on the page: the unit, the size mode
// (the whole page, a given size, or the size that a resolution gives), the scale rule, the images per page, the
// margin, the place of a lone image, turning images to suit the page and the printer's resolution. It reads and
// writes the size part of a print profile and keeps its rows consistent with the files to print. Texts stay as typed;
// only writing a profile decides what a text that does not read as a number means. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/Profiles/PrintProfile.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

#include <QCheckBox>
#include <QRadioButton>

namespace Vistaloom {

class Label;
class NumberBox;
struct NumberBoxOptions;
template <class Button>
class WrappingToggle;

class PrintSizeComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit PrintSizeComponent(QWidget* parent = nullptr);

    /// Shows the size part of the profile, or of the default profile for null, in the profile's unit.
    void LoadPrintProfile(const PrintProfile* profile);
    /// Writes the size part. With `useCurrentVisibilities`, values that the chosen layout does not use are the
    /// default profile's.
    void PopulatePrintProfileFromCurrentOptions(PrintProfile& profile, bool useCurrentVisibilities) const;

    /// Frames of multi-frame files print as images of their own.
    bool ExportAllFramesSeparately() const { return exportAllFramesSeparately; }
    void SetExportAllFramesSeparately(bool value);

    /// The images-per-page choices that the size mode and the number of outputs allow, in list order.
    std::vector<ImagesPerPageOption> GetImagesPerPageOptions(const CustomFileList& files) const;
    /// The scale rules that the size mode allows, in list order.
    std::vector<CustomPrintScaleOption> GetScaleOptions() const;

    // The rows shown now, as state.
    bool IsSizeRowShown() const { return sizeShown; }
    bool IsDpiRowShown() const { return dpiShown; }
    bool IsScaleRowShown() const { return scaleShown; }
    bool IsAlignmentRowShown() const { return alignmentShown; }
    bool IsAutoRotateRowShown() const { return autoRotateShown; }
    bool IsMatchPrinterDpiRowShown() const { return matchPrinterDpiShown; }
    bool IsImagesPerPageBoxShown() const { return imagesPerPageBoxShown; }

protected:
    void RefreshControls(const CustomFileList& files) override;
    void LoadProfileValues(const ExportImageProfile& profile) override;

private:
    enum class SizeMode { UseWholePage, SpecifySize, SpecifyDpi };

    QWidget* MakeSizeModeRows();
    QWidget* MakeLayoutRows();
    NumberBox* MakeNumberBox(int digits, const NumberBoxOptions& options);
    /// A label, the box and its unit; an empty unit is the chosen unit of length.
    QWidget* NumberRow(const QString& label, NumberBox* box, const QString& unit);

    SizeMode CurrentSizeMode() const;
    bool HasMultipleOutputs(const CustomFileList& files) const;
    void ChangeUnit();
    void HandleUserChange();

    std::optional<double> GetPrintDimensionsWidth() const;
    std::optional<double> GetPrintDimensionsHeight() const;
    double GetDpiUniformFromText() const;
    double GetDpiXFromText() const;
    double GetDpiYFromText() const;
    std::int32_t GetImagesPerPageFromText() const;
    std::optional<CustomPrintMargin> GetMinImageMargin() const;

    OptionComboBox<CustomPrintUnit>* unitsBox;
    WrappingToggle<QRadioButton>* wholePageButton;
    WrappingToggle<QRadioButton>* specifySizeButton;
    WrappingToggle<QRadioButton>* specifyDpiButton;
    QWidget* sizeWrapper;
    NumberBox* widthBox;
    NumberBox* heightBox;
    QWidget* dpiWrapper;
    OptionComboBox<PrintImageDpiOption>* dpiOptionBox;
    QWidget* dpiUniformWrapper;
    NumberBox* dpiUniformBox;
    QWidget* dpiNonUniformWrapper;
    NumberBox* dpiXBox;
    NumberBox* dpiYBox;
    QWidget* scaleWrapper;
    OptionComboBox<CustomPrintScaleOption>* scaleBox;
    OptionComboBox<ImagesPerPageOption>* imagesPerPageBox;
    NumberBox* imagesPerPageTextBox;
    std::array<NumberBox*, 4> marginBoxes{};
    QWidget* alignmentWrapper;
    OptionComboBox<PrintHorizontalAlignment>* horizontalAlignmentBox;
    OptionComboBox<PrintVerticalAlignment>* verticalAlignmentBox;
    WrappingToggle<QCheckBox>* autoRotateBox;
    WrappingToggle<QCheckBox>* matchPrinterDpiBox;
    std::vector<Label*> unitLabels;

    /// The print profile whose size part is being loaded; the base loads only the export part.
    const PrintSizeProfile* loadingSize = nullptr;
    CustomPrintUnit currentUnit = CustomPrintUnit::Cm;
    bool exportAllFramesSeparately = false;
    std::vector<ImagesPerPageOption> shownImagesPerPage;
    std::vector<CustomPrintScaleOption> shownScales;
    bool sizeShown = false;
    bool dpiShown = false;
    bool scaleShown = true;
    bool alignmentShown = true;
    bool autoRotateShown = true;
    bool matchPrinterDpiShown = false;
    bool imagesPerPageBoxShown = false;
};

} // namespace Vistaloom
