// The one way in which a whole file is written. The bytes go to a hidden sibling, which takes the file's place in one
// step once it is safely on disk, so a kill or a full disk at any moment leaves either the old file or the new one.
// A replaced file keeps its mode, owner and extended attributes; a symbolic link stays a link; a read-only file is
// refused. Blocks, so it belongs on the pool, and throws FileError.
#pragma once

#include "Platform/File.h"

#include <QByteArrayView>

#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace Vistaloom {

class MountTable;

class FileCommit {
public:
    FileCommit(const std::filesystem::path& path, NameCollisionOption collision);
    /// For a file made before it is known whether it may replace what is at `path`: nothing there is refused until
    /// Commit(collision) says how to treat it.
    struct DeferCollision {};
    FileCommit(const std::filesystem::path& path, DeferCollision);
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;
    /// Without a successful Commit, nothing is left behind.
    ~FileCommit();

    void Write(QByteArrayView bytes);
    /// For encoders that write by themselves: readable, writable and seekable. It stays ours to close.
    int Descriptor() const { return descriptor.Get(); }
    /// Flushes, renames and makes the name last. A refusal because the name is taken, by FailIfExists, leaves the file
    /// whole, to be committed again under ReplaceExisting.
    void Commit();
    void Commit(NameCollisionOption collision);
    /// Starts sending what has been written to the disk, without waiting for it: a Commit later waits less.
    void StartFlush() const;
    /// Its end has nothing left to close or remove: it is in place.
    bool IsSettled() const { return !descriptor && sibling.empty(); }

    /// Commits each of `commits` as its Commit would, with the data of all of them flushed together and each folder
    /// made to keep its new names once, which for many small files is far quicker and as safe: a file is in place and
    /// on the disk when its slot in the result is empty, and otherwise left whole under its old name, if it had one,
    /// with the reason in the slot. None is in place before all are on the disk.
    static std::vector<std::exception_ptr> CommitTogether(std::span<FileCommit* const> commits);

private:
    void Create(mode_t mode);
    /// Refuses what must not be replaced, and gives the file the attributes of the one that it replaces.
    void Prepare();
    void Flush();
    /// Names the file, listed as pending first, and renames it into place.
    void Place();
    /// Gives the file without a name `listed`, which the list of pending commits already names.
    void Name(const std::filesystem::path& listed);
    /// Renames the named file into place, and gives back the name that it had, for the list to strike off.
    std::filesystem::path PlaceNamed();
    std::filesystem::path PlaceNamedHere();
    static void KeepNamesIn(const std::filesystem::path& folder);
    void InheritAttributes() const;
    static void RemoveLeftoversOnce(const std::filesystem::path& folder);

    /// As asked for, and where the bytes go: the end of its links when it may be replaced.
    std::filesystem::path requested;
    std::filesystem::path target;
    NameCollisionOption collision;
    bool isFlushed = false;
    /// Made before it was known whether it replaces a file, whose permissions it would then take.
    bool isPrivateUntilPlaced = false;
    /// Empty while the new file has no name, and again once it has the target's.
    std::filesystem::path sibling;
    FileDescriptor descriptor;
};

void CommitFile(const std::filesystem::path& path, QByteArrayView bytes, NameCollisionOption collision);

/// Whether one syncfs of a file system of `fileSystemType` (statfs's f_type) puts the data of all of its files on the
/// disk, and tells of a failed write to any of them, as an fsync of each would: on the local file systems that flush in
/// it. FUSE, CIFS and SMB send nothing to their server then, FAT and exFAT do not empty the disk's cache, and an
/// overlay does not report what its upper layer failed; an unknown one counts as those do.
bool SyncfsFlushesEveryFile(unsigned long fileSystemType);

/// `commit`, shared so that wherever its last reference goes, it is destroyed off the interface thread: closing and
/// removing a hidden file on a share that has stopped answering holds up the pool, never the window.
std::shared_ptr<FileCommit> ShareOffInterfaceThread(std::unique_ptr<FileCommit> commit);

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
/// For an end that cannot wait for the list of ListPendingCommitsIn, whose disk may not answer: adds the hidden files
/// of this process's commits that are not in place, whether that list took them or not, to the list at `list`, another
/// of the same kind on another disk. Blocks.
void ListOwnPendingCommitsIn(const std::filesystem::path& list);
/// RemoveListedCommitLeftovers for the list at `list`, which goes once it names nothing. Blocks.
void RemoveCommitLeftoversListedIn(const std::filesystem::path& list);

} // namespace Vistaloom
