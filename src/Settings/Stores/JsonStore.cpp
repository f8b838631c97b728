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

/// A backup of `file`: "<name>.<date><kind>", and "<name>.<date>-<n><kind>" for the nth of the same second.
fs::path BackupName(const fs::path& file, const QString& stamp, int number, std::string_view kind) {
    std::string name = file.filename().string() + "." + stamp.toStdString();
    if (number > 1)
        name += "-" + std::to_string(number);
    return file.parent_path() / (name + std::string(kind));
}

/// A copy that a store made of its file, as it was made: a file of the user's that takes its name later is another
/// file, and no longer the store's to give up.
struct MadeCopy {
    fs::path Name;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t Modified = 0;
    /// It holds what the file no longer does: no bound gives it up.
    bool IsKeptAlways = false;

    static std::optional<MadeCopy> Of(const fs::path& path, bool isKeptAlways) {
        const std::optional<FileStatus> status = TryGetFileStatus(path);
        if (!status || !status->IsRegularFile)
            return std::nullopt;
        return MadeCopy{path.filename(), status->Device, status->Inode, status->Size, status->DateModified.UtcTicks(),
                        isKeptAlways};
    }
    /// The same file is at its name, unchanged and no link.
    bool IsStillAt(const fs::path& folder) const {
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(folder / Name, error)))
            return false;
        const std::optional<MadeCopy> now = Of(folder / Name, IsKeptAlways);
        return now && now->Device == Device && now->Inode == Inode && now->Size == Size && now->Modified == Modified;
    }
};

/// More than a record of many thousands of copies: what is larger is no record of the store's.
constexpr std::uint64_t MaxCopyRecordSize = 4 << 20;

/// The store's copies of `file` that are still as it made them, oldest first. A record that is missing or cannot be
/// read names none, so that nothing is given up for it.
std::vector<MadeCopy> ReadCopyRecord(const fs::path& file) {
    std::vector<MadeCopy> copies;
    try {
        const Json record = ParseJson(ReadFile(JsonStore::CopyRecordPath(file), MaxCopyRecordSize));
        for (const Json& entry : RequireArray(RequireObject(record).at("Copies"))) {
            MadeCopy copy{FromJson<fs::path>(entry.at("Name")),     entry.at("Device").get<std::uint64_t>(),
                          entry.at("Inode").get<std::uint64_t>(),   entry.at("Size").get<std::uint64_t>(),
                          entry.at("Modified").get<std::int64_t>(), entry.at("IsKeptAlways").get<bool>()};
            // Only a name beside the file, of a copy of it.
            if (copy.Name == copy.Name.filename() && copy.Name.string().starts_with(file.filename().string() + ".") &&
                copy.Name.string().ends_with(CopyKind) && copy.IsStillAt(file.parent_path()))
                copies.push_back(std::move(copy));
        }
    } catch (const FileError&) {
        return {};
    } catch (const std::exception&) {
        return {}; // Not JSON, or not of this form.
    }
    return copies;
}

void WriteCopyRecord(const fs::path& file, const std::vector<MadeCopy>& copies) {
    Json list = Json::array();
    for (const MadeCopy& copy : copies)
        list.push_back({{"Name", ToJson(copy.Name)},
                        {"Device", copy.Device},
                        {"Inode", copy.Inode},
                        {"Size", copy.Size},
                        {"Modified", copy.Modified},
                        {"IsKeptAlways", copy.IsKeptAlways}});
    CommitFile(JsonStore::CopyRecordPath(file), WriteJson(Json{{"Copies", std::move(list)}}),
               NameCollisionOption::ReplaceExisting);
}

/// Of the store's copies, in the order made, those that the bounds give up: the oldest of those that may go, beyond the
/// newest MaxBackups of them or beyond MaxBackupBytes together; one kept always counts for neither. The last, the copy
/// just made, stays whatever its size, and whatever its date, should the clock have gone back since others were made.
std::vector<MadeCopy> CopiesBeyondTheBounds(std::vector<MadeCopy>& copies) {
    std::size_t count = 0;
    std::uintmax_t total = 0;
    for (const MadeCopy& copy : copies) {
        if (!copy.IsKeptAlways) {
            ++count;
            total += copy.Size;
        }
    }
    std::vector<MadeCopy> beyond;
    for (auto copy = copies.begin(); copy + 1 < copies.end();) {
        if (count <= JsonStore::MaxBackups && total <= JsonStore::MaxBackupBytes)
            break;
        if (copy->IsKeptAlways) {
            ++copy;
            continue;
        }
        --count;
        total -= copy->Size;
        beyond.push_back(std::move(*copy));
        copy = copies.erase(copy);
    }
    return beyond;
}

/// Records `made`, the newest of the store's copies of `file`, and gives up those beyond the bounds. A record that
/// cannot be written gives up nothing: the copies that it would no longer name stay, as do those it never named.
void RecordCopy(const fs::path& file, std::vector<MadeCopy> copies, MadeCopy made) {
    std::erase_if(copies, [&made](const MadeCopy& copy) { return copy.Name == made.Name; });
    copies.push_back(std::move(made));
    const std::vector<MadeCopy> beyond = CopiesBeyondTheBounds(copies);
    try {
        WriteCopyRecord(file, copies);
    } catch (const FileError&) {
        return;
    }
    for (const MadeCopy& copy : beyond) {
        std::error_code ignored;
        fs::remove(file.parent_path() / copy.Name, ignored);
    }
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

std::filesystem::path JsonStore::CopyToBackup(const std::filesystem::path& file, const std::filesystem::path& planned,
                                              CopyKeeping keeping) {
    const InputFile input(file);
    const bool isKeptAlways = keeping == CopyKeeping::Always;
    std::vector<MadeCopy> copies = ReadCopyRecord(file);
    for (const MadeCopy& copy : copies) {
        if (copy.Size == input.Status().Size && HaveSameBytes(file, file.parent_path() / copy.Name)) {
            MadeCopy same = copy;
            same.IsKeptAlways = same.IsKeptAlways || isKeptAlways;
            RecordCopy(file, std::move(copies), same);
            return file.parent_path() / same.Name;
        }
    }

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
    // A copy that cannot be described is not recorded, and so never given up.
    if (std::optional<MadeCopy> made = MadeCopy::Of(name, isKeptAlways))
        RecordCopy(file, std::move(copies), std::move(*made));
    return name;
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
    return QString("%1 %2: %3%4")
        .arg(message, ToDisplayText(path), readFailure->Reason, readFailure->Reason.endsWith('.') ? "" : ".");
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
    const QString where = readFailure->IsMoved ? QString("It has been moved aside, as it was, to %1.").arg(backup)
                          : readFailure->IsKept
                              ? QString("The file as it was is kept in %1; of such copies, the newest %2 are kept, "
                                        "within %3.")
                                    .arg(backup)
                                    .arg(MaxBackups)
                                    .arg(QLatin1StringView(MaxBackupBytesText))
                              : QString("It stays as it is until the next save, which moves it to %1.").arg(backup);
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
