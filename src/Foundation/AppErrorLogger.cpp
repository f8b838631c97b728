/*
 * Writes reported exceptions and diagnostics as lines of JSON and reads or deletes them on
 * request. Initialize installs two handlers; each builds an entry and passes it through
 * AppendEntry to Append, which rolls the files over and writes. Reading and clearing run on the
 * pool. The writer, the reader and the clearing all take filesMutex, so none of them sees a
 * rollover half done.
 */
#include "Foundation/AppErrorLogger.h"

#include "Platform/AppFolders.h"
#include "Platform/AppWide.h"
#include "Platform/File.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"

#include <QCoreApplication>

#include <mutex>

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

constexpr const char* ErrorLogFileName = "error-log.txt";
constexpr const char* ErrorLogOldFileName = "error-log-old.txt";
constexpr std::uint64_t ErrorLogMaxFileSize = 51200;
constexpr const char* LineEnd = "\r\n";

/// Keeps two threads from rolling the log over at once, which would lose a whole file.
std::mutex filesMutex;

QString NameOf(const std::type_info& type) {
    // The demangler allocates the name with malloc, so it is released with free. It returns null
    // on failure, and then the raw type name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : type.name();
}

QString CodeOf(const std::exception& error) {
    // The cast prints a negative code as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
    const auto hexadecimal = [](int code) { return QString::asprintf("0x%X", static_cast<unsigned>(code)); };
    if (const auto* fileError = dynamic_cast<const FileError*>(&error))
        return hexadecimal(fileError->Code());
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error))
        return hexadecimal(systemError->code().value());
    return {};
}

// Both handlers start from this, so an entry has the same five keys even where a value stays null.
Json EmptyEntry() {
    return {{"Date", ToJson(DateTimeOffset::Now())},
            {"HResult", nullptr},
            {"Source", nullptr},
            {"StackTrace", nullptr},
            {"Message", nullptr}};
}

/// A C++ exception tells neither its stack nor where it came from; its type is the nearest thing to a source.
Json Describe(const std::exception_ptr& exception) {
    Json entry = EmptyEntry();
    try {
        // Rethrowing is the way to look inside an exception_ptr; it must not be null. Exceptions
        // not derived from std::exception reach the second handler, which can give no code or
        // source.
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        entry["HResult"] = ToJson(CodeOf(error));
        entry["Source"] = ToJson(NameOf(typeid(error)));
        entry["Message"] = error.what();
    } catch (...) {
        entry["Message"] = "An unknown error occurred.";
    }
    return entry;
}

void Append(const QByteArray& line) {
    const auto folder = AppErrorLogger::GetLogFolderPath();
    const auto path = folder / ErrorLogFileName;
    const std::scoped_lock lock(filesMutex);
    CreatePrivateFolder(folder);
    // The size is tested before writing, so a file may pass the limit by its last entry: at 51199
    // bytes it still takes a whole line. The rename replaces the previous old file, which limits
    // the log to two files.
    if (const auto status = TryGetFileStatus(path); status && status->Size >= ErrorLogMaxFileSize)
        RenameFile(path, folder / ErrorLogOldFileName, NameCollisionOption::ReplaceExisting);

    // O_APPEND puts each write at the end of the file even if something else has extended it.
    // O_NONBLOCK keeps the open from waiting if the path is a pipe, and mode 0600 lets only the
    // owner read a newly created log.
    const FileDescriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!file || write(file.Get(), line.data(), static_cast<std::size_t>(line.size())) < 0)
        throw FileError(errno, path);
}

void AppendEntry(const Json& entry) {
    const QByteArray line = WriteJson(entry);
    try {
        Append(line + LineEnd);
    } catch (const FileError& error) {
        // This runs while another error is being reported, so a file error ends here and the entry
        // goes to the warning output instead.
        qWarning("The error log cannot be written (%s): %s", error.what(), line.constData());
    }
}

void HandleUnhandledException(const std::exception_ptr& exception) {
    AppendEntry(Describe(exception));
}

/// An entry of the same form, whose source is the one that the report names.
void HandleDiagnostic(const std::string& source, const std::string& text) {
    Json entry = EmptyEntry();
    entry["Source"] = source;
    entry["Message"] = text;
    AppendEntry(entry);
}

QString ReadIfPossible(const std::filesystem::path& path) {
    try {
        return QString::fromUtf8(ReadFile(path));
    } catch (const FileError&) {
        return {};
    }
}

} // namespace

AppErrorLogger& AppErrorLogger::AppManager() {
    static AppWide<AppErrorLogger> logger([] {
        auto* created = new AppErrorLogger;
        // The first caller may be a worker that has just loaded the settings.
        if (const auto* application = QCoreApplication::instance())
            created->moveToThread(application->thread());
        return created;
    });
    return logger.Get();
}

std::filesystem::path AppErrorLogger::GetLogFolderPath() {
    return AppFolders::LocalData() / "logs";
}

void AppErrorLogger::Initialize() {
    // The exchange lets a single caller through when several start the logging at once, and makes
    // repeated calls harmless. Uninitialize uses it the same way.
    if (!isInitialized.exchange(true)) {
        SetUnhandledExceptionHandler(HandleUnhandledException);
        SetDiagnosticHandler(HandleDiagnostic);
    }
}

void AppErrorLogger::Uninitialize() {
    if (isInitialized.exchange(false)) {
        SetUnhandledExceptionHandler({});
        SetDiagnosticHandler({});
    }
}

Task<QString> AppErrorLogger::ReadErrorLogToString() {
    return RunOnPool([folder = GetLogFolderPath()] {
        const std::scoped_lock lock(filesMutex);
        const QString old = ReadIfPossible(folder / ErrorLogOldFileName);
        const QString current = ReadIfPossible(folder / ErrorLogFileName);
        // The extra line end goes in only when both files have text. Entries already end with one,
        // so a blank line marks where the old file stops.
        return old + (old.isEmpty() || current.isEmpty() ? "" : LineEnd) + current;
    });
}

Task<> AppErrorLogger::ClearLog() {
    const bool deletedAny = co_await RunOnPool([folder = GetLogFolderPath()] {
        const std::scoped_lock lock(filesMutex);
        // The first result is kept in a variable so that the second unlink runs whether or not the
        // first file existed.
        const bool deletedCurrent = unlink((folder / ErrorLogFileName).c_str()) == 0;
        return unlink((folder / ErrorLogOldFileName).c_str()) == 0 || deletedCurrent;
    });
    if (deletedAny)
        Q_EMIT LogCleared();
}

} // namespace Vistaloom
