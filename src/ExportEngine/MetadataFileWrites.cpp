#include "ExportEngine/MetadataFileWrites.h"

#include <map>

namespace Vistaloom {
namespace {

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

} // namespace Vistaloom
