// The one way in which a whole file is written. The bytes go to a hidden sibling, which takes the file's place in one
// step once it is safely on disk, so a kill or a full disk at any moment leaves either the old file or the new one.
// A replaced file keeps its mode, owner and extended attributes; a symbolic link stays a link; a read-only file is
// refused. Blocks, so it belongs on the pool, and throws FileError.
#pragma once

#include "Platform/File.h"

#include <QByteArrayView>

namespace Vistaloom {

class MountTable;

class FileCommit {
public:
    FileCommit(const std::filesystem::path& path, NameCollisionOption collision);
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;
    /// Without a successful Commit, nothing is left behind.
    ~FileCommit();

    void Write(QByteArrayView bytes);
    /// For encoders that write by themselves: readable, writable and seekable. It stays ours to close.
    int Descriptor() const { return descriptor.Get(); }
    void Commit();

private:
    void InheritAttributes() const;
    static void RemoveLeftoversOnce(const std::filesystem::path& folder);

    std::filesystem::path target;
    NameCollisionOption collision;
    /// Empty while the new file has no name, and again once it has the target's.
    std::filesystem::path sibling;
    FileDescriptor descriptor;
};

void CommitFile(const std::filesystem::path& path, QByteArrayView bytes, NameCollisionOption collision);

/// Removes from `folder` the hidden files that commits killed before their rename left behind: only names of the
/// commit's own pattern, and only those that no running write holds. On a network file system, whose locks cannot
/// be trusted to tell, only those unchanged for a day. A commit does this in each folder the first time it writes
/// there. Blocks; what cannot be removed is left.
void RemoveCommitLeftovers(const std::filesystem::path& folder);
/// The same, with the mounts given.
void RemoveCommitLeftovers(const std::filesystem::path& folder, const MountTable& mounts);

/// From now on each commit names its hidden file in the list at `list` before making it, and strikes it off once the
/// file is renamed or removed, so that a kill in between leaves a trace wherever the file lies. For the program's
/// own data folder, before its first write; the list is written directly, not through a commit. An empty path ends
/// the listing.
void ListPendingCommitsIn(const std::filesystem::path& list);
/// Removes the hidden files that the list names and no running write holds, as RemoveCommitLeftovers does in one
/// folder, and clears the list of them. Only names of the commit's own pattern, and only regular files: after a
/// crash the list is as good as outside input. Blocks.
void RemoveListedCommitLeftovers();

} // namespace Vistaloom
