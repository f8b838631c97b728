#include "Platform/AppFolders.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Support/PrivateDesktop.h"

#include <QApplication>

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

/// Each test starts on an empty data folder, as a new run does, though the tests of a binary share one process: what
/// one stored, or left behind when it failed, is no file of the next. The program's own stores stay as they are.
class FreshDataFolder : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        // A write that the last test began ends before its folder goes.
        WaitForPool(std::chrono::seconds(30));
        std::error_code ignored;
        std::filesystem::remove_all(AppFolders::LocalData(), ignored);
    }
};

} // namespace

int main(int argc, char** argv) {
    // As the program does, so that a test's signal waits for the object that takes it.
    TerminationSignals::BlockInEveryThread();
    testing::InitGoogleMock(&argc, argv);
    const Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    SetUnhandledExceptionHandler(FailTest);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder);

    const int result = RUN_ALL_TESTS();
    WaitForPool(std::chrono::seconds(30));
    return result;
}
