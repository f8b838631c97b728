#include "ExportEngine/MetadataFileWrites.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Platform/FileCommit.h"

#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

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

std::optional<FileIdentity> FileIdentity::Of(const std::filesystem::path& file) {
    struct stat status{};
    if (stat(file.c_str(), &status) != 0)
        return {};
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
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
                           const CancellationToken& cancellation) {
    try {
        std::error_code error;
        const std::optional<FileIdentity> before = FileIdentity::Of(output);
        FileCommit commit(output, NameCollisionOption::ReplaceExisting);
        CopyInto(input, commit.Descriptor());
        const FileDescriptor copy(fcntl(commit.Descriptor(), F_DUPFD_CLOEXEC, 0));
        const WorkerReply reply = AskWorker(MediaInput::FromDescriptor(copy), request, cancellation);
        MetadataKeySet done;
        // The worker's answer is a stranger's too: only keys that were asked for count.
        for (const QString& key : reply.KeysDone) {
            if (requested.contains(key.toStdString()))
                done.insert(key.toStdString());
        }
        if (reply.Outcome != WorkerReply::State::Done || done.empty() || !accept(done) ||
            FileIdentity::Of(output) != before)
            return {};
        commit.Commit();
        return done;
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Vistaloom
