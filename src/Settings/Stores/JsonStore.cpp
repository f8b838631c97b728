#include "Settings/Stores/JsonStore.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Settings/Stores/AppDataLoaderHelper.h"

namespace Vistaloom {

namespace {

std::filesystem::path BackupPath(std::filesystem::path path) {
    return path += ".bak";
}

bool TryCopyToBackup(const std::filesystem::path& path) {
    try {
        CommitFile(BackupPath(path), ReadFile(path), NameCollisionOption::ReplaceExisting);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void WriteStoreFile(const std::filesystem::path& path, const Json& content, bool isFileUnreadable) {
    CreatePrivateFolder(path.parent_path());

    // The commit reports whatever these leave in its way.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        std::filesystem::remove_all(path, ignored);
    else if (isFileUnreadable) // Then it can seldom be written either, but its name can be taken.
        std::filesystem::rename(path, BackupPath(path), ignored);

    CommitFile(path, WriteJson(content), NameCollisionOption::ReplaceExisting);
}

} // namespace

JsonStore::JsonStore(const std::filesystem::path& file) : path(AppFolders::LocalData() / file) {}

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

    isFileUnreadable = !co_await Read();
    state = isFileUnreadable && mode != LoadMode::Force ? State::Blocked : State::Loaded;
    held.Dispose();

    if (IsSavingBlocked() != wasBlocked)
        Q_EMIT IsSavingBlockedChanged();
    if (HasLoaded())
        Q_EMIT Loaded();
}

Task<bool> JsonStore::Read() {
    const auto apply = std::make_shared<ApplyStep>();
    const auto error =
        co_await AppDataLoaderHelper::LoadDataFromFileAsync(path, [apply, parse = GetParser()](const Json& content) {
            if (!content.is_null())
                *apply = parse(content);
        });

    if (error == AppDataLoaderError::JsonParseError)
        co_return co_await RunOnPool([path = path] { return TryCopyToBackup(path); });
    if (*apply)
        (*apply)();
    co_return !error || error == AppDataLoaderError::FileNotFound;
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
        co_await RunOnPool([path = path, serialize = std::move(serialize), isFileUnreadable = isFileUnreadable] {
            WriteStoreFile(path, serialize(), isFileUnreadable);
        });
        isFileUnreadable = false;
        co_await FinishSave();
        co_return true;
    } catch (const FileError&) {
        // A full or read-only disk: the next save tries again.
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    co_return false;
}

} // namespace Vistaloom
