#include "Workspace/Files/CutFilesWatcher.h"

#include "Platform/File.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"

#include <QSet>

namespace Vistaloom {

CutFilesWatcher::CutFilesWatcher(QObject& parent, PhotoSession& session, CustomFileList cutFiles)
    : QObject(&parent),
      session(session),
      files(std::move(cutFiles)),
      checks(Dispatcher::Of(&parent), Priority::Idle, [this] { return RemoveVanishedFiles(); }) {
    QSet<QString> paths;
    for (const CustomFilePtr& file : files)
        paths.insert(ToDisplayText(file->File()->Path().parent_path()));
    folders.addPaths(paths.values());
    connect(&folders, &QFileSystemWatcher::directoryChanged, this, [this] { checks.Request(); });
}

Task<> CutFilesWatcher::RemoveVanishedFiles() {
    std::vector<StorageFilePtr> items;
    std::ranges::transform(files, std::back_inserter(items), &CustomFile::File);
    const std::vector<bool> exists = co_await RunOnPool([items] {
        std::vector<bool> found;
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
