// One signal for the focus leaving a set of widgets, rather than moving among them.
#pragma once

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class LostFocusGroup : public QObject {
    Q_OBJECT

public:
    /// What lies in an element, or in a flyout or pop-up opened from it, belongs to the group too.
    LostFocusGroup(std::initializer_list<QWidget*> elements, QObject* parent);

Q_SIGNALS:
    /// After the focus has settled, not in the midst of its move.
    void LostFocus();

private:
    bool Contains(const QWidget* widget) const;
    void FocusChanged(const QWidget* now);

    QList<QPointer<QWidget>> elements;
    bool hasFocus = false;
};

} // namespace Vistaloom
