#include "Workspace/Files/CopyFile.h"

#include "Foundation/FileHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"

#include <QDateTime>

#include <sys/stat.h>

namespace Vistaloom {

namespace fs = std::filesystem;

void CopyFile(const fs::path& from, const fs::path& to, NameCollisionOption collision,
              const CancellationToken& cancellation) {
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
        fchmod(copy.Descriptor(), (status.st_mode & 0777) | S_IWUSR);
        const timespec times[] = {{.tv_nsec = UTIME_OMIT}, status.st_mtim};
        futimens(copy.Descriptor(), times);
    }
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
