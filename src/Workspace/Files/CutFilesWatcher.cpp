#include "Workspace/Files/CutFilesWatcher.h"

#include "Platform/File.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"

#include <set>

namespace Vistaloom {

CutFilesWatcher::CutFilesWatcher(QObject& parent, PhotoSession& session, CustomFileList cutFiles)
    : QObject(&parent),
      session(session),
      files(std::move(cutFiles)),
      checks(Dispatcher::Of(&parent), Priority::Idle, [this] { return RemoveVanishedFiles(); }) {
    std::set<std::filesystem::path> paths;
    for (const CustomFilePtr& file : files)
        paths.insert(file->File()->Path().parent_path());
    folders.reserve(paths.size());
    for (const std::filesystem::path& path : paths)
        folders.push_back(monitor.CreateWatch(path));
    connect(&monitor, &FolderMonitor::Changed, this, [this] { checks.Request(); });
    // The first pass starts watching, and finds what went before it did.
    checks.Request();
}

Task<> CutFilesWatcher::RemoveVanishedFiles() {
    std::vector<StorageFilePtr> items;
    items.reserve(files.size());
    std::ranges::transform(files, std::back_inserter(items), &CustomFile::File);
    const bool startsWatching = !std::exchange(hasStartedWatching, true);
    // A folder on the network can take its time to answer, so neither the watching nor the looking is done here.
    const std::vector<bool> exists = co_await RunOnPool([items, folders = folders, startsWatching] {
        for (const auto& folder : folders) {
            if (startsWatching)
                folder->Start();
            // What has happened so far is seen by the looking below.
            folder->TakeJournal();
        }
        std::vector<bool> found;
        found.reserve(items.size());
        for (const StorageFilePtr& item : items)
            found.push_back(TryGetFileStatus(item->Path()).has_value());
        return found;
    });
    CustomFileList vanished;
    CustomFileList remaining;
    for (std::size_t i = 0; i < exists.size(); ++i)
        (exists[i] ? remaining : vanished).push_back(files[i]);
    files = std::move(remaining);
    if (!vanished.empty())
        session.RemoveFiles(std::move(vanished), false);
}

} // namespace Vistaloom
