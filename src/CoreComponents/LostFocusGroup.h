// One signal for the focus leaving a set of widgets, rather than moving among them. The focus going to no widget, as
// when the window is deactivated, or into one of the window's dialogs or flyouts, does not leave: what counts is
// where it goes after that.
#pragma once

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class LostFocusGroup : public QObject {
    Q_OBJECT

public:
    /// What lies in an element, or in a flyout or pop-up opened from it, belongs to the group too.
    LostFocusGroup(std::initializer_list<QWidget*> elements, QObject* parent)
        : LostFocusGroup(QList<QWidget*>(elements), parent) {}
    LostFocusGroup(const QList<QWidget*>& elements, QObject* parent);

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
