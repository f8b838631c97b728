// A hairline. Its contents margins leave room around it.
#pragma once

#include <QWidget>

namespace Vistaloom {

class Separator : public QWidget {
    Q_OBJECT

public:
    explicit Separator(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace Vistaloom
