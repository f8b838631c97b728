/*
 * Turns property changes for a video into one worker request and has WriteInCopy carry it out with
 * the same file as input and output. One set gathers the keys to set and to remove: it drops
 * repeats and also tells WriteInCopy what was asked for. The lock is taken only once there is
 * something to write, and is held until WriteInCopy returns.
 */
#include "ExportEngine/ModifyVideoMetadataHelper.h"

#include "ExportEngine/MetadataFileWrites.h"
#include "Imaging/Core/FileTypeHelper.h"

namespace Vistaloom::ModifyVideoMetadataHelper {
namespace {

bool IsPropertyKey(std::string_view key) {
    return key.starts_with("System.");
}

} // namespace

MetadataKeySet ModifyVideoMetadata(const std::filesystem::path& file, const PropertyMap& propertiesToSet,
                                   const std::vector<std::string>& propertiesToRemove,
                                   const CancellationToken& cancellation) {
    if (file.empty() || !FileTypeHelper::IsVideo(file))
        return {};
    WorkerRequest request{.Wanted = WorkerRequest::Operation::WriteMetadataInCopy};
    MetadataKeySet requested;
    for (const auto& [key, value] : propertiesToSet) {
        if (IsPropertyKey(key) && requested.insert(key).second)
            request.Write.Set.emplace(key, value);
    }
    for (const std::string& key : propertiesToRemove) {
        // A key that is also being set fails the insert, so setting it wins over removing it.
        if (IsPropertyKey(key) && requested.insert(key).second)
            request.Write.Remove << QString::fromStdString(key);
    }
    if (requested.empty())
        return {};

    const MetadataWriteLock writing(file);
    return WriteInCopy(file, file, request, requested, [](const MetadataKeySet&) { return true; }, cancellation);
}

} // namespace Vistaloom::ModifyVideoMetadataHelper
