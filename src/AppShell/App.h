// The program as a whole: it starts the services that exist once, turns each launch into a window, and ends when the
// last window has closed and everything is saved. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "Launch/AppLaunchOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace Vistaloom {

class ClosingNotice;
class MainWindow;

class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    /// Every start of the program ends here. The settings say whether it gets a new window.
    Task<> DoLaunch(AppLaunchOptions options);
    Task<> ExitApp();
    /// SIGTERM, SIGINT and SIGHUP end the program as the close of its last window does: what could still not be
    /// written is named first, in the question that the close asks. One more signal answers it with "Close anyway";
    /// one that comes while the close still waits for its writes, or while the exit waits for its file jobs, ends the
    /// process after a last, short try to save.
    Task<> EndOnSignal();
    /// Ends the process at once, with what that loses named on stderr and recorded for the next start within a few
    /// seconds: for an end that waits on a disk or a file job that does not answer.
    void EndNow();
    /// How EndNow ends the process once what that loses is recorded: at once, running nothing more. A test of the end
    /// keeps its process with another, and gets the one before.
    using ProcessEnd = void (*)(int);
    static ProcessEnd SetProcessEnd(ProcessEnd end);

    /// The open ones, with the one that was active last at the end.
    const std::vector<std::unique_ptr<MainWindow>>& Windows() const { return windows; }

    /// The close of the last window, or a signal, asks whether to end with changes not saved, or makes its last try to
    /// save them first.
    bool IsAskingToEnd() const { return isAskingToEnd; }

Q_SIGNALS:
    /// No launch is taken while the question stands: one would open in front of it, and its answer would close it.
    void AskingToEnd();
    /// The question was answered by keeping the program open.
    void KeptOpen();
    /// No launch is taken from here on.
    void Exiting();
    /// Everything is saved and the windows are gone.
    void Exited();

private:
    void OpenNewWindow(const AppLaunchOptions& options);
    void HandleWindowClosed(const MainWindow* window);
    /// The close of the last window first writes what has changed; what could still not be written is named to the
    /// user, who may close anyway or keep the program open.
    bool MayCloseNow(MainWindow& window);
    Task<> CloseWhenAgreed(QPointer<MainWindow> window);
    Task<bool> MayEnd(QPointer<MainWindow> window);
    Task<> FinishStarting();
    /// The notice of what the end waits for, which shows once it has waited a second; from the close's first wait on.
    void ShowClosingNoticeSoon();
    /// A last, short try to save, and then the end that cannot wait.
    Task<> HurryEnd();
    /// After a close that did not end the program: what waited for it is told.
    void KeepOpen();
    /// What a store found wrong with its file, and a write of it that failed, once, in the window that the user is in.
    void TellOfStoreFiles();

    const FeatureRegistry features;
    Task<> initialLoadSettingsTask;
    std::vector<std::unique_ptr<MainWindow>> windows;
    bool isExiting = false;
    bool isStarted = false;
    bool isAskingToEnd = false;
    /// The end goes on whatever is not saved: a signal answered the question.
    bool isEndForced = false;
    bool isEndHurried = false;
    /// A signal came while the close waited for its writes: the exit is hurried from its start.
    bool isHurryDue = false;
    bool isEndingNow = false;
    std::unique_ptr<ClosingNotice> closingNotice;
    /// Answers the question that the close is asking with "Close anyway", while it shows.
    std::function<void()> closeAnyway;
};

} // namespace Vistaloom
