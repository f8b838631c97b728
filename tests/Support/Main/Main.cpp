/*
 * Runs the tests inside one application on a private desktop. The desktop is made before the
 * application and, being a local declared earlier, outlives it.
 */
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Support/Main/ProcessAsFound.h"
#include "Support/PrivateDesktop.h"

#include <QApplication>

#include <gmock/gmock.h>

using namespace Vistaloom;

namespace {

// Rethrowing is the way to reach the message behind the pointer. It becomes a failure of the
// running test, and the run goes on.
void FailTest(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "Unhandled exception: " << error.what();
    }
}

} // namespace

int main(int argc, char** argv) {
    // As the program does, so that a test's signal waits for the object that takes it.
    TerminationSignals::BlockInEveryThread();
    testing::InitGoogleMock(&argc, argv);
    const Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    SetUnhandledExceptionHandler(FailTest);
    // The list of listeners owns the object and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new Testing::ProcessAsFound(FailTest));

    const int result = RUN_ALL_TESTS();
    // Gives background work up to 30 seconds while the application and desktop still exist.
    WaitForPool(std::chrono::seconds(30));
    return result;
}
