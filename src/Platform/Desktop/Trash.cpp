#include "Platform/Desktop/Trash.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"

#include <QDateTime>

#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

struct TrashFolder {
    fs::path Path;
    /// The item's place as the record gives it: absolute at home, elsewhere relative to the top of the file system.
    fs::path RecordedPath;
};

dev_t DeviceOf(const fs::path& folder) {
    return GetFileStatus(folder).Device;
}

/// Others may write where these folders lie, so one that is a link or somebody else's is not used.
bool EnsureOwnFolder(const fs::path& path) {
    struct stat status{};
    mkdir(path.c_str(), 0700);
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid();
}

TrashFolder FindTrash(const fs::path& item) {
    const auto home = AppFolders::UserData() / "Trash";
    CreatePrivateFolder(home);
    const dev_t device = DeviceOf(item.parent_path());
    if (DeviceOf(home) == device)
        return {home, item};

    auto top = item.parent_path();
    while (top.has_relative_path() && DeviceOf(top.parent_path()) == device)
        top = top.parent_path();

    const auto user = std::to_string(getuid());
    struct stat shared{};
    const bool hasSharedTrash =
        lstat((top / ".Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX);
    if (hasSharedTrash && EnsureOwnFolder(top / ".Trash" / user))
        return {top / ".Trash" / user, item.lexically_relative(top)};
    if (EnsureOwnFolder(top / (".Trash-" + user)))
        return {top / (".Trash-" + user), item.lexically_relative(top)};
    throw FileError(EACCES, item);
}

/// The name in the trash, short enough to leave room for the record's extension.
std::string TrashName(const fs::path& item, int attempt) {
    const auto counter = attempt == 1 ? "" : '.' + std::to_string(attempt);
    return item.stem().native().substr(0, 200) + counter + item.extension().native().substr(0, 30);
}

/// Writing the record is what claims a name. False when the name is taken.
bool WriteRecord(const fs::path& path, const QByteArray& text) {
    try {
        CommitFile(path, text, NameCollisionOption::FailIfExists);
        return true;
    } catch (const FileError& failure) {
        if (failure.Kind() == FileErrorKind::AlreadyExists)
            return false;
        throw;
    }
}

} // namespace

void MoveToTrash(const fs::path& given) {
    std::error_code error;
    const auto item = fs::canonical(given.parent_path(), error) / given.filename();
    if (error)
        throw FileError(error.value(), given);

    const auto trash = FindTrash(item);
    CreatePrivateFolder(trash.Path / "info");
    CreatePrivateFolder(trash.Path / "files");
    const QByteArray text =
        "[Trash Info]\nPath=" + QByteArray::fromStdString(trash.RecordedPath.native()).toPercentEncoding("/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + '\n';

    for (int attempt = 1;; ++attempt) {
        const auto name = TrashName(item, attempt);
        const auto record = trash.Path / "info" / (name + ".trashinfo");
        if (!WriteRecord(record, text))
            continue;
        try {
            return RenameFile(item, trash.Path / "files" / name, NameCollisionOption::FailIfExists);
        } catch (const FileError& failure) {
            unlink(record.c_str());
            if (failure.Kind() != FileErrorKind::AlreadyExists)
                throw;
        }
    }
}

} // namespace Vistaloom
