/*
 * Chooses whose media to unload when the counts or the free memory call for it. Files carry a rank
 * that rises when they are wanted, and the unloading methods walk the loaded ones from the lowest
 * rank up. The reserve they aim for follows from the sizes of the current and the previous media
 * and of the largest running load. NoteLoaded must hear of results, since it alone adds to the
 * list of files that can be unloaded.
 */
#include "Storage/Loading/MediaMemoryBudget.h"

#include "Foundation/AppCustomMemoryManager.h"
#include "MediaSources/CustomMediaSource.h"

#include <ranges>

namespace Vistaloom {

namespace {

bool Contains(const CustomFileList& files, const CustomFilePtr& file) {
    return std::ranges::find(files, file) != files.end();
}

} // namespace

std::int64_t MediaMemoryBudget::GetMediaMemoryUsage(const CustomFile& file) {
    return file.MediaMemoryUsage().value_or(CustomMediaSource::EstimatedMediaMemoryUsage);
}

void MediaMemoryBudget::SetCurrentFile(CustomFilePtr file) {
    if (file == currentFile)
        return;
    currentFile = std::move(file);
    if (currentFile)
        RankHighest(*currentFile);
    RememberCurrentUsage();
}

// Goes backwards so that the first file is ranked last and thus highest. From a counter of 10, two
// files get 12 and 11, and the current file then gets 13.
void MediaMemoryBudget::MarkWanted(const CustomFileList& files) {
    for (const auto& file : std::views::reverse(files))
        RankHighest(*file);
    if (currentFile)
        RankHighest(*currentFile);
}

void MediaMemoryBudget::NoteLoaded(const CustomFilePtr& file) {
    if (!file->HasMediaSource())
        return;
    if (!Contains(loaded, file))
        loaded.push_back(file);
    if (file == currentFile)
        RememberCurrentUsage();
}

CustomFileList MediaMemoryBudget::GetLoadedMediaFiles() {
    // A file that is being loaded again comes back with its result.
    std::erase_if(loaded, [](const CustomFilePtr& file) {
        return file->MediaLoadState() != CustomFileDataLoadState::Loaded || !file->HasMediaSource();
    });
    std::ranges::sort(loaded, {}, &CustomFile::KeepMediaPriority);
    return loaded;
}

CustomFileList MediaMemoryBudget::GetMediaFilesLoadingOrLoaded() {
    CustomFileList files = GetLoadedMediaFiles();
    for (const auto& request : running) {
        if (request->Part == CustomFilePart::Media && !Contains(files, request->File))
            files.push_back(request->File);
    }
    return files;
}

// With 60 MiB for the previous media, 80 for the current and 100 for the largest running load, the
// reserve is 60 + 80 + 100 + 20 = 260 MiB, unless the estimate is higher.
std::int64_t MediaMemoryBudget::DesiredMemoryRemaining() const {
    constexpr std::int64_t margin = 20 << 20;
    std::int64_t largestLoading = 0;
    for (const auto& request : running) {
        if (request->Part == CustomFilePart::Media)
            largestLoading = std::max(largestLoading, GetMediaMemoryUsage(*request->File));
    }
    return std::max(previousUsage + currentUsage + largestLoading + margin,
                    CustomMediaSource::EstimatedMediaMemoryUsage);
}

bool MediaMemoryBudget::HasRoomFor(std::int64_t bytes) const {
    // Load and reserve together may claim half of the free memory: 100 MiB with a reserve of 260
    // needs 720 free.
    return bytes + DesiredMemoryRemaining() <= memory.MemoryRemaining() / 2;
}

void MediaMemoryBudget::EnforceLimits(const CustomFile* aboutToLoad, std::optional<std::int64_t> memoryUsageLimit) {
    CustomFileList candidates = GetLoadedMediaFiles();
    std::erase(candidates, ExtraAllowedLoadedFile);
    if (candidates.empty())
        return;

    CustomFileList busy = GetMediaFilesLoadingOrLoaded();
    std::erase(busy, ExtraAllowedLoadedFile);
    std::size_t busyCount = busy.size(), loadedCount = candidates.size();
    const std::int64_t desired = DesiredMemoryRemaining();
    std::int64_t remaining = memoryUsageLimit ? std::max<std::int64_t>(0, *memoryUsageLimit - memory.MemoryUsage())
                                              : memory.MemoryRemaining();

    for (const auto& file : candidates) {
        if (busyCount <= MaxMediaLoadedOrLoading && loadedCount <= MaxMediaLoaded && remaining >= desired)
            break;
        // These files are passed over but still counted, so the limits can remain exceeded at the
        // end.
        if (file == currentFile || file.get() == aboutToLoad)
            continue;
        remaining += Unload(*file);
        // Both counts drop because a loaded file is in `busy` as well. With three files loaded and
        // a fourth loading, one unload takes 4 and 3 down to the limits of 3 and 2.
        --busyCount;
        --loadedCount;
    }
    memory.GarbageCollectIfHighMemoryUsage();
}

CustomFileList MediaMemoryBudget::TryMakeSpaceForFileMedia(const CustomFileList& files) {
    CustomFileList toLoad;
    std::int64_t needed = 0;
    for (std::size_t others = 0; const auto& file : files) {
        // The extra file uses up no place: of five files with it in third position, the first two
        // and the extra one are taken.
        if (file != ExtraAllowedLoadedFile && others++ >= MaxMediaLoaded)
            continue;
        toLoad.push_back(file);
        if (file->MediaLoadState() != CustomFileDataLoadState::Loaded)
            needed += GetMediaMemoryUsage(*file);
    }

    const std::int64_t desired = DesiredMemoryRemaining();
    std::int64_t remaining = memory.MemoryRemaining();
    if (toLoad.empty() || remaining >= needed + desired)
        return toLoad;

    CustomFileList candidates = GetLoadedMediaFiles();
    // Files that were not asked for are unloaded first; within both groups the lowest rank stays
    // in front.
    std::ranges::stable_partition(candidates, [&](const CustomFilePtr& file) { return !Contains(toLoad, file); });
    for (const auto& file : candidates) {
        if (file != currentFile && remaining < needed + desired)
            remaining += Unload(*file);
    }

    // With 400 MiB left, a reserve of 260 and two files of 100 each still to load, the first
    // leaves 300 and stays. The second would leave 200, so it is cut, along with whatever follows
    // it.
    const auto firstTooLarge = std::ranges::find_if(toLoad, [&](const CustomFilePtr& file) {
        remaining -= GetMediaMemoryUsage(*file);
        return remaining < desired;
    });
    toLoad.erase(firstTooLarge, toLoad.end());
    memory.GarbageCollectIfHighMemoryUsage();
    return toLoad;
}

void MediaMemoryBudget::TryMakeSpace(std::int64_t spaceNeeded, bool keepCurrentFile) {
    // Needing 100 MiB with a reserve of 260 and 300 free, 60 are missing; unloading a file of 80
    // settles it.
    std::int64_t missing = spaceNeeded + DesiredMemoryRemaining() - memory.MemoryRemaining();
    for (const auto& file : GetLoadedMediaFiles()) {
        if (file != currentFile && missing > 0)
            missing -= Unload(*file);
    }
    if (const auto file = currentFile; file && !keepCurrentFile && missing > 0)
        Unload(*file);
}

void MediaMemoryBudget::RankHighest(CustomFile& file) {
    file.KeepMediaPriority = ++highestKeepMediaPriority;
}

void MediaMemoryBudget::RememberCurrentUsage() {
    // Until the current file has media, the old sizes stay in force; NoteLoaded calls again with
    // its result.
    if (currentFile && !currentFile->HasMediaSource())
        return;
    // The sizes shift only when another file is measured. After a file of 80 MiB, one of 100 makes
    // the previous size 80; loading that one again at 120 changes only the current size.
    if (!currentFile || measuredFile.lock() != currentFile)
        previousUsage = currentUsage;
    measuredFile = currentFile;
    currentUsage = currentFile ? GetMediaMemoryUsage(*currentFile) : 0;
}

std::int64_t MediaMemoryBudget::Unload(CustomFile& file) {
    // Measured first, while the file still has its media.
    const std::int64_t usage = GetMediaMemoryUsage(file);
    file.UnloadFileData(CustomFilePart::Media);
    file.SetEffectChainAssetLoader(nullptr);
    return usage;
}

} // namespace Vistaloom
