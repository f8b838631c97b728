/*
 * Turns a file type group into a picker's type choice, and the picked paths into storage items.
 * The three opening functions suspend while the platform's picker of the same name is up, then
 * wrap the paths it gives. The save function hands on the path unwrapped, as nothing need exist
 * there yet. Every picker gets its settings through Options, so all of them share one settings
 * identifier and one start location.
 */
#include "Workspace/Files/FilePickers.h"

#include "Foundation/FileHelper.h"
#include "Foundation/FilePickerHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Session/PhotoSession.h"

namespace Vistaloom::FilePickers {

namespace {

FileTypeChoice Choice(const QString& name, const std::vector<std::string>& extensions) {
    FileTypeChoice choice{name, {}};
    for (const std::string& extension : extensions)
        choice.Extensions << QString::fromStdString(extension);
    return choice;
}

// The session matters only for a group that has no case of its own: then its allowed types decide
// whether videos are offered beside images.
FileTypeChoice ChoiceFor(PickFileTypeGroup group, const PhotoSession& session) {
    FileTypeChoice images = Choice("Images", FileTypeHelper::ImageFileExtensionsOrdered());
    FileTypeChoice videos = Choice("Videos", FileTypeHelper::VideoFileExtensionsOrdered());
    FileTypeChoice media{"Images and videos", images.Extensions + videos.Extensions};
    switch (group) {
    case PickFileTypeGroup::All: return {"All files", {"*"}};
    case PickFileTypeGroup::Media: return media;
    case PickFileTypeGroup::Image: return images;
    case PickFileTypeGroup::Video: return videos;
    default: return session.AllowedTypes().IsVideoEnabled ? media : images;
    }
}

// Without `types`, as for a folder, the picker gets an empty list of choices.
FilePickerOptions Options(const QString& commitButtonText, std::vector<FileTypeChoice> types = {}) {
    return {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
            .CommitButtonText = commitButtonText,
            .FileTypes = std::move(types),
            .SuggestedStartLocation = PickerStartLocation::ShownFileFolder};
}

} // namespace

// `session` must not be null, whatever the group, because it is dereferenced before the group is
// looked at.
Task<StorageFilePtr> PickSingleFile(QWidget* window, const PhotoSession* session, PickFileTypeGroup group) {
    const auto path = co_await Vistaloom::PickSingleFile(window, Options("Select file", {ChoiceFor(group, *session)}));
    co_return path ? StorageFile::FromPath(*path) : nullptr;
}

Task<std::vector<StorageFilePtr>> PickMultipleFiles(QWidget* window, const PhotoSession* session,
                                                    PickFileTypeGroup group) {
    const auto paths =
        co_await Vistaloom::PickMultipleFiles(window, Options("Select files", {ChoiceFor(group, *session)}));
    // A cancelled picker gives no paths, so the result is then an empty list.
    std::vector<StorageFilePtr> files;
    std::ranges::transform(paths, std::back_inserter(files), &StorageFile::FromPath);
    co_return files;
}

Task<StorageFolderPtr> PickSingleFolder(QWidget* window, QString title) {
    const auto path =
        co_await Vistaloom::PickSingleFolder(window, Options(title.isEmpty() ? QString("Select folder") : title));
    co_return path ? StorageFolder::FromPath(*path) : nullptr;
}

// Not a coroutine: `original` is read in full before this returns, so the caller need not keep it
// alive while the picker is open.
Task<std::optional<std::filesystem::path>> PickPlaceForDuplicate(QWidget* window,
                                                                 const std::filesystem::path& original) {
    const std::string stem = FileHelper::GetFileNameWithoutExtension(original);
    const std::string extension = FileHelper::GetFileExtension(original);
    const CustomFileExtensionName type = FileTypeHelper::GetCustomFileExtensionName(extension);
    FilePickerOptions options = Options("Save duplicate", {Choice(QString::fromStdString(type.Name), type.Extensions)});
    // "photo.jpg" suggests "photo - Copy.jpg". An empty stem becomes "file" and an empty extension
    // ".tiff", so the suggestion is never a bare suffix.
    options.SuggestedFileName = (stem.empty() ? "file" : stem) + " - Copy" + (extension.empty() ? ".tiff" : extension);
    return PickSaveFile(window, std::move(options));
}

} // namespace Vistaloom::FilePickers
