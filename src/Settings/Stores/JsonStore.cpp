#include "Settings/Stores/JsonStore.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Settings/Stores/AppDataLoaderHelper.h"

#include <QDateTime>

#include <cstring>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view CopyKind = JsonStore::CopyKind;
constexpr std::string_view MovedKind = JsonStore::MovedKind;
/// "2026-12-30-15-49-16": names of one file sort by it.
constexpr auto StampFormat = "yyyy-MM-dd-HH-mm-ss";
constexpr std::size_t StampLength = 19;

/// A backup of `file`: "<name>.<date><kind>", and "<name>.<date>-<n><kind>" for the nth of the same second.
struct Backup {
    fs::path Path;
    std::string Stamp;
    int Number = 1;
    std::uintmax_t Size = 0;
};

fs::path BackupName(const fs::path& file, const QString& stamp, int number, std::string_view kind) {
    std::string name = file.filename().string() + "." + stamp.toStdString();
    if (number > 1)
        name += "-" + std::to_string(number);
    return file.parent_path() / (name + std::string(kind));
}

/// The copies of `file` that a store made, oldest first. Those moved aside are the user's own, and never listed.
std::vector<Backup> CopiesOf(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::vector<Backup> copies;
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(CopyKind) || !entry->is_regular_file(error) ||
            entry->is_symlink(error))
            continue;
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - CopyKind.size());
        Backup copy{entry->path(), middle.substr(0, StampLength)};
        if (middle.size() < StampLength ||
            !QDateTime::fromString(QString::fromStdString(copy.Stamp), StampFormat).isValid())
            continue;
        if (middle.size() > StampLength) {
            const QString number = QString::fromStdString(middle.substr(StampLength));
            bool isNumber = false;
            copy.Number = number.startsWith('-') ? number.mid(1).toInt(&isNumber) : 0;
            if (!isNumber || copy.Number < 2)
                continue;
        }
        copy.Size = entry->file_size(error);
        copies.push_back(std::move(copy));
    }
    std::ranges::sort(copies, {}, [](const Backup& copy) { return std::tie(copy.Stamp, copy.Number); });
    return copies;
}

/// False also when either cannot be read.
bool HaveSameBytes(const fs::path& a, const fs::path& b) try {
    const InputFile first(a);
    const InputFile second(b);
    QByteArray one(1 << 20, Qt::Uninitialized);
    QByteArray other(1 << 20, Qt::Uninitialized);
    for (std::uint64_t offset = 0;;) {
        const std::size_t count = first.ReadAt(offset, std::as_writable_bytes(std::span(one.data(), one.size())));
        if (second.ReadAt(offset, std::as_writable_bytes(std::span(other.data(), other.size()))) != count ||
            std::memcmp(one.data(), other.data(), count) != 0)
            return false;
        if (count == 0)
            return true;
        offset += count;
    }
} catch (const FileError&) {
    return false;
}

/// Later than every backup of `file` of the same second, so that names keep the order in which they were made even
/// once earlier ones have been given up.
fs::path FreeBackupName(const fs::path& file, std::string_view kind) {
    const QString stamp = QDateTime::currentDateTime().toString(StampFormat);
    const std::string prefix = file.filename().string() + "." + stamp.toStdString();
    int last = 0;
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string rest = name.substr(prefix.size());
        last = std::max(last, rest.starts_with('-') ? std::atoi(rest.c_str() + 1) : 1);
    }
    for (int number = last + 1;; ++number) {
        fs::path name = BackupName(file, stamp, number, kind);
        if (!fs::exists(fs::symlink_status(name, error)))
            return name;
    }
}

/// Beyond the bounds, the oldest copies go; `made`, the copy just made, stays whatever its size. It may not be the
/// latest by name: the clock may have been set back since others were made.
void GiveUpOldCopies(const fs::path& file, const fs::path& made) {
    std::vector<Backup> copies = CopiesOf(file);
    std::erase_if(copies, [&made](const Backup& copy) { return copy.Path == made; });
    std::error_code error;
    const std::uintmax_t madeSize = fs::file_size(made, error);
    std::uintmax_t total = error ? 0 : madeSize;
    for (const Backup& copy : copies)
        total += copy.Size;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies.size() - i < JsonStore::MaxBackups && total <= JsonStore::MaxBackupBytes)
            break;
        std::error_code ignored;
        fs::remove(copies[i].Path, ignored);
        total -= copies[i].Size;
    }
}

/// Renames what stands at `path` to `planned`, or to a new name if that has been taken since. Nothing when the rename
/// fails: the commit then reports what is in its way.
std::optional<fs::path> MoveAside(const fs::path& path, fs::path planned) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            RenameFile(path, planned, NameCollisionOption::FailIfExists);
            return planned;
        } catch (const FileError& error) {
            if (error.Kind() != FileErrorKind::AlreadyExists)
                return std::nullopt;
        }
        planned = FreeBackupName(path, MovedKind);
    }
    return std::nullopt;
}

/// A rename, not the commit: what stands at `path` is no regular file (a folder, a pipe, or a link to a device), which
/// cannot be read to be copied without hanging, or a file whose copy to the backup failed. It is the user's, so it is
/// moved aside whole and never opened; a link moves itself, not what it points to. Then it can seldom be written
/// either, but its name can be taken.
std::optional<fs::path> MoveStoreFileAside(const fs::path& path, const fs::path& planned) {
    CreatePrivateFolder(path.parent_path());
    return MoveAside(path, planned.empty() ? FreeBackupName(path, MovedKind) : planned);
}

/// A folder that comes after the read is in the commit's way, which fails: nothing is removed that the store did not
/// write.
void WriteStoreFile(const fs::path& path, const Json& content) {
    CreatePrivateFolder(path.parent_path());
    CommitFile(path, WriteJson(content), NameCollisionOption::ReplaceExisting);
}

/// Why a read failed, in the words of the parser or of the system.
QString ReasonOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& error) {
        return error.Reason();
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return {};
    }
}

/// A folder, a pipe, a socket or a device, which is never read and can only be moved aside.
bool IsNoRegularFile(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FileError& error) {
        return error.Kind() == FileErrorKind::NotRegularFile;
    } catch (...) {
        return false;
    }
}

} // namespace

JsonStoreParser JsonStoreParser::ReadingTheFile(std::function<ApplyStep(const std::filesystem::path&)> read) {
    JsonStoreParser parser;
    parser.read = std::move(read);
    return parser;
}

std::function<JsonStoreParser::ApplyStep(const std::filesystem::path&)>
JsonStoreParser::WholeText(std::function<ApplyStep(const Json&)> parse) {
    return [parse = std::move(parse)](const std::filesystem::path& file) -> ApplyStep {
        const Json content = ParseJson(ReadFile(file));
        return content.is_null() ? ApplyStep() : parse(content);
    };
}

JsonStore::JsonStore(const std::filesystem::path& file) : path(AppFolders::LocalData() / file) {}

std::filesystem::path JsonStore::NewBackupPath(const std::filesystem::path& file, std::string_view kind) {
    return FreeBackupName(file, kind);
}

std::filesystem::path JsonStore::CopyToBackup(const std::filesystem::path& file, const std::filesystem::path& planned) {
    const InputFile input(file);
    for (const Backup& copy : CopiesOf(file))
        if (copy.Size == input.Status().Size && HaveSameBytes(file, copy.Path))
            return copy.Path;

    fs::path name = planned;
    for (;; name = FreeBackupName(file, CopyKind)) {
        FileCommit backup(name, NameCollisionOption::FailIfExists);
        input.ForEachPiece([&backup](QByteArrayView piece) { backup.Write(piece); });
        try {
            backup.Commit();
            break;
        } catch (const FileError& error) {
            if (error.Kind() != FileErrorKind::AlreadyExists)
                throw;
        }
    }
    GiveUpOldCopies(file, name);
    return name;
}

std::vector<std::filesystem::path> JsonStore::BackupFilesOf(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        if (name.starts_with(prefix) && (name.ends_with(CopyKind) || name.ends_with(MovedKind)) &&
            entry->is_regular_file(ignored) && !entry->is_symlink(ignored))
            found.push_back(entry->path());
    }
    return found;
}

QString JsonStore::ReadFailureNotice() const {
    if (!movedFolder.empty())
        return QString("A folder stood in the place of %1, and is moved to %2, so that the file could be saved.")
            .arg(ToDisplayText(path), ToDisplayText(movedFolder));
    if (!readFailure)
        return {};
    const QString reason = readFailure->Reason.endsWith('.') ? readFailure->Reason : readFailure->Reason + '.';
    const QString where = readFailure->IsKept
                              ? QString("The file as it was is kept in %1.").arg(ToDisplayText(readFailure->Backup))
                              : QString("It stays as it is until the next save, which moves it to %1.")
                                    .arg(ToDisplayText(readFailure->Backup));
    return QString("%1 %2: %3 %4").arg(UnreadableFileText(), ToDisplayText(path), reason, where);
}

void JsonStore::MakeFileNoticeDue() {
    isFileNoticeDue = true;
    Q_EMIT FileNoticeDue();
}

Task<> JsonStore::EnsureLoaded() {
    return state == State::NotLoaded ? Load(LoadMode::FirstUse) : Task<>();
}

Task<bool> JsonStore::TryUnblock() {
    co_await Load(LoadMode::Retry);
    co_return HasLoaded();
}

Task<> JsonStore::ForceUnblock() {
    return Load(LoadMode::Force);
}

Task<> JsonStore::Load(LoadMode mode) {
    if (HasLoaded())
        co_return;
    auto held = co_await fileLock.LockAsync();
    const bool wasBlocked = IsSavingBlocked();
    if (HasLoaded() || (wasBlocked && mode == LoadMode::FirstUse))
        co_return;

    const bool isUsable = co_await Read();
    state = !isUsable && mode != LoadMode::Force ? State::Blocked : State::Loaded;
    held.Dispose();

    if (IsSavingBlocked() != wasBlocked)
        Q_EMIT IsSavingBlockedChanged();
    if (HasLoaded()) {
        Q_EMIT Loaded();
        if (readFailure)
            MakeFileNoticeDue();
    }
}

Task<bool> JsonStore::Read() {
    const auto apply = std::make_shared<ApplyStep>();
    const auto failure = std::make_shared<std::exception_ptr>();
    // Where the file goes if it cannot be used: the user hears of it before it goes.
    const auto aside = std::make_shared<std::filesystem::path>();
    const auto error = co_await AppDataLoaderHelper::ReadDataFileAsync(
        path, [apply, failure, aside, parse = GetParser()](const std::filesystem::path& file) {
            try {
                *apply = parse(file);
            } catch (...) {
                *failure = std::current_exception();
                *aside = FreeBackupName(file, MovedKind);
                throw;
            }
        });

    readFailure.reset();
    isFileToBeMoved = false;
    const bool isMissing = error == AppDataLoaderError::FileNotFound && !(*failure && IsNoRegularFile(*failure));
    bool isUsable = !error || isMissing;
    if (error && !isMissing) {
        readFailure = ReadFailure{ReasonOf(*failure), *aside};
        if (error == AppDataLoaderError::JsonParseError) {
            const auto copy = co_await RunOnPool([path = path]() -> std::optional<std::filesystem::path> {
                try {
                    return CopyToBackup(path, FreeBackupName(path, CopyKind));
                } catch (const FileError&) {
                    return std::nullopt;
                }
            });
            isUsable = copy.has_value();
            if (copy)
                readFailure->Backup = *copy;
            readFailure->IsKept = isUsable;
        } else {
            // A folder, a pipe or a device gives the defaults; a file that could not be read blocks saving.
            isUsable = error == AppDataLoaderError::FileNotFound;
        }
        isFileToBeMoved = !readFailure->IsKept;
    }
    if (*apply)
        (*apply)();
    co_return isUsable;
}

Task<bool> JsonStore::SaveIfNeeded() {
    if (!NeedsSavingOrIsSaving())
        co_return !IsSavingBlocked();
    co_await EnsureLoaded();
    const auto held = co_await fileLock.LockAsync();
    if (IsSavingBlocked() || !needsSaving)
        co_return !IsSavingBlocked();

    needsSaving = false;
    isSaving = true;
    const bool wasWritten = co_await Write();
    isSaving = false;
    if (!wasWritten)
        needsSaving = true;
    co_return wasWritten;
}

Task<bool> JsonStore::Write() {
    try {
        Serializer serialize = co_await PrepareSave();
        // What could not be used is moved aside, where the user was told, and so is a folder that has come into the
        // store's place since.
        const std::filesystem::path planned = readFailure ? readFailure->Backup : std::filesystem::path();
        const std::optional<std::filesystem::path> moved = co_await RunOnPool(
            [path = path, planned, isToBeMoved = isFileToBeMoved]() -> std::optional<std::filesystem::path> {
                std::error_code error;
                if (isToBeMoved)
                    return MoveStoreFileAside(path, planned);
                if (fs::is_directory(fs::symlink_status(path, error)))
                    return MoveStoreFileAside(path, {});
                return std::nullopt;
            });
        if (moved && !isFileToBeMoved) {
            movedFolder = *moved;
            MakeFileNoticeDue();
        } else if (moved && readFailure) {
            readFailure->IsKept = true;
            // Only another name than the one told is news.
            if (std::exchange(readFailure->Backup, *moved) != *moved)
                MakeFileNoticeDue();
        }
        // What could not be moved is in the commit's way, or is replaced by it: a pipe, a link.
        isFileToBeMoved = isFileToBeMoved && !moved;
        co_await RunOnPool([path = path, serialize = std::move(serialize)] { WriteStoreFile(path, serialize()); });
        isFileToBeMoved = false;
        writeFailure.reset();
        co_await FinishSave();
        co_return true;
    } catch (const FileError& error) {
        // A full or read-only disk: the next save tries again.
        writeFailure = error;
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    co_return false;
}

} // namespace Vistaloom
