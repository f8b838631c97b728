#pragma once

#include <filesystem>
#include <map>
#include <mutex>

namespace Vistaloom {

/// Decides which links to folders a walk of one folder tree follows, so that it neither loops nor lists a folder
/// twice. It remembers its answers, which lets later walks of the same tree agree with the first.
/// Thread-safe; it blocks, so it belongs on a worker.
class FolderLinkGuard {
public:
    explicit FolderLinkGuard(std::filesystem::path root);

    /// False when the link's target overlaps the root or the target of another link that is being followed.
    bool MayFollow(const std::filesystem::path& link);

private:
    const std::filesystem::path root;
    std::mutex mutex;
    /// The links that are being followed, by their resolved target.
    std::map<std::filesystem::path, std::filesystem::path> followed;
};

} // namespace Vistaloom
