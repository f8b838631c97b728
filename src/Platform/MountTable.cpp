/*
 * Parses the kernel's list of mounts into a map from mount point to kind, and answers questions
 * about a path by finding the deepest mount point above it. The questions work on the path's text
 * and the map alone, so they do not touch the file system asked about. Current shares one
 * immutable table among its callers and replaces it when the kernel reports a change; a caller
 * keeps the table it was given.
 */
#include "Platform/MountTable.h"

#include "Platform/File.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <poll.h>

namespace Vistaloom {
namespace {

constexpr const char* MountInfoPath = "/proc/self/mountinfo";

bool IsNetworkType(std::string_view type) {
    constexpr std::string_view networkTypes[] = {
        "nfs",  "nfs4",     "cifs",       "smb3",      "smbfs",           "autofs",
        "afs",  "ceph",     "glusterfs",  "davfs",     "sshfs",           "rclone",
        "s3fs", "kio-fuse", "gvfsd-fuse", "curlftpfs", "gvfs-fuse-daemon"};
    // FUSE types carry their program's name, so "fuse.sshfs" is looked up as "sshfs".
    if (type.starts_with("fuse."))
        type.remove_prefix(5);
    return std::ranges::find(networkTypes, type) != std::end(networkTypes);
}

/// The kernel writes spaces and the like as a backslash and three octal digits.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            // The low three bits of an ASCII digit are its value: "\040" gives 4 << 3 = 32, a
            // space.
            text += static_cast<char>((field[i + 1] & 7) << 6 | (field[i + 2] & 7) << 3 | (field[i + 3] & 7));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

} // namespace

MountTable::MountTable(std::string_view mountInfo) {
    std::istringstream lines{std::string(mountInfo)};
    for (std::string line; std::getline(lines, line);) {
        // "36 35 98:0 /root /mount/point options optional... - type source options"
        std::istringstream fields(line);
        std::string skipped;
        std::string mountPoint;
        std::string type;
        fields >> skipped >> skipped >> skipped >> skipped >> mountPoint;
        // The number of optional fields varies, so only the "-" tells where the type follows. A
        // line without one runs out here and adds nothing.
        while (fields >> skipped && skipped != "-") {
        }
        // A later mount hides an earlier one at the same place.
        if (fields >> type)
            kindByMountPoint[Unescaped(mountPoint)] = {IsNetworkType(type),
                                                       type == "fuse" || type.starts_with("fuse.")};
    }
}

std::shared_ptr<const MountTable> MountTable::Current() {
    // Never destroyed: a write on the pool may still ask for it as the process ends.
    static auto& mutex = *new std::mutex;
    static auto& table = *new std::shared_ptr<const MountTable>;
    static const auto& watch = *new FileDescriptor(open(MountInfoPath, O_RDONLY | O_CLOEXEC));

    const std::scoped_lock lock(mutex);
    pollfd change{watch.Get(), POLLPRI, 0};
    // The poll returns at once and comes before the read: a mount that changes during the read is
    // then reported by the next poll, and the table is read again.
    if (poll(&change, 1, 0) > 0 || !table) {
        std::ostringstream text;
        text << std::ifstream(MountInfoPath).rdbuf();
        table = std::make_shared<MountTable>(text.str());
    }
    return table;
}

const MountTable::Kind& MountTable::KindOf(const std::filesystem::path& path) const {
    static const Kind local;
    // Goes from the path upwards, so the first hit is the innermost mount: a share at /mnt/nas
    // wins over "/".
    for (auto folder = path.lexically_normal();; folder = folder.parent_path()) {
        if (const auto mount = kindByMountPoint.find(folder); mount != kindByMountPoint.end())
            return mount->second;
        // Tested after the lookup, so that "/" itself is still looked up. A relative path ends
        // here as local.
        if (!folder.has_relative_path())
            return local;
    }
}

bool MountTable::IsOnNetwork(const std::filesystem::path& path) const {
    return KindOf(path).IsNetwork;
}

bool MountTable::MayStopAnswering(const std::filesystem::path& path) const {
    const Kind& kind = KindOf(path);
    return kind.IsNetwork || kind.IsServed;
}

} // namespace Vistaloom
