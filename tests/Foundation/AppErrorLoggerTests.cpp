/*
 * Exercises the error logger end to end through its real log folder. A report enters as an
 * unobserved task exception, a direct unhandled-exception report or a diagnostic, and is read back
 * as JSON lines from the files or through the logger's own reader. The fixture holds a reference
 * to a shared logger, so each test must leave it uninitialized with its folder removed.
 */
#include "Foundation/AppErrorLogger.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Support/Printers.h"
#include "Support/Wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Testing::Await;

Task<> ReadMissingFile() {
    co_await RunOnPool([] { return ReadFile("/missing/photo.jpg"); });
}

class ErrorLog : public testing::Test {
protected:
    ErrorLog() { logger.Initialize(); }
    // Logging stops before the folder is deleted, so a late report cannot recreate it. Some tests
    // have already uninitialized the logger, so a repeated call must be harmless.
    ~ErrorLog() override {
        logger.Uninitialize();
        std::filesystem::remove_all(folder);
    }

    static void Report(const char* message) {
        ReportUnhandledException(std::make_exception_ptr(std::runtime_error(message)));
    }

    AppErrorLogger& logger = AppErrorLogger::AppManager();
    std::filesystem::path folder = AppErrorLogger::GetLogFolderPath();
    std::filesystem::path current = folder / "error-log.txt";
};

TEST_F(ErrorLog, AForgottenTasksExceptionBecomesOneLine) {
    // The fixture has already initialized the logger; a second registration would show up below as
    // a duplicate line.
    logger.Initialize();
    std::ignore = ReadMissingFile();
    // The failure surfaces on a pool thread at no fixed moment, so the test polls for the file.
    ASSERT_TRUE(Testing::WaitUntil([&] { return TryGetFileStatus(current).has_value(); }));

    const QString text = Await(AppErrorLogger::ReadErrorLogToString());
    // The first CRLF must also be the last two characters, which proves there is exactly one
    // terminated record.
    EXPECT_EQ(text.indexOf("\r\n"), text.size() - 2);
    const Json entry = ParseJson(text.toUtf8());
    EXPECT_NO_THROW(FromJson<DateTimeOffset>(entry.at("Date")));
    EXPECT_EQ(entry.at("HResult"), "0x2");
    EXPECT_EQ(entry.at("Source"), "Vistaloom::FileError");
    EXPECT_TRUE(FromJson<QString>(entry.at("Message")).contains("/missing/photo.jpg"));
}

// A failure told to the user in the program's words keeps its library's own for the log.
TEST_F(ErrorLog, AHandledFailureKeepsItsLibrarysWordsOnALineOfItsOwn) {
    ReportDiagnostic("decoder", "IEND: out of place");
    const Json entry = ParseJson(Await(AppErrorLogger::ReadErrorLogToString()).toUtf8());
    EXPECT_EQ(entry.at("Source"), "decoder");
    EXPECT_EQ(entry.at("Message"), "IEND: out of place");
    logger.Uninitialize();
    ReportDiagnostic("decoder", "not logged");
    EXPECT_FALSE(Await(AppErrorLogger::ReadErrorLogToString()).contains("not logged"));
}

TEST_F(ErrorLog, RollsOverWhenFullAndReadsOldestFirst) {
    CreatePrivateFolder(folder);
    // At 51199 bytes the file still accepts "first", which pushes it over the limit; "second" then
    // finds it full, so the old file is moved aside and the current one holds a single line.
    CommitFile(current, QByteArray(51199, '.'), NameCollisionOption::FailIfExists);
    Report("first");
    Report("second");

    EXPECT_TRUE(ReadFile(folder / "error-log-old.txt").contains("first"));
    EXPECT_EQ(ReadFile(current).count('\n'), 1);
    const QString text = Await(AppErrorLogger::ReadErrorLogToString());
    EXPECT_TRUE(text.startsWith('.') && text.contains("second"));
}

TEST_F(ErrorLog, ClearingIsAnnouncedOnlyWhenThereWasALog) {
    const QSignalSpy cleared(&logger, &AppErrorLogger::LogCleared);
    Report("logged");
    Await(logger.ClearLog());
    EXPECT_EQ(cleared.size(), 1);

    logger.Uninitialize();
    Report("not logged");
    // The earlier clear removed the log and the last report wrote nothing, so the signal count
    // stays at 1.
    Await(logger.ClearLog());
    EXPECT_EQ(cleared.size(), 1);
}

} // namespace
} // namespace Vistaloom
