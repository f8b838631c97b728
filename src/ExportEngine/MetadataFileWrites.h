// What every metadata writer of a user's file keeps to: writes to one file follow each other, and a file that changed
// on disk since it was read is not replaced.
#pragma once

#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "Imaging/Codecs/Worker/Protocol.h"
#include "Platform/File.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace Vistaloom {

/// Whether the file at `path` is as `before` found it: unchanged since, or still not there.
bool IsAsBefore(const std::filesystem::path& path, const std::optional<FileStatus>& before);

/// Held while a file is written, from whichever window.
class [[nodiscard]] MetadataWriteLock {
public:
    explicit MetadataWriteLock(const std::filesystem::path& file);

private:
    std::shared_ptr<std::mutex> mutex;
    std::unique_lock<std::mutex> lock;
};

/// What a write in a copy would lose, in words for the user; empty when nothing.
using WriteInCopyCheck = std::function<QString(const MediaInput& copy, const MetadataKeySet& done)>;

/// Copies `input` into the new file of a commit beside `output`, has a worker make the request's changes in that copy,
/// and commits it over `output` when `accept` takes the keys done, `check` finds nothing lost and the file has not
/// changed meanwhile. The keys committed; nothing for a refusal. Throws FileError when a file cannot be read or
/// written, the worker's copy too when the system said why, WorkerStoppedError when the worker died or hung over it,
/// and MetadataRefusedError with what `check` found, leaving `output` as it was. The caller holds the lock.
MetadataKeySet WriteInCopy(const std::filesystem::path& input, const std::filesystem::path& output,
                           const WorkerRequest& request, const MetadataKeySet& requested,
                           const std::function<bool(const MetadataKeySet& done)>& accept,
                           const CancellationToken& cancellation, const WriteInCopyCheck& check = {});

} // namespace Vistaloom
