// The facts about a file that follow its name in the menu bar: on one line, or on two smaller ones when it is short
// of room. It only paints, so a zoom that changes at every frame lays nothing out. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class MediaInfoLine : public QWidget {
    Q_OBJECT

public:
    /// Any narrower, it shows nothing.
    static constexpr int LeastUsefulWidth = 50;

    using QWidget::QWidget;

    void SetPieces(const QStringList& newPieces);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QStringList pieces;
};

} // namespace Vistaloom
