// The subfolders and media files of one folder, read again whenever it changes, at most twice a second. It does
// nothing until it is made active, and catches up when it is active again. Interface thread; reading is on the pool.
#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Session/AllowedFileTypes.h"

#include <QObject>

#include <unordered_set>

namespace Vistaloom {

class FolderMonitor;
class FolderWatch;

struct FolderContents {
    /// Folders first, each kind in name order.
    std::vector<StorageItemPtr> Items;
    bool IsMissing = false;
    /// The paths of the files that were written since the reading before.
    std::unordered_set<std::string> Written;
    /// Changes went unrecorded, so any file may have been written.
    bool IsAnyWritten = false;
};

class FolderContentsQuery : public QObject {
    Q_OBJECT

public:
    FolderContentsQuery(FolderMonitor& monitor, std::filesystem::path folder, AllowedFileTypes types);

    void SetActive(bool value);
    void SetAllowedTypes(AllowedFileTypes value);

Q_SIGNALS:
    void ContentsRead(const Vistaloom::FolderContents& contents);

private:
    Task<> ReadWhileStale();

    const std::filesystem::path folder;
    const std::shared_ptr<FolderWatch> watch;
    AllowedFileTypes types;
    bool isActive = false;
    bool isStale = true;
    bool isReading = false;
};

} // namespace Vistaloom
