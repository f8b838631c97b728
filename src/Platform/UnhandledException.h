// The one place where an exception ends up when nobody catches it. The program goes on afterwards. Any thread.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace Vistaloom {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

/// Replaces the handler, which may be called on any thread. Without one the exception is printed.
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

/// Hands the exception to the handler, unless it is a cancellation.
void ReportUnhandledException(std::exception_ptr exception) noexcept;

/// A failure that was handled and told to the user in the program's words, whose own words are kept for the error
/// log: a decoding library's text, say. `source` says whose they are. Any thread.
using DiagnosticHandler = std::function<void(const std::string& source, const std::string& text)>;

/// Replaces the handler, which may be called on any thread. Without one a report goes nowhere.
void SetDiagnosticHandler(DiagnosticHandler handler);
void ReportDiagnostic(const std::string& source, const std::string& text) noexcept;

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
