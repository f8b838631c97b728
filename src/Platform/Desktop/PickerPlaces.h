// The places of the picker's side bar, as a desktop's file manager lists them. Any thread.
#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace Vistaloom {

/// A place in the picker's side bar.
struct PickerPlace {
    QString Name;
    std::filesystem::path Folder;
    /// Its icon in the desktop's icon theme.
    QString IconName = "folder";
};

/// A mount, as the system's table of mounts tells it: no disk is asked for it.
struct MountedFolder {
    std::filesystem::path Folder;
    /// The file system's type, as "ext4" or "fuse.sshfs".
    QString Type;
};

std::vector<MountedFolder> ReadMounts();

/// Whether `place` is `folder` or within it, by their names alone.
bool IsWithinFolder(const std::filesystem::path& place, const std::filesystem::path& folder);

/// The home folder, those of the user's folders that are there, the mounted drives and shares that a user mounts,
/// and the root. Looks at the user's folders, so it blocks; a mount is never looked at.
std::vector<PickerPlace> FindPickerPlaces();

/// The home folder and the root, which nothing is looked at for.
std::vector<PickerPlace> FixedPickerPlaces();

} // namespace Vistaloom
