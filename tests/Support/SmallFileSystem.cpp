/*
 * Gives a test a tmpfs whose room it controls. The constructor leaves either a mounted disk or a
 * reason in `unavailable`, and the destructor unmounts only in the first case. Fill and Empty work
 * through one ballast file, found again by its fixed name, so no state is kept between calls.
 * ForEachRefusingDisk joins these steps into one round for each kind of refusal.
 */
#include "Support/SmallFileSystem.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

constexpr const char* ballastName = ".ballast";

} // namespace

SmallFileSystem::SmallFileSystem(std::uint64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        unavailable = std::string("A small file system cannot be mounted here: ") + std::strerror(errno);
}

SmallFileSystem::~SmallFileSystem() {
    // Detached, so that a file still open somewhere cannot keep the folder from going.
    if (unavailable.empty())
        umount2(Path().c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill(std::uint64_t leaveFree) const {
    const int file = open((Path() / ballastName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        throw std::system_error(errno, std::generic_category(), "ballast");
    const std::vector<char> block(4096, 'x');
    // Until the disk is full: a signal, as a worker's end sends one, only interrupts a write.
    for (;;) {
        const ssize_t written = write(file, block.data(), block.size());
        if (written <= 0 && !(written < 0 && errno == EINTR))
            break;
    }
    const off_t size = lseek(file, 0, SEEK_END);
    // Cuts the ballast back by what is to stay free, or to nothing if it holds less: 1048576 bytes
    // with 10000 to leave gives 1038576, which still takes 254 pages of 4096 bytes, so 8192 bytes
    // come free.
    const auto keep = static_cast<off_t>(leaveFree) < size ? size - static_cast<off_t>(leaveFree) : 0;
    // Keeps errno before close can change it, so that the file is closed before the throw.
    const int error = ftruncate(file, keep) == 0 ? 0 : errno;
    close(file);
    if (error)
        throw std::system_error(error, std::generic_category(), "ballast");
}

void SmallFileSystem::Empty() const {
    unlink((Path() / ballastName).c_str());
}

void SmallFileSystem::MakeReadOnly() const {
    // A remount replaces the flags, so the first mount's two are given again.
    if (mount(nullptr, Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "remount");
}

std::uint64_t SmallFileSystem::FreeBytes() const {
    struct statvfs info{};
    if (statvfs(Path().c_str(), &info) != 0)
        throw std::system_error(errno, std::generic_category(), "statvfs");
    return std::uint64_t{info.f_bavail} * info.f_frsize;
}

void ForEachRefusingDisk(std::uint64_t bytes, const std::function<void(const SmallFileSystem& disk)>& prepare,
                         const std::function<void(const SmallFileSystem& disk, bool isReadOnly)>& test) {
    for (const bool isReadOnly : {false, true}) {
        SCOPED_TRACE(isReadOnly ? "read-only" : "full");
        const SmallFileSystem disk(bytes);
        // GTEST_SKIP returns from this function only; the caller goes on after the call.
        if (!disk.Unavailable().empty())
            GTEST_SKIP() << disk.Unavailable();
        if (prepare)
            prepare(disk);
        isReadOnly ? disk.MakeReadOnly() : disk.Fill();
        test(disk, isReadOnly);
    }
}

} // namespace Vistaloom::Testing
