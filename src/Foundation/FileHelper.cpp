/*
 * Takes paths apart, joins and compares them, makes file names fit to be written, and finds what
 * keeps an item from being written. The path functions work on the text alone, except that
 * IsNetworkPath asks the current mount table. The questions about writing all end in the
 * WhyNotWritable that takes a path: the item versions hand it the item's path or its folder's, and
 * the yes-or-no versions compare the answer with None. A null item gives None or an empty text.
 */
#include "Foundation/FileHelper.h"

#include "Platform/File.h"
#include "Platform/MountTable.h"
#include "Platform/PathText.h"
#include "Platform/StorageItem.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <sys/statvfs.h>
#include <unistd.h>

namespace Vistaloom::FileHelper {
namespace {

bool IsInvalidInName(QChar c) {
    return c.unicode() < u' ' || QStringView(uR"("<>|:*?\/)").contains(c);
}

bool NamesAFolderItself(const QString& name) {
    return name == u"." || name == u"..";
}

// A path that ends in a separator has an empty file name, so parent_path drops just the separator:
// "a/b/" becomes "a/b". The root stays "/".
Path WithoutTrailingSeparator(const Path& path) {
    return path.has_filename() ? path : path.parent_path();
}

} // namespace

Path GetDirectoryName(const Path& path) {
    return path.has_relative_path() ? path.parent_path() : Path();
}

Path GetFileNameWithoutExtension(const Path& path) {
    const std::string name = path.filename();
    return name.substr(0, name.size() - ExtensionOf(name).size());
}

Path GetFileExtension(const Path& path) {
    return ExtensionOf(path.native());
}

bool IsPathFilePath(const Path& path) {
    return !ExtensionOf(path.native()).empty();
}

// The check matters because joining with an empty path would add a separator: "a" / "" is "a/".
Path CombinePaths(const Path& first, const Path& second) {
    return second.empty() ? first : first / second;
}

Path CombineManyPaths(std::initializer_list<Path> paths) {
    Path combined;
    for (const Path& path : paths)
        combined = CombinePaths(combined, path);
    return combined;
}

Path NormalizePath(const Path& path) {
    // In a file URI, the path starts after the host.
    const std::string& text = path.native();
    const bool isUri = qstrnicmp(text.c_str(), "file://", 7) == 0;
    // With no slash after the host, start is the whole length, and the text comes back unchanged.
    const std::size_t start = isUri ? std::min(text.find('/', 7), text.size()) : 0;

    Path normal = Path(text.substr(start)).lexically_normal();
    // lexically_normal can leave a separator that the caller did not write: "a/b/.." becomes "a/",
    // and here "a".
    if (!text.ends_with('/'))
        normal = WithoutTrailingSeparator(normal);
    return text.substr(0, start) + (normal == "." ? "" : normal.native());
}

Path GetRelativePath(const Path& basePath, const Path& fullPath) {
    if (!basePath.is_absolute() || !fullPath.is_absolute())
        return fullPath;
    return fullPath.lexically_normal().lexically_relative(basePath.lexically_normal());
}

bool IsPathInFolder(const Path& path, const Path& folder) {
    const Path inner = path.lexically_normal();
    // A trailing separator would count as an empty last component, and "/a/b" would then not be
    // found in "/a/".
    const Path outer = WithoutTrailingSeparator(folder.lexically_normal());
    return !outer.empty() && std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

bool IsNetworkPath(const Path& path) {
    if (path.is_absolute())
        return MountTable::Current()->IsOnNetwork(path);
    if (const auto local = PathFromFileUri(QByteArray::fromStdString(path.native())))
        return IsNetworkPath(*local);
    static const QRegularExpression uri("^[A-Za-z][A-Za-z0-9+.-]*://");
    return ToDisplayText(path).contains(uri);
}

bool IsValidFileName(const QString& name) {
    return !name.isEmpty() && !NamesAFolderItself(name) && std::ranges::none_of(name, IsInvalidInName);
}

QString ReplaceInvalidCharacters(const QString& name, QChar replacement) {
    // Dots are valid characters, so the replacement below would leave these two names as they are.
    // ".." becomes "__".
    if (NamesAFolderItself(name))
        return {name.size(), replacement};
    QString valid = name;
    std::ranges::replace_if(valid, IsInvalidInName, replacement);
    return valid;
}

QString FitFileName(const QString& stem, const QString& ending, qsizetype reserved) {
    // Counted in UTF-8 bytes. With a NAME_MAX of 255, ".jpg" and 10 reserved bytes leave 245, so
    // 200 letters of two bytes each are cut to 122.
    const qsizetype room = NAME_MAX - std::max(ending.toUtf8().size(), reserved);
    if (stem.toUtf8().size() <= room)
        return stem + ending;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = characters.toNextBoundary();
    qsizetype bytes = QStringView(stem).first(end).toUtf8().size();
    // The first character is already taken, whether it fits or not. toNextBoundary gives -1 at the
    // end of the text, which ends the loop.
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        bytes += QStringView(stem).sliced(end, next - end).toUtf8().size();
        if (bytes > room)
            break;
        end = next;
    }
    return stem.first(end) + ending;
}

WriteBar WhyNotWritable(const Path& path) {
    using enum std::filesystem::perms;
    std::error_code error;
    const auto permissions = std::filesystem::status(path, error).permissions();
    if (error)
        return WriteBar::None;
    // The word struct is needed, because the function statvfs hides the type of the same name.
    struct statvfs fileSystem{};
    if (statvfs(path.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0)
        return WriteBar::ReadOnlyFileSystem;
    // The mode is looked at too, because the system lets the superuser write anything.
    if ((permissions & (owner_write | group_write | others_write)) == none)
        return WriteBar::ReadOnlyMode;
    if (access(path.c_str(), W_OK) == 0)
        return WriteBar::None;
    // errno still holds the reason from access, so no other call may come between them.
    return errno == EROFS ? WriteBar::ReadOnlyFileSystem : WriteBar::PermissionDenied;
}

WriteBar WhyNotWritable(const StorageItem* item) {
    return item ? WhyNotWritable(item->Path()) : WriteBar::None;
}

// Renaming, moving or deleting changes the folder's entries, so the folder's rights count and not
// the item's.
WriteBar WhyFolderNotWritable(const StorageItem* item) {
    return item ? WhyNotWritable(item->Path().parent_path()) : WriteBar::None;
}

bool IsReadOnly(const StorageItem* item) {
    return WhyNotWritable(item) != WriteBar::None;
}

bool IsInReadOnlyFolder(const StorageItem* item) {
    return WhyFolderNotWritable(item) != WriteBar::None;
}

QString GetStorageItemPathOrName(const StorageItem* item) {
    return item ? ToDisplayText(item->Path()) : QString();
}

bool AreFilesEqual(const StorageItem* a, const StorageItem* b, bool fullCompare) {
    if (a == b || !a || !b)
        return a == b;
    // Two items with empty paths are not taken as equal here.
    if (const std::string path = a->PathBytes(); !path.empty() && path == b->PathBytes())
        return true;
    return fullCompare && IsSameFile(a->Path(), b->Path());
}

} // namespace Vistaloom::FileHelper
