#include "AppShell/App.h"
#include "AppShell/GuardedApplication.h"
#include "AppShell/LaterStarts.h"
#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Foundation/CustomColorConverter.h"
#include "Launch/AppLaunchOptions.h"
#include "MediaSources/EarlyImageDecode.h"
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

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace Vistaloom;

namespace {

/// Starting Qt and making a window take about as long as decoding a photo, so the two go side by side.
void BeginDecoding(const AppLaunchOptions& options) {
    // Only what a file manager or the user named outright: a link's inputs may have to be asked about first.
    const auto* activation = std::get_if<AppUnifiedLaunchOptions>(&options);
    if (!activation || activation->Inputs.empty())
        return;
    constexpr QSize likelyView(1920, 1080);
    EarlyImageDecode::Begin(std::get<std::filesystem::path>(activation->Inputs.front()), likelyView);
}

/// `waited` are the starts that waited with this one for the program that ran before.
int Run(const AppLaunchOptions& options, SingleInstance& instance, const std::vector<Invocation>& waited) {
    App app;
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &app, &App::EndOnSignal);
    TakeLaterStarts(app, instance);
    QObject::connect(&app, &App::Exited, [] { QCoreApplication::exit(); });

    app.DoLaunch(options);
    for (const Invocation& invocation : waited)
        app.DoLaunch(CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder));
    instance.Listen();
    return QApplication::exec();
}

/// Whether a new window of the running program would be dark, by the settings that it saved. The file is only read:
/// it is that program's. One that cannot be read gives the defaults' theme, as it would to that program.
bool NewWindowsAreDark() {
    AppSettings stored;
    try {
        stored = FromJson<AppSettings>(ParseJson(ReadFile(AppSettingsManager::AppManager().FilePath())));
    } catch (const std::exception&) {
    }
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

/// A process that holds the data folder and runs, but has no socket through which a start reaches it, as happens where
/// it may not write the folder of sockets.
QString UnreachableInstance() {
    return QString("Vistaloom is running already, but this start could not be handed to it: it has no socket in %1 "
                   "to take starts through, as happens when that folder may not be written. A second Vistaloom beside "
                   "it would save over its settings and lists.\n\nOpen the file from its window; or close it, and "
                   "this start opens then.")
        .arg(ToDisplayText(SingleInstance::SocketFolder()));
}

/// The data folder could not be locked, so this start cannot tell whether a Vistaloom runs on it already.
QString UnlockableDataFolder(const QString& failure) {
    return QString("Vistaloom's data folder could not be locked: %1.\n\nWithout the lock, a second Vistaloom on the "
                   "same folder, started from another session or terminal, would save over the settings and lists of "
                   "the first, so Vistaloom does not start. Where the folder lies on a network share, its server may "
                   "not be answering for locks; start Vistaloom again once it does.")
        .arg(failure);
}

QString WhyNotStarted(HandOverOutcome outcome, const SingleInstance& instance) {
    switch (outcome) {
    case HandOverOutcome::Unanswered: return UnansweredInstance(instance.UnansweringInstance());
    case HandOverOutcome::Closing: return ClosingInstance();
    case HandOverOutcome::Unreachable: return UnreachableInstance();
    case HandOverOutcome::Unlockable: return UnlockableDataFolder(instance.LockFailure());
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
Waited WaitForTheProgram(HandOverOutcome outcome, SingleInstance& instance, const Invocation& invocation) {
    SingleInstance room("waiting");
    if (outcome != HandOverOutcome::Unlockable && room.HandOver(invocation) == HandOverOutcome::HandedOver) {
        std::fputs((WhyNotStarted(outcome, instance) + '\n').toLocal8Bit().constData(), stderr);
        return {EXIT_SUCCESS, {}};
    }
    Waited waited{EXIT_FAILURE, {}};
    QObject::connect(&room, &SingleInstance::Invoked, [&](const Invocation& other) { waited.Others.push_back(other); });
    room.Listen();

    // With the desktop's warning sign: a message box keeps the column of its icon, which would stand empty without.
    QMessageBox message(QMessageBox::Warning, "Vistaloom", {}, QMessageBox::Close);
    // Hidden once its reason has gone, it must not end the program that this start then becomes.
    message.setAttribute(Qt::WA_QuitOnClose, false);
    ShowWhy(message, WhyNotStarted(outcome, instance));
    QEventLoop loop;
    std::mutex mutex;
    std::condition_variable stopped;
    bool isStopped = false;
    const auto stop = [&] {
        const std::scoped_lock lock(mutex);
        isStopped = true;
        stopped.notify_all();
    };
    // Left by the loop itself: the application's quit would close the window as the user does.
    QObject::connect(&message, &QMessageBox::finished, &loop, [&] {
        stop();
        loop.quit();
    });
    std::thread retrying([&] {
        std::unique_lock lock(mutex);
        while (!isStopped) {
            lock.unlock();
            const HandOverOutcome next = instance.HandOver(invocation);
            const QString why = WhyNotStarted(next, instance);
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
    });
    loop.exec();
    stop();
    retrying.join();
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
    // Before any thread starts, each of which inherits the mask: one thread takes them, in turn.
    TerminationSignals::BlockInEveryThread();
    std::error_code folderIsGone;
    const Invocation invocation{std::filesystem::current_path(folderIsGone), {argv + std::min(argc, 1), argv + argc}};
    // Answered here, as the usage and the version are on Linux: no window, no display and no running instance.
    if (const auto answer = TerminalAnswer(invocation.Arguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    SingleInstance instance;
    const HandOverOutcome outcome = instance.HandOver(invocation);
    if (outcome == HandOverOutcome::HandedOver)
        return EXIT_SUCCESS;
    std::optional<GuardedApplication> application;
    std::vector<Invocation> waited;
    if (outcome != HandOverOutcome::Instance) {
        application.emplace();
        Waited result = WaitForTheProgram(outcome, instance, invocation);
        if (result.Status)
            return *result.Status;
        waited = std::move(result.Others);
    }

    const AppLaunchOptions options = CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder);
    BeginDecoding(options);

    if (!application)
        application.emplace();
    const int status = Run(options, instance, waited);
    instance.End();
    // Everything that matters has been saved. Work that is stuck, on a dead share say, must not see statics destroyed.
    if (!WaitForPool(std::chrono::seconds(2)))
        std::_Exit(status);
    return status;
}
