#include "Platform/FileCommit.h"

#include "Platform/Apart.h"
#include "Platform/Dispatcher.h"
#include "Platform/Guid.h"
#include "Platform/MountTable.h"
#include "Platform/Pool.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/limits.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

namespace fs = std::filesystem;

/// Where a chain of links ends, whether or not something is there.
fs::path FollowLinks(fs::path path) {
    constexpr int maxLinks = 40;
    for (int links = 0; links < maxLinks; ++links) {
        std::error_code notALink;
        const fs::path next = fs::read_symlink(path, notALink);
        if (notALink)
            return path;
        path = path.parent_path() / next;
    }
    throw FileError(ELOOP, path);
}

/// Whether there is a file to replace. Throws when there is something that must not be replaced.
bool CheckTarget(const fs::path& path, NameCollisionOption collision) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            throw FileError(errno, path);
        return false;
    }
    if (collision == NameCollisionOption::FailIfExists)
        throw FileError(EEXIST, path);
    if (!S_ISREG(info.st_mode))
        throw FileError(S_ISDIR(info.st_mode) ? EISDIR : FileError::NotRegularFileCode, path);
    // A rename asks only the folder for permission, and the superuser is never refused, so both are checked here.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw FileError(EACCES, path);
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        throw FileError(errno, path);
    return true;
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : ".";
}

/// Not in the kernel's list of this system's headers.
constexpr unsigned long zfsSuperMagic = 0x2fc12fc1;
constexpr unsigned long bcachefsSuperMagic = 0xca451a4e;

constexpr std::string_view siblingPrefix = ".vistaloom-";
constexpr std::string_view siblingSuffix = ".tmp";

/// Not made from the target's name, which may already be as long as a name can be. Absolute, as the list of pending
/// commits names it.
fs::path NewSiblingPath(const fs::path& target) {
    std::error_code error;
    fs::path folder = fs::absolute(FolderOf(target), error);
    if (error)
        folder = FolderOf(target);
    return folder /
           (std::string(siblingPrefix) + Guid::NewGuid().ToString().toStdString() + std::string(siblingSuffix));
}

/// Exactly the names that NewSiblingPath gives.
bool IsSiblingName(const std::string& name) {
    if (name.size() != siblingPrefix.size() + 36 + siblingSuffix.size() || !name.starts_with(siblingPrefix) ||
        !name.ends_with(siblingSuffix))
        return false;
    const QString guid = QString::fromLatin1(name.substr(siblingPrefix.size(), 36));
    const std::optional<Guid> parsed = Guid::Parse(guid);
    return parsed && parsed->ToString() == guid;
}

/// Removes a sibling left by a commit that can no longer finish. A commit holds a lock on its file from before
/// the file has a name until after its rename, and the lock goes with its process. Where the file system keeps no
/// locks, only a great age tells. So it is on a network file system, whose locks may be this machine's alone, or,
/// emulated as record locks, shared by all of one process's writes and dropped when any descriptor of the file
/// closes: there a file is not even opened before it has gone unchanged long enough.
void RemoveIfAbandoned(int folder, const std::string& name, bool locksTell) {
    struct statx info{};
    if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_CTIME, &info) != 0 ||
        !S_ISREG(info.stx_mode))
        return;
    using namespace std::chrono;
    const auto changed = system_clock::time_point(seconds(info.stx_ctime.tv_sec));
    const bool isOld = system_clock::now() - changed > hours(24);
    if (!locksTell && !isOld)
        return;
    const FileDescriptor file(openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file)
        return;
    // Removed while locked, so that a commit that has just made it learns of it when it takes the lock.
    if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && isOld))
        unlinkat(folder, name.c_str(), 0);
}

/// Read, not set, as umask() would: other threads make files meanwhile.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

bool IsRegularFileIn(int folder, const std::string& name) {
    struct stat info{};
    return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

/// The list behind ListPendingCommitsIn: records of "+path" for a hidden file about to be made and "-path" for one
/// renamed or removed, each ended by a NUL, which no path holds. Appended to, and cleared once nothing in it is
/// pending. Its lock keeps the records of several processes apart; the mutex, those of this one's threads.
class PendingList {
public:
    static PendingList& Instance() {
        // Never destroyed: a write on the pool may still be committing as the process ends.
        static auto& list = *new PendingList;
        return list;
    }

    void Open(const fs::path& path) {
        const std::scoped_lock lock(guard);
        // The commit's own journal, not a file of the user's: it is appended to in place, record by record, under its
        // lock. Made through the commit it would be rewritten whole at every write, and name the hidden file of its
        // own commit in itself.
        file = FileDescriptor(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
        isOpen = bool(file);
    }

    /// On the disk before any file that they name is made, all in one write and one flush: a batch of a thousand
    /// commits waits for the list's disk once, not once a file. A list that cannot be written does not stop the
    /// writes, whose folders are tidied at their next write anyway.
    void Add(std::vector<std::string> siblings) {
        if (siblings.empty())
            return;
        {
            const std::scoped_lock lock(namedGuard);
            named.insert(siblings.begin(), siblings.end());
        }
        WithinABound([this, siblings = std::move(siblings)] {
            const std::scoped_lock lock(guard);
            if (!file)
                return;
            ownPending.insert(siblings.begin(), siblings.end());
            const Locked locked(file);
            Append('+', siblings);
            fdatasync(file.Get());
        });
    }
    void Add(const fs::path& sibling) { Add(std::vector{sibling.native()}); }

    /// Not flushed: a record lost leaves a name of a file that is no longer there.
    void Remove(std::vector<std::string> siblings) {
        if (siblings.empty())
            return;
        {
            const std::scoped_lock lock(namedGuard);
            for (const std::string& sibling : siblings)
                if (const auto own = named.find(sibling); own != named.end())
                    named.erase(own);
        }
        WithinABound([this, siblings = std::move(siblings)] {
            const std::scoped_lock lock(guard);
            if (!file)
                return;
            for (const std::string& sibling : siblings)
                if (const auto own = ownPending.find(sibling); own != ownPending.end())
                    ownPending.erase(own);
            const Locked locked(file);
            Append('-', siblings);
            constexpr off_t clearedAbove = 64 << 10;
            if (struct stat info{}; fstat(file.Get(), &info) == 0 && info.st_size > clearedAbove && Pending().empty())
                std::ignore = ftruncate(file.Get(), 0);
        });
    }
    void Remove(const fs::path& sibling) { Remove(std::vector{sibling.native()}); }

    void RemoveLeftovers(const MountTable& mounts) {
        const std::scoped_lock lock(guard);
        if (!file)
            return;
        const Locked locked(file);
        RemoveLeftoversIn(file, mounts);
    }

    /// Those of another list that no running write holds, with the list itself once it names none.
    void RemoveLeftoversListedIn(const fs::path& path, const MountTable& mounts) {
        // Another journal of pending commits, read and emptied in place under its lock, as this one is written: the
        // commit would write it anew whole, past the lock that another process's writes to it hold.
        const FileDescriptor other(open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (!other || !IsRegularFileIn(AT_FDCWD, path.native()))
            return;
        const std::scoped_lock lock(guard);
        const Locked locked(other);
        if (RemoveLeftoversIn(other, mounts))
            unlink(path.c_str());
    }

    /// Adds the names of this process's hidden files that are not in place to the list at `path`.
    void ListOwnIn(const fs::path& path) {
        std::vector<std::string> names;
        {
            const std::scoped_lock lock(namedGuard);
            names.assign(named.begin(), named.end());
        }
        if (names.empty())
            return;
        // The list that an end at once leaves in the cache folder is a journal as this one is: appended in place, as
        // an ending process has no time for a commit, which would also name its own hidden file in the list.
        const FileDescriptor other(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!other)
            return;
        const Locked locked(other);
        Append(other, '+', names);
        fdatasync(other.Get());
    }

private:
    /// Runs a change of the list on a thread of its own, and waits for it a moment at most: the list lies in the data
    /// folder, which may stop answering, as on a share, and a write to another disk, such as an export or the record of
    /// what an end lost, must not wait for it. Once one has not finished in time, the next go on unlisted at once until
    /// it has.
    void WithinABound(std::function<void()> change) {
        if (!isOpen || late > 0)
            return;
        struct Done {
            std::mutex lock;
            std::condition_variable changed;
            bool isDone = false;
            bool isLate = false;
        };
        const auto done = std::make_shared<Done>();
        std::thread([this, done, change = std::move(change)] {
            change();
            const std::scoped_lock lock(done->lock);
            done->isDone = true;
            if (done->isLate)
                --late;
            done->changed.notify_all();
        }).detach();
        std::unique_lock lock(done->lock);
        if (!done->changed.wait_for(lock, heldAtMost, [&] { return done->isDone; })) {
            done->isLate = true;
            ++late;
        }
    }

    class Locked {
    public:
        explicit Locked(const FileDescriptor& file) : file(file.Get()) { flock(this->file, LOCK_EX); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        ~Locked() { flock(file, LOCK_UN); }

    private:
        int file;
    };

    void Append(char sign, const std::vector<std::string>& paths) const { Append(file, sign, paths); }

    /// A record for each of `paths`, in one write, to the list `to`.
    static void Append(const FileDescriptor& to, char sign, const std::vector<std::string>& paths) {
        std::string records;
        for (const std::string& path : paths) {
            records.push_back(sign);
            records += path;
            records.push_back('\0');
        }
        try {
            WriteAll(to.Get(), QByteArrayView(records.data(), static_cast<qsizetype>(records.size())), {});
        } catch (const FileError&) {
        }
    }

    /// The names added and not yet removed.
    std::vector<std::string> Pending() const { return PendingIn(file); }

    /// Removes the files that the list `list` names and no running write holds, and keeps it to the rest; whether it
    /// names none now. Under its lock.
    bool RemoveLeftoversIn(const FileDescriptor& list, const MountTable& mounts) {
        std::vector<std::string> kept;
        for (const std::string& pending : PendingIn(list)) {
            if (ownPending.contains(pending) || IsStillThere(pending, mounts))
                kept.push_back(pending);
        }
        if (ftruncate(list.Get(), 0) != 0)
            return false;
        Append(list, '+', kept);
        fdatasync(list.Get());
        return kept.empty();
    }

    static std::vector<std::string> PendingIn(const FileDescriptor& list) {
        std::map<std::string, int> counts;
        std::string records;
        std::array<char, 1 << 16> buffer{};
        for (off_t at = 0;;) {
            const ssize_t count = pread(list.Get(), buffer.data(), buffer.size(), at);
            if (count <= 0)
                break;
            records.append(buffer.data(), static_cast<std::size_t>(count));
            at += count;
        }
        for (std::size_t start = 0, end; (end = records.find('\0', start)) != std::string::npos; start = end + 1) {
            if (end - start < 2 || (records[start] != '+' && records[start] != '-'))
                continue;
            counts[records.substr(start + 1, end - start - 1)] += records[start] == '+' ? 1 : -1;
        }
        std::vector<std::string> pending;
        for (const auto& [path, count] : counts)
            if (count > 0)
                pending.push_back(path);
        return pending;
    }

    /// Removes the file named unless a write holds it, and says whether it is still there, held or too young to
    /// tell. Whatever else the list names is left alone and dropped from it.
    static bool IsStillThere(const fs::path& path, const MountTable& mounts) {
        const std::string name = path.filename().native();
        if (!path.is_absolute() || !IsSiblingName(name))
            return false;
        const FileDescriptor folder(open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder)
            return false;
        std::error_code error;
        fs::path real = fs::canonical(path.parent_path(), error);
        RemoveIfAbandoned(folder.Get(), name, !mounts.IsOnNetwork(error ? path.parent_path() : real));
        return IsRegularFileIn(folder.Get(), name);
    }

    /// How long a write waits for the list before it goes on without it.
    static constexpr std::chrono::milliseconds heldAtMost{250};
    /// The changes that were not waited for to the end, and have not finished.
    std::atomic<int> late = 0;
    std::atomic<bool> isOpen = false;
    std::mutex guard;
    FileDescriptor file;
    /// This process's own, whose files may not have been made yet.
    std::multiset<std::string> ownPending;
    /// The same, at once, whether the list took them or not: the list's disk may not answer.
    std::mutex namedGuard;
    std::multiset<std::string> named;
};

/// Of the file system that holds `file`.
bool SyncsAllFiles(int file) {
    struct statfs system{};
    return fstatfs(file, &system) == 0 && SyncfsFlushesEveryFile(static_cast<unsigned long>(system.f_type));
}

std::string LinkTo(const FileDescriptor& descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor.Get());
}

void CopyExtendedAttributes(const fs::path& from, int to) {
    std::vector<char> names(XATTR_LIST_MAX);
    std::vector<char> value(XATTR_SIZE_MAX);
    const ssize_t length = listxattr(from.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const char* name = names.data() + at;
        const ssize_t size = getxattr(from.c_str(), name, value.data(), value.size());
        // Some attributes are the system's to set. But tags and ratings are not given up for lack of room.
        if (size >= 0 && fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0 &&
            (errno == ENOSPC || errno == EDQUOT))
            throw FileError(errno, from);
    }
}

} // namespace

bool SyncfsFlushesEveryFile(unsigned long fileSystemType) {
    switch (fileSystemType) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case bcachefsSuperMagic:
    case zfsSuperMagic:
    // Nothing to flush.
    case TMPFS_MAGIC:
    case RAMFS_MAGIC: return true;
    // An overlay's syncfs flushes the file system below it, but does not report the write-back errors that it found
    // there, so a file that the disk failed would count as flushed.
    case OVERLAYFS_SUPER_MAGIC:
    default: return false;
    }
}

FileCommit::FileCommit(const fs::path& path, NameCollisionOption collision)
    : requested(path),
      target(collision == NameCollisionOption::ReplaceExisting ? FollowLinks(path) : path),
      collision(collision) {
    // What replaces a file stays private until it is given that file's permissions.
    Create(CheckTarget(target, collision) ? 0600 : 0666);
}

FileCommit::FileCommit(const fs::path& path, DeferCollision)
    : requested(path), target(path), collision(NameCollisionOption::FailIfExists) {
    // Made beside the file that it would replace, which is where a chain of links ends.
    try {
        target = FollowLinks(path);
    } catch (const FileError&) {
    }
    struct stat info{};
    isPrivateUntilPlaced = lstat(target.c_str(), &info) == 0;
    Create(isPrivateUntilPlaced ? 0600 : 0666);
}

void FileCommit::Create(mode_t mode) {
    RemoveLeftoversOnce(FolderOf(target));

    // Where it can, the new file starts without a name, so that not even a kill before the rename leaves litter.
    // Its lock, held until the rename, tells others that it is no dead commit's leftover.
    descriptor = FileDescriptor(open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (descriptor && access(LinkTo(descriptor).c_str(), F_OK) == 0) {
        flock(descriptor.Get(), LOCK_EX | LOCK_NB);
        return;
    }
    // A named file is unlocked for a moment, in which another's tidying may take it: the lock waits for that to end,
    // and then a new name is tried.
    for (int attempt = 0;; ++attempt) {
        sibling = NewSiblingPath(target);
        PendingList::Instance().Add(sibling);
        // This is the commit's own hidden sibling, the one file that every whole-file write of the program goes to.
        descriptor = FileDescriptor(open(sibling.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode));
        if (!descriptor) {
            const int error = errno;
            PendingList::Instance().Remove(std::exchange(sibling, {}));
            throw FileError(error, target);
        }
        flock(descriptor.Get(), LOCK_EX);
        if (NamesFile(sibling, descriptor) || attempt == 3)
            return;
        PendingList::Instance().Remove(sibling);
    }
}

void FileCommit::RemoveLeftoversOnce(const fs::path& folder) {
    // Once a folder a run: the first write there is the time to tidy it, and a folder of photos is long to read. Never
    // destroyed, as writes on the pool may come here as the process ends.
    static auto& guard = *new std::mutex;
    static auto& done = *new std::set<std::string>;
    {
        const std::scoped_lock lock(guard);
        std::error_code error;
        if (!done.insert(fs::absolute(folder, error).lexically_normal().native()).second)
            return;
    }
    RemoveCommitLeftovers(folder);
}

FileCommit::~FileCommit() {
    const auto close = [&] {
        descriptor = {};
        if (!sibling.empty())
            unlink(sibling.c_str());
    };
    // A close asks the share to flush the file, and may wait for it as long as a write does.
    if ((descriptor || !sibling.empty()) && MayStopAnswering(FolderOf(target)))
        RunApart(close);
    else
        close();
    if (!sibling.empty())
        PendingList::Instance().Remove(sibling);
}

void FileCommit::Write(QByteArrayView bytes) {
    try {
        WriteAll(descriptor.Get(), bytes, target);
    } catch (const FileError&) {
        descriptor = {}; // a file with a hole in it can no longer be committed
        throw;
    }
}

void FileCommit::Commit(NameCollisionOption asked) {
    collision = asked;
    target = asked == NameCollisionOption::ReplaceExisting ? FollowLinks(requested) : requested;
    Commit();
}

void FileCommit::Commit() {
    Prepare();
    Flush();
    Place();
    KeepNamesIn(FolderOf(target));
}

void FileCommit::Prepare() {
    if (!descriptor)
        throw FileError(EBADF, target);
    if (CheckTarget(target, collision))
        InheritAttributes();
    else if (std::exchange(isPrivateUntilPlaced, false))
        fchmod(descriptor.Get(), 0666 & ~ProcessUmask());
}

void FileCommit::Flush() {
    if (isFlushed)
        return;
    const auto flush = [&] { return fsync(descriptor.Get()) == 0 ? 0 : errno; };
    // The longest wait of a commit on a share, which may never end.
    // EINVAL comes from file systems that have nothing to flush.
    if (const int error = MayStopAnswering(FolderOf(target)) ? RunApart(flush) : flush(); error && error != EINVAL)
        throw FileError(error, target);
    isFlushed = true;
}

void FileCommit::StartFlush() const {
    sync_file_range(descriptor.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void FileCommit::Place() {
    if (sibling.empty()) {
        const fs::path listed = NewSiblingPath(target);
        PendingList::Instance().Add(listed);
        Name(listed);
    }
    PendingList::Instance().Remove(PlaceNamed());
}

void FileCommit::Name(const fs::path& listed) {
    // Listed before it has its name; should the link fail, the cleanup of a failed commit strikes it off.
    sibling = listed;
    if (linkat(AT_FDCWD, LinkTo(descriptor).c_str(), AT_FDCWD, sibling.c_str(), AT_SYMLINK_FOLLOW) != 0)
        throw FileError(errno, target);
}

fs::path FileCommit::PlaceNamed() {
    // The file is closed here, which a share waits to answer for as long as for a write.
    if (MayStopAnswering(FolderOf(target)))
        return RunApart([this] { return PlaceNamedHere(); });
    return PlaceNamedHere();
}

fs::path FileCommit::PlaceNamedHere() {
    // Network file systems report failed writes as late as this. A second descriptor holds the lock until the rename.
    FileDescriptor locked(fcntl(descriptor.Get(), F_DUPFD_CLOEXEC, 0));
    if (close(descriptor.Release()) != 0 && errno != EINTR)
        throw FileError(errno, target);
    try {
        RenameFile(sibling, target, collision);
    } catch (const FileError& error) {
        // Whole, on the disk and still ours: the name that was taken may yet be replaced.
        if (error.Kind() == FileErrorKind::AlreadyExists && locked)
            descriptor = std::move(locked);
        throw;
    }
    return std::exchange(sibling, {});
}

void FileCommit::KeepNamesIn(const fs::path& folder) {
    // Makes the new name last through a power cut. The commit has happened, whatever comes of this.
    if (const FileDescriptor opened{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        fsync(opened.Get());
}

std::vector<std::exception_ptr> FileCommit::CommitTogether(std::span<FileCommit* const> commits) {
    std::vector<std::exception_ptr> failures(commits.size());
    const auto each = [&](auto step) {
        for (std::size_t i = 0; i < commits.size(); ++i) {
            if (failures[i])
                continue;
            try {
                step(*commits[i]);
            } catch (const FileError&) {
                failures[i] = std::current_exception();
            }
        }
    };
    each([](FileCommit& commit) { commit.Prepare(); });
    // Every file's data is sent to the disk before any is waited for, so that one wait, or one journal commit, covers
    // them all.
    each([](FileCommit& commit) { commit.StartFlush(); });
    // Then one flush of each file system for all of its files, which also tells of a failed write to any file there
    // since the first of them was opened. Where it fails, or would not flush them all, each file's own flush says.
    std::map<dev_t, int> firstOnDevice;
    std::vector<dev_t> devices(commits.size());
    for (std::size_t i = 0; i < commits.size(); ++i) {
        struct stat info{};
        if (!failures[i] && fstat(commits[i]->descriptor.Get(), &info) == 0) {
            devices[i] = info.st_dev;
            firstOnDevice.try_emplace(info.st_dev, commits[i]->descriptor.Get());
        }
    }
    for (const auto& [device, descriptor] : firstOnDevice)
        if (SyncsAllFiles(descriptor) && syncfs(descriptor) == 0)
            for (std::size_t i = 0; i < commits.size(); ++i)
                if (!failures[i] && devices[i] == device)
                    commits[i]->isFlushed = true;
    each([](FileCommit& commit) { commit.Flush(); });
    // The files still without a name are listed under those that they are to have, in one record and one flush of the
    // list, before any of them is given its name, and struck off together once in place: a flush of the list for each
    // file would have the batch wait for the disk once a file again.
    std::vector<std::size_t> unnamed;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < commits.size(); ++i)
        if (!failures[i] && commits[i]->sibling.empty()) {
            unnamed.push_back(i);
            listed.push_back(NewSiblingPath(commits[i]->target).native());
        }
    PendingList::Instance().Add(listed);
    for (std::size_t at = 0; at < unnamed.size(); ++at)
        try {
            commits[unnamed[at]]->Name(listed[at]);
        } catch (const FileError&) {
            failures[unnamed[at]] = std::current_exception();
        }
    std::vector<std::string> placed;
    each([&](FileCommit& commit) { placed.push_back(commit.PlaceNamed().native()); });
    PendingList::Instance().Remove(std::move(placed));
    std::set<fs::path> folders;
    for (std::size_t i = 0; i < commits.size(); ++i)
        if (!failures[i])
            folders.insert(FolderOf(commits[i]->target));
    for (const fs::path& folder : folders)
        KeepNamesIn(folder);
    return failures;
}

void FileCommit::InheritAttributes() const {
    struct stat old{};
    if (stat(target.c_str(), &old) != 0)
        throw FileError(errno, target);

    // Only the superuser may give a file away, and memory cards have neither owners nor modes: we keep what we can.
    if (fchown(descriptor.Get(), old.st_uid, old.st_gid) != 0)
        std::ignore = fchown(descriptor.Get(), static_cast<uid_t>(-1), old.st_gid);
    CopyExtendedAttributes(target, descriptor.Get());
    fchmod(descriptor.Get(), old.st_mode & ACCESSPERMS);
}

void RemoveCommitLeftovers(const fs::path& folder, const MountTable& mounts) {
    const auto remove = [&] {
        const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!opened)
            return;
        std::error_code error;
        fs::path real = fs::canonical(folder, error);
        if (error)
            real = fs::absolute(folder, error);
        const bool locksTell = !mounts.IsOnNetwork(real);
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().native();
            if (IsSiblingName(name))
                RemoveIfAbandoned(opened.Get(), name, locksTell);
        }
    };
    // Each file looked at is closed, which a share waits to answer for as long as for a write.
    std::error_code unknown;
    if (mounts.MayStopAnswering(fs::absolute(folder, unknown)))
        RunApart(remove);
    else
        remove();
}

void RemoveCommitLeftovers(const fs::path& folder) {
    RemoveCommitLeftovers(folder, *MountTable::Current());
}

void ListPendingCommitsIn(const fs::path& list) {
    PendingList::Instance().Open(list);
}

void RemoveListedCommitLeftovers() {
    PendingList::Instance().RemoveLeftovers(*MountTable::Current());
}

void ListOwnPendingCommitsIn(const fs::path& list) {
    PendingList::Instance().ListOwnIn(list);
}

void RemoveCommitLeftoversListedIn(const fs::path& list) {
    PendingList::Instance().RemoveLeftoversListedIn(list, *MountTable::Current());
}

void CommitFile(const fs::path& path, QByteArrayView bytes, NameCollisionOption collision) {
    FileCommit commit(path, collision);
    commit.Write(bytes);
    commit.Commit();
}

std::shared_ptr<FileCommit> ShareOffInterfaceThread(std::unique_ptr<FileCommit> commit) {
    return std::shared_ptr<FileCommit>(commit.release(), [](FileCommit* released) {
        std::unique_ptr<FileCommit> owned(released);
        // The pool's thread destroys what its work captured. A commit done has nothing left to close or remove, and a
        // batch of a thousand would each be handed to the pool by itself.
        if (Dispatcher::IsInterfaceThread() && !owned->IsSettled())
            RunOnPool([owned = std::move(owned)] {});
    });
}

} // namespace Vistaloom
