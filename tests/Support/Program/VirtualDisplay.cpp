/*
 * Runs an Xvfb server, starts programs on it, and plays both user and window manager to them
 * through Xlib. The constructor learns the display's name from the server and opens the connection
 * that the other methods share. Queries and messages pick their window from ShownWindows, whose
 * order by id puts the oldest first and the newest last. Input goes in through XTest, and pings
 * come back by way of the root window. LongestPingWaitWhile has a thread read events, so it opens
 * a second connection for that.
 */
#include "Support/Program/VirtualDisplay.h"

#include "Support/Wait.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSize>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>

namespace Vistaloom::Testing {

namespace {

/// In the child: it ends with this process, and has the signals that the tests' process blocks as a new program does.
void EndWithThisProcess() {
    // Both this setting and the signal mask outlast exec, so they hold for the program that the
    // child becomes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

// Ends the program before QProcess's own destructor runs, which would warn of a process still
// running.
class ChildProgram : public QProcess {
public:
    ~ChildProgram() override {
        kill();
        waitForFinished();
    }
};

} // namespace

VirtualDisplay::VirtualDisplay(QSize size) {
    server.setChildProcessModifier(EndWithThisProcess);
    // With -displayfd the server picks a free display number itself and writes it to its standard
    // output once it is ready, so tests running side by side do not collide. With -noreset it
    // keeps its state when its last client leaves.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                          QString("%1x%2x24").arg(size.width()).arg(size.height())});
    // The number may arrive in pieces, so this waits for a whole line: "99" and a line break
    // become ":99".
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead())
            throw std::runtime_error("Xvfb did not start.");
    }
    name = ':' + server.readLine().trimmed();
    display = XOpenDisplay(qPrintable(name));
    if (!display)
        throw std::runtime_error("Xvfb cannot be reached.");
    // A window may go between being listed and being asked about.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

// The connection is closed first: Xlib ends the whole process when a server goes away under an
// open one.
VirtualDisplay::~VirtualDisplay() {
    XCloseDisplay(display);
    server.terminate();
    server.waitForFinished();
}

std::unique_ptr<QProcess> VirtualDisplay::Start(const QStringList& arguments, const QString& program,
                                                const std::function<void(QProcessEnvironment&)>& changeEnvironment,
                                                const std::function<void()>& inChild) const {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Called after the display and platform are set, so that a test can override these too.
    if (changeEnvironment)
        changeEnvironment(environment);
    auto process = std::make_unique<ChildProgram>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs between fork and exec, where `inChild` should keep to calls that are allowed in a
    // signal handler.
    process->setChildProcessModifier([inChild] {
        EndWithThisProcess();
        if (inChild)
            inChild();
    });
    process->start(QCoreApplication::applicationDirPath() + '/' + program, arguments);
    return process;
}

// With no window manager to put frames around them, the programs' windows are direct children of
// the root. Menus and tooltips set override_redirect and are left out.
std::vector<Window> VirtualDisplay::ShownWindows() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<Window> shown;
    std::copy_if(children, children + count, std::back_inserter(shown), [this](Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
               !attributes.override_redirect;
    });
    XFree(children);
    // The server lists windows by stacking, which changes as they are raised. A client's ids rise
    // as it makes windows, so sorting by id gives their age.
    std::ranges::sort(shown);
    return shown;
}

// Process 0 stands for no filter.
QStringList VirtualDisplay::WindowTitles() const {
    return WindowTitlesOf(0);
}

QStringList VirtualDisplay::WindowTitlesOf(qint64 process) const {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // True only for a window that carries exactly one 32-bit process id. Xlib hands such values
    // over as longs, 8 bytes each on 64-bit Linux, hence the cast.
    const auto isOf = [&](Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* value = nullptr;
        const bool isGiven = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                                &count, &left, &value) == Success &&
                             value && count == 1 && format == 32;
        const bool is = isGiven && qint64(*reinterpret_cast<const unsigned long*>(value)) == process;
        XFree(value);
        return is;
    };
    QStringList titles;
    for (const Window window : ShownWindows()) {
        if (process != 0 && !isOf(window))
            continue;
        // Starts empty, so a window without a name adds an empty title and the list keeps one
        // entry per window.
        XTextProperty title{};
        XGetTextProperty(display, window, &title, XInternAtom(display, "_NET_WM_NAME", False));
        titles << QString::fromUtf8(reinterpret_cast<const char*>(title.value));
        XFree(title.value);
    }
    return titles;
}

QRect VirtualDisplay::NewestWindow() const {
    const auto shown = ShownWindows();
    XWindowAttributes attributes{};
    if (shown.empty() || !XGetWindowAttributes(display, shown.back(), &attributes))
        return {};
    // The position is relative to the parent, here the root, and so is already in screen
    // coordinates.
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

QColor VirtualDisplay::PixelAt(QPoint point) const {
    // The root's image includes the windows over it, so this is the colour seen on the screen. The
    // point has to lie on the screen.
    XImage* image = XGetImage(display, DefaultRootWindow(display), point.x(), point.y(), 1, 1, AllPlanes, ZPixmap);
    const QColor color(static_cast<QRgb>(XGetPixel(image, 0, 0)));
    XDestroyImage(image);
    return color;
}

void VirtualDisplay::FocusWindow() const {
    if (const auto shown = ShownWindows(); !shown.empty())
        XSetInputFocus(display, shown.back(), RevertToPointerRoot, CurrentTime);
    // Returns once the server has handled the request, not once the program has reacted to it. The
    // same goes for the input methods below.
    XSync(display, False);
}

// The key stays down until a second call releases it. XTest takes its last argument as a delay,
// and CurrentTime is 0: no delay.
void VirtualDisplay::SetKey(const char* key, bool isDown) const {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), isDown, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::PressKey(const char* key) const {
    SetKey(key, true);
    SetKey(key, false);
}

void VirtualDisplay::Type(const QString& text) const {
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const QChar character : text) {
        // The printable keysyms of Latin-1 are its characters' own codes.
        const auto keysym = static_cast<KeySym>(character.unicode());
        const KeyCode key = XKeysymToKeycode(display, keysym);
        if (key == 0)
            throw std::runtime_error("No key types " + QString(character).toStdString());
        // Upper and lower case share a key code. The key's first level is what it gives without
        // Shift, so for "A" it is "a", which differs, and Shift is held.
        const bool isShifted = XkbKeycodeToKeysym(display, key, 0, 0) != keysym;
        if (isShifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        if (isShifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
}

void VirtualDisplay::Click(QPoint point) const {
    // A button event has no position of its own, so the pointer is moved first; -1 is the screen
    // that the pointer is on.
    XTestFakeMotionEvent(display, -1, point.x(), point.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Goes row by row and stops at the first run that reaches `leastWidth`, so the point lies in the
// middle of that run's first `leastWidth` pixels, even where the patch is wider.
std::optional<QPoint> VirtualDisplay::FindFilled(QRect area, const std::function<bool(QColor)>& isOf,
                                                 int leastWidth) const {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), static_cast<unsigned>(area.width()),
                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const auto at = [&](int x, int y) { return isOf(QColor(static_cast<QRgb>(XGetPixel(image, x, y)))); };
    std::optional<QPoint> found;
    for (int y = 0; y < area.height() && !found; ++y)
        for (int x = 0, run = 0; x < area.width() && !found; ++x) {
            run = at(x, y) ? run + 1 : 0;
            if (run < leastWidth)
                continue;
            // Down its left edge, which no text inside it reaches.
            const int left = x - run + 1;
            int bottom = y;
            while (bottom + 1 < area.height() && at(left, bottom + 1))
                ++bottom;
            // With a least width of 40, a run from 20 to 59 found in row 10 and reaching down to
            // row 29 gives 20 + 20 = 40 across and (10 + 29) / 2 = 19 down, counted from the
            // area's corner.
            found = area.topLeft() + QPoint(left + run / 2, (y + bottom) / 2);
        }
    XDestroyImage(image);
    return found;
}

double VirtualDisplay::LongestPingWaitWhile(const std::function<void()>& work) const {
    const auto shown = ShownWindows();
    if (shown.empty())
        throw std::runtime_error("No window to ask.");
    // The program's main window, which outlives any dialog or picker shown over it.
    const Window window = shown.front();
    // Belongs to the asking thread, so `work` can go on using `display` without the two taking
    // each other's events.
    Display* own = XOpenDisplay(qPrintable(name));
    if (!own)
        throw std::runtime_error("Xvfb cannot be reached.");
    // The window answers to the root, where a window manager would hear it.
    XSelectInput(own, DefaultRootWindow(own), StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(own, "WM_PROTOCOLS", False), ping = XInternAtom(own, "_NET_WM_PING", False);
    std::atomic<bool> isDone = false;
    // Written by the thread alone and read only after the join, so it needs no lock.
    double longest = 0;
    std::thread asking([&] {
        using Clock = std::chrono::steady_clock;
        for (long serial = 1; !isDone; ++serial) {
            XEvent question{};
            question.xclient.type = ClientMessage;
            question.xclient.window = window;
            question.xclient.message_type = protocols;
            question.xclient.format = 32;
            question.xclient.data.l[0] = static_cast<long>(ping);
            // The answer repeats this number, which ties it to its question.
            question.xclient.data.l[1] = serial;
            question.xclient.data.l[2] = static_cast<long>(window);
            // With no event mask, the event goes to the client that made the window.
            XSendEvent(own, window, False, NoEventMask, &question);
            XFlush(own);
            const auto asked = Clock::now();
            for (bool isAnswered = false; !isAnswered && !isDone;) {
                pollfd connection{ConnectionNumber(own), POLLIN, 0};
                // Events that Xlib has already read into its queue would not wake poll, so the
                // queue is asked first. The limit of 20 ms lets the loop notice `isDone` while the
                // window is held.
                if (XPending(own) == 0)
                    poll(&connection, 1, 20);
                // Takes everything that has come, since the root also reports windows being
                // mapped, moved and closed; an answer once seen stays seen.
                while (XPending(own) > 0) {
                    XEvent event{};
                    XNextEvent(own, &event);
                    isAnswered =
                        isAnswered ||
                        (event.type == ClientMessage && event.xclient.message_type == protocols &&
                         static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == serial);
                }
            }
            // A question still open at the end counts for as long as it waited.
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    {
        // Runs even if `work` throws: destroying a thread that was not joined would end the
        // process. The connection is closed last, as the thread uses it until it ends.
        const auto stop = qScopeGuard([&] {
            isDone = true;
            asking.join();
            XCloseDisplay(own);
        });
        work();
    }
    return longest;
}

// The second value is a time for WM_DELETE_WINDOW and the ping's number for _NET_WM_PING, whose
// answer carries it back along with the window. Returns 0 when no window is shown.
unsigned long VirtualDisplay::SendProtocolMessage(const char* protocol, long serial) const {
    const auto shown = ShownWindows();
    if (shown.empty())
        return 0;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = shown.back();
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    message.xclient.data.l[1] = serial;
    message.xclient.data.l[2] = static_cast<long>(shown.back());
    XSendEvent(display, shown.back(), False, NoEventMask, &message);
    XSync(display, False);
    return shown.back();
}

// Only asks: the program may still put a question to the user first, and this does not wait for
// the window to go.
void VirtualDisplay::CloseWindow() const {
    SendProtocolMessage("WM_DELETE_WINDOW", CurrentTime);
}

bool VirtualDisplay::Answers() const {
    // The answer goes to the root window, for the window manager, which listens to what happens to it and to its
    // children; Qt's comes to those that listen to the root itself.
    const Window root = DefaultRootWindow(display);
    // Selected before the ping is sent, so that a quick answer is not missed.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    // Counts on across calls, so a late answer to an earlier ping is not taken for this one's.
    static long pings = 0;
    const long serial = ++pings;
    const Window pinged = SendProtocolMessage("_NET_WM_PING", serial);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // With no window shown `pinged` is 0, and the result is false without waiting.
    const bool answered =
        pinged && WaitUntil([&] {
            bool isAnswer = false;
            while (!isAnswer && XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                isAnswer = event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                           event.xclient.data.l[1] == serial && static_cast<Window>(event.xclient.data.l[2]) == pinged;
            }
            return isAnswer;
        });
    // Stops the root's events again, which would otherwise pile up unread on the shared
    // connection.
    XSelectInput(display, root, NoEventMask);
    return answered;
}

void ExpectEndedAsBy(const QProcess& program, int number) {
    // QProcess counts an end by a signal as a crash, and gives the signal as its code.
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    // For SIGTERM this is 15. A program that catches the signal and then exits normally, even with
    // code 15, fails the check above.
    EXPECT_EQ(program.exitCode(), number);
}

} // namespace Vistaloom::Testing
