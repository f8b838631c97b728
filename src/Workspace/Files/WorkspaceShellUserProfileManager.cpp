/*
 * Gives the desktop a copy of the chosen picture, kept in the app's local data. `Set` asks the
 * user, takes the lock, has `MakeCopy` write the copy on the pool, hands its path to the desktop
 * and only then lets `RemoveEarlierCopies` sweep the folder. A user's refusal, a failed copy and a
 * picture the desktop did not take all end in false, before any earlier copy is removed.
 */
#include "Workspace/Files/WorkspaceShellUserProfileManager.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Foundation/FileHelper.h"
#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Workspace/Files/CopyFile.h"

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

// Each target needs a folder of its own, because the sweep goes through everything in the folder
// of the new copy.
struct Purpose {
    const char* Folder;
    const char* Prefix;
    const char* Name;
};
constexpr Purpose Background{"wallpapers", "wallpaper-", "desktop background"};
constexpr Purpose LockScreen{"lock-screens", "lock-screen-", "lock screen background"};

std::optional<fs::path> MakeCopy(const StorageFile& source, const Purpose& purpose) {
    try {
        const fs::path folder = AppFolders::LocalData() / purpose.Folder;
        CreatePrivateFolder(folder);
        const std::string name = TimeStampedName(purpose.Prefix, source.FileType().toLower().toStdString());
        // `FailIfExists` keeps a file that already bears the name from being overwritten.
        return CreateUnderFreeName(folder / name, [&](const fs::path& path) {
            CopyFile(source.Path(), path, NameCollisionOption::FailIfExists);
        });
    } catch (const FileError&) {
        return {};
    }
}

/// The source is spared too: it may be an earlier copy, which the user has opened.
void RemoveEarlierCopies(const fs::path& copy, const fs::path& source) {
    // An error in listing the folder ends the sweep, while a file that cannot be removed is passed
    // over; the next sweep comes across it again.
    std::error_code error;
    for (fs::directory_iterator entry(copy.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        if (std::error_code ignored; entry->path() != copy && !IsSameFile(entry->path(), source))
            fs::remove(entry->path(), ignored);
    }
}

} // namespace

WorkspaceShellUserProfileManager::WorkspaceShellUserProfileManager(IUIManager& ui, const PhotoSession& session)
    : QObject(&ui), ui(ui), session(session) {}

Task<bool> WorkspaceShellUserProfileManager::IsSupported() {
    // The task is stored, not its result, so callers that come before the answer share one query.
    if (!isSupported)
        isSupported = Wallpaper::IsSupported();
    return *isSupported;
}

Task<bool> WorkspaceShellUserProfileManager::Set(CustomFilePtr file, Wallpaper::Target target) {
    if (!file || !co_await IsSupported())
        co_return false;
    const Purpose purpose = target == Wallpaper::Target::Background ? Background : LockScreen;
    const StorageFilePtr source = file->File();
    const QString question = "Are you sure you want to set the file " +
                             FileHelper::GetStorageItemPathOrName(source.get()) + " as your " + purpose.Name + "?";
    if (session.Settings().OtherConfirmation && !co_await Confirm(&ui, "Confirm", question))
        co_return false;

    // Taken after the question, so an open dialog does not hold up other requests, and held until
    // the sweep is over.
    const auto turn = co_await lock.LockAsync();
    const auto copy = co_await RunOnPool([source, purpose] { return MakeCopy(*source, purpose); });
    // Until the desktop has taken the new picture, it is still showing an earlier one.
    if (!copy || !co_await Wallpaper::Set(*copy, target))
        co_return false;
    co_await RunOnPool([copy, source] { RemoveEarlierCopies(*copy, source->Path()); });
    co_return true;
}

} // namespace Vistaloom
