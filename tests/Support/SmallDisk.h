// A file system of a few kilobytes, mounted for a test, on which a write runs out of space. Needs the right to mount,
// which root has; `IsAvailable` says whether the mount was made.
#pragma once

#include "Support/TemporaryFolder.h"

#include <cstddef>
#include <filesystem>

namespace Vistaloom::Testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsAvailable() const { return isMounted; }
    /// Takes all the room that is left.
    void Fill() const;
    /// From now on nothing on it can be changed.
    void MakeReadOnly() const;
    const std::filesystem::path& Path() const { return folder.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

private:
    TemporaryFolder folder;
    bool isMounted = false;
};

} // namespace Vistaloom::Testing
