/*
 * Tells what one row stands for and how tall it is. The looked-up file or folder comes first and
 * the stored entry's path is the fallback, so an entry has a path and a name before its look-up
 * and while it is missing.
 */
#include "QuickAccessItemsComponents/QuickAccessItemDisplayItem.h"

#include "Platform/PathText.h"
#include "QuickAccessItemsComponents/FolderContentsQuery.h"
#include "Theme/Theme.h"

namespace Vistaloom {

QuickAccessItemDisplayItem::QuickAccessItemDisplayItem() = default;
QuickAccessItemDisplayItem::~QuickAccessItemDisplayItem() = default;

CustomFileFolderPtr QuickAccessItemDisplayItem::Record() const {
    if (File)
        return File;
    return Folder;
}

std::filesystem::path QuickAccessItemDisplayItem::Path() const {
    if (File)
        return File->File()->Path();
    // A child has no Entry to fall back on, so its File or Folder must be set.
    return Folder ? Folder->Folder()->Path() : Entry->Path;
}

QString QuickAccessItemDisplayItem::Name() const {
    const auto path = Path();
    // A root such as "/" has no file name and is shown as the whole path.
    return ToDisplayText(path.has_filename() ? path.filename() : path);
}

int QuickAccessItemDisplayItem::Height() const {
    return Theme::Scaled(IsParent() ? 34 : 70);
}

int QuickAccessItemDisplayItem::BlockHeight() const {
    if (!ShowsChildren() || Children.empty())
        return Height();
    // Children share one height, so the first stands for the rest: unscaled, three of them give 34
    // + 3 * 70 = 244.
    return Height() + static_cast<int>(Children.size()) * Children.front()->Height();
}

} // namespace Vistaloom
