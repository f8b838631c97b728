/*
 * Narrows the ordered list to the files whose extension and flag pass the current filter. Setting
 * the options resolves the type filter once into a list of extensions, and later checks compare a
 * file's lower-cased extension with that list. The filtered list is filled on the first request
 * after an invalidation and then kept, so a changed flag or order shows in it only after
 * Invalidate.
 */
#include "Session/SessionFilteredFilesManager.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/StorageItem.h"

#include <algorithm>

namespace Vistaloom {
namespace {

using Extensions = std::vector<std::string>;

// No value lets every type through, while an empty list lets none through: that is the result of
// Video when video is disabled. A Custom filter that names no extension falls back to the images,
// plus the videos if enabled.
std::optional<Extensions> ExtensionsOf(const SessionFileFilterOptions& options, bool isVideoEnabled) {
    const auto withVideo = [&](Extensions images) {
        if (isVideoEnabled)
            std::ranges::copy(FileTypeHelper::VideoFileExtensionsOrdered(), std::back_inserter(images));
        return images;
    };
    using enum FileTypeFilterOption;
    switch (options.FileTypeFilterOption) {
    case All: break;
    case NonRaw: return withVideo(FileTypeHelper::StandardFileExtensions());
    case Raw: return FileTypeHelper::RawFileExtensions();
    case Jpeg: return Extensions{".jpg", ".jpeg", ".jpe", ".jfif", ".jif", ".jfi"};
    case Png: return Extensions{".png"};
    case Gif: return Extensions{".gif"};
    case NonVideo: return FileTypeHelper::ImageFileExtensionsOrdered();
    case ImageNonRaw: return FileTypeHelper::StandardFileExtensions();
    case Video: return withVideo({});
    case Custom:
        Extensions named;
        for (const QString& extension : ParseFileTypeFilterString(options.FileTypeFilterString))
            named.push_back(extension.toStdString());
        return named.empty() ? withVideo(FileTypeHelper::ImageFileExtensionsOrdered()) : named;
    }
    return std::nullopt;
}

// "a/photo.JPG" gives ".jpg". Without a dot, rfind returns npos, which min cuts to the length of
// the name, so the result is empty instead of substr throwing. Only ASCII letters are lowered.
std::string LowerCaseExtensionOf(std::string_view name) {
    std::string text(name.substr(std::min(name.rfind('.'), name.size())));
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z')
            letter += 'a' - 'A';
    }
    return text;
}

} // namespace

void SessionFilteredFilesManager::SetFilterOptions(const SessionFileFilterOptions& newOptions, bool isVideoEnabled) {
    options = newOptions;
    extensions = ExtensionsOf(options, isVideoEnabled);
    Invalidate();
}

void SessionFilteredFilesManager::Invalidate() {
    filtered.Clear();
    isBuilt = false;
}

const IndexedFileList& SessionFilteredFilesManager::Filtered() const {
    if (!options.HasFilter())
        return ordered;
    if (!std::exchange(isBuilt, true)) {
        for (const CustomFilePtr& file : ordered.Files()) {
            if (FileMatchesFilter(*file))
                filtered.Append(file);
        }
    }
    return filtered;
}

bool SessionFilteredFilesManager::FileMatchesFilter(const CustomFile& file) const {
    if (options.FlaggedFilter != FlaggedFilterOption::None &&
        file.IsFlagged != (options.FlaggedFilter == FlaggedFilterOption::Flagged))
        return false;
    return TypeMatchesFilter(file.File()->PathBytes());
}

bool SessionFilteredFilesManager::TypeMatchesFilter(std::string_view fileName) const {
    return !extensions || std::ranges::find(*extensions, LowerCaseExtensionOf(fileName)) != extensions->end();
}

CustomFilePtr SessionFilteredFilesManager::GetClosestFileMatchingFilter(const CustomFilePtr& file) const {
    const int start = ordered.IndexOf(file);
    if (start < 0)
        return nullptr;
    const CustomFileList& files = ordered.Files();
    const int count = int(files.size());
    // Starting at index 2, the order is 2, 1, 3, 0, 4. The lower index comes first in each pair,
    // which settles ties, and running up to the count reaches the far end from any start.
    for (int distance = 0; distance < count; ++distance) {
        for (const int index : {start - distance, start + distance}) {
            if (index >= 0 && index < count && FileMatchesFilter(*files[index]))
                return files[index];
        }
    }
    return nullptr;
}

} // namespace Vistaloom
