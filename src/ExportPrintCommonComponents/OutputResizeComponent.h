// The resize block of an export: resizing on or off, sizes in pixels or scales, a list of one or more of them (each
// gives an output of its own for every input), how a picture is fitted into a size and how it is resampled. Sizes
// and scales have no bounds here: one too large for a format fails in the export, as the encoders check. Whether an
// input gives several outputs is the export jobs' rule, from the sizes and scales that a profile stores. Export only.
// Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/ExportImageOptions.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

class QCheckBox;
class QRadioButton;
class QVBoxLayout;

namespace Vistaloom {

class OutputResizeRow;

class OutputResizeComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    explicit OutputResizeComponent(QWidget* parent = nullptr);
    ~OutputResizeComponent() override;

    bool IsResizeOn() const;
    bool IsScaleChosen() const;
    /// The sizes that a profile would store, while resizing is on and sizes are chosen; else none.
    std::optional<std::vector<Point>> GetOutputResizeSizes() const;
    /// The same for scales.
    std::optional<std::vector<Point>> GetOutputResizeScales() const;

private:
    friend class OutputResizeRow;

    void LoadProfileValues(const ExportImageProfile& profile) override;
    void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) override;
    void RefreshControls(const CustomFileList& files) override;
    void HandleMajorChange();
    /// Rows whose numbers are not both 0, without repeats, in their order; none when there are none.
    static std::optional<std::vector<Point>> ValuesOf(const std::vector<OutputResizeRow*>& rows);
    void SetRows(bool isRatio, const std::optional<std::vector<Point>>& values);
    void AddRow(bool isRatio);
    void RemoveRow(OutputResizeRow* row);
    void UpdateRowButtons(const std::vector<OutputResizeRow*>& rows);

    QCheckBox* resizeToggle;
    QWidget* inner;
    QRadioButton* pixelsButton;
    QRadioButton* scaleButton;
    QWidget* pixelsSection;
    QWidget* scaleSection;
    QVBoxLayout* sizeRowsLayout;
    QVBoxLayout* scaleRowsLayout;
    std::vector<OutputResizeRow*> sizeRows;
    std::vector<OutputResizeRow*> scaleRows;
    OptionComboBox<ExportResizeScaleOption>* fitBox;
    OptionComboBox<ExportInterpolationMode>* interpolationBox;
};

} // namespace Vistaloom
