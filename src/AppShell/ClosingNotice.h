// The window that an end shows once it has waited a second, from the close's first wait for its writes on, over the
// last window while that still shows: what it waits for, as the files that the stores write and the file that a job
// has in hand, and a way to end now. Interface thread.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace Vistaloom {

class Label;

class ClosingNotice : public QWidget {
    Q_OBJECT

public:
    /// How long an end waits before it shows the notice.
    static constexpr std::chrono::seconds ShownAfter{1};

    /// `waits` names what the end still waits for; it is asked again while the notice shows. It shows over the middle
    /// of `over`, the last window's place, where there was one.
    ClosingNotice(bool isDark, QRect over, std::function<QStringList()> waits);

Q_SIGNALS:
    void EndNowRequested();

private:
    void Update();
    /// Grows to the height that its lines take at its width.
    void FitHeight();

    std::function<QStringList()> waits;
    Label* message;
    QTimer refresh{this};
};

} // namespace Vistaloom
