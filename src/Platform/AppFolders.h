// Where the program keeps its own files. These only name the folders: whoever writes first calls CreatePrivateFolder.
#pragma once

#include <filesystem>

namespace Vistaloom::AppFolders {

/// The user's own base folders, $XDG_DATA_HOME and $XDG_CACHE_HOME, which other programs share.
std::filesystem::path UserData();
std::filesystem::path UserCache();

/// Settings, stored lists and logs.
std::filesystem::path LocalData();
/// Files that may be thrown away at the next start.
std::filesystem::path Temporary();

} // namespace Vistaloom::AppFolders
