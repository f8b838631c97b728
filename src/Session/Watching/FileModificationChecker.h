#pragma once

#include "Platform/CoalescingLoop.h"
#include "Session/SessionRequests.h"

#include <unordered_set>

namespace Vistaloom {

class CustomStorageFileMediaLoader;
class SessionFileList;

/// Has the media loader look again at files that were written to: at the current file at once, and at the others
/// after a quiet period, in small batches, the nearest to the current file first. Interface thread.
class FileModificationChecker : public TaskOwner {
public:
    FileModificationChecker(const Dispatcher& dispatcher, const SessionFileList& list,
                            CustomStorageFileMediaLoader& loader);

    /// Files whose properties have never been loaded have nothing that could be out of date.
    void CheckFilesForModification(const CustomFileList& files);
    /// A file's properties hold its name.
    void HandleRenamed(const CustomFileList& files);

private:
    Task<> CheckWaitingFiles();
    CustomFileList TakeNearest(CustomFileList& files) const;

    const SessionFileList& list;
    CustomStorageFileMediaLoader& loader;
    std::unordered_set<CustomFilePtr> waiting;
    CoalescingLoop passes;
};

} // namespace Vistaloom
