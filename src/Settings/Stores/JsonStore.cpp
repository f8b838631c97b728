#include "Settings/Stores/JsonStore.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Settings/Stores/AppDataLoaderHelper.h"

namespace Vistaloom {

namespace {

std::filesystem::path BackupPathOf(std::filesystem::path path) {
    return path += ".bak";
}

void WriteStoreFile(const std::filesystem::path& path, const Json& content, bool isFileToBeMoved) {
    CreatePrivateFolder(path.parent_path());

    // The commit reports whatever these leave in its way.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        std::filesystem::remove_all(path, ignored);
    else if (isFileToBeMoved) // Then it can seldom be written either, but its name can be taken.
        // A rename, not the commit: what stands here is no regular file (a pipe, or a link to a device), which cannot
        // be read to be copied without hanging, or a file whose copy to the backup failed. It is the user's, so it is
        // moved aside whole, to the backup's name, and never opened; a link moves itself, not what it points to. The
        // new store is then committed as ever.
        std::filesystem::rename(path, BackupPathOf(path), ignored);

    CommitFile(path, WriteJson(content), NameCollisionOption::ReplaceExisting);
}

/// Why a read failed, in the words of the parser or of the system.
QString ReasonOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& error) {
        return error.Reason();
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return {};
    }
}

/// A pipe, a socket or a device, which is never read and can only be moved aside.
bool IsNoRegularFile(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& error) {
        return error.Code() == FileError::NotRegularFileCode;
    } catch (...) {
        return false;
    }
}

} // namespace

JsonStoreParser JsonStoreParser::ReadingTheFile(std::function<ApplyStep(const std::filesystem::path&)> read) {
    JsonStoreParser parser;
    parser.read = std::move(read);
    return parser;
}

std::function<JsonStoreParser::ApplyStep(const std::filesystem::path&)>
JsonStoreParser::WholeText(std::function<ApplyStep(const Json&)> parse) {
    return [parse = std::move(parse)](const std::filesystem::path& file) -> ApplyStep {
        const Json content = ParseJson(ReadFile(file));
        return content.is_null() ? ApplyStep() : parse(content);
    };
}

JsonStore::JsonStore(const std::filesystem::path& file) : path(AppFolders::LocalData() / file) {}

std::filesystem::path JsonStore::BackupPath() const {
    return BackupPathOf(path);
}

void JsonStore::CopyToBackup(const std::filesystem::path& file) {
    const InputFile input(file);
    FileCommit backup(BackupPathOf(file), NameCollisionOption::ReplaceExisting);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (std::uint64_t offset = 0;;) {
        const std::size_t count = input.ReadAt(offset, std::as_writable_bytes(std::span(piece.data(), piece.size())));
        if (count == 0)
            break;
        backup.Write(QByteArrayView(piece.data(), static_cast<qsizetype>(count)));
        offset += count;
    }
    backup.Commit();
}

Task<> JsonStore::EnsureLoaded() {
    return state == State::NotLoaded ? Load(LoadMode::FirstUse) : Task<>();
}

Task<bool> JsonStore::TryUnblock() {
    co_await Load(LoadMode::Retry);
    co_return HasLoaded();
}

Task<> JsonStore::ForceUnblock() {
    return Load(LoadMode::Force);
}

Task<> JsonStore::Load(LoadMode mode) {
    if (HasLoaded())
        co_return;
    auto held = co_await fileLock.LockAsync();
    const bool wasBlocked = IsSavingBlocked();
    if (HasLoaded() || (wasBlocked && mode == LoadMode::FirstUse))
        co_return;

    const bool isUsable = co_await Read();
    state = !isUsable && mode != LoadMode::Force ? State::Blocked : State::Loaded;
    held.Dispose();

    if (IsSavingBlocked() != wasBlocked)
        Q_EMIT IsSavingBlockedChanged();
    if (HasLoaded())
        Q_EMIT Loaded();
}

Task<bool> JsonStore::Read() {
    const auto apply = std::make_shared<ApplyStep>();
    const auto failure = std::make_shared<std::exception_ptr>();
    const auto error = co_await AppDataLoaderHelper::ReadDataFileAsync(
        path, [apply, failure, parse = GetParser()](const std::filesystem::path& file) {
            try {
                *apply = parse(file);
            } catch (...) {
                *failure = std::current_exception();
                throw;
            }
        });

    readFailure.reset();
    isFileToBeMoved = false;
    bool isUsable = !error || error == AppDataLoaderError::FileNotFound;
    if (error == AppDataLoaderError::JsonParseError) {
        isUsable = co_await RunOnPool([path = path] {
            try {
                CopyToBackup(path);
                return true;
            } catch (const FileError&) {
                return false;
            }
        });
        if (isUsable)
            readFailure = ReadFailure{ReasonOf(*failure), true};
    } else if (error == AppDataLoaderError::FileNotFound && *failure && IsNoRegularFile(*failure)) {
        readFailure = ReadFailure{ReasonOf(*failure), false};
        isFileToBeMoved = true;
    }
    if (*apply)
        (*apply)();
    isFileToBeMoved = isFileToBeMoved || !isUsable;
    co_return isUsable;
}

Task<bool> JsonStore::SaveIfNeeded() {
    if (!NeedsSavingOrIsSaving())
        co_return !IsSavingBlocked();
    co_await EnsureLoaded();
    const auto held = co_await fileLock.LockAsync();
    if (IsSavingBlocked() || !needsSaving)
        co_return !IsSavingBlocked();

    needsSaving = false;
    isSaving = true;
    const bool wasWritten = co_await Write();
    isSaving = false;
    if (!wasWritten)
        needsSaving = true;
    co_return wasWritten;
}

Task<bool> JsonStore::Write() {
    try {
        Serializer serialize = co_await PrepareSave();
        co_await RunOnPool([path = path, serialize = std::move(serialize), isFileToBeMoved = isFileToBeMoved] {
            WriteStoreFile(path, serialize(), isFileToBeMoved);
        });
        if (std::exchange(isFileToBeMoved, false) && readFailure)
            readFailure->IsKept = true;
        writeFailure.reset();
        co_await FinishSave();
        co_return true;
    } catch (const FileError& error) {
        // A full or read-only disk: the next save tries again.
        writeFailure = error;
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    co_return false;
}

} // namespace Vistaloom
