/*
 * Keeps an item's path as bytes under a mutex, and works out names, extensions and parents from a
 * copy of it on demand. The constructor and SetPath() both drop trailing separators, which lets
 * NameIn() take whatever follows the last slash. Rename() changes the disk first and the stored
 * path after it.
 */
#include "Platform/StorageItem.h"

#include "Platform/PathText.h"

namespace Vistaloom {
namespace {

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
std::string_view NameIn(std::string_view path) {
    return path == "/" ? path : path.substr(path.rfind('/') + 1);
}

QString ToText(std::string_view bytes) {
    return QString::fromUtf8(QByteArrayView(bytes));
}

} // namespace

StorageItem::StorageItem(std::string path) : path(WithoutTrailingSeparators(std::move(path))) {}

std::string StorageItem::PathBytes() const {
    const std::scoped_lock lock(mutex);
    return path;
}

QString StorageItem::Name() const {
    return ToText(NameIn(PathBytes()));
}

std::shared_ptr<StorageFolder> StorageItem::Parent() const {
    const auto own = Path();
    // `/` has no relative path and so no parent, while `/a` gives `/`.
    return own.has_relative_path() && own.has_parent_path() ? StorageFolder::FromPath(own.parent_path()) : nullptr;
}

void StorageItem::SetPath(const std::filesystem::path& newPath) {
    const std::scoped_lock lock(mutex);
    path = WithoutTrailingSeparators(newPath);
}

void StorageItem::Rename(const std::filesystem::path& newName, NameCollisionOption collision) {
    const std::string& name = newName.native();
    // The explicit length of 2 puts the NUL into the searched set, which a plain literal would end
    // at.
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != name.npos)
        throw FileError(EINVAL, newName);

    const auto oldPath = Path();
    const auto newPath = oldPath.parent_path() / newName;
    // The mutex is not held during the disk work, and if this throws, the stored path stays as it
    // was.
    RenameFile(oldPath, newPath, collision);
    SetPath(newPath);
}

std::shared_ptr<StorageFile> StorageFile::FromPath(const std::filesystem::path& path) {
    return std::make_shared<StorageFile>(path.native());
}

QString StorageFile::DisplayName() const {
    // `name` is a view into this copy, so the copy must outlive it. `a.tar.gz` gives `a.tar`.
    const std::string bytes = PathBytes();
    const std::string_view name = NameIn(bytes);
    return ToText(name.substr(0, name.size() - ExtensionOf(name).size()));
}

QString StorageFile::FileType() const {
    return ToText(ExtensionOf(PathBytes()));
}

std::shared_ptr<StorageFolder> StorageFolder::FromPath(const std::filesystem::path& path) {
    return std::make_shared<StorageFolder>(path.native());
}

StorageItemPtr TryGetStorageItem(const std::filesystem::path& path) {
    const auto status = TryGetFileStatus(path);
    if (status && status->IsFolder)
        return StorageFolder::FromPath(path);
    // Anything else at the path, such as a socket, gives null.
    return status && status->IsRegularFile ? StorageFile::FromPath(path) : nullptr;
}

} // namespace Vistaloom
