/*
 * Looks at, reads, writes and renames files through Linux's own calls, whose errno goes into the
 * FileError that is thrown. Looking goes through ReadStatus, which leaves its reason in errno, so
 * nothing that changes errno may come between a failed look and the throw. InputFile makes sure
 * that it holds a regular file and then reads by offset, with ReadAt beneath its larger reads.
 * Renaming without replacing falls back step by step to what the file system can do.
 */
#include "Platform/File.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

namespace fs = std::filesystem;

/// Leaves the reason for a failure in errno.
std::optional<FileStatus> ReadStatus(int folder, const char* name, int flags) {
    struct statx info{};
    if (statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;

    const auto toDate = [](statx_timestamp time) { return DateTimeOffset::FromUnixTime(time.tv_sec, time.tv_nsec); };
    // A birth time of zero seconds counts as none.
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
    return FileStatus{.IsRegularFile = S_ISREG(info.stx_mode),
                      .IsFolder = S_ISDIR(info.stx_mode),
                      .Size = info.stx_size,
                      .DateModified = toDate(info.stx_mtime),
                      .DateCreated = toDate(hasBirthTime ? info.stx_btime : info.stx_mtime),
                      .Device = makedev(info.stx_dev_major, info.stx_dev_minor),
                      .Inode = info.stx_ino};
}

FileStatus RequireRegular(const std::optional<FileStatus>& status, const fs::path& path) {
    if (!status)
        throw FileError(errno, path);
    if (!status->IsRegularFile)
        throw FileError(status->IsFolder ? EISDIR : FileError::NotRegularFileCode, path);
    return *status;
}

/// Returns an errno value, or 0.
int RenameWithoutReplacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // These two say that the flag or the call is not supported. Another error is the real answer,
    // such as EEXIST for a taken name.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;

    // Network and FUSE file systems lack the flag. A hard link refuses a taken name just as surely.
    if (link(from, to) == 0) {
        if (unlink(from) == 0)
            return 0;
        // Kept before the next call can overwrite errno. The new name is then taken back, so that
        // the file does not stay under both.
        const int error = errno;
        unlink(to);
        return error;
    }
    // Some have no hard links either, and then looking first is all that can be done.
    if (ReadStatus(AT_FDCWD, to, AT_SYMLINK_NOFOLLOW))
        return EEXIST;
    // The errno tested here is the one ReadStatus left: ENOENT shows the name to be free. Any
    // other is returned as it is, and so is the reason of a failed rename.
    return errno == ENOENT && std::rename(from, to) == 0 ? 0 : errno;
}

} // namespace

FileStatus GetFileStatus(const fs::path& path) {
    if (const auto status = TryGetFileStatus(path))
        return *status;
    throw FileError(errno, path);
}

std::optional<FileStatus> TryGetFileStatus(const fs::path& path) {
    return ReadStatus(AT_FDCWD, path.c_str(), 0);
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
    const auto first = TryGetFileStatus(a);
    const auto second = first ? TryGetFileStatus(b) : std::nullopt;
    return second && first->IsSameItem(*second);
}

bool NamesFile(const fs::path& path, const FileDescriptor& file) {
    const auto named = TryGetFileStatus(path);
    // An empty name with AT_EMPTY_PATH asks about the open descriptor itself.
    const auto opened = named ? ReadStatus(file.Get(), "", AT_EMPTY_PATH) : std::nullopt;
    return opened && named->IsSameItem(*opened);
}

bool NamesFile(const FileDescriptor& folder, const fs::path& name, const FileDescriptor& file) {
    const auto named = ReadStatus(folder.Get(), name.c_str(), 0);
    const auto opened = named ? ReadStatus(file.Get(), "", AT_EMPTY_PATH) : std::nullopt;
    return opened && named->IsSameItem(*opened);
}

FileDescriptor::~FileDescriptor() {
    if (descriptor >= 0)
        close(descriptor);
}

InputFile::InputFile(fs::path filePath) : path(std::move(filePath)) {
    // Looked at twice: before, because merely opening a device can act on it, and after, in case it was swapped.
    RequireRegular(TryGetFileStatus(path), path);
    // Without O_NONBLOCK, opening a pipe swapped in after the first look would wait for a writer.
    // The flag is cleared again once the file is known to be regular.
    descriptor = FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!descriptor)
        throw FileError(errno, path);
    status = RequireRegular(ReadStatus(descriptor.Get(), "", AT_EMPTY_PATH), path);
    fcntl(descriptor.Get(), F_SETFL, 0);
}

InputFile::InputFile(FileDescriptor open, fs::path name) : path(std::move(name)), descriptor(std::move(open)) {
    if (!descriptor)
        throw FileError(errno, path);
    status = RequireRegular(ReadStatus(descriptor.Get(), "", AT_EMPTY_PATH), path);
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const {
    std::size_t done = 0;
    // One pread may give less than asked, so it is repeated until the buffer is full or 0 marks
    // the end. It leaves the descriptor's position alone, which lets threads share the file.
    while (done < buffer.size()) {
        const ssize_t count =
            pread(descriptor.Get(), buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (count == 0)
            break;
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            throw FileError(errno, path);
    }
    return done;
}

void InputFile::ForEachPiece(const std::function<void(QByteArrayView)>& take) const {
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (std::uint64_t offset = 0;;) {
        const std::size_t count = ReadAt(offset, std::as_writable_bytes(std::span(piece.data(), piece.size())));
        if (count == 0)
            return;
        // The view is good only during the call, as the next piece overwrites the buffer. A file
        // of 2.5 MiB gives pieces of 1, 1 and 0.5 MiB, and an empty one gives none.
        take(QByteArrayView(piece.data(), static_cast<qsizetype>(count)));
        offset += count;
    }
}

QByteArray InputFile::ReadAll(std::uint64_t maxSize) const {
    // The size is only a first guess: the file may be growing, and those of /proc claim to be empty.
    constexpr std::size_t slack = 4096;
    QByteArray bytes;
    std::size_t size = 0;
    // Only a read that leaves room unfilled proves the end, hence the slack. A file of 10000 bytes
    // that claims 0 is read as 4096, 4096 and 1808 bytes, the last into room for 4096. A size
    // above maxSize, claimed at first or found while reading, ends the loop and throws.
    for (std::uint64_t expected = status.Size; expected <= maxSize; expected = size) {
        const std::size_t capacity = expected + slack;
        bytes.resize(static_cast<qsizetype>(capacity));
        const auto room = std::as_writable_bytes(std::span(bytes.data(), capacity)).subspan(size);
        const std::size_t count = ReadAt(size, room);
        size += count;
        if (count < room.size() && size <= maxSize) {
            bytes.resize(static_cast<qsizetype>(size));
            return bytes;
        }
    }
    throw FileError(EFBIG, path);
}

void WriteAll(int descriptor, QByteArrayView bytes, const fs::path& path) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), static_cast<std::size_t>(bytes.size()));
        if (count >= 0)
            bytes = bytes.sliced(count);
        else if (errno != EINTR)
            throw FileError(errno, path);
    }
}

void RenameFile(const fs::path& from, const fs::path& to, NameCollisionOption collision) {
    // Renaming a path to itself does nothing, whereas the other branch would find the name taken
    // by the file itself.
    if (collision == NameCollisionOption::ReplaceExisting || from == to) {
        if (std::rename(from.c_str(), to.c_str()) != 0)
            throw FileError(errno, to);
    } else if (const int error = RenameWithoutReplacing(from.c_str(), to.c_str())) {
        throw FileError(error, to);
    }
}

void CreatePrivateFolder(const fs::path& path) {
    if (const auto status = TryGetFileStatus(path); status && status->IsFolder)
        return;
    // Climbs until a folder exists, stopping at the root or at the first part of a relative path.
    if (path.has_relative_path() && path.has_parent_path())
        CreatePrivateFolder(path.parent_path());
    if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        throw FileError(errno, path);
    // EEXIST may mean that another thread made the folder first or that something else has the
    // name; this look tells which.
    if (!GetFileStatus(path).IsFolder)
        throw FileError(ENOTDIR, path);
}

} // namespace Vistaloom
