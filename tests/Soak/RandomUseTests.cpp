#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "Foundation/AppErrorLogger.h"
#include "Foundation/FileHelper.h"
#include "MainView/MainPage.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Soak/ChangingFolder.h"
#include "Soak/RandomUser.h"
#include "Soak/Soak.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

#include <QDeadlineTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gmock/gmock.h>

// Null unless the address sanitizer is linked in.
extern "C" [[gnu::weak]] void __lsan_disable();
extern "C" [[gnu::weak]] void __lsan_enable();

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

struct LeaksAllowed {
    LeaksAllowed() {
        if (__lsan_disable)
            __lsan_disable();
    }
    ~LeaksAllowed() {
        if (__lsan_enable)
            __lsan_enable();
    }
};

/// The user deletes at random, so no window may ever list a file that is not the test's.
bool ListsOnlyFilesOf(const App& app, const ChangingFolder& folder) {
    return std::ranges::all_of(app.Windows(), [&](const auto& window) {
        return std::ranges::all_of(window->Page().Workspace().Session().FilesInGivenOrder(), [&](const auto& file) {
            return FileHelper::IsPathInFolder(file->File()->Path(), folder.Path()) ||
                   FileHelper::IsPathInFolder(file->File()->Path(), std::getenv("HOME"));
        });
    });
}

TEST(Soak, RandomUseWhileFilesChange) {
    Dice dice;
    ChangingFolder folder(dice);
    RandomUser user(folder, dice);

    // The user ends the program now and then, and starts it again.
    for (const QDeadlineTimer end(8s * SoakLength()); !end.hasExpired();) {
        App app;
        const QSignalSpy exiting(&app, &App::Exiting);
        const QSignalSpy exited(&app, &App::Exited);
        while (exiting.isEmpty() && !end.hasExpired()) {
            ASSERT_TRUE(ListsOnlyFilesOf(app, folder));
            FailOnUnhandledExceptions();
            user.Act(app);
            RunEventLoop(dice.Pick({0ms, 0ms, 1ms, 5ms, 20ms}));
        }
        app.ExitApp();
        ASSERT_TRUE(WaitUntil([&] { return !exited.isEmpty(); }));
    }
    EXPECT_EQ(Await(AppErrorLogger::ReadErrorLogToString()).toStdString(), "");
}

TEST(Soak, AnExceptionFromASlotIsLoggedAndTheProgramGoesOn) {
    auto& manager = AppSettingsManager::AppManager();
    App app;
    Await(app.DoLaunch({}));
    AppSettings settings = manager.Settings();
    settings.ErrorLogging = AppErrorLoggingOption::LocalFile;
    ASSERT_TRUE(Await(manager.UpdateSettings(settings)));

    int calls = 0;
    const auto failing = [&calls](const char* message) {
        return [&calls, message] {
            ++calls;
            throw std::runtime_error(message);
        };
    };
    // A click guards its button with a pointer whose count the exception that passes through it never gives back,
    // and that count was made with the first pointer to the button.
    const QPointer button = [&] {
        const LeaksAllowed leaks;
        return QPointer(new QPushButton(app.Windows().front().get()));
    }();
    button->setGeometry(100, 100, 80, 40);
    button->show();
    QObject::connect(button, &QPushButton::clicked, failing("after a click"));
    QObject::connect(button, &QPushButton::pressed, button, failing("from the queue"), Qt::QueuedConnection);
    QTimer::singleShot(0ms, button, failing("posted"));
    QTimer timer;
    timer.setSingleShot(true);
    timer.callOnTimeout(failing("from a timer"));
    timer.start(1ms);
    {
        // Qt Widgets is built without exceptions, so the copy of the event that one passes through is never freed.
        const LeaksAllowed leaks;
        Click(*button);
        Click(*button);
    }
    ASSERT_TRUE(WaitUntil([&] { return calls == 6; }));

    const QString log = Await(AppErrorLogger::ReadErrorLogToString());
    for (const auto& [message, count] :
         {std::pair{"after a click", 2}, {"from the queue", 2}, {"posted", 1}, {"from a timer", 1}})
        EXPECT_EQ(log.count(message), count) << message;
    EXPECT_TRUE(Exit(app));
    Await(AppErrorLogger::AppManager().ClearLog());
}

} // namespace
} // namespace Vistaloom::Testing
