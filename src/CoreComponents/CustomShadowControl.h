// Puts a CustomShadow behind any widget and its children. setEnabled switches it off and on.
#pragma once

#include "CoreComponents/CustomShadow.h"

#include <QGraphicsEffect>

namespace Vistaloom {

class CustomShadowControl : public QGraphicsEffect {
    Q_OBJECT

public:
    /// Belongs to `content`.
    CustomShadowControl(QWidget& content, const CustomShadow& shadow);

    const CustomShadow& Shadow() const { return shadow; }

    QRectF boundingRectFor(const QRectF& content) const override;

protected:
    void draw(QPainter* painter) override;

private:
    CustomShadow shadow;
    QImage lastContent; // The widget is also redrawn for every frame of a video beneath it.
    QImage rendered;
};

} // namespace Vistaloom
