// A file system of a few hundred kilobytes of its own, for tests of what a full disk does to a write: a tmpfs mounted
// over a fresh temporary folder, filled on request, and unmounted with all in it when the object goes. Mounting needs
// the superuser; where it is not allowed, Unavailable() says why, for GTEST_SKIP.
#pragma once

#include "Support/TemporaryFolder.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vistaloom::Testing {

class SmallFileSystem {
public:
    explicit SmallFileSystem(std::uint64_t bytes = 1 << 20);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    /// Empty once mounted; otherwise the reason it could not be.
    const std::string& Unavailable() const { return unavailable; }
    const std::filesystem::path& Path() const { return folder.Path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder / name; }

    /// Takes all room but about `leaveFree` bytes (rounded down to whole pages) with a hidden ballast file.
    void Fill(std::uint64_t leaveFree = 0) const;
    /// Gives the ballast's room back.
    void Empty() const;
    /// From now on nothing on it can be changed.
    void MakeReadOnly() const;
    std::uint64_t FreeBytes() const;

private:
    TemporaryFolder folder;
    std::string unavailable;
};

/// Runs `test` on a fresh disk of `bytes` that refuses every write, first because it is full and then because it is
/// read-only, each time after `prepare`, if any, has put there what the test needs. Skips the test where no such disk
/// can be mounted.
void ForEachRefusingDisk(std::uint64_t bytes, const std::function<void(const SmallFileSystem& disk)>& prepare,
                         const std::function<void(const SmallFileSystem& disk, bool isReadOnly)>& test);

} // namespace Vistaloom::Testing
