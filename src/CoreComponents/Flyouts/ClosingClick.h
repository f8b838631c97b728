// What is left of the press or the key that closed a card over the window: the release of that press, the second click
// of its double click, and the repeats of a key held down. Qt hands them to whatever lies beneath once the card has
// gone, where they would act as if meant for it: the second click on a dialog's Yes would open the photo under it. The
// control that had a press held as its card went gets the release as one far from it, so that it lets go unclicked.
// One per window, made as its first card opens, since it has to have seen the press. Interface thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QMouseEvent;
class QWidget;
class QWindow;

namespace Vistaloom {

class ClosingClick final : public QObject {
    Q_OBJECT

public:
    /// The one of `window`'s system window.
    static ClosingClick& Of(QWindow& window);

    /// `card` is closing. What is left of a press on it, or of a key that it had, is kept back.
    void CardClosed(const QWidget& card);

private:
    explicit ClosingClick(QWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool KeepsMouse(const QMouseEvent& event);
    /// The kept `release` reaches the control that had its press as one that lands nowhere.
    void LetGo(const QMouseEvent& release);

    struct Press {
        QPointer<QWidget> Target;
        QPointF Position; // On the screen.
        quint64 Timestamp = 0;
        QElapsedTimer Since;
    };
    Press lastPress;
    int heldKey = 0;
    quint64 pressedAt = 0; // When it was pressed, not repeated.
    int releasedKey = 0;   // Let go of last, at `releasedAt`.
    quint64 releasedAt = 0;
    QElapsedTimer sinceKey; // Since the last press or release of a key.

    /// While set, a second press of a double click on it is kept back.
    std::optional<Press> closingPress;
    Qt::MouseButtons keptButtons;
    int keptKey = 0;
    bool isLettingGo = false;
};

} // namespace Vistaloom
