// What every metadata writer of a user's file keeps to: writes to one file follow each other, and a file that changed
// on disk since it was read is not replaced.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace Vistaloom {

struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    static std::optional<FileIdentity> Of(const std::filesystem::path& file);
    bool operator==(const FileIdentity& other) const;
};

/// Held while a file is written, from whichever window.
class [[nodiscard]] MetadataWriteLock {
public:
    explicit MetadataWriteLock(const std::filesystem::path& file);

private:
    std::shared_ptr<std::mutex> mutex;
    std::unique_lock<std::mutex> lock;
};

} // namespace Vistaloom
