#include "ExportEngine/MetadataFileWrites.h"

#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Platform/FileCommit.h"

#include <map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

/// Whether the kernel cannot copy between these two files itself, as across some file systems.
bool IsCopyRefused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

/// The rest of the file through a buffer of ours.
void CopyByReading(const std::filesystem::path& file, int source, int target) {
    std::vector<char> buffer(std::size_t{1} << 20);
    while (true) {
        const ssize_t read = ::read(source, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw FileError(errno, file);
        if (read == 0)
            return;
        for (ssize_t written = 0; written < read;) {
            const ssize_t step = ::write(target, buffer.data() + written, static_cast<std::size_t>(read - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                throw FileError(errno, file);
            written += step;
        }
    }
}

/// The whole file into the commit's new file, by the kernel, which can share the blocks where the file system allows;
/// through a buffer where it cannot.
void CopyInto(const std::filesystem::path& file, int target) {
    const FileDescriptor source(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source)
        throw FileError(errno, file);
    while (true) {
        const ssize_t copied = copy_file_range(source.Get(), nullptr, target, nullptr, std::size_t{1} << 30, 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && IsCopyRefused(errno))
            return CopyByReading(file, source.Get(), target);
        if (copied < 0)
            throw FileError(errno, file);
        if (copied == 0)
            return;
    }
}

class FileWriteLocks {
public:
    std::shared_ptr<std::mutex> For(const std::filesystem::path& file) {
        const std::scoped_lock lock(guard);
        std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
        const std::string key = std::filesystem::weakly_canonical(file).native();
        auto held = locks[key].lock();
        if (!held)
            locks[key] = held = std::make_shared<std::mutex>();
        return held;
    }

private:
    std::mutex guard;
    std::map<std::string, std::weak_ptr<std::mutex>> locks;
};

} // namespace

bool IsAsBefore(const std::filesystem::path& path, const std::optional<FileStatus>& before) {
    const std::optional<FileStatus> now = TryGetFileStatus(path);
    return now.has_value() == before.has_value() && (!now || now->IsUnchangedSince(*before));
}

MetadataWriteLock::MetadataWriteLock(const std::filesystem::path& file)
    : mutex([&] {
          static FileWriteLocks locks;
          return locks.For(file);
      }()),
      lock(*mutex) {}

MetadataKeySet WriteInCopy(const std::filesystem::path& input, const std::filesystem::path& output,
                           const WorkerRequest& request, const MetadataKeySet& requested,
                           const std::function<bool(const MetadataKeySet& done)>& accept,
                           const CancellationToken& cancellation, const WriteInCopyCheck& check) {
    try {
        std::error_code error;
        const std::optional<FileStatus> before = TryGetFileStatus(output);
        FileCommit commit(output, NameCollisionOption::ReplaceExisting);
        CopyInto(input, commit.Descriptor());
        const FileDescriptor copy(fcntl(commit.Descriptor(), F_DUPFD_CLOEXEC, 0));
        const WorkerReply reply = AskWorker(MediaInput::FromDescriptor(copy), request, cancellation);
        if (!reply.Refusal.isEmpty())
            throw MetadataRefusedError(reply.Refusal);
        MetadataKeySet done;
        // The worker's answer is a stranger's too: only keys that were asked for count.
        for (const QString& key : reply.KeysDone) {
            if (requested.contains(key.toStdString()))
                done.insert(key.toStdString());
        }
        if (reply.Outcome != WorkerReply::State::Done || done.empty() || !accept(done) || !IsAsBefore(output, before))
            return {};
        // Held up to the file before it takes its place: only what was done may differ.
        if (check) {
            if (const QString loses = check(MediaInput::FromDescriptor(copy), done); !loses.isEmpty())
                throw MetadataRefusedError(loses);
        }
        commit.Commit();
        return done;
    } catch (const OperationCanceled&) {
        throw;
    } catch (const FileError&) {
        // The file itself could not be written: the caller says why.
        throw;
    } catch (const WorkerStoppedError&) {
        // The worker died or hung over it, which the caller tells.
        throw;
    } catch (const MetadataRefusedError&) {
        // The change would cost the file something, which the caller tells in the worker's words.
        throw;
    } catch (const MediaLoadError& error) {
        // So could the worker's copy of it, when the system says why: a full disk, say.
        if (error.Code())
            throw FileError(*error.Code(), output);
        // A photo that the worker could not read where the change would go says why.
        if (check && error.Kind() == CustomMediaIOError::Other)
            throw DamagedMetadataRefusal(error);
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Vistaloom
