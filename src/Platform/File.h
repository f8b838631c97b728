// Reading and writing files. Everything here blocks, so it belongs on the pool, and throws FileError.
#pragma once

#include "Platform/DateTimeOffset.h"
#include "Platform/FileError.h"

#include <QByteArray>

#include <functional>
#include <limits>
#include <span>
#include <utility>

namespace Vistaloom {

struct FileStatus {
    bool IsRegularFile = false;
    bool IsFolder = false;
    std::uint64_t Size = 0;
    /// Both in UTC. Where the file system keeps no creation time, it is the modification time.
    DateTimeOffset DateModified;
    DateTimeOffset DateCreated;
    /// Together they identify the file, whatever it is called.
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;

    bool IsSameItem(const FileStatus& other) const { return Device == other.Device && Inode == other.Inode; }
    /// The same file, with the size and the modification time that it had `before`: not written since, as far as a
    /// look can tell.
    bool IsUnchangedSince(const FileStatus& before) const {
        return IsSameItem(before) && Size == before.Size && DateModified == before.DateModified;
    }
};

/// Follows symbolic links.
FileStatus GetFileStatus(const std::filesystem::path& path);
/// Gives nothing in place of throwing.
std::optional<FileStatus> TryGetFileStatus(const std::filesystem::path& path);
/// The same file by device and inode, whatever the two paths say: through links, other spellings and hard links.
/// False when either cannot be looked at.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

class FileDescriptor;
/// Whether `path`, or `name` within the open `folder`, still leads to the open `file`, by device and inode.
bool NamesFile(const std::filesystem::path& path, const FileDescriptor& file);
bool NamesFile(const FileDescriptor& folder, const std::filesystem::path& name, const FileDescriptor& file);

/// Owns a file descriptor.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    ~FileDescriptor();

    int Get() const { return descriptor; }
    int Release() { return std::exchange(descriptor, -1); }
    explicit operator bool() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};

/// A regular file, open for reading. Pipes, devices and folders are refused without waiting for them.
/// Several threads may read at once.
class InputFile {
public:
    explicit InputFile(std::filesystem::path path);
    /// A file that is open already, such as one that another process handed over; `name` is for errors.
    InputFile(FileDescriptor descriptor, std::filesystem::path name);

    int Descriptor() const { return descriptor.Get(); }
    /// As it was when the file was opened.
    const FileStatus& Status() const { return status; }

    /// Fills the buffer, unless the file ends first. Returns the number of bytes read.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const;
    /// Hands the file to `take` from its start, a megabyte at a time, however large it is.
    void ForEachPiece(const std::function<void(QByteArrayView)>& take) const;
    /// A file of more than maxSize bytes is a TooLarge error.
    QByteArray ReadAll(std::uint64_t maxSize = std::numeric_limits<std::int64_t>::max()) const;

private:
    std::filesystem::path path;
    FileDescriptor descriptor;
    FileStatus status;
};

inline QByteArray ReadFile(const std::filesystem::path& path,
                           std::uint64_t maxSize = std::numeric_limits<std::int64_t>::max()) {
    return InputFile(path).ReadAll(maxSize);
}

/// Writes every byte at the descriptor's position, or throws the reason why not.
void WriteAll(int descriptor, QByteArrayView bytes, const std::filesystem::path& path);

/// What to do when the name to be given to a file is taken.
enum class NameCollisionOption { FailIfExists, ReplaceExisting };

/// Renames within one file system, in one step.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, NameCollisionOption collision);
/// Makes the folder and any missing ones above it, readable by the user alone.
void CreatePrivateFolder(const std::filesystem::path& path);

} // namespace Vistaloom
