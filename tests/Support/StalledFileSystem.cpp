/*
 * Plays the server of a FUSE mount: the kernel turns each file access under the mount into a
 * question on /dev/fuse, and one thread reads these in Serve. Depending on the flags isStopped and
 * isReleased, a question is kept waiting, failed with EIO, or carried out by AnswerAsAFolder on
 * the real folder Backing(). Questions carry node numbers, not names, so `nodes` and `names` map
 * between the two and must change together. The destructor detaches the mount before it stops the
 * thread and closes the device.
 */
#include "Support/StalledFileSystem.h"

#include "Platform/File.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Vistaloom::Testing {

/// One question of the kernel: its header and what follows it.
struct StalledFileSystem::Request {
    fuse_in_header In;
    const char* Body;
    std::size_t Size;
    int Device;

    // Copied out because the bytes need not be aligned for T. A record shorter than T, as an older
    // protocol sends it, leaves the remaining fields zero.
    template <typename T>
    T Fixed() const {
        T value{};
        std::memcpy(&value, Body, std::min(sizeof value, Size));
        return value;
    }
    /// The name that follows a record of `offset` bytes, and the one after it.
    std::string Name(std::size_t offset, int which = 0) const {
        // The kernel ends each name with a zero byte. For a rename from "a" to "b" the first is at
        // the offset, and `which` 1 steps over its two bytes to "b".
        const char* at = Body + offset;
        for (; which > 0; --which)
            at += std::strlen(at) + 1;
        return at;
    }
    // Takes errno's positive values and negates them, as the protocol wants. Header and body must
    // go out in a single write whose size matches `len`, and `unique` tells the kernel which
    // question is answered. The result of the write is ignored, since the asker may be gone by
    // then.
    void Reply(int error, const void* body = nullptr, std::size_t size = 0) const {
        fuse_out_header out{.len = static_cast<std::uint32_t>(sizeof out + size), .error = -error, .unique = In.unique};
        std::vector<char> message(sizeof out + size);
        std::memcpy(message.data(), &out, sizeof out);
        if (size)
            std::memcpy(message.data() + sizeof out, body, size);
        std::ignore = write(Device, message.data(), message.size());
    }
    // Sends a record as a success. A plain int never comes here, because the overload above wins
    // as the better match; an error held in another integer type would be sent as a body.
    template <typename T>
    void Reply(const T& body) const {
        Reply(0, &body, sizeof body);
    }
};

namespace {

// The inode number shown to programs is the real file's, while the kernel's questions name a file
// by the node number from NodeOf.
fuse_attr AttributesOf(const struct stat& status) {
    return {.ino = status.st_ino,
            .size = static_cast<std::uint64_t>(status.st_size),
            .blocks = static_cast<std::uint64_t>(status.st_blocks),
            .atime = static_cast<std::uint64_t>(status.st_atim.tv_sec),
            .mtime = static_cast<std::uint64_t>(status.st_mtim.tv_sec),
            .ctime = static_cast<std::uint64_t>(status.st_ctim.tv_sec),
            .atimensec = static_cast<std::uint32_t>(status.st_atim.tv_nsec),
            .mtimensec = static_cast<std::uint32_t>(status.st_mtim.tv_nsec),
            .ctimensec = static_cast<std::uint32_t>(status.st_ctim.tv_nsec),
            .mode = status.st_mode,
            .nlink = static_cast<std::uint32_t>(status.st_nlink),
            .uid = status.st_uid,
            .gid = status.st_gid,
            .rdev = static_cast<std::uint32_t>(status.st_rdev),
            .blksize = static_cast<std::uint32_t>(status.st_blksize)};
}

} // namespace

// The thread that constructs the object becomes the watched one. On failure `device` ends up
// negative and no thread is started, which is what the destructor goes by.
StalledFileSystem::StalledFileSystem(Begin begin, Watch watch)
    : watched(gettid()), isWatchedWhileAnswering(watch == Watch::Always), isStopped(begin == Begin::Stalled) {
    device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        unavailable = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return;
    }
    std::filesystem::create_directory(mountPoint);
    const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("stalled", Path().c_str(), "fuse.stalled", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        unavailable = std::string("A file system of our own cannot be mounted here: ") + std::strerror(errno);
        close(device);
        device = -1;
        return;
    }
    // Lets the root take the same path as a file: "." relative to the backing folder is the folder
    // itself. Set before the thread starts, as the maps are used there without a lock.
    names[FUSE_ROOT_ID] = ".";
    server = std::thread([this] { Serve(); });
}

StalledFileSystem::~StalledFileSystem() {
    if (device < 0)
        return;
    // Detaching works even while files are open on the mount. The thread sees isDone after at most
    // one poll, and the device is closed only after the join, so that the thread never uses a
    // closed descriptor.
    umount2(Path().c_str(), MNT_DETACH);
    isDone = true;
    server.join();
    close(device);
}

void StalledFileSystem::Release() {
    // Only sets the flag; the serving thread fails what is waiting at its next turn, within about
    // 20 milliseconds if no question comes.
    isReleased = true;
}

std::uint64_t StalledFileSystem::NodeOf(const std::string& name) {
    // A known name keeps its number and nextNode stays as it is; only a new name uses one up and
    // is entered in both maps.
    const auto [known, isNew] = nodes.try_emplace(name, nextNode);
    if (isNew)
        names[nextNode++] = name;
    return known->second;
}

// Carries out one question on the backing folder and answers it exactly once on each path. The
// share is flat: names are looked up in the root only. Runs on the serving thread, so a slow call
// here holds up every other question.
void StalledFileSystem::AnswerAsAFolder(const Request& request) {
    const fuse_in_header& in = request.In;
    const FileDescriptor opened(open(Backing().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int folder = opened.Get();
    const auto failed = [&] { request.Reply(errno); };
    // Looked up without adding an entry, as operator[] alone would do for a node whose file has
    // been unlinked or replaced.
    const auto name = names.contains(in.nodeid) ? names[in.nodeid] : std::string();
    // A file's entry, never kept by the kernel, so that what the test changes in Backing() shows at once.
    const auto entry = [&](const std::string& file, fuse_entry_out& out) {
        struct stat status{};
        if (fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        out = {.nodeid = NodeOf(file), .attr = AttributesOf(status)};
        return true;
    };
    const auto attributes = [&](const std::string& file) {
        struct stat status{};
        if (fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return failed();
        request.Reply(fuse_attr_out{.attr = AttributesOf(status)});
    };
    // Drops both directions, so that a later file of the same name gets a new number and is not
    // taken for the old one.
    const auto forget = [&](const std::string& file) {
        if (const auto node = nodes.find(file); node != nodes.end()) {
            names.erase(node->second);
            nodes.erase(node);
        }
    };
    switch (in.opcode) {
    case FUSE_LOOKUP: {
        fuse_entry_out out{};
        if (in.nodeid != FUSE_ROOT_ID || !entry(request.Name(0), out))
            return request.Reply(ENOENT);
        return request.Reply(out);
    }
    case FUSE_GETATTR: return attributes(name);
    case FUSE_SETATTR: {
        const auto set = request.Fixed<fuse_setattr_in>();
        const std::string path = (Backing() / name).string();
        if ((set.valid & FATTR_MODE) && fchmodat(folder, name.c_str(), set.mode & 07777, 0) != 0)
            return failed();
        if ((set.valid & FATTR_SIZE) && truncate(path.c_str(), static_cast<off_t>(set.size)) != 0)
            return failed();
        // An id of -1 leaves that owner unchanged, so a change of the group alone keeps the user.
        if (set.valid & (FATTR_UID | FATTR_GID))
            std::ignore = fchownat(folder, name.c_str(), set.valid & FATTR_UID ? set.uid : uid_t(-1),
                                   set.valid & FATTR_GID ? set.gid : gid_t(-1), AT_SYMLINK_NOFOLLOW);
        if (set.valid & (FATTR_ATIME | FATTR_MTIME)) {
            // The current time wins over a given one, and a time that was not asked for is left
            // out, so that setting one of the two keeps the other.
            const auto time = [&](unsigned given, unsigned now, std::uint64_t seconds, std::uint32_t nanoseconds) {
                if (set.valid & now)
                    return timespec{0, UTIME_NOW};
                if (set.valid & given)
                    return timespec{static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
                return timespec{0, UTIME_OMIT};
            };
            const timespec times[2]{time(FATTR_ATIME, FATTR_ATIME_NOW, set.atime, set.atimensec),
                                    time(FATTR_MTIME, FATTR_MTIME_NOW, set.mtime, set.mtimensec)};
            if (utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
                return failed();
        }
        return attributes(name);
    }
    case FUSE_OPEN: {
        // The real descriptor serves as the handle: the kernel sends it back with each read, write
        // and fsync, and FUSE_RELEASE closes it.
        const int file = openat(folder, name.c_str(), (request.Fixed<fuse_open_in>().flags & ~O_CREAT) | O_CLOEXEC);
        if (file < 0)
            return failed();
        return request.Reply(fuse_open_out{.fh = static_cast<std::uint64_t>(file)});
    }
    case FUSE_CREATE: {
        const auto create = request.Fixed<fuse_create_in>();
        const std::string file = request.Name(sizeof create);
        const int opened =
            openat(folder, file.c_str(), create.flags | O_CREAT | O_CLOEXEC, create.mode & ~create.umask);
        if (opened < 0)
            return failed();
        // The protocol wants both records directly after each other in one answer.
        struct {
            fuse_entry_out Entry;
            fuse_open_out Open;
        } out{};
        entry(file, out.Entry);
        out.Open.fh = static_cast<std::uint64_t>(opened);
        return request.Reply(out);
    }
    case FUSE_READ: {
        const auto read = request.Fixed<fuse_read_in>();
        std::vector<char> bytes(read.size);
        // Fewer bytes than asked for, or none, tell the kernel that the file ends there.
        const ssize_t count = pread(static_cast<int>(read.fh), bytes.data(), bytes.size(), read.offset);
        if (count < 0)
            return failed();
        return request.Reply(0, bytes.data(), static_cast<std::size_t>(count));
    }
    case FUSE_WRITE: {
        const auto written = request.Fixed<fuse_write_in>();
        const ssize_t count =
            pwrite(static_cast<int>(written.fh), request.Body + sizeof written, written.size, written.offset);
        if (count < 0)
            return failed();
        return request.Reply(fuse_write_out{.size = static_cast<std::uint32_t>(count)});
    }
    case FUSE_FSYNC:
        // Counted before the call, so an fsync that fails counts too.
        ++flushes;
        if (fsync(static_cast<int>(request.Fixed<fuse_fsync_in>().fh)) != 0)
            return failed();
        return request.Reply(0);
    case FUSE_RELEASE: close(static_cast<int>(request.Fixed<fuse_release_in>().fh)); return request.Reply(0);
    case FUSE_UNLINK: {
        const std::string file = request.Name(0);
        if (unlinkat(folder, file.c_str(), 0) != 0)
            return failed();
        forget(file);
        return request.Reply(0);
    }
    case FUSE_RENAME:
    case FUSE_RENAME2: {
        const bool isPlain = in.opcode == FUSE_RENAME;
        const std::size_t offset = isPlain ? sizeof(fuse_rename_in) : sizeof(fuse_rename2_in);
        const unsigned flags = isPlain ? 0 : request.Fixed<fuse_rename2_in>().flags;
        const std::string from = request.Name(offset), to = request.Name(offset, 1);
        if (renameat2(folder, from.c_str(), folder, to.c_str(), flags) != 0)
            return failed();
        // The replaced file's number goes first; then the moved file keeps its own under the new
        // name, since the kernel still uses that number for it.
        forget(to);
        if (const auto node = nodes.find(from); node != nodes.end()) {
            const std::uint64_t id = node->second;
            nodes.erase(node);
            nodes[to] = id;
            names[id] = to;
        }
        return request.Reply(0);
    }
    case FUSE_OPENDIR: return request.Reply(fuse_open_out{});
    case FUSE_READDIR: {
        const auto read = request.Fixed<fuse_read_in>();
        std::vector<char> listed;
        // closedir closes the descriptor it was given, so it gets a duplicate. Both share one
        // position, but the folder is opened anew for each question, so the listing starts at the
        // beginning.
        DIR* const listing = fdopendir(dup(folder));
        std::uint64_t index = 0;
        while (const dirent* found = listing ? readdir(listing) : nullptr) {
            // The offset is the number of entries already delivered: with 3, the first three are
            // skipped and the fourth carries 4 for the next question. An answer without entries
            // ends the listing.
            if (++index <= read.offset)
                continue;
            const std::size_t length = std::strlen(found->d_name);
            // Padded with zeros to a multiple of 8 bytes: a name of 5 after the 24 bytes of the
            // head makes 29, so 32.
            std::vector<char> record(FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length));
            const fuse_dirent head{
                .ino = found->d_ino, .off = index, .namelen = std::uint32_t(length), .type = found->d_type};
            std::memcpy(record.data(), &head, FUSE_NAME_OFFSET);
            std::memcpy(record.data() + FUSE_NAME_OFFSET, found->d_name, length);
            if (listed.size() + record.size() > read.size)
                break;
            listed.insert(listed.end(), record.begin(), record.end());
        }
        if (listing)
            closedir(listing);
        return request.Reply(0, listed.data(), listed.size());
    }
    case FUSE_STATFS: {
        struct statvfs space{};
        fstatvfs(folder, &space);
        return request.Reply(fuse_statfs_out{.st = {.blocks = space.f_blocks,
                                                    .bfree = space.f_bfree,
                                                    .bavail = space.f_bavail,
                                                    .files = space.f_files,
                                                    .ffree = space.f_ffree,
                                                    .bsize = static_cast<std::uint32_t>(space.f_bsize),
                                                    .namelen = static_cast<std::uint32_t>(space.f_namemax),
                                                    .frsize = static_cast<std::uint32_t>(space.f_frsize)}});
    }
    case FUSE_FLUSH:
    case FUSE_RELEASEDIR:
    case FUSE_FSYNCDIR:
    case FUSE_ACCESS: return request.Reply(0);
    default:
        // Links, devices, folders, extended attributes: a share without them.
        return request.Reply(ENOSYS);
    }
}

void StalledFileSystem::Serve() {
    // Holds the largest question, a write of the 65536 bytes granted below with its headers; the
    // kernel refuses a read into too small a buffer.
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + (1 << 20));
    struct Waiting {
        std::vector<char> Body;
        Request Question;
    };
    std::vector<Waiting> waiting;
    while (!isDone) {
        // Once released, every question waiting, and every later one, fails; once it answers again, they are answered
        // in the order in which they came.
        if (isReleased)
            for (const Waiting& question : std::exchange(waiting, {}))
                question.Question.Reply(EIO);
        else if (!isStopped)
            for (const Waiting& question : std::exchange(waiting, {}))
                AnswerAsAFolder(question.Question);
        pollfd ready{.fd = device, .events = POLLIN};
        // The timeout of 20 milliseconds makes the loop look at the flags again even if no
        // question arrives.
        if (poll(&ready, 1, 20) <= 0)
            continue;
        const ssize_t count = read(device, buffer.data(), buffer.size());
        // A failed read gives -1. The cast keeps the comparison signed; otherwise -1 would pass
        // for a huge size.
        if (count < static_cast<ssize_t>(sizeof(fuse_in_header)))
            continue;
        // A lookup of "a.txt" arrives as 46 bytes: 40 of header and 6 of name with its closing
        // zero, so Size is 6.
        Request request{.Body = buffer.data() + sizeof(fuse_in_header),
                        .Size = std::size_t(count) - sizeof(fuse_in_header),
                        .Device = device};
        std::memcpy(&request.In, buffer.data(), sizeof request.In);
        const fuse_in_header& in = request.In;
        // Answered before any flag is looked at: the kernel holds back other questions until this
        // handshake is done, so even a share that begins stalled must complete it.
        if (in.opcode == FUSE_INIT) {
            const auto asked = request.Fixed<fuse_init_in>();
            const fuse_init_out init{.major = FUSE_KERNEL_VERSION,
                                     .minor = std::min<std::uint32_t>(asked.minor, FUSE_KERNEL_MINOR_VERSION),
                                     .max_readahead = asked.max_readahead,
                                     .flags = FUSE_BIG_WRITES,
                                     .max_write = 1 << 16};
            // Both sides speak the lower minor version, and before 23 the kernel expects a shorter
            // record.
            request.Reply(0, &init, init.minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof init);
        } else if (in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET || in.opcode == FUSE_INTERRUPT) {
            // Nothing to answer.
        } else if (static_cast<pid_t>(in.pid) == watched && (isWatchedWhileAnswering || isStopped || isReleased)) {
            // The watched thread is never left waiting: it fails at once while the share is
            // stalled or released, and with Watch::Always also while it answers. The count shows
            // that it touched the share.
            ++fromWatched;
            request.Reply(EIO);
        } else if (isReleased) {
            request.Reply(EIO);
        } else if (!isStopped) {
            AnswerAsAFolder(request);
        } else {
            ++stalled;
            // The buffer is read over by the next question: one that waits keeps its own copy of its body.
            Waiting& kept = waiting.emplace_back(Waiting{{request.Body, request.Body + request.Size}, request});
            // Points into the vector's own storage, which stays in place when `waiting` grows and
            // moves its elements. A copied element would still point into the old one.
            kept.Question.Body = kept.Body.data();
        }
    }
    // Gone with its share: nothing may be left waiting for an answer that would never come.
    for (const Waiting& question : waiting)
        question.Question.Reply(EIO);
}

} // namespace Vistaloom::Testing
