// Keeps the media of only a few files loaded, those seen most recently, and a reserve of memory free for the next
// decode. Amounts are bytes. Interface thread.
#pragma once

#include "Storage/Loading/FileLoadRequest.h"

namespace Vistaloom {

class AppCustomMemoryManager;

class MediaMemoryBudget {
public:
    /// Besides `ExtraAllowedLoadedFile`.
    static constexpr std::size_t MaxMediaLoaded = 2;
    static constexpr std::size_t MaxMediaLoadedOrLoading = 3;

    /// `running` is the scheduler's list of the requests that have started.
    MediaMemoryBudget(AppCustomMemoryManager& memory, const FileLoadRequestList& running)
        : memory(memory), running(running) {}

    static std::int64_t GetMediaMemoryUsage(const CustomFile& file);

    const CustomFilePtr& CurrentFile() const { return currentFile; }
    void SetCurrentFile(CustomFilePtr file);
    CustomFilePtr ExtraAllowedLoadedFile;

    /// Ranks the files, the first highest, above all others but the current one.
    void MarkWanted(const CustomFileList& files);
    /// For every media result.
    void NoteLoaded(const CustomFilePtr& file);
    void Forget(const CustomFilePtr& file) { std::erase(loaded, file); }

    /// From the least recently wanted up.
    CustomFileList GetLoadedMediaFiles();
    CustomFileList GetMediaFilesLoadingOrLoaded();
    std::int64_t DesiredMemoryRemaining() const;
    /// Whether a load of this size may start beside others.
    bool HasRoomFor(std::int64_t bytes) const;

    /// Unloads media until the counts and the reserve are met, or only protected files are left.
    void EnforceLimits(const CustomFile* aboutToLoad, std::optional<std::int64_t> memoryUsageLimit = {});
    /// Makes room for as many of the files as it can, in their order, and returns those.
    CustomFileList TryMakeSpaceForFileMedia(const CustomFileList& files);
    void TryMakeSpace(std::int64_t spaceNeeded, bool keepCurrentFile);

private:
    void RankHighest(CustomFile& file);
    void RememberCurrentUsage();
    /// Returns the bytes that this frees.
    static std::int64_t Unload(CustomFile& file);

    AppCustomMemoryManager& memory;
    const FileLoadRequestList& running;
    CustomFilePtr currentFile;
    CustomFileList loaded;
    std::uint64_t highestKeepMediaPriority = 0;

    /// The current file, or while that has no media the one before it, and the one before that.
    std::weak_ptr<CustomFile> measuredFile;
    std::int64_t currentUsage = 0;
    std::int64_t previousUsage = 0;
};

} // namespace Vistaloom
