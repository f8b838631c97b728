// The window that an end shows once it has waited a second, from the close's first wait for its writes on, over the
// last window while that still shows: what it waits for, as the files that the stores write and the file that a job
// has in hand, each with its place, and a way to end now. Keeping on waiting is its default answer, so that a key
// meant for the window it covers never loses what it names; that answer puts it away for a while. Interface thread.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace Vistaloom {

class Label;

class ClosingNotice : public QWidget {
    Q_OBJECT

public:
    /// How long an end waits before it shows the notice.
    static constexpr std::chrono::seconds ShownAfter{1};
    /// How long "Keep waiting" puts it away, when the end still waits by then.
    static constexpr std::chrono::seconds ShownAgainAfter{10};

    /// `waits` names what the end still waits for; it is asked again while the notice shows. It shows over the middle
    /// of `over`, the last window's place, where there was one.
    ClosingNotice(bool isDark, QRect over, std::function<QStringList()> waits);

Q_SIGNALS:
    void EndNowRequested();

private:
    void ShowNow();
    void Update();
    /// Grows to the height that its lines take at its width.
    void FitHeight();

    std::function<QStringList()> waits;
    Label* message;
    QPushButton* keepWaiting;
    QRect over;
    QTimer refresh{this};
    QTimer showAgain{this};
};

} // namespace Vistaloom
