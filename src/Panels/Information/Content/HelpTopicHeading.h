// The title of a help topic, with its keys drawn as key caps. Made checkable, it folds its topic. Interface thread.
#pragma once

#include <QAbstractButton>

namespace Vistaloom {

class HelpTopicHeading : public QAbstractButton {
    Q_OBJECT

public:
    /// `keys` is written as "Ctrl + R" or "Left, Right", and may be empty.
    HelpTopicHeading(const QString& title, const QString& keys, bool canFold);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    /// How far a title that folds, and so its text, stands from the left edge.
    static int FoldIndent();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    /// From the right. Gives what is left of the area.
    QRect PaintKeys(QPainter& painter, QRect area) const;

    QStringList keys;
};

} // namespace Vistaloom
