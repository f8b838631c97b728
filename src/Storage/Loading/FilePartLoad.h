// One running load of one part of a file, and the state machine that the three parts share: joining a load, taking a
// cancel back, reading again for a refresh that came meanwhile, and always ending with a report. Interface thread.
//
// A load keeps itself and its file alive until it has ended, whatever becomes of the loader that started it.
#pragma once

#include "MediaSources/LoadMediaOptions.h"
#include "Storage/CustomFile.h"

namespace Vistaloom {

struct FilePartState;

class FilePartLoad : public std::enable_shared_from_this<FilePartLoad> {
public:
    /// Is given any number of results that are still loading, and then one that is not.
    using Listener = std::function<void(const CustomFileDataLoadResult&)>;

    /// Starts a load, joins the one that is running, or reports the data that is held. The listener may be called
    /// before this returns. The options are for media.
    static void Request(const CustomFilePtr& file, CustomFilePart part, CustomFileDataRefreshType refresh,
                        const LoadMediaOptions& options, Listener listener);
    /// Stops the part's load, if there is one, and leaves the data that it would have replaced.
    static void Cancel(CustomFile& file, CustomFilePart part);

    virtual ~FilePartLoad();

    void Cancel();

protected:
    FilePartLoad(CustomFilePtr file, CustomFilePart part) : file(std::move(file)), part(part) {}

    /// Reads the part and keeps what it finds, in place of what an earlier call found, without touching the file's
    /// data. An exception counts as an error result.
    virtual Task<CustomFileDataLoadResult> Read(CustomFileDataRefreshType refresh, CancellationToken cancellation) = 0;
    /// Moves what was read into the file's data, and may add to the result. False if it left the data as it was.
    virtual bool Store(CustomFileDataLoadResult& result) = 0;

    const CustomFilePtr& File() const { return file; }
    const LoadMediaOptions& MediaOptions() const { return mediaOptions; }
    LoadedFileData& Data() const { return file->MutableData(); }
    void ReplaceMediaSource(std::shared_ptr<CustomMediaSource> source) { file->ReplaceMediaSource(std::move(source)); }

private:
    FilePartState& Part() const;
    void Join(CustomFileDataRefreshType refresh, const LoadMediaOptions& options, Listener listener);
    Task<> Run(CustomFileDataRefreshType refresh);
    bool NeedsAnotherRead() const;
    void Finish(CustomFileDataLoadResult result);

    CustomFilePtr file;
    CustomFilePart part;
    LoadMediaOptions mediaOptions;
    std::vector<Listener> listeners;
    BasicCancellationObject cancellation;
    CustomFileDataRefreshType pendingRefresh = CustomFileDataRefreshType::None;
    std::optional<DateTimeOffset> previousRequestDate;
};

// The three kinds, each in a file of its own.
std::shared_ptr<FilePartLoad> MakeBasicPropertiesLoad(CustomFilePtr file);
std::shared_ptr<FilePartLoad> MakeExtraPropertiesLoad(CustomFilePtr file);
std::shared_ptr<FilePartLoad> MakeMediaLoad(CustomFilePtr file);

} // namespace Vistaloom
