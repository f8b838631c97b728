#include "Workspace/Files/CopyFile.h"

#include "Foundation/FileHelper.h"
#include "Platform/Apart.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"

#include <QDateTime>

#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace {

/// The user's extended attributes, as cp -a and mv keep them. A file system that holds none takes none, which is no
/// reason to fail.
void CopyExtendedAttributes(int from, int to) {
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(from, names.data(), names.size());
    for (ssize_t at = 0; at < listed;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<std::size_t>(length));
        if (fgetxattr(from, name, value.data(), value.size()) == length)
            fsetxattr(to, name, value.data(), value.size(), 0);
    }
}

/// The bytes go from file to file within the system, where it can, without passing through this process.
void CopyBytes(const InputFile& source, FileCommit& copy, const fs::path& to, const CancellationToken& cancellation) {
    constexpr std::size_t step = 8 << 20;
    off_t offset = 0;
    for (;;) {
        cancellation.ThrowIfCancellationRequested();
        const ssize_t count = copy_file_range(source.Descriptor(), &offset, copy.Descriptor(), nullptr, step, 0);
        if (count == 0)
            return;
        if (count > 0)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            break;
        throw FileError(errno, to);
    }
    // Through this process, from where the system stopped: the copy's position is past what it wrote.
    std::vector<std::byte> block(1 << 20);
    for (std::uint64_t at = static_cast<std::uint64_t>(offset); const std::size_t count = source.ReadAt(at, block);) {
        cancellation.ThrowIfCancellationRequested();
        copy.Write(QByteArrayView(block.data(), static_cast<qsizetype>(count)));
        at += count;
    }
}

} // namespace

std::unique_ptr<FileCommit> CopyIntoCommit(const fs::path& from, const fs::path& to, NameCollisionOption collision,
                                           const CancellationToken& cancellation, CopiedFileMode mode) {
    const InputFile source(from);
    auto copy = std::make_unique<FileCommit>(to, collision);
    const auto fill = [&] {
        CopyBytes(source, *copy, to, cancellation);
        // A private photo stays private. Memory cards may refuse both calls, which is no reason to fail.
        if (struct stat status{}; fstat(source.Descriptor(), &status) == 0) {
            const mode_t writable = mode == CopiedFileMode::Writable ? S_IWUSR : 0;
            fchmod(copy->Descriptor(), (status.st_mode & 0777) | writable);
            const timespec times[] = {{.tv_nsec = UTIME_OMIT}, status.st_mtim};
            futimens(copy->Descriptor(), times);
        }
        CopyExtendedAttributes(source.Descriptor(), copy->Descriptor());
    };
    // Most of a copy's time on a share goes here, where a share that stops answering would hold the program.
    if (MayStopAnswering(to.parent_path()) || MayStopAnswering(from.parent_path()))
        RunApart(fill);
    else
        fill();
    return copy;
}

void CopyFile(const fs::path& from, const fs::path& to, NameCollisionOption collision,
              const CancellationToken& cancellation, CopiedFileMode mode) {
    CopyIntoCommit(from, to, collision, cancellation, mode)->Commit();
}

fs::path CreateUnderFreeName(const fs::path& wanted, const std::function<void(const fs::path&)>& create) {
    const std::string stem = FileHelper::GetFileNameWithoutExtension(wanted);
    const std::string extension = FileHelper::GetFileExtension(wanted);
    for (int number = 1;; ++number) {
        fs::path path = wanted;
        if (number > 1) {
            std::string name = stem;
            name.append(" (").append(std::to_string(number)).append(")").append(extension);
            path = wanted.parent_path() / name;
        }
        // Looking first only saves work: what protects a file is that `create` refuses to replace it.
        if (std::error_code ignored; fs::exists(fs::symlink_status(path, ignored)))
            continue;
        try {
            create(path);
            return path;
        } catch (const FileError& error) {
            if (error.Kind() != FileErrorKind::AlreadyExists)
                throw;
        }
    }
}

std::string TimeStampedName(std::string_view prefix, std::string_view extension) {
    const std::string now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HH-mm-ss-zzz").toStdString();
    return std::string(prefix).append(now).append(extension);
}

} // namespace Vistaloom
