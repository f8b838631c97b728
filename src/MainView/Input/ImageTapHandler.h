// What taps on the image do: step at its edges, toggle the menu elsewhere, and twice whatever the settings say.
// Points are the viewport's. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"

#include <QElapsedTimer>
#include <QMarginsF>
#include <QObject>
#include <QPointF>

namespace Vistaloom {

class MainViewImageContainerWrapper;
enum class FileChangeDirection;

class ImageTapHandler : public QObject {
    Q_OBJECT

public:
    ImageTapHandler(const WindowContext& context, const MainViewImageContainerWrapper& container);

    void Tap(QPointF position);
    void RightTap(QPointF position);
    /// The step that a tap there would make.
    FileChangeDirection EdgeAt(QPointF position) const;

Q_SIGNALS:
    void ContextMenuRequested(QPoint position);

private:
    QMarginsF GetEdgeClickThickness() const;
    void DoubleTap(QPointF position);
    void ToggleZoomOneToOne(QPointF position);
    void SelectCurrentFile();

    WindowContext context;
    CombinedWorkspace& workspace;
    const MainViewImageContainerWrapper& container;
    QElapsedTimer sinceTap;
};

} // namespace Vistaloom
