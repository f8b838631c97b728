#include "ExportEngine/ModifyVideoMetadataHelper.h"

#include "ExportEngine/MetadataFileWrites.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/FileCommit.h"

#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom::ModifyVideoMetadataHelper {
namespace {

bool IsPropertyKey(std::string_view key) {
    return key.starts_with("System.");
}

/// The whole file into the commit's new file, by the kernel, which can share the blocks where the file system allows.
void CopyInto(const std::filesystem::path& file, int target) {
    const FileDescriptor source(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source)
        throw FileError(errno, file);
    while (true) {
        const ssize_t copied = copy_file_range(source.Get(), nullptr, target, nullptr, std::size_t{1} << 30, 0);
        if (copied < 0)
            throw FileError(errno, file);
        if (copied == 0)
            return;
    }
}

} // namespace

MetadataKeySet ModifyVideoMetadata(const std::filesystem::path& file, const PropertyMap& propertiesToSet,
                                   const std::vector<std::string>& propertiesToRemove,
                                   const CancellationToken& cancellation) {
    if (file.empty() || !FileTypeHelper::IsVideo(file))
        return {};
    WorkerRequest request{.Wanted = WorkerRequest::Operation::WriteVideoMetadata};
    MetadataKeySet requested;
    for (const auto& [key, value] : propertiesToSet) {
        if (IsPropertyKey(key) && requested.insert(key).second)
            request.Write.Set.emplace(key, value);
    }
    for (const std::string& key : propertiesToRemove) {
        if (IsPropertyKey(key) && requested.insert(key).second)
            request.Write.Remove << QString::fromStdString(key);
    }
    if (requested.empty())
        return {};

    const MetadataWriteLock writing(file);
    try {
        const std::optional<FileIdentity> before = FileIdentity::Of(file);
        FileCommit commit(file, NameCollisionOption::ReplaceExisting);
        CopyInto(file, commit.Descriptor());
        const FileDescriptor copy(fcntl(commit.Descriptor(), F_DUPFD_CLOEXEC, 0));
        const WorkerReply reply = AskWorker(MediaInput::FromDescriptor(copy), request, cancellation);
        MetadataKeySet done;
        // The worker's answer is a stranger's too: only keys that were asked for count.
        for (const QString& key : reply.KeysDone) {
            if (requested.contains(key.toStdString()))
                done.insert(key.toStdString());
        }
        if (reply.Outcome != WorkerReply::State::Done || done.empty() || FileIdentity::Of(file) != before)
            return {};
        commit.Commit();
        return done;
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Vistaloom::ModifyVideoMetadataHelper
