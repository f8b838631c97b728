#include "ColorPickers/CurrentCoordinateGraphic.h"

#include "Platform/NumberText.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {
namespace {

/// After the pointer, or before it where there is room only there.
int PlaceNear(double pointer, int length, int available) {
    constexpr int distance = 5;
    const int anchor = static_cast<int>(pointer);
    return anchor + distance + length > available && anchor > length ? anchor - distance - length : anchor + distance;
}

} // namespace

CurrentCoordinateGraphic::CurrentCoordinateGraphic(QWidget& view) : QLabel(&view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void CurrentCoordinateGraphic::SetCurrentCoordinate(std::optional<Point> coordinateToDisplay,
                                                    std::optional<Point> controlCoordinate) {
    if (!coordinateToDisplay || !controlCoordinate)
        return hide();
    QFont font = Theme::Font(TextRole::Readout); // It follows the pointer, and so stands still as it changes.
    font.setPixelSize(Theme::Font(TextRole::Small).pixelSize());
    setFont(font);
    setText(QString("(%1, %2)")
                .arg(FormatNumber(coordinateToDisplay->X, u"0"), FormatNumber(coordinateToDisplay->Y, u"0")));
    resize(fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2, 1));
    move(PlaceNear(controlCoordinate->X, width(), parentWidget()->width()),
         PlaceNear(controlCoordinate->Y, height(), parentWidget()->height()));
    if (isHidden()) {
        show();
        raise();
    }
}

void CurrentCoordinateGraphic::paintEvent(QPaintEvent*) {
    // White with a black shadow, whatever the theme: it lies on the picture.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawText(rect().translated(1, 1), Qt::TextSingleLine, text());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::TextSingleLine, text());
}

} // namespace Vistaloom
