// The tests of a binary share one process, yet each starts on the process as the first found it, as a new run of the
// program does: what one stored, changed or left behind when it failed is no part of the next.
#pragma once

#include "Platform/UnhandledException.h"

#include <QLocale>

#include <csignal>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

/// Appended to the listeners once the private desktop and the application object are made. The program's app-wide
/// managers and stores are made afresh for each test, the data and cache folders start empty, no program's socket is
/// left in the runtime folder nor a request to end waiting, and what tests change of the process is put back:
/// `onUnhandledException` takes the exceptions that no slot catches again.
class ProcessAsFound : public testing::EmptyTestEventListener {
public:
    explicit ProcessAsFound(UnhandledExceptionHandler onUnhandledException);

private:
    void OnTestStart(const testing::TestInfo&) override;
    void OnTestEnd(const testing::TestInfo&) override;

    const UnhandledExceptionHandler onUnhandledException;
    std::map<const char*, std::optional<std::string>> environment;
    std::map<int, struct sigaction> dispositions;
    const QLocale locale;
};

} // namespace Vistaloom::Testing
