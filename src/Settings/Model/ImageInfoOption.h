#pragma once

namespace Vistaloom {

/// What the title bar, the main menu or a thumbnail says about a file.
enum class ImageInfoOption {
    NameOnly,
    NameAndDate,
    BasicInfo,
    ExtendedInfo,
    None,
    NameAndTitle,
    NameAndTitleAndDate,
    Title,
    TitleAndDate,
    TitleOrName,
    TitleOrNameAndDate,
};

/// How the title bar, the main menu or a caption names a file's folder.
enum class ImageInfoFolderOption { None, FolderName, FolderPath, FolderNameWithIcon };

} // namespace Vistaloom
