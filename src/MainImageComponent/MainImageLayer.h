// Something that a MainImage paints: a picture, a video, a caption. Layers are not widgets, so that a transition can
// paint them fading, moving or turning. Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <QObject>

class QPainter;

namespace Vistaloom {

class MainImageLayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// In the view units of the MainImage, as are the bounds.
    virtual void Paint(QPainter& painter) const = 0;
    /// What Paint covers; of no size when that is nothing.
    virtual Rect Bounds() const = 0;

Q_SIGNALS:
    /// It would now paint something else.
    void Changed();
};

} // namespace Vistaloom
