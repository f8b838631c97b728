/*
 * Stands between the program and the C library's file calls to record those that one thread makes
 * within chosen folders. Each wrapper at the end asks IsWatchedThread, passes the call to Note if
 * so, and then calls the library's own function with the same arguments. Note compares the path
 * with the watched folders and stores the call with its stack in the one Watch of the process. The
 * constructor fills and starts that Watch, Take empties it, and the destructor reports what is
 * left as test failures.
 */
#include "Support/InterfaceThreadDisk/InterfaceThreadDisk.h"

#include <atomic>
#include <climits>
#include <cstdarg>
#include <mutex>

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// What the watch holds while it lives. Its calls come from any thread, so the thread that is watched is kept apart.
struct Watch {
    // Both are atomic because wrappers on any thread read them without taking the lock.
    std::atomic<bool> IsOn = false;
    std::atomic<pid_t> Thread = 0;
    // Guards Folders and Calls.
    std::mutex Lock;
    std::vector<std::string> Folders;
    std::vector<std::string> Calls;
};

// Made on first use and never freed, so that calls made while the program's static objects are
// being destroyed still find it.
Watch& TheWatch() {
    static auto& watch = *new Watch;
    return watch;
}

/// Set while the watched thread is inside the watch's own work or the test's, so that neither counts.
thread_local bool isAside = false;

// Runs on every wrapped call of every thread, so the cheap flag comes first and a process with no
// watch on goes no further.
bool IsWatchedThread() {
    const Watch& watch = TheWatch();
    return watch.IsOn.load(std::memory_order_relaxed) && !isAside && gettid() == watch.Thread.load();
}

/// The folder that a file descriptor names, or the current one.
std::string FolderOf(int descriptor) {
    // The extra byte keeps the text terminated, as readlink writes no terminator of its own.
    char target[PATH_MAX + 1]{};
    if (descriptor == AT_FDCWD)
        return getcwd(target, PATH_MAX) ? target : "";
    // The kernel keeps a link here for each open descriptor, which leads to the path it was opened
    // by. If it can't be read, the result is empty.
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), target, PATH_MAX);
    return length > 0 ? std::string(target, std::size_t(length)) : std::string();
}

// Records the call if its path is a watched folder or lies below one. A null `path` stands for a
// call that has no path and counts whatever the folders are.
void Note(const char* call, int folder, const char* path) {
    // The work below may itself reach wrapped functions; without this they would come back here
    // and recurse. Callers get here only when the flag is clear, so clearing it at the end
    // restores it.
    isAside = true;
    Watch& watch = TheWatch();
    const fs::path named = path ? fs::path(path) : fs::path();
    // Normalizing works on the text alone, so it needs no look at the disk: "b/../c" in "/tmp/a"
    // becomes "/tmp/a/c". Symbolic links are not followed.
    const std::string full =
        (named.is_absolute() ? named : fs::path(FolderOf(folder)) / named).lexically_normal().string();
    bool isWatched = path == nullptr;
    {
        const std::scoped_lock hold(watch.Lock);
        // The slash keeps out siblings whose names merely begin alike: "/tmp/a" covers "/tmp/a/x"
        // but not "/tmp/ab".
        for (const std::string& watched : watch.Folders)
            isWatched = isWatched || full == watched || full.starts_with(watched + '/');
    }
    if (isWatched) {
        // With no path the brackets stay empty, as in "getpwnam_r() on the interface thread,
        // from:".
        std::string where = std::string(call) + "(" + (path ? full : "") + ") on the interface thread, from:";
        void* frames[48];
        const int count = backtrace(frames, 48);
        // If the names can't be had, the call is still recorded, without its stack.
        if (char** names = backtrace_symbols(frames, count)) {
            // The first two are the watch's own.
            for (int i = 2; i < count; ++i)
                where += std::string("\n    ") + names[i];
            // The names lie in the same block as the array, so one free releases them all.
            free(names);
        }
        // The lock was let go while the stack was gathered, and is taken again just to store the
        // text.
        const std::scoped_lock hold(watch.Lock);
        watch.Calls.push_back(std::move(where));
    }
    isAside = false;
}

/// Notes a call on an open file, by the path that it was opened by; one that names nothing is no look-up of a name.
void NoteOpenFile(const char* call, int file) {
    isAside = true;
    // A negative descriptor is stopped here, since FolderOf would take AT_FDCWD, itself negative,
    // for the current folder.
    const std::string path = file >= 0 ? FolderOf(file) : std::string();
    isAside = false;
    // Pipes and sockets have links such as "socket:[123]", which are no paths and are passed over.
    if (path.starts_with('/'))
        Note(call, AT_FDCWD, path.c_str());
}

// Finds the next definition of `name` after this one in the search order, which is how a wrapper
// reaches the library's function instead of itself. `Function` must match its signature exactly,
// as nothing checks the cast.
template <typename Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

/// Notes the call if the watched thread makes it; `folder` is AT_FDCWD for a path that is not relative to another.
#define VISTALOOM_WATCH(call, folder, path)                                                                            \
    if (IsWatchedThread())                                                                                             \
    Note(call, folder, path)

// The caller passes a mode only when a file may be made, and reading an argument that was not
// passed is undefined. O_TMPFILE includes the bit of O_DIRECTORY, so all of its bits are compared:
// opening a plain directory must not read a mode.
mode_t ModeOf(int flags, va_list& arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace

// The process has one Watch, so a new one replaces the folders and drops any calls recorded
// before.
InterfaceThreadDisk::InterfaceThreadDisk(std::vector<fs::path> folders) {
    Watch& watch = TheWatch();
    {
        const std::scoped_lock hold(watch.Lock);
        watch.Folders.clear();
        // Normalized in the same way as the paths in Note, as the two are compared as text.
        for (const fs::path& folder : folders)
            watch.Folders.push_back(folder.lexically_normal().string());
        watch.Calls.clear();
    }
    watch.Thread = gettid();
    // Comes last, so that no call is noted before the folders and the thread are set.
    watch.IsOn = true;
}

// Only calls that Take has not already handed out become failures, so a test that expects calls
// takes them first.
InterfaceThreadDisk::~InterfaceThreadDisk() {
    for (const std::string& call : Take())
        ADD_FAILURE() << call;
    TheWatch().IsOn = false;
}

std::vector<std::string> InterfaceThreadDisk::Take() {
    Watch& watch = TheWatch();
    const std::scoped_lock hold(watch.Lock);
    // Moves the list out and leaves an empty one under the same lock, so no call is lost or
    // returned twice.
    return std::exchange(watch.Calls, {});
}

// The flag belongs to the current thread, so this must be made and destroyed on the thread whose
// work is to be left out.
InterfaceThreadDisk::Aside::Aside() {
    isAside = true;
}

InterfaceThreadDisk::Aside::~Aside() {
    isAside = false;
}

} // namespace Vistaloom::Testing

// The C library's calls, seen first here: the executable's own definitions come before the library's for every
// caller. Each goes on to the library's.
using Vistaloom::Testing::IsWatchedThread;
using Vistaloom::Testing::ModeOf;
using Vistaloom::Testing::Note;
using Vistaloom::Testing::NoteOpenFile;
using Vistaloom::Testing::Real;

extern "C" {

#define VISTALOOM_EXPORT __attribute__((visibility("default")))

// The pattern for the wrappers that follow: note first, then forward, so a call counts even if it
// fails, and errno is left as the library's function set it.
VISTALOOM_EXPORT int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    VISTALOOM_WATCH("open", AT_FDCWD, path);
    // Looked up on the first call and kept, so later calls skip the search.
    static auto* real = Real<int(const char*, int, ...)>("open");
    // The mode is passed on in each case; it is 0 where none was given, and the library then has
    // no use for it.
    return real(path, flags, mode);
}

// A caller is bound to the name it was built with, so the variants for large files need wrappers
// of their own. They are noted under the plain name.
VISTALOOM_EXPORT int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    VISTALOOM_WATCH("open", AT_FDCWD, path);
    static auto* real = Real<int(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

VISTALOOM_EXPORT int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    VISTALOOM_WATCH("openat", folder, path);
    static auto* real = Real<int(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

VISTALOOM_EXPORT int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    VISTALOOM_WATCH("openat", folder, path);
    static auto* real = Real<int(int, const char*, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

VISTALOOM_EXPORT int stat(const char* path, struct stat* status) noexcept {
    VISTALOOM_WATCH("stat", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct stat*)>("stat");
    return real(path, status);
}

VISTALOOM_EXPORT int stat64(const char* path, struct stat64* status) noexcept {
    VISTALOOM_WATCH("stat", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct stat64*)>("stat64");
    return real(path, status);
}

VISTALOOM_EXPORT int lstat(const char* path, struct stat* status) noexcept {
    VISTALOOM_WATCH("lstat", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct stat*)>("lstat");
    return real(path, status);
}

VISTALOOM_EXPORT int lstat64(const char* path, struct stat64* status) noexcept {
    VISTALOOM_WATCH("lstat", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct stat64*)>("lstat64");
    return real(path, status);
}

VISTALOOM_EXPORT int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept {
    // An empty path with AT_EMPTY_PATH looks at an open file, which is no look-up of a name.
    if (*path)
        VISTALOOM_WATCH("fstatat", folder, path);
    static auto* real = Real<int(int, const char*, struct stat*, int)>("fstatat");
    return real(folder, path, status, flags);
}

VISTALOOM_EXPORT int fstatat64(int folder, const char* path, struct stat64* status, int flags) noexcept {
    // The check has to come before the watch: joined to its folder, an empty path would look like
    // a use of the folder itself.
    if (*path)
        VISTALOOM_WATCH("fstatat", folder, path);
    static auto* real = Real<int(int, const char*, struct stat64*, int)>("fstatat64");
    return real(folder, path, status, flags);
}

VISTALOOM_EXPORT int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* status) noexcept {
    if (*path)
        VISTALOOM_WATCH("statx", folder, path);
    static auto* real = Real<int(int, const char*, int, unsigned int, struct statx*)>("statx");
    return real(folder, path, flags, mask, status);
}

VISTALOOM_EXPORT int access(const char* path, int mode) noexcept {
    VISTALOOM_WATCH("access", AT_FDCWD, path);
    static auto* real = Real<int(const char*, int)>("access");
    return real(path, mode);
}

VISTALOOM_EXPORT int faccessat(int folder, const char* path, int mode, int flags) noexcept {
    VISTALOOM_WATCH("faccessat", folder, path);
    static auto* real = Real<int(int, const char*, int, int)>("faccessat");
    return real(folder, path, mode, flags);
}

VISTALOOM_EXPORT DIR* opendir(const char* path) {
    VISTALOOM_WATCH("opendir", AT_FDCWD, path);
    static auto* real = Real<DIR*(const char*)>("opendir");
    return real(path);
}

VISTALOOM_EXPORT int mkdir(const char* path, mode_t mode) noexcept {
    VISTALOOM_WATCH("mkdir", AT_FDCWD, path);
    static auto* real = Real<int(const char*, mode_t)>("mkdir");
    return real(path, mode);
}

VISTALOOM_EXPORT int mkdirat(int folder, const char* path, mode_t mode) noexcept {
    VISTALOOM_WATCH("mkdirat", folder, path);
    static auto* real = Real<int(int, const char*, mode_t)>("mkdirat");
    return real(folder, path, mode);
}

// The path that is compared is the source's, here and in the two variants below.
VISTALOOM_EXPORT int rename(const char* from, const char* to) noexcept {
    VISTALOOM_WATCH("rename", AT_FDCWD, from);
    static auto* real = Real<int(const char*, const char*)>("rename");
    return real(from, to);
}

VISTALOOM_EXPORT int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                               unsigned int flags) noexcept {
    VISTALOOM_WATCH("renameat2", fromFolder, from);
    static auto* real = Real<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

VISTALOOM_EXPORT int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    VISTALOOM_WATCH("renameat", fromFolder, from);
    static auto* real = Real<int(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

// Compared by the new name, since that is the entry that the call makes.
VISTALOOM_EXPORT int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    VISTALOOM_WATCH("linkat", toFolder, to);
    static auto* real = Real<int(int, const char*, int, const char*, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

VISTALOOM_EXPORT int unlink(const char* path) noexcept {
    VISTALOOM_WATCH("unlink", AT_FDCWD, path);
    static auto* real = Real<int(const char*)>("unlink");
    return real(path);
}

VISTALOOM_EXPORT int unlinkat(int folder, const char* path, int flags) noexcept {
    VISTALOOM_WATCH("unlinkat", folder, path);
    static auto* real = Real<int(int, const char*, int)>("unlinkat");
    return real(folder, path, flags);
}

VISTALOOM_EXPORT int remove(const char* path) noexcept {
    VISTALOOM_WATCH("remove", AT_FDCWD, path);
    static auto* real = Real<int(const char*)>("remove");
    return real(path);
}

VISTALOOM_EXPORT int rmdir(const char* path) noexcept {
    VISTALOOM_WATCH("rmdir", AT_FDCWD, path);
    static auto* real = Real<int(const char*)>("rmdir");
    return real(path);
}

VISTALOOM_EXPORT char* realpath(const char* path, char* resolved) noexcept {
    VISTALOOM_WATCH("realpath", AT_FDCWD, path);
    static auto* real = Real<char*(const char*, char*)>("realpath");
    return real(path, resolved);
}

VISTALOOM_EXPORT FILE* fopen(const char* path, const char* mode) {
    VISTALOOM_WATCH("fopen", AT_FDCWD, path);
    static auto* real = Real<FILE*(const char*, const char*)>("fopen");
    return real(path, mode);
}

VISTALOOM_EXPORT FILE* fopen64(const char* path, const char* mode) {
    VISTALOOM_WATCH("fopen", AT_FDCWD, path);
    static auto* real = Real<FILE*(const char*, const char*)>("fopen64");
    return real(path, mode);
}

VISTALOOM_EXPORT int statvfs(const char* path, struct statvfs* status) noexcept {
    VISTALOOM_WATCH("statvfs", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct statvfs*)>("statvfs");
    return real(path, status);
}

VISTALOOM_EXPORT int statvfs64(const char* path, struct statvfs64* status) noexcept {
    VISTALOOM_WATCH("statvfs", AT_FDCWD, path);
    static auto* real = Real<int(const char*, struct statvfs64*)>("statvfs64");
    return real(path, status);
}

// A flush waits for the disk that the file lies on, however it was opened.

VISTALOOM_EXPORT int fsync(int file) {
    // Finding the descriptor's path costs a look-up of its own, so it is done only for the watched
    // thread.
    if (IsWatchedThread())
        NoteOpenFile("fsync", file);
    static auto* real = Real<int(int)>("fsync");
    return real(file);
}

VISTALOOM_EXPORT int fdatasync(int file) {
    if (IsWatchedThread())
        NoteOpenFile("fdatasync", file);
    static auto* real = Real<int(int)>("fdatasync");
    return real(file);
}

VISTALOOM_EXPORT int syncfs(int file) noexcept {
    if (IsWatchedThread())
        NoteOpenFile("syncfs", file);
    static auto* real = Real<int(int)>("syncfs");
    return real(file);
}

/// The name service may ask a server on the network: any look-up counts, whatever the name.
VISTALOOM_EXPORT int getpwnam_r(const char* name, passwd* entry, char* buffer, size_t size, passwd** found) {
    // The null path makes Note count the call whatever folders are watched.
    VISTALOOM_WATCH("getpwnam_r", AT_FDCWD, nullptr);
    static auto* real = Real<int(const char*, passwd*, char*, size_t, passwd**)>("getpwnam_r");
    return real(name, entry, buffer, size, found);
}

} // extern "C"
