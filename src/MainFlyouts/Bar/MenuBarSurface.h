// The background of a menu bar, with a hairline towards the image. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class MenuBarSurface : public QWidget {
    Q_OBJECT

public:
    /// `windowEdge` is the top or the bottom.
    MenuBarSurface(Qt::Edge windowEdge, QWidget& page);

Q_SIGNALS:
    /// Where there is no button.
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    const Qt::Edge windowEdge;
};

} // namespace Vistaloom
