// Loads parts of a whole list of files. Only a batch is queued at a time, so that a list of any length neither holds
// the interface thread nor stands for long in the way of other requests. Interface thread.
#pragma once

#include "Storage/Loading/FileLoadScheduler.h"

namespace Vistaloom {

class BulkFileLoad : public TaskOwner {
public:
    BulkFileLoad(std::shared_ptr<FileLoadScheduler> scheduler, const Dispatcher& dispatcher, FileLoadOptions options,
                 FileLoadProgressHandler progress);

    Task<> Run(std::vector<CustomFilePart> parts, CustomFileList files);

private:
    Task<> LoadBatch(const CustomFileList& batch, CustomFilePart part);
    void ReportProgress();

    std::shared_ptr<FileLoadScheduler> scheduler;
    FileLoadOptions options;
    FileLoadProgressHandler progress;
    std::size_t unreported = 0;
    CoalescingLoop progressReports;
};

} // namespace Vistaloom
