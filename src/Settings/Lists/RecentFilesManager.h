#pragma once

#include "Settings/Lists/QuickAccessItemsManager.h"
#include "Settings/Model/RecentFilesSettings.h"

namespace Vistaloom {

/// The files that the user has opened, newest first. Starts switched off. Interface thread.
class RecentFilesManager : public QuickAccessItemsManager {
    Q_OBJECT

public:
    /// Until SetSettings the limits are the widest, so that a list read before the settings loses nothing.
    RecentFilesManager();

    /// Puts the file at the front. Null while the list is switched off, and for a temporary file of this run, which
    /// is gone once the program quits.
    QuickAccessItemPtr AddOpenedFile(const StorageFilePtr& file, const StorageFolderPtr& folder,
                                     QuickAccessItemLoadOption loadOption);

    void SetSettings(const RecentFilesSettings& settings);
    void Enable() { isEnabled = true; }
    /// Also forgets the entries.
    void Disable();

    /// An entry whose file is gone leaves the list.
    Task<StorageFilePtr> GetFileFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item) override;

    /// Leaves out the stored entries whose file is gone or was a temporary one; whether any was. Blocks.
    static bool DropGoneFiles(std::vector<QuickAccessItem>& stored);

private:
    bool isEnabled = false;
};

} // namespace Vistaloom
