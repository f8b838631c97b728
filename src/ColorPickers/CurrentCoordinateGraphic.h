// The label "(12, 8)" that follows the pointer over the image. It moves about in its parent, so that only its own few
// pixels are repainted, and lets the pointer through.
#pragma once

#include "Platform/Geometry.h"

#include <QLabel>

#include <optional>

namespace Vistaloom {

class CurrentCoordinateGraphic : public QLabel {
    Q_OBJECT

public:
    explicit CurrentCoordinateGraphic(QWidget& view);

    /// `controlCoordinate` is the pointer's place in the view. The label shows only while both are present.
    void SetCurrentCoordinate(std::optional<Point> coordinateToDisplay, std::optional<Point> controlCoordinate);
    void Reset() { SetCurrentCoordinate({}, {}); }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace Vistaloom
