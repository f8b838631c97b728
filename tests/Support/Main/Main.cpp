#include "Platform/AppFolders.h"
#include "Platform/AppWide.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Support/PrivateDesktop.h"
#include "Support/Wait.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include <gmock/gmock.h>

using namespace Vistaloom;

namespace {

void FailTest(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "Unhandled exception: " << error.what();
    }
}

/// The tests of a binary share one process, yet each starts on the process as the first found it, as a new run of the
/// program does: what one stored, changed or left behind when it failed is no part of the next. The program's
/// app-wide managers and stores are made afresh, and the data and cache folders start empty.
class ProcessAsFound : public testing::EmptyTestEventListener {
public:
    ProcessAsFound() {
        for (const char* variable : variables)
            if (const char* value = std::getenv(variable))
                environment[variable] = value;
            else
                environment[variable] = std::nullopt;
        for (const int number : signals)
            sigaction(number, nullptr, &dispositions[number]);
    }

private:
    void OnTestStart(const testing::TestInfo&) override {
        // A write that the last test began ends before its folder goes.
        WaitForPool(std::chrono::seconds(30));
        std::error_code ignored;
        std::filesystem::remove_all(AppFolders::LocalData(), ignored);
        std::filesystem::remove_all(AppFolders::UserCache() / "vistaloom", ignored);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        // What the test's windows left to do as they went, their deletions among it, is done with the objects that
        // they knew.
        for (int turn = 0; turn < 3; ++turn) {
            WaitForPool(std::chrono::seconds(30));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Testing::RunQueuedWork();
        }
        AppWideObjects::ForgetAll();
        QGuiApplication::clipboard()->clear();
        QLocale::setDefault(locale);
        SetUnhandledExceptionHandler(FailTest);
        SetDiagnosticHandler({});
        for (const auto& [variable, value] : environment)
            value ? setenv(variable, value->c_str(), 1) : unsetenv(variable);
        tzset();
        for (const auto& [number, disposition] : dispositions)
            sigaction(number, &disposition, nullptr);
    }

    /// Those that tests change, to reach a folder, a bus, a spooler or a time zone of their own.
    static constexpr const char* variables[] = {
        "HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",           "XDG_CONFIG_HOME",         "XDG_RUNTIME_DIR",
        "TZ",   "CUPS_SERVER",   "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "ALSA_CONFIG_PATH"};
    /// Those whose handling tests change: a write past a size limit, the notice of a lease, and the requests to end.
    static constexpr int signals[] = {SIGXFSZ, SIGIO, SIGTERM, SIGINT, SIGHUP};

    std::map<const char*, std::optional<std::string>> environment;
    std::map<int, struct sigaction> dispositions;
    const QLocale locale;
};

} // namespace

int main(int argc, char** argv) {
    // As the program does, so that a test's signal waits for the object that takes it.
    TerminationSignals::BlockInEveryThread();
    testing::InitGoogleMock(&argc, argv);
    const Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    SetUnhandledExceptionHandler(FailTest);
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessAsFound);

    const int result = RUN_ALL_TESTS();
    WaitForPool(std::chrono::seconds(30));
    return result;
}
