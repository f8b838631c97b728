// The one place where an exception ends up when nobody catches it. The program goes on afterwards. Any thread.
#pragma once

#include <exception>
#include <functional>

namespace Vistaloom {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

/// Replaces the handler, which may be called on any thread. Without one the exception is printed.
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

/// Hands the exception to the handler, unless it is a cancellation.
void ReportUnhandledException(std::exception_ptr exception) noexcept;

/// Calls `work` and reports what it throws.
template <typename Work>
void RunGuarded(Work&& work) noexcept {
    try {
        work();
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

} // namespace Vistaloom
