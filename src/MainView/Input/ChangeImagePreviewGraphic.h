// The arrow beside the pointer which says that letting go of a swipe will change the picture.
#pragma once

#include <QWidget>

namespace Vistaloom {

class ChangeImagePreviewGraphic : public QWidget {
public:
    explicit ChangeImagePreviewGraphic(QWidget& view);

    void ShowAt(QPoint pointer, bool isPrevious);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool showsPrevious = false;
};

} // namespace Vistaloom
