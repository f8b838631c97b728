/*
 * Reads the seed and length of a soak run from the environment, and gives the tests their dice,
 * waits and shutdown.
 */
#include "Soak/Soak.h"

#include "AppShell/App.h"
#include "Platform/UnhandledException.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>

namespace Vistaloom::Testing {

namespace {

int SoakOption(int index) {
    // From "7x100", index 0 gives 7 and index 1 gives 100; an unset, unreadable or negative part
    // becomes 1.
    return std::max(1, qEnvironmentVariable("VISTALOOM_SOAK").section('x', index, index).toInt());
}

} // namespace

int SoakLength() {
    return SoakOption(1);
}

Dice::Dice() : engine(SoakOption(0)) {}

void FailTestOnUnhandledException(std::exception_ptr exception) {
    EXPECT_NO_THROW(std::rethrow_exception(exception));
}

void FailOnUnhandledExceptions() {
    SetUnhandledExceptionHandler(FailTestOnUnhandledException);
}

void RunEventLoop(std::chrono::milliseconds time) {
    // The condition never holds, so the whole time passes.
    std::ignore = WaitUntil([] { return false; }, time);
}

bool Exit(App& app) {
    const Task<> exiting = app.ExitApp();
    return WaitUntil([&] { return exiting.IsCompleted() && app.Windows().empty(); });
}

} // namespace Vistaloom::Testing
