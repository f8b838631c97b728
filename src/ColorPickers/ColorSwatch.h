// A patch of colour, over a checkerboard where it is translucent.
#pragma once

#include "Platform/Color.h"

#include <QWidget>

namespace Vistaloom {

class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    void SetColor(Color value);
    QSize sizeHint() const override;

    static void Paint(QPainter& painter, const QRect& area, Color color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Color color;
};

} // namespace Vistaloom
