#include "Support/Main/ProcessAsFound.h"

#include "Platform/AppFolders.h"
#include "Platform/AppWide.h"
#include "Platform/Pool.h"
#include "Support/Wait.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace Vistaloom::Testing {
namespace {

/// Those that tests change, to reach a folder, a bus, a spooler or a time zone of their own.
constexpr const char* variables[] = {
    "HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",           "XDG_CONFIG_HOME",         "XDG_RUNTIME_DIR",
    "TZ",   "CUPS_SERVER",   "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "ALSA_CONFIG_PATH"};
/// Those whose handling tests change: a write past a size limit, the notice of a lease, and the requests to end.
constexpr int signals[] = {SIGXFSZ, SIGIO, SIGTERM, SIGINT, SIGHUP};

/// Takes the requests to end that wait, blocked as they are in every thread, for a taker: one that a test sent itself
/// and failed before it was taken would reach the next test's at once.
void TakeWaitingRequestsToEnd() {
    sigset_t requests;
    sigemptyset(&requests);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&requests, number);
    const timespec none{};
    for (int number; (number = sigtimedwait(&requests, nullptr, &none)) > 0;)
        ADD_FAILURE() << "A SIG" << sigabbrev_np(number) << " that the test sent was left untaken.";
}

/// The sockets that the test's instances left in the runtime folder, which the tests of the process share: one that
/// was killed leaves its own, as a failed test may leave one that it held.
void RemoveInstanceSockets() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, ignored))
        if (entry.path().filename().native().starts_with("vistaloom-"))
            std::filesystem::remove(entry.path(), ignored);
}

} // namespace

ProcessAsFound::ProcessAsFound(UnhandledExceptionHandler onUnhandledException)
    : onUnhandledException(std::move(onUnhandledException)) {
    for (const char* variable : variables)
        if (const char* value = std::getenv(variable))
            environment[variable] = value;
        else
            environment[variable] = std::nullopt;
    for (const int number : signals)
        sigaction(number, nullptr, &dispositions[number]);
}

void ProcessAsFound::OnTestStart(const testing::TestInfo&) {
    // A write that the last test began ends before its folder goes.
    WaitForPool(std::chrono::seconds(30));
    std::error_code ignored;
    std::filesystem::remove_all(AppFolders::LocalData(), ignored);
    std::filesystem::remove_all(AppFolders::UserCache() / "vistaloom", ignored);
    // And the desktop's own lists that the program adds to, which a test reads whole.
    std::filesystem::remove(AppFolders::UserData() / "recently-used.xbel", ignored);
    std::filesystem::remove_all(AppFolders::UserData() / "Trash", ignored);
}

void ProcessAsFound::OnTestEnd(const testing::TestInfo&) {
    // What the test's windows left to do as they went, their deletions among it, is done with the objects that they
    // knew.
    for (int turn = 0; turn < 3; ++turn) {
        WaitForPool(std::chrono::seconds(30));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunQueuedWork();
    }
    AppWideObjects::ForgetAll();
    QGuiApplication::clipboard()->clear();
    QLocale::setDefault(locale);
    SetUnhandledExceptionHandler(onUnhandledException);
    SetDiagnosticHandler({});
    for (const auto& [variable, value] : environment)
        value ? setenv(variable, value->c_str(), 1) : unsetenv(variable);
    tzset();
    RemoveInstanceSockets();
    TakeWaitingRequestsToEnd();
    for (const auto& [number, disposition] : dispositions)
        sigaction(number, &disposition, nullptr);
}

} // namespace Vistaloom::Testing
