// A window's files as thumbnails: a grid, a side bar or a bottom bar, by the view mode. It is one widget however many
// files there are, and paints the items in view itself. Destroy it before its workspace. Interface thread.
#pragma once

#include "ImageGridComponent/ImageGridContextMenu.h"
#include "ImageGridComponent/ImageGridViewModel.h"
#include "ImageGridComponent/Input/ImageGridActions.h"
#include "ImageGridComponent/Input/KineticScroller.h"

#include <QWidget>

class QScrollBar;

namespace Vistaloom {

class ImageGrid : public QWidget {
    Q_OBJECT

public:
    explicit ImageGrid(const WindowContext& context);

    const ImageGridViewModel& ViewModel() const { return viewModel; }
    void ScrollBy(double distance);

    /// The width that it wants as a side bar, and the height that it wants as a bottom bar.
    QSize sizeHint() const override { return desiredSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;

private:
    struct Target {
        /// Null beside the items.
        CustomFilePtr File;
        ImageGridItemPart Part = ImageGridItemPart::Body;

        bool operator==(const Target&) const = default;
    };
    enum class Gesture { None, Click, Drag };

    Target TargetAt(QPointF position) const;
    double AlongScrollAxis(QPointF position) const;
    void Click(const Target& target, Qt::KeyboardModifiers modifiers);
    void HandleKey(WindowKeyDownPreviewEventArgs& key);
    void SetHovered(Target target);
    void RepaintItem(const CustomFilePtr& file);
    void UpdateBackground();
    void UpdateScrollBarAndSize();

    CombinedWorkspace& workspace;
    ImageGridViewModel viewModel;
    ImageGridActions actions;
    KineticScroller scroller;
    ImageGridContextMenu contextMenu;
    QScrollBar* scrollBar;
    QSize desiredSize;

    Gesture gesture = Gesture::None;
    QPointF pressPosition;
    quint64 pressTime = 0;
    Target pressed;
    Target hovered;
};

} // namespace Vistaloom
