#include "AppShell/App.h"
#include "AppShell/GuardedApplication.h"
#include "AppShell/LaterStarts.h"
#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Foundation/CustomColorConverter.h"
#include "Launch/AppLaunchOptions.h"
#include "MediaSources/EarlyImageDecode.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/File.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Tables/SettingsJson.h"
#include "Theme/ProgramIcon.h"
#include "Theme/Theme.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

using namespace Vistaloom;

namespace {

namespace fs = std::filesystem;

/// Starting Qt and making a window take about as long as decoding a photo, so the two go side by side.
void BeginDecoding(const AppLaunchOptions& options) {
    // Only what a file manager or the user named outright: a link's inputs may have to be asked about first.
    const auto* activation = std::get_if<AppUnifiedLaunchOptions>(&options);
    if (!activation || activation->Inputs.empty())
        return;
    constexpr QSize likelyView(1920, 1080);
    EarlyImageDecode::Begin(std::get<std::filesystem::path>(activation->Inputs.front()), likelyView);
}

/// `waited` are the starts that waited with this one for the program that ran before. `endedBy` becomes the signal
/// that began the end, if one did.
int Run(const AppLaunchOptions& options, SingleInstance& instance, const std::vector<Invocation>& waited,
        std::optional<int>& endedBy) {
    App app;
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &app, [&](int number) {
        endedBy = number;
        app.EndOnSignal();
    });
    QObject::connect(&app, &App::KeptOpen, [&] { endedBy.reset(); });
    TakeLaterStarts(app, instance);
    QObject::connect(&app, &App::Exited, [] { QCoreApplication::exit(); });

    app.DoLaunch(options);
    for (const Invocation& invocation : waited)
        app.DoLaunch(CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder));
    instance.Listen();
    return QApplication::exec();
}

/// How long a start waits on the data folder's disk before it says so.
constexpr std::chrono::seconds diskBound{1};

/// The result of `work`, run on a thread of its own, if it has come within `bound`: a disk that does not answer holds
/// that thread alone, which the process ends without.
template <class Work>
auto WithinBound(std::chrono::milliseconds bound, Work work) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    struct Shared {
        std::mutex lock;
        std::condition_variable done;
        std::optional<Result> result;
    };
    const auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)]() mutable {
        Result result = work();
        const std::scoped_lock held(shared->lock);
        shared->result = std::move(result);
        shared->done.notify_all();
    }).detach();
    std::unique_lock held(shared->lock);
    shared->done.wait_for(held, bound, [&] { return shared->result.has_value(); });
    return std::move(shared->result);
}

/// Whether a new window of the running program would be dark, by the settings that it saved. The file is only read:
/// it is that program's. One that cannot be read, or soon, gives the defaults' theme, as it would to that program.
bool NewWindowsAreDark() {
    const AppSettings stored =
        WithinBound(std::chrono::milliseconds(300), [path = AppSettingsManager::AppManager().FilePath()] {
            try {
                return FromJson<AppSettings>(ParseJson(ReadFile(path)));
            } catch (const std::exception&) {
                return AppSettings();
            }
        }).value_or(AppSettings());
    const SessionSettings& settings = stored.SavedSessionSettings;
    UICoreViewModel theme;
    theme.UpdateTheme(settings.Theme == CustomTheme::Auto ? std::nullopt
                                                          : std::optional(settings.Theme == CustomTheme::Dark),
                      CustomColorConverter::ColorFromString(settings.BackgroundColor));
    return theme.IsDarkTheme();
}

/// A process that holds the data folder and does not take the start, as one that was stopped does not. A second beside
/// it would save over the settings and lists that it saves, so none is started, and the user is told why.
QString UnansweredInstance(std::optional<pid_t> process) {
    const QString which = process ? QString(", as process %1,").arg(*process) : QString();
    return QString("Vistaloom is running already%1 but does not answer, so this start could not be handed "
                   "to it. A second Vistaloom beside it would save over its settings and lists.\n\n"
                   "If it was stopped, let it go on, or end it: this start then goes to it, or starts Vistaloom.")
        .arg(which);
}

/// A process that holds the data folder while it closes: it takes no more starts, and one beside it would save over
/// what it is saving.
QString ClosingInstance() {
    return "Vistaloom is closing: it is finishing what it had begun, such as copying files, and saving your settings "
           "and lists. A second Vistaloom beside it would save over them.\n\nThis start opens once it has closed.";
}

/// A process that holds the data folder and runs, but has no socket through which a start reaches it: one that it
/// could not make, as where it may not write the folder of sockets, or one that has gone since.
QString UnreachableInstance(const SingleInstance& instance) {
    const fs::path& socket = instance.RecordedSocket();
    QString why;
    switch (instance.WhySocketless()) {
    case SocketAbsence::NeverMade:
        why = QString("it has no socket in %1 to take starts through, as happens when that folder may not be written")
                  .arg(ToDisplayText(socket.parent_path()));
        break;
    case SocketAbsence::FolderGone:
        why = QString("the folder of its socket, %1, has been removed since it started, as a logout removes the "
                      "runtime folder of a session")
                  .arg(ToDisplayText(socket.parent_path()));
        break;
    case SocketAbsence::Removed:
        why = QString("its socket, %1, has been removed since it started").arg(ToDisplayText(socket));
        break;
    }
    return QString("Vistaloom is running already, but this start could not be handed to it: %1. A second Vistaloom "
                   "beside it would save over its settings and lists.\n\nOpen the file from its window; or close "
                   "it, and this start opens then.")
        .arg(why);
}

/// Another program than Vistaloom holds the lock on the data folder.
QString ForeignHolder(std::optional<pid_t> process) {
    QString which;
    if (process) {
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(*process) + "/comm"), name);
        which = name.empty() ? QString(", process %1,").arg(*process)
                             : QString(", %1 (process %2),").arg(QString::fromLocal8Bit(name)).arg(*process);
    }
    return QString("Vistaloom's data folder, %1, is locked by another program%2 which is not Vistaloom. While it "
                   "holds the lock, Vistaloom cannot tell whether another Vistaloom runs on the folder, and does not "
                   "start.\n\nThis start opens once that program lets go of the lock.")
        .arg(ToDisplayText(AppFolders::LocalData()), which);
}

/// The data folder could not be made or locked, so this start cannot tell whether a Vistaloom runs on it already. The
/// advice is the cause's.
QString UnlockableDataFolder(const SingleInstance& instance) {
    const QString failure = instance.LockFailure();
    if (instance.FailureCause() == LockFailureCause::Making) {
        QString advice;
        switch (instance.FailureCode()) {
        case EACCES:
        case EPERM:
            advice = "Its parent folder may not be written by you: give yourself the right to, or set XDG_DATA_HOME "
                     "to a folder that you may write.";
            break;
        case EROFS:
            advice = "It would lie on a disk that is mounted read-only: set XDG_DATA_HOME to a folder on another.";
            break;
        case ENOSPC:
        case EDQUOT: advice = "The disk is full: make room on it, and start Vistaloom again."; break;
        case ENOTDIR:
        case EEXIST:
        case ELOOP:
            advice = "Something that is not a folder stands in its way: move it aside, and start Vistaloom again.";
            break;
        default: advice = "Start Vistaloom again once it can be made.";
        }
        return QString("Vistaloom's data folder could not be made: %1.\n\nVistaloom keeps its settings and lists "
                       "there, and does not start without it. %2")
            .arg(failure, advice);
    }
    QString advice;
    switch (instance.FailureCode()) {
    case ENOLCK:
        advice = "The folder lies on a network share whose server is not answering for locks; start Vistaloom again "
                 "once it does.";
        break;
    case EBADF:
        advice = "The folder may only be read here, and its file system locks only a file that may be written: start "
                 "Vistaloom where the folder may be written.";
        break;
    default: advice = "Start Vistaloom again once it can be locked.";
    }
    return QString("Vistaloom's data folder could not be locked: %1.\n\nWithout the lock, a second Vistaloom on the "
                   "same folder, started from another session or terminal, would save over the settings and lists of "
                   "the first, so Vistaloom does not start. %2")
        .arg(failure, advice);
}

/// A start whose first touches of the data folder wait, as on a share that has stopped answering.
QString UnansweringDataFolder() {
    return QString("Waiting for %1, which does not answer. Vistaloom keeps its settings and lists there, and starts "
                   "once it answers.")
        .arg(ToDisplayText(AppFolders::LocalData()));
}

QString WhyNotStarted(HandOverOutcome outcome, const SingleInstance& instance) {
    switch (outcome) {
    case HandOverOutcome::Unanswered: return UnansweredInstance(instance.UnansweringInstance());
    case HandOverOutcome::Closing: return ClosingInstance();
    case HandOverOutcome::Unreachable: return UnreachableInstance(instance);
    case HandOverOutcome::Unlockable: return UnlockableDataFolder(instance);
    case HandOverOutcome::HeldByAnother: return ForeignHolder(instance.UnansweringInstance());
    case HandOverOutcome::HandedOver:
    case HandOverOutcome::Instance: break;
    }
    return {};
}

/// Says `text` in a window of the program's look, which stays until it is closed.
void ShowWhy(QMessageBox& message, const QString& text) {
    std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
    Theme::Install();
    message.setText(text);
    // As the program's windows have it, so that the desktop shows this one as of Vistaloom.
    message.setWindowIcon(CreateProgramIcon());
    // The style gives a dialog the program's palette as it is polished: the window's own comes after.
    message.ensurePolished();
    Theme::Apply(message, NewWindowsAreDark());
    message.show();
}

/// Hands the start over on a thread of its own, so that a data folder that does not answer, as on a share that has
/// stopped, holds that thread alone: once the disk has kept it a second, a window says what the start waits for, with
/// Quit, which ends the process. A signal ends it meanwhile, as nothing of it needs saving. The window goes once the
/// disk answers; what the start waits for then is told by the caller.
HandOverOutcome HandOverInTime(SingleInstance& instance, const Invocation& invocation,
                               std::optional<GuardedApplication>& application) {
    struct Handing {
        std::mutex lock;
        std::condition_variable done;
        std::optional<HandOverOutcome> outcome;
    };
    const auto handing = std::make_shared<Handing>();
    std::thread([&instance, invocation, handing] {
        const HandOverOutcome outcome = instance.HandOver(invocation);
        const std::scoped_lock held(handing->lock);
        handing->outcome = outcome;
        handing->done.notify_all();
    }).detach();
    const auto isStalled = [&] {
        const auto waited = instance.DiskWait();
        return waited && *waited >= diskBound;
    };
    const auto outcome = [&]() -> std::optional<HandOverOutcome> {
        const std::scoped_lock held(handing->lock);
        return handing->outcome;
    };
    {
        std::unique_lock held(handing->lock);
        while (
            !handing->done.wait_for(held, std::chrono::milliseconds(50), [&] { return handing->outcome.has_value(); }))
            if (isStalled())
                break;
    }
    if (const auto given = outcome())
        return *given;

    if (!application)
        application.emplace();
    QMessageBox message(QMessageBox::Warning, "Vistaloom", {}, QMessageBox::NoButton);
    message.setAttribute(Qt::WA_QuitOnClose, false);
    message.addButton("Quit", QMessageBox::RejectRole);
    ShowWhy(message, UnansweringDataFolder());
    QEventLoop loop;
    QObject::connect(&message, &QMessageBox::finished, [] {
        // The thread that waits on the disk cannot be waited for: the process ends without it, having begun nothing.
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (outcome())
            loop.quit();
        else if (!instance.DiskWait())
            message.hide();
        else if (isStalled() && !message.isVisible())
            message.show();
    });
    watch.start(50);
    loop.exec();
    QObject::disconnect(&message, &QMessageBox::finished, nullptr, nullptr);
    message.hide();
    return *outcome();
}

/// Why a start that waits could not join the one that waits already, and so waits in a window of its own; nothing
/// where it did.
QString WhyAlone(HandOverOutcome met, const SingleInstance& room) {
    const auto process = room.UnansweringInstance();
    const QString which = process ? QString(", process %1,").arg(*process) : QString();
    switch (met) {
    case HandOverOutcome::Unanswered:
        return QString("\n\nAnother start that waits for it%1 does not answer, so this one waits in a window of its "
                       "own.")
            .arg(which);
    case HandOverOutcome::HeldByAnother:
        return QString("\n\nAnother user's program%1 holds the name on which the starts that wait meet, so this one "
                       "waits in a window of its own.")
            .arg(which);
    case HandOverOutcome::Unreachable:
        return "\n\nThe starts that wait could not meet, as no socket could be made here, so this one waits in a "
               "window of its own.";
    default: return {};
    }
}

/// The outcome of a start that the program did not take.
struct Waited {
    /// The status to end with, or nothing when this start has become the program.
    std::optional<int> Status;
    /// The starts that waited with this one, for the program that it has become.
    std::vector<Invocation> Others;
};

/// A start that the running program did not take waits, in a window that says why, and tries again: once the program
/// answers it hands over, and once the program has ended it becomes the program. Later starts that are not taken hand
/// themselves to this one and end, so that one window tells of them all. Closing the window ends them all.
Waited WaitForTheProgram(HandOverOutcome outcome, SingleInstance& instance, const Invocation& invocation,
                         std::optional<GuardedApplication>& application) {
    SingleInstance room("waiting");
    const HandOverOutcome met =
        outcome == HandOverOutcome::Unlockable ? outcome : HandOverInTime(room, invocation, application);
    if (met == HandOverOutcome::HandedOver) {
        std::fputs((WhyNotStarted(outcome, instance) + '\n').toLocal8Bit().constData(), stderr);
        return {EXIT_SUCCESS, {}};
    }
    const QString alone = WhyAlone(met, room);
    Waited waited{EXIT_FAILURE, {}};
    QObject::connect(&room, &SingleInstance::Invoked, [&](const Invocation& other) { waited.Others.push_back(other); });
    room.Listen();

    // With the desktop's warning sign: a message box keeps the column of its icon, which would stand empty without.
    QMessageBox message(QMessageBox::Warning, "Vistaloom", {}, QMessageBox::Close);
    // Hidden once its reason has gone, it must not end the program that this start then becomes.
    message.setAttribute(Qt::WA_QuitOnClose, false);
    ShowWhy(message, WhyNotStarted(outcome, instance) + alone);
    QEventLoop loop;
    std::mutex mutex;
    std::condition_variable stopped;
    bool isStopped = false;
    bool hasRetryingEnded = false;
    const auto stop = [&] {
        const std::scoped_lock lock(mutex);
        isStopped = true;
        stopped.notify_all();
    };
    // A try that waits on the data folder's disk says so, until it has an answer.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (const auto onTheDisk = instance.DiskWait(); onTheDisk && *onTheDisk >= diskBound)
            message.setText(UnansweringDataFolder());
    });
    watch.start(100);
    // Left by the loop itself: the application's quit would close the window as the user does.
    QObject::connect(&message, &QMessageBox::finished, &loop, [&] {
        stop();
        loop.quit();
    });
    // Not joined: one whose try waits on a disk that does not answer cannot be, and the process ends without it.
    std::thread([&] {
        std::unique_lock lock(mutex);
        const auto ended = qScopeGuard([&] {
            hasRetryingEnded = true;
            stopped.notify_all();
        });
        while (!isStopped) {
            lock.unlock();
            const HandOverOutcome next = instance.HandOver(invocation);
            const QString why = WhyNotStarted(next, instance) + alone;
            lock.lock();
            if (isStopped)
                break;
            QMetaObject::invokeMethod(&loop, [&, next, why] {
                if (next == HandOverOutcome::HandedOver || next == HandOverOutcome::Instance) {
                    waited.Status = next == HandOverOutcome::HandedOver ? std::optional(EXIT_SUCCESS) : std::nullopt;
                    QObject::disconnect(&message, &QMessageBox::finished, nullptr, nullptr);
                    loop.quit();
                } else if (why != message.text()) {
                    message.setText(why);
                }
            });
            if (next == HandOverOutcome::HandedOver || next == HandOverOutcome::Instance)
                break;
            stopped.wait_for(lock, std::chrono::milliseconds(300), [&] { return isStopped; });
        }
    }).detach();
    loop.exec();
    stop();
    watch.stop();
    if (std::unique_lock lock(mutex);
        !stopped.wait_for(lock, std::chrono::milliseconds(200), [&] { return hasRetryingEnded; })) {
        // Closed while a try waits on the disk, or on the program for its answer: what this start began goes first.
        room.End();
        WaitForPool(std::chrono::seconds(1));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    message.hide();
    // What came in while this ended goes with the rest.
    room.Close();
    WaitForPool(std::chrono::seconds(1));
    QCoreApplication::sendPostedEvents();
    if (waited.Status == EXIT_SUCCESS) {
        // The program answers: it takes the others as it took this one.
        for (const Invocation& other : std::exchange(waited.Others, {}))
            SingleInstance().HandOver(other);
    }
    return waited;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts, each of which inherits the mask: one thread takes them, in turn, from here on.
    TerminationSignals::TakeFromTheStart();
    std::error_code folderIsGone;
    const Invocation invocation{std::filesystem::current_path(folderIsGone), {argv + std::min(argc, 1), argv + argc}};
    // Answered here, as the usage and the version are on Linux: no window, no display and no running instance.
    if (const auto answer = TerminalAnswer(invocation.Arguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    SingleInstance instance;
    std::optional<GuardedApplication> application;
    const HandOverOutcome outcome = HandOverInTime(instance, invocation, application);
    if (outcome == HandOverOutcome::HandedOver)
        return EXIT_SUCCESS;
    std::vector<Invocation> waited;
    if (outcome != HandOverOutcome::Instance) {
        if (!application)
            application.emplace();
        Waited result = WaitForTheProgram(outcome, instance, invocation, application);
        if (result.Status)
            return *result.Status;
        waited = std::move(result.Others);
    }

    const AppLaunchOptions options = CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder);
    BeginDecoding(options);

    if (!application)
        application.emplace();
    std::optional<int> endedBy;
    const int status = Run(options, instance, waited, endedBy);
    instance.End();
    // Everything that matters has been saved. Work that is stuck, on a dead share say, must not see statics destroyed.
    const bool isPoolIdle = WaitForPool(std::chrono::seconds(2));
    // An end that a signal began ends as by it, as one that came before anything had begun does.
    if (endedBy && status == EXIT_SUCCESS)
        TerminationSignals::EndAsBy(*endedBy);
    if (!isPoolIdle)
        std::_Exit(status);
    return status;
}
