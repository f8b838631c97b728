#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vistaloom {

/// One snapshot of the names in a folder, in the file system's own (arbitrary) order.
struct FolderListing {
    enum class Outcome { Read, NotFound, Failed };

    struct Subfolder {
        std::string Name;
        bool IsLink = false;
    };

    Outcome Result = Outcome::Failed;
    /// Regular files, and links that lead to one.
    std::vector<std::string> Files;
    /// Folders, and links that lead to one; hidden ones only where they are asked for.
    std::vector<Subfolder> Subfolders;
};

/// Reads a folder without looking at the files in it: only links, and entries whose type the file system does not
/// tell, cost a call of their own. Blocks, so it belongs on a worker.
FolderListing ListFolder(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& acceptFile,
                         bool withHiddenFolders = false);

/// 0 when the folder can be opened to be read, otherwise why not, as an errno value. Blocks.
int FolderReadError(const std::filesystem::path& folder);

inline bool IsHiddenName(std::string_view name) {
    return name.starts_with('.');
}

} // namespace Vistaloom
