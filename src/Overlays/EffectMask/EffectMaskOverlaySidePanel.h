// The side panel of the mask editor: the mask's switch and what the picture shows; the layers, with their eyes,
// names renamed in place, actions and order; the selected layer's opacity, feather and fill with its gradient and
// stops; the tools, once they are registered; the look of the mask picture; a notice while work is pending; and Save,
// Cancel and Delete. Interface thread.
#pragma once

#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QRadioButton;
class QVBoxLayout;

namespace Vistaloom {

class CustomSlider;
class EffectMaskOverlay;
class EffectMaskOverlayController;
class EffectMaskOverlayLayerViewModel;
class IconButton;
class Label;
class MultivalueSlider;
class NumberBox;
class ProgressRing;

class EffectMaskOverlaySidePanel : public QWidget {
    Q_OBJECT

public:
    EffectMaskOverlaySidePanel(EffectMaskOverlayController& controller, EffectMaskOverlay& overlay, QWidget* parent);
    ~EffectMaskOverlaySidePanel() override;

    int PreferredWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// The button that takes the focus as the panel opens, and with it no shortcut block.
    QWidget* AutoFocusButton() const;
    /// The tool buttons appear once a tool is registered.
    void SetHasTools(bool value);
    /// A layer's name box has the focus: it keeps every key, and none goes to a shortcut.
    bool IsRenameBoxFocused() const;
    /// Each edit starts at the top of the panel.
    void ScrollToTop();

    // The controls, for whoever drives the panel as a user would.
    QAbstractButton& SaveButton() const;
    QAbstractButton& CancelButton() const;
    QAbstractButton& DeleteButton() const;
    QAbstractButton& AddLayerButton() const;
    QAbstractButton& FillButton() const;
    QAbstractButton& InvertButton() const;
    QAbstractButton& ClearButton() const;
    QCheckBox& ShowMaskCheckBox() const;

    /// Tab goes through the panel from the top, the footer's buttons last.
    void PutTabStopsInOrder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// The wheel scrolls the panel, and never reaches the image.
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Controls;

    void Build();
    void RebuildLayerRows();
    void UpdateControls();
    void UpdateLayerControls();
    void UpdateStopControls();
    void ShowLayerMenu(const std::shared_ptr<EffectMaskOverlayLayerViewModel>& layer, QWidget& at);
    void StartRename(const std::shared_ptr<EffectMaskOverlayLayerViewModel>& layer);
    /// Where a layer dragged to a global point would land in the list.
    int LayerIndexAfterDrop(const std::shared_ptr<EffectMaskOverlayLayerViewModel>& layer, QPoint global) const;
    void ShowLayerDropLine(const std::shared_ptr<EffectMaskOverlayLayerViewModel>& layer, QPoint global);

    /// Follows the selected layer, its fill and stops; refreshes coalesce.
    void WatchSelectedLayer();
    void RequestLayerControlsUpdate();

    EffectMaskOverlayController& controller;
    EffectMaskOverlay& overlay;
    std::unique_ptr<Controls> controls;
    bool isUpdating = false;
    bool isLayerUpdatePending = false;
    std::vector<QMetaObject::Connection> layerConnections;
};

} // namespace Vistaloom
