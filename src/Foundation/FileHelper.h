// Helpers for paths and storage items. None throws, and only those that say so touch the disk. From any thread.
#pragma once

#include <QString>

#include <filesystem>
#include <initializer_list>

namespace Vistaloom {

class StorageItem;

namespace FileHelper {

using Path = std::filesystem::path;

/// Empty for the root and for a bare name.
Path GetDirectoryName(const Path& path);
/// Unlike in std::filesystem, ".jpg" is all extension, and "photo." has none.
Path GetFileNameWithoutExtension(const Path& path);
Path GetFileExtension(const Path& path);
/// Guesses from the presence of an extension.
bool IsPathFilePath(const Path& path);

/// Empty paths are skipped, and an absolute one replaces what came before.
Path CombinePaths(const Path& first, const Path& second);
Path CombineManyPaths(std::initializer_list<Path> paths);
/// Resolves ".", ".." and doubled separators by the text alone. A trailing separator and a "file://" prefix stay.
Path NormalizePath(const Path& path);
/// The way from a folder to `fullPath`, or `fullPath` itself unless both are absolute.
Path GetRelativePath(const Path& basePath, const Path& fullPath);
/// Whether `path` is `folder` or lies below it, comparing whole components.
bool IsPathInFolder(const Path& path, const Path& folder);
/// A path on a network file system, or a URI of another machine.
bool IsNetworkPath(const Path& path);

/// Refuses "", "." and "..", and what other systems and memory cards cannot hold: control characters and "<>|:*?\/.
bool IsValidFileName(const QString& name);
/// The result is a valid name unless `name` is empty.
QString ReplaceInvalidCharacters(const QString& name, QChar replacement = u'_');
/// `stem` and then `ending` as one file name, within the NAME_MAX bytes that a file system takes: a stem too long is
/// cut after its last whole character (a letter with its marks) that fits, keeping at least one. `reserved` bytes are
/// left after the stem for other names made from it, when that is more than the ending takes.
QString FitFileName(const QString& stem, const QString& ending, qsizetype reserved = 0);

/// What keeps a path from being written, from the first that applies.
enum class WriteBar {
    None,
    /// The file system is mounted read-only.
    ReadOnlyFileSystem,
    /// The mode grants no one the right to write.
    ReadOnlyMode,
    /// Others may write it, but not this user: its owner has not let them.
    PermissionDenied,
};
/// Why the item at `path` may not be written, or None where it may or does not exist. Touches the disk.
WriteBar WhyNotWritable(const Path& path);
/// Why the item may not be written. Touches the disk.
WriteBar WhyNotWritable(const StorageItem* item);
/// Why the folder that holds the item, or its file system, keeps it from being renamed, moved or deleted.
WriteBar WhyFolderNotWritable(const StorageItem* item);
/// Whether the item exists and may not be written. Touches the disk.
bool IsReadOnly(const StorageItem* item);
/// Whether the folder that holds the item, or its file system, keeps it from being renamed, moved or deleted.
bool IsInReadOnlyFolder(const StorageItem* item);
/// For people.
QString GetStorageItemPathOrName(const StorageItem* item);
/// By path. With `fullCompare`, which touches the disk, also two paths that lead to the same item are equal.
bool AreFilesEqual(const StorageItem* a, const StorageItem* b, bool fullCompare);

} // namespace FileHelper
} // namespace Vistaloom
