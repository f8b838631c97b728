/*
 * Receives exceptions and diagnostics from any thread and passes them to two replaceable handlers
 * that share one mutex. Cancellations are dropped, and an exception goes to standard error if its
 * handler is unset or throws.
 */
#include "Platform/UnhandledException.h"

#include "Platform/Cancellation.h"

#include <cstdio>
#include <mutex>

namespace Vistaloom {

namespace {

std::mutex handlerMutex;
UnhandledExceptionHandler currentHandler;
DiagnosticHandler currentDiagnosticHandler;

void Report(std::exception_ptr exception, const char* message) noexcept {
    // The handler is copied under the lock and called after it is released, so a handler may
    // itself report or replace handlers without deadlocking on this mutex.
    std::unique_lock lock(handlerMutex);
    const auto handler = currentHandler;
    lock.unlock();
    try {
        if (handler)
            return handler(std::move(exception));
    } catch (...) {
        // A handler that fails leaves standard error as the last resort.
    }
    std::fprintf(stderr, "vistaloom: unhandled exception: %s\n", message);
}

} // namespace

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
    const std::scoped_lock lock(handlerMutex);
    currentHandler = std::move(handler);
}

void ReportUnhandledException(std::exception_ptr exception) noexcept {
    try {
        // An exception_ptr cannot be inspected directly, so it is rethrown to sort it by type. The
        // cancellation clause stays first, or a broader one could catch it.
        std::rethrow_exception(exception);
    } catch (const OperationCanceled&) {
        // Somebody asked for this.
    } catch (const std::exception& error) {
        Report(exception, error.what());
    } catch (...) {
        Report(exception, "of an unknown type");
    }
}

void SetDiagnosticHandler(DiagnosticHandler handler) {
    const std::scoped_lock lock(handlerMutex);
    currentDiagnosticHandler = std::move(handler);
}

void ReportDiagnostic(const std::string& source, const std::string& text) noexcept {
    std::unique_lock lock(handlerMutex);
    const auto handler = currentDiagnosticHandler;
    lock.unlock();
    try {
        if (handler)
            handler(source, text);
    } catch (...) {
        // A log that cannot be written loses the line, and nothing else.
    }
}

} // namespace Vistaloom
