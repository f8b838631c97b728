// The scroll bars of the image, which follow its zoom and pan, and pan it when they are moved. They are made when
// they are first wanted. Interface thread.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRegion>

#include <optional>

class QScrollBar;
class QWidget;

namespace Vistaloom {

class CombinedWorkspace;
enum class ImageScrollBarType;

class MainViewImageScrollBarManager : public QObject {
    Q_OBJECT

public:
    MainViewImageScrollBarManager(CombinedWorkspace& workspace, QWidget& container);

    /// `menu` is what the menu covers of the container.
    void Update(QMargins menu);
    /// Collapsible bars float over the image, and so take no room from it.
    QMargins GetImageScrollBarsThickness(bool includeCollapsible) const;
    /// The room of the bars that are shown with nothing to scroll, as a mask tool keeps them at fit, and of the corner
    /// between them while neither scrolls. Such a bar draws nothing, and its room shows the image's background, so that
    /// it reads as a part of the view, never as a bar whose thumb is as long as itself.
    QRegion IdleRoom() const;

Q_SIGNALS:
    void ScrollBarSizeChanged();

private:
    /// Nothing while no bars are wanted.
    std::optional<ImageScrollBarType> WantedType() const;
    QScrollBar* MakeBar(Qt::Orientation orientation);
    void UpdateBar(QScrollBar& bar);
    bool WouldScrollWithout(const QScrollBar& bar) const;
    void Place(QMargins menu);

    CombinedWorkspace& workspace;
    QWidget& container;
    std::optional<ImageScrollBarType> type;
    QScrollBar* horizontal = nullptr;
    QScrollBar* vertical = nullptr;
    /// The values of a bar are whole numbers, so a view unit has many of them.
    double stepsPerUnit = 1;
};

} // namespace Vistaloom
