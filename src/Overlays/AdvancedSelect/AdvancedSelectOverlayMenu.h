// The bar at the top of the window while a fine selection is made: the area as numbers, its ratio, the rotation when a
// requester allows it, a More flyout with the selection commands and the tool's settings, and Done and Cancel. It keeps
// no state of its own but a typed ratio not yet applied: it shows the controller and hands every edit to it. Narrow
// windows get a shorter bar. Interface thread.
#pragma once

#include "CoreComponents/Toggles.h"
#include "Platform/Geometry.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace Vistaloom {

class AdvancedSelectOverlayController;
class CombinedWorkspace;
class CustomFlyout;
class IconButton;
class Label;
class NumberBox;
class SettingsViewModel;
class TextButton;
class VariableSlider;

class AdvancedSelectOverlayMenu : public QWidget {
    Q_OBJECT

public:
    // Below these widths in view pixels the bar grows shorter.
    static constexpr int AreaSelectedWrapThreshold = 794;
    static constexpr int RotateMenuWrapThreshold = 580;
    static constexpr int RatioLabelThreshold = 500;
    static constexpr int RatioMainMenuThreshold = 480;

    AdvancedSelectOverlayMenu(CombinedWorkspace& workspace, AdvancedSelectOverlayController& controller,
                              QWidget* parent = nullptr);

    void SetIsActive(bool active);
    void UpdateControls();
    /// Whether the ratio boxes stand in the bar, rather than in the More flyout.
    bool IsRatioInBar() const;
    /// Types into one of the area's boxes, as the user would: 0 left, 1 top, 2 width, 3 height.
    NumberBox& AreaBox(int index) const;
    NumberBox& RatioBox(int index) const;
    /// Leaves the visible area or clip off, and shows the whole image.
    TextButton& WholeImageButton() const { return *releaseViewportClip; }

Q_SIGNALS:
    void Completed();
    void Canceled();
    /// Its rows have changed, and so the room it needs.
    void HeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* MakeAreaGroup();
    QWidget* MakeRatioGroup();
    QWidget* MakeRotateGroup();
    QWidget* MakeMoreContent();
    void TakeArea(int index, double value);
    /// A ratio box was edited: Enter applies at once; leaving the box waits, so that moving on to the other box
    /// applies the pair once.
    void TakeRatio(const NumberBox& box);
    void ApplyPendingRatio();
    void ArrangeForWidth();

    CombinedWorkspace& workspace;
    AdvancedSelectOverlayController& controller;
    SettingsViewModel* settings;
    bool isActive = false;
    bool updatingControls = false;
    bool hasCompactLabels = false;

    QHBoxLayout* firstRow;
    QHBoxLayout* secondRow;
    QWidget* secondRowWidget;
    QWidget* areaGroup;
    NumberBox* areaBoxes[4];
    QWidget* ratioGroup;
    Label* ratioLabel;
    NumberBox* ratioBoxes[2];
    /// A ratio typed and not yet applied, in width and height.
    std::optional<Point> pendingRatio;
    CheckBox* lockRatio;
    IconButton* ratioPresets;
    QWidget* rotateGroup;
    VariableSlider* rotateSlider;
    NumberBox* rotateBox;
    std::optional<double> rotateSliderInitialRotation;
    bool blockRotateSliderChange = false;
    IconButton* toolbarButton;
    TextButton* addViewportClip;
    TextButton* releaseViewportClip;
    NumberBox* zoomBox;
    IconButton* moreButton;
    CustomFlyout* moreFlyout;
    QWidget* moreRatioSlot;
    RadioButton* zoomedViewport;
    RadioButton* clip;
    TextButton* cancelButton;
    TextButton* doneButton;
};

} // namespace Vistaloom
