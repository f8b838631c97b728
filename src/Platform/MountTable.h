// Tells which paths lie on a network file system without touching them, since that can hang for minutes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

namespace Vistaloom {

class MountTable {
public:
    /// From text in the format of /proc/self/mountinfo.
    explicit MountTable(std::string_view mountInfo);
    /// The mounts as they are now. From any thread; the table is read again only after it has changed.
    static std::shared_ptr<const MountTable> Current();

    /// Judges by the path as written: symbolic links are not followed.
    bool IsOnNetwork(const std::filesystem::path& path) const;
    /// On a network, or served by a process through FUSE: either may stop answering. The same judgement.
    bool MayStopAnswering(const std::filesystem::path& path) const;

private:
    struct Kind {
        bool IsNetwork = false;
        bool IsServed = false;
    };
    const Kind& KindOf(const std::filesystem::path& path) const;
    std::map<std::filesystem::path, Kind> kindByMountPoint;
};

} // namespace Vistaloom
