#include "Platform/FileCommit.h"

#include "Platform/Guid.h"

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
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

/// Not made from the target's name, which may already be as long as a name can be.
fs::path NewSiblingPath(const fs::path& target) {
    return FolderOf(target) / (".vistaloom-" + Guid::NewGuid().ToString().toStdString() + ".tmp");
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

FileCommit::FileCommit(const fs::path& path, NameCollisionOption collision)
    : target(collision == NameCollisionOption::ReplaceExisting ? FollowLinks(path) : path), collision(collision) {
    // What replaces a file stays private until it is given that file's permissions.
    const mode_t mode = CheckTarget(target, collision) ? 0600 : 0666;

    // Where it can, the new file starts without a name, so that not even a kill leaves litter.
    descriptor = FileDescriptor(open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (descriptor && access(LinkTo(descriptor).c_str(), F_OK) == 0)
        return;

    sibling = NewSiblingPath(target);
    const int named = open(sibling.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
    if (named < 0)
        throw FileError(errno, target);
    descriptor = FileDescriptor(named);
}

FileCommit::~FileCommit() {
    descriptor = {};
    if (!sibling.empty())
        unlink(sibling.c_str());
}

void FileCommit::Write(QByteArrayView bytes) {
    try {
        WriteAll(descriptor.Get(), bytes, target);
    } catch (const FileError&) {
        descriptor = {}; // a file with a hole in it can no longer be committed
        throw;
    }
}

void FileCommit::Commit() {
    if (CheckTarget(target, collision))
        InheritAttributes();
    // EINVAL comes from file systems that have nothing to flush.
    if (fsync(descriptor.Get()) != 0 && errno != EINVAL)
        throw FileError(errno, target);

    if (sibling.empty()) {
        const fs::path name = NewSiblingPath(target);
        if (linkat(AT_FDCWD, LinkTo(descriptor).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            throw FileError(errno, target);
        sibling = name;
    }
    // Network file systems report failed writes as late as this.
    if (close(descriptor.Release()) != 0 && errno != EINTR)
        throw FileError(errno, target);

    RenameFile(sibling, target, collision);
    sibling.clear();

    // Makes the new name last through a power cut. The commit has happened, whatever comes of this.
    if (const FileDescriptor folder{open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        fsync(folder.Get());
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

void CommitFile(const fs::path& path, QByteArrayView bytes, NameCollisionOption collision) {
    FileCommit commit(path, collision);
    commit.Write(bytes);
    commit.Commit();
}

} // namespace Vistaloom
