#include "Workspace/Files/CopyFile.h"

#include "Foundation/FileHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"

#include <QDateTime>

#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>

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

} // namespace

void CopyFile(const fs::path& from, const fs::path& to, NameCollisionOption collision,
              const CancellationToken& cancellation, CopiedFileMode mode) {
    const InputFile source(from);
    FileCommit copy(to, collision);
    std::vector<std::byte> block(1 << 20);
    std::uint64_t offset = 0;
    while (const std::size_t count = source.ReadAt(offset, block)) {
        cancellation.ThrowIfCancellationRequested();
        copy.Write(QByteArrayView(block.data(), static_cast<qsizetype>(count)));
        offset += count;
    }
    // A private photo stays private. Memory cards may refuse both calls, which is no reason to fail.
    if (struct stat status{}; fstat(source.Descriptor(), &status) == 0) {
        const mode_t writable = mode == CopiedFileMode::Writable ? S_IWUSR : 0;
        fchmod(copy.Descriptor(), (status.st_mode & 0777) | writable);
        const timespec times[] = {{.tv_nsec = UTIME_OMIT}, status.st_mtim};
        futimens(copy.Descriptor(), times);
    }
    CopyExtendedAttributes(source.Descriptor(), copy.Descriptor());
    copy.Commit();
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
