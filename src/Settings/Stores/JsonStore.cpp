#include "Settings/Stores/JsonStore.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Settings/Stores/AppDataLoaderHelper.h"
#include "Settings/Stores/StoreFileRecord.h"

#include <cstring>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view CopyKind = JsonStore::CopyKind;
constexpr std::string_view MovedKind = JsonStore::MovedKind;

/// The record of the store's copies of `file`: a name beside it, of a copy of it.
StoreFileRecord CopyRecordOf(const fs::path& file) {
    return StoreFileRecord(JsonStore::CopyRecordPath(file), file.parent_path(), "Copies",
                           [prefix = file.filename().string() + "."](const fs::path& name) {
                               return name.string().starts_with(prefix) && name.string().ends_with(CopyKind);
                           });
}

/// Whether one more copy of `size` bytes keeps the store's copies within MaxBackups of them and MaxBackupBytes
/// together; one kept always counts for neither.
bool IsWithinTheBounds(const std::vector<RecordedFile>& copies, std::uint64_t size) {
    std::size_t count = 1;
    std::uintmax_t total = size;
    for (const RecordedFile& copy : copies) {
        if (!copy.IsKeptAlways) {
            ++count;
            total += copy.Size;
        }
    }
    return count <= JsonStore::MaxBackups && total <= JsonStore::MaxBackupBytes;
}

/// Records `made` as the newest of the store's copies. A record that cannot be written leaves the copy unrecorded, and
/// so counting for no bound, and tells why; one that stood in the record's way and could not be moved aside is not
/// written over.
std::optional<FileError> RecordCopy(StoreFileRecord& record, std::vector<RecordedFile> copies, RecordedFile made) {
    if (record.SetAside() && record.SetAside()->MovedTo.empty())
        return std::nullopt;
    std::erase_if(copies, [&made](const RecordedFile& copy) { return copy.Name == made.Name; });
    copies.push_back(std::move(made));
    try {
        record.Write(copies);
    } catch (const FileError& error) {
        return error;
    }
    return std::nullopt;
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
        planned = NewDatedBackupPath(path, MovedKind);
    }
    return std::nullopt;
}

/// A rename, not the commit: what stands at `path` is no regular file (a folder, a pipe, or a link to a device), which
/// cannot be read to be copied without hanging, or a file whose copy to the backup failed. It is the user's, so it is
/// moved aside whole and never opened; a link moves itself, not what it points to. Then it can seldom be written
/// either, but its name can be taken.
std::optional<fs::path> MoveStoreFileAside(const fs::path& path, const fs::path& planned) {
    CreatePrivateFolder(path.parent_path());
    return MoveAside(path, planned.empty() ? NewDatedBackupPath(path, MovedKind) : planned);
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
    return NewDatedBackupPath(file, kind);
}

JsonStore::BackupCopy JsonStore::CopyToBackup(const std::filesystem::path& file, const std::filesystem::path& planned,
                                              CopyKeeping keeping) {
    const InputFile input(file);
    const bool isKeptAlways = keeping == CopyKeeping::Always;
    StoreFileRecord record = CopyRecordOf(file);
    std::vector<RecordedFile> copies = record.Read();
    for (const RecordedFile& copy : copies) {
        if (copy.Size == input.Status().Size && HaveSameBytes(file, file.parent_path() / copy.Name)) {
            // Listed as it is already: there is nothing to write, as in a folder that has become read-only since.
            if (copy.IsKeptAlways || !isKeptAlways)
                return {file.parent_path() / copy.Name, record.SetAside()};
            RecordedFile same = copy;
            same.IsKeptAlways = same.IsKeptAlways || isKeptAlways;
            std::optional<FileError> recordFailure = RecordCopy(record, std::move(copies), same);
            return {file.parent_path() / same.Name, record.SetAside(), std::move(recordFailure)};
        }
    }
    if (!isKeptAlways && !IsWithinTheBounds(copies, input.Status().Size))
        return {{}, record.SetAside()};

    fs::path name = planned;
    for (;; name = NewDatedBackupPath(file, CopyKind)) {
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
    // A copy that cannot be described is not recorded, and so counts for no bound.
    std::optional<FileError> recordFailure;
    if (std::optional<RecordedFile> made = RecordedFile::Of(name, isKeptAlways))
        recordFailure = RecordCopy(record, std::move(copies), std::move(*made));
    return {name, record.SetAside(), std::move(recordFailure)};
}

void JsonStore::TellOfCopyRecordFailure(const BackupCopy& backup) {
    if (!backup.RecordFailure)
        return;
    // Told after the notice of the file that was copied, which follows.
    copyRecordNotice = QString("The record of the copies that the program keeps of %1 could not be written, so it does "
                               "not list the copy %2. %3: %4.")
                           .arg(ToDisplayText(path), ToDisplayText(backup.Path), ToDisplayText(CopyRecordPath(path)),
                                backup.RecordFailure->Reason());
}

void JsonStore::TellOfRecordFailure(QString notice) {
    copyRecordNotice = std::move(notice);
    Q_EMIT WriteNoticeDue();
}

std::filesystem::path JsonStore::CopyRecordPath(const std::filesystem::path& file) {
    return file.parent_path() / (file.filename().string() + ".copies.json");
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

QString JsonStore::WithReadFailureReason(const QString& message) const {
    if (!readFailure || readFailure->Reason.isEmpty())
        return message;
    const QString reason =
        QString("%1 %2: %3%4")
            .arg(message, ToDisplayText(path), readFailure->Reason, readFailure->Reason.endsWith('.') ? "" : ".");
    if (!readFailure->CopyFailure)
        return reason;
    return QString("%1 It could not be copied before the defaults took its place, so it stays as it is and nothing is "
                   "saved over it: %2 Then start Vistaloom again.")
        .arg(reason, DataFolderWriteFailure(*readFailure->CopyFailure));
}

QString JsonStore::DataFolderWriteFailure(const FileError& error) {
    const QString reason = QString("%1: %2.").arg(ToDisplayText(error.Path()), error.Reason());
    switch (error.Kind()) {
    case FileErrorKind::DiskFull: return reason + " To write it, make room on the disk that holds it.";
    case FileErrorKind::AccessDenied:
        return reason + QString(" To write it, allow writing to %1.").arg(ToDisplayText(error.Path().parent_path()));
    default: return reason;
    }
}

QString JsonStore::ReadFailureNotice() const {
    if (IsSavingBlocked())
        return BlockedFileNotice();
    if (!movedFolder.empty())
        return QString("A folder stood in the place of %1, and is moved to %2, so that the file could be saved.")
            .arg(ToDisplayText(path), ToDisplayText(movedFolder));
    if (!readFailure)
        return {};
    const QString reason = readFailure->Reason.endsWith('.') ? readFailure->Reason : readFailure->Reason + '.';
    const QString backup = ToDisplayText(readFailure->Backup);
    const QString where =
        readFailure->IsMoved ? QString("It has been moved aside, as it was, to %1.").arg(backup)
        : readFailure->IsKept
            ? QString("The file as it was is kept in %1, which stays until you delete it.").arg(backup)
        : readFailure->IsPastCopyBounds
            ? QString("Copies of it are made up to %1 files and %2 together, which this one would pass, so it is not "
                      "copied: it stays as it is until the next save, which moves it to %3.")
                  .arg(MaxBackups)
                  .arg(QLatin1StringView(MaxBackupBytesText), backup)
            : QString("It stays as it is until the next save, which moves it to %1.").arg(backup);
    const QString notice = QString("%1 %2: %3 %4").arg(UnreadableFileText(), ToDisplayText(path), reason, where);
    const QString record = CopyRecordNotice();
    return record.isEmpty() ? notice : notice + ' ' + record;
}

QString JsonStore::CopyRecordNotice() const {
    if (!copyRecordSetAside)
        return {};
    const SetAsideRecord& record = *copyRecordSetAside;
    const QString reason = record.Reason.endsWith('.') ? record.Reason : record.Reason + '.';
    const QString what = QString("The record of the copies kept of it, %1, could not be read: %2")
                             .arg(ToDisplayText(record.Record), reason);
    return record.MovedTo.empty()
               ? QString("%1 It stays as it is, and the copy is not recorded.").arg(what)
               : QString("%1 It has been moved aside, as it was, to %2.").arg(what, ToDisplayText(record.MovedTo));
}

void JsonStore::NoteCopyRecord(const std::optional<SetAsideRecord>& setAside) {
    if (setAside)
        copyRecordSetAside = setAside;
}

QString JsonStore::UnsavedChangesReason() const {
    if (!HasUnsavedChanges())
        return {};
    return QString("%1: %2.").arg(ToDisplayText(path), writeFailure->Reason());
}

QString JsonStore::UnsavedChangesNotice() const {
    if (!HasUnsavedChanges())
        return {};
    return QString("Not saved yet. %1 Another try follows later.").arg(UnsavedChangesReason());
}

std::optional<QString> JsonStore::TakeWriteNotice(bool isTheCallersToTell) {
    if (isTheCallersToTell)
        return std::exchange(writeNotice, std::nullopt);
    QStringList notices;
    if (copyRecordNotice)
        notices << *std::exchange(copyRecordNotice, std::nullopt);
    if (writeNotice && !writeTellers.IsDeferred())
        notices << *std::exchange(writeNotice, std::nullopt);
    return notices.isEmpty() ? std::nullopt : std::optional(notices.join("\n\n"));
}

void JsonStore::MakeWriteNoticeDue(QString notice) {
    writeNotice = std::move(notice);
    if (!writeTellers.IsDeferred())
        Q_EMIT WriteNoticeDue();
}

void JsonStore::SetWriteFailure(std::optional<FileError> failure) {
    const bool wasFailing = writeFailure.has_value();
    const QString before = UnsavedChangesReason();
    writeFailure = std::move(failure);
    // One that is still to be told, as a dialog stood in its way, is no longer true.
    if (!writeFailure)
        writeNotice.reset();
    // Told once until a write succeeds: the retries every half minute would otherwise repeat it.
    if (writeFailure && !wasFailing)
        MakeWriteNoticeDue(
            QString("%1 Another try follows later. %2").arg(UnwrittenFileText(), UnsavedChangesReason()));
    if (UnsavedChangesReason() != before)
        Q_EMIT UnsavedChangesChanged();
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
    } else if (!wasBlocked) {
        // What is disabled, and why: the user may be able to mend that.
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
                *aside = NewDatedBackupPath(file, MovedKind);
                throw;
            }
        });

    readFailure.reset();
    copyRecordSetAside.reset();
    isFileToBeMoved = false;
    const bool isMissing = error == AppDataLoaderError::FileNotFound && !(*failure && IsNoRegularFile(*failure));
    bool isUsable = !error || isMissing;
    if (error && !isMissing) {
        readFailure = ReadFailure{ReasonOf(*failure), *aside};
        if (error == AppDataLoaderError::JsonParseError) {
            const auto copyFailure = std::make_shared<std::optional<FileError>>();
            const auto copy = co_await RunOnPool([path = path, copyFailure]() -> std::optional<BackupCopy> {
                try {
                    return CopyToBackup(path, NewDatedBackupPath(path, CopyKind));
                } catch (const FileError& failure) {
                    *copyFailure = failure;
                    return std::nullopt;
                }
            });
            readFailure->CopyFailure = *copyFailure;
            isUsable = copy.has_value();
            if (copy) {
                NoteCopyRecord(copy->RecordSetAside);
                TellOfCopyRecordFailure(*copy);
                // Past the bounds of the copies, the next write moves the file aside whole instead, as it is.
                readFailure->IsPastCopyBounds = copy->Path.empty();
                if (!copy->Path.empty())
                    readFailure->Backup = copy->Path;
            }
            readFailure->IsKept = copy && !copy->Path.empty();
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
            readFailure->IsMoved = true;
            // Only another name than the one told is news.
            if (std::exchange(readFailure->Backup, *moved) != *moved)
                MakeFileNoticeDue();
            else
                Q_EMIT FileNoticeChanged();
        }
        // What could not be moved is in the commit's way, or is replaced by it: a pipe, a link.
        isFileToBeMoved = isFileToBeMoved && !moved;
        co_await RunOnPool([path = path, serialize = std::move(serialize)] { WriteStoreFile(path, serialize()); });
        isFileToBeMoved = false;
        SetWriteFailure(std::nullopt);
        co_await FinishSave();
        co_return true;
    } catch (const FileError& error) {
        // A full or read-only disk: the next save tries again.
        SetWriteFailure(error);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    co_return false;
}

} // namespace Vistaloom
