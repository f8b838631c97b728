// An X server of the test's own, for running the real program and watching it from outside.
#pragma once

#include <QColor>
#include <QProcess>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

struct _XDisplay;

namespace Vistaloom::Testing {

class VirtualDisplay {
public:
    explicit VirtualDisplay(QSize size = {1920, 1080});
    ~VirtualDisplay();

    /// Starts a program of this build on the display. It is killed when the result goes. `environment` changes the
    /// test's own for it, and `inChild` runs in the child before the program does.
    std::unique_ptr<QProcess> Start(const QStringList& arguments, const QString& program = "vistaloom",
                                    const std::function<void(QProcessEnvironment&)>& environment = {},
                                    const std::function<void()>& inChild = {}) const;

    /// Of the windows that are shown, in the order in which they were made.
    QStringList WindowTitles() const;
    /// Of those that `process` shows, by the process that each window names.
    QStringList WindowTitlesOf(qint64 process) const;
    /// Where the newest of the shown windows lies on the screen; empty while none is shown.
    QRect NewestWindow() const;
    QColor PixelAt(QPoint point) const;

    /// There is no window manager, so the keyboard has to be handed to the newest window.
    void FocusWindow() const;
    /// By its X name, such as "Right".
    void SetKey(const char* name, bool isDown) const;
    void PressKey(const char* name) const;
    /// Key by key, with Shift where the character needs it; of the characters of a US keyboard.
    void Type(const QString& text) const;
    /// With the first button, at `point` of the screen.
    void Click(QPoint point) const;

    /// The middle of the first patch within `area` whose pixels are all `isOf` over `leastWidth` in a row or more,
    /// looked for from the top down, as a filled button is; none where there is none.
    std::optional<QPoint> FindFilled(QRect area, const std::function<bool(QColor)>& isOf, int leastWidth) const;

    /// Runs `work` while a thread of its own asks the first window every 20 ms whether it still answers, as a window
    /// manager asks (_NET_WM_PING), one question at a time: the longest wait for an answer, in milliseconds, is the
    /// longest that the window's interface thread was held meanwhile.
    double LongestPingWaitWhile(const std::function<void()>& work) const;

    /// Asks the newest window to close, as a window manager does for Alt+F4 or the close button of its frame.
    void CloseWindow() const;
    /// Whether the newest window answers a ping, as a window manager asks to tell a window that is held: the interface
    /// thread of its program runs.
    [[nodiscard]] bool Answers() const;

private:
    std::vector<unsigned long> ShownWindows() const;
    /// Sends the newest window a message of the window manager's protocols; the window that it went to, or none.
    unsigned long SendProtocolMessage(const char* protocol, long serial) const;

    QProcess server;
    QString name;
    _XDisplay* display = nullptr;
};

/// Expects `program` to have ended as by the signal `number`, as the program does once an end that the signal began has
/// saved what it had to.
void ExpectEndedAsBy(const QProcess& program, int number);

} // namespace Vistaloom::Testing
