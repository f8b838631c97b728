#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/CustomDeferral.h"
#include "Platform/FileError.h"
#include "Platform/JsonForward.h"
#include "Settings/Stores/StoreFileRecord.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Vistaloom {

/// How a store reads its file, and makes the step that puts its data in force on the interface thread. Runs on the
/// pool, so it must not touch the store.
class JsonStoreParser {
public:
    using ApplyStep = std::function<void()>;

    /// Takes the file's whole text as one tree, which `parse` gets unless it is null. `parse` throws JsonError.
    template <class Parse>
    JsonStoreParser(Parse parse) // NOLINT(google-explicit-constructor): a store's lambda is its parser.
        : read(WholeText(std::function<ApplyStep(const Json&)>(std::move(parse)))) {}

    /// For a file that may be far larger than what the store keeps of it: `read` reads it itself, as it streams. It
    /// throws FileError, or JsonError for content that it cannot use, and gives no step for a file of nothing.
    static JsonStoreParser ReadingTheFile(std::function<ApplyStep(const std::filesystem::path&)> read);

    ApplyStep operator()(const std::filesystem::path& file) const { return read(file); }

private:
    JsonStoreParser() = default;
    static std::function<ApplyStep(const std::filesystem::path&)>
    WholeText(std::function<ApplyStep(const Json&)> parse);

    std::function<ApplyStep(const std::filesystem::path&)> read;
};

/// The base of everything that keeps its data in one JSON file. It loads once, on first use, and saves atomically,
/// however many requests come during a write costing one more. No file is lost to it, and no backup is written over:
///  - one that cannot be parsed gives the defaults, but is first copied to a backup, "<name>.<date>.bak";
///  - a folder, a pipe or a device in its place gives the defaults too, and is moved aside whole at the next write,
///    to "<name>.<date>.moved";
///  - one that exists but cannot be read blocks saving, until a retry succeeds or the user agrees to overwrite it; it
///    is then moved aside as well.
/// The user hears of each once (FileNoticeDue), and of what a blocked store disables. A write that fails is told once,
/// with its reason (WriteNoticeDue), and tried again later; until one succeeds, what is in memory and not in the file
/// is what the program would lose (HasUnsavedChanges). No backup is ever removed: a copy holds what nothing else does.
/// A store makes copies up to MaxBackups, within MaxBackupBytes together, counting only those that its record
/// ("<name>.copies.json") names as its own and that are still as it made them; past that bound a file that cannot be
/// parsed is moved aside whole by the next write instead, which costs no room. A copy made to keep what the file no
/// longer holds is made whatever the bound, and counts for none.
///
/// Interface thread; reading, parsing and writing happen on the pool.
class JsonStore : public QObject {
    Q_OBJECT

public:
    /// Completes when the store is loaded or blocked.
    Task<> EnsureLoaded();
    bool HasLoaded() const { return state == State::Loaded; }

    bool IsSavingBlocked() const { return state == State::Blocked; }
    const std::filesystem::path& FilePath() const { return path; }

    /// The ends of the names of a store's backups: a copy, and what was moved aside.
    static constexpr std::string_view CopyKind = ".bak";
    static constexpr std::string_view MovedKind = ".moved";
    static constexpr std::size_t MaxBackups = 10;
    static constexpr std::uintmax_t MaxBackupBytes = std::uintmax_t{1} << 30;
    static constexpr std::string_view MaxBackupBytesText = "1 GiB";
    /// Where a store keeps the record of its copies of `file`, which tells them from files of the user's.
    static std::filesystem::path CopyRecordPath(const std::filesystem::path& file);

    /// A file that was there but could not be used, so that the store started from its defaults or is blocked.
    struct ReadFailure {
        /// Why, for the user: the parser's or the system's words.
        QString Reason;
        /// Where the file is kept: the copy made when it was read, or where the first write since moves it.
        std::filesystem::path Backup;
        /// The file is at Backup: copied there when it was read, or moved there by the first write since.
        bool IsKept = false;
        /// It was moved there, whole, rather than copied.
        bool IsMoved = false;
        /// It could not be parsed, and was not copied, since the copies would pass their bounds: the next write moves
        /// it to Backup instead.
        bool IsPastCopyBounds = false;
        /// It could not be parsed, and its copy failed, so saving is blocked: why.
        std::optional<FileError> CopyFailure;
    };
    /// Of the last read.
    const std::optional<ReadFailure>& FileReadFailure() const { return readFailure; }
    /// What the user is told of the last read failure: what was lost, why, and where the file is now, as it stands
    /// when asked: copied, moved aside, or still in place until the next save. Or, while saving is blocked, what is
    /// disabled and why. Or of a folder in the file's place that a write moved aside.
    QString ReadFailureNotice() const;
    /// `message`, and then the file and why it could not be read, when that is known: "<path>: Permission denied.";
    /// and why it could not be copied, with what to do, when that failed.
    QString WithReadFailureReason(const QString& message) const;
    /// Why a write to the program's data folder failed, and what the user can do about it, which is never to choose
    /// another folder: "<path>: No space left on device. To write it, make room on the disk that holds it."
    static QString DataFolderWriteFailure(const FileError& error);
    /// Of a record of the copies that stood in the way of the last copy made and was moved aside: where, and why.
    /// Empty when there was none.
    QString CopyRecordNotice() const;
    /// What is disabled while saving is blocked, and why, which the user may be able to mend.
    QString BlockedFileNotice() const { return WithReadFailureReason(BlockedFileText()); }
    /// True once after a read found a file that it could not use, and again when it was kept elsewhere than said
    /// (and whatever else a store has to tell of its file): the user hears of each once.
    bool TakeFileNotice() { return std::exchange(isFileNoticeDue, false); }
    /// Reads the file again, and tells whether saving now works.
    Task<bool> TryUnblock();
    /// Reads the file again; if that fails, goes on with what is in memory, which the next save writes.
    Task<> ForceUnblock();

    /// Also true again after a write has failed.
    bool NeedsSaving() const { return needsSaving; }
    bool NeedsSavingOrIsSaving() const { return needsSaving || isSaving; }
    /// Waits for a write that is running and writes what has changed since. Tells whether the file then holds
    /// everything that had changed before the call.
    Task<bool> SaveIfNeeded();
    /// Why the last write failed; nothing once one has succeeded.
    const std::optional<FileError>& WriteFailure() const { return writeFailure; }
    /// The last write failed and what it was to hold is still only in memory: the program would lose it if it ended.
    bool HasUnsavedChanges() const { return writeFailure && NeedsSavingOrIsSaving(); }
    /// Why those changes are not on the disk: "<path>: No space left on device."; nothing without them.
    QString UnsavedChangesReason() const;
    /// The line that a list of the store's shows while it holds more than its file: "Not saved yet. <path>: No space
    /// left on device. Another try follows later."; nothing when the file holds everything.
    QString UnsavedChangesNotice() const;

    /// What waits in memory for the file's first read, which an end that cannot wait for it loses, in a sentence:
    /// "Not added to quick access, as its list had not been read yet: /photos/2024. If the list held it already, it
    /// still does." Empty when nothing waits.
    virtual QString PendingChangesText() const { return {}; }

    /// What the user is to hear of the store's writes, once: a write that failed, with why, and a record of the
    /// store's copies that could not be written. Not the write while a caller that tells of its own change holds
    /// TellWriteFailureHere(); that caller takes the write's notice alone, with `isTheCallersToTell`.
    std::optional<QString> TakeWriteNotice(bool isTheCallersToTell = false);
    /// Whether TakeWriteNotice() would bring the record that could not be written: a later write of the file does not
    /// write that record, so its notice stays true.
    bool IsCopyRecordNoticeDue() const { return copyRecordNotice.has_value(); }
    /// Held by a caller that tells the user how its change went, and so takes the notice of a failed write itself with
    /// TakeWriteNotice(true). A notice that it leaves untold is told in the usual way once it lets go.
    CustomDeferral TellWriteFailureHere() { return writeTellers.GetDeferral(); }

Q_SIGNALS:
    void IsSavingBlockedChanged();
    /// Raised once, with or without data from the file.
    void Loaded();
    /// TakeFileNotice() has something to tell.
    void FileNoticeDue();
    /// TakeWriteNotice() has something to tell.
    void WriteNoticeDue();
    /// HasUnsavedChanges() or the reason for them has changed: a write failed, or one has put everything in the file.
    void UnsavedChangesChanged();
    /// What ReadFailureNotice() says has changed, though it is no news: a write moved the file where the user was
    /// told that it would go. A notice that shows says so.
    void FileNoticeChanged();

protected:
    /// Puts parsed data in force, on the interface thread.
    using ApplyStep = JsonStoreParser::ApplyStep;
    using Parser = JsonStoreParser;
    /// Holds a snapshot of the data, and runs on the pool.
    using Serializer = std::function<Json()>;

    /// A relative path is in the local data folder.
    explicit JsonStore(const std::filesystem::path& file);

    void MarkNeedsSaving() { needsSaving = true; }
    void MakeFileNoticeDue();

    /// What the user loses while the file cannot be used: "Your settings could not be read, so the defaults are used."
    virtual QString UnreadableFileText() const = 0;
    /// What the user cannot do while saving is blocked: "The saved effects list is disabled due to an error loading
    /// the data."
    virtual QString BlockedFileText() const = 0;
    /// What failed when a write did: "Your settings could not be written to disk."
    virtual QString UnwrittenFileText() const = 0;

    /// Used each time the file is read.
    virtual Parser GetParser() = 0;
    /// Only one save runs at a time, and never before the store has loaded.
    virtual Task<Serializer> PrepareSave() = 0;
    /// Called once the new file is in place: the time to let go of what only the old one referred to.
    virtual Task<> FinishSave() { return {}; }

    /// A name for a backup of `file` that is not taken yet, of the date now: `kind` is ".bak" for a copy and ".moved"
    /// for the file itself.
    static std::filesystem::path NewBackupPath(const std::filesystem::path& file, std::string_view kind);
    enum class CopyKeeping {
        /// No copy is made that would take the store's copies past the bounds.
        WithinBounds,
        /// The copy holds what the file will not hold again, such as groups that the store leaves out: it is made
        /// whatever the bounds, and counts for none.
        Always,
    };
    struct BackupCopy {
        /// Where the copy is; empty when one more would pass the bounds, so that none was made.
        std::filesystem::path Path;
        /// The record of the copies, when what stood at its name could not be read as one.
        std::optional<SetAsideRecord> RecordSetAside;
        /// Why the record could not be written, if it could not: the copy then counts for no bound.
        std::optional<FileError> RecordFailure;
    };
    /// Copies `file` to a backup of its own, a piece at a time, at `planned` unless that has been taken since, and
    /// records it as the store's; no copy is made that would take the store's copies past the bounds, unless it is kept
    /// always. A copy of the store's that holds the same bytes already serves instead. Blocks, so it belongs on the
    /// pool; throws FileError.
    static BackupCopy CopyToBackup(const std::filesystem::path& file, const std::filesystem::path& planned,
                                   CopyKeeping keeping = CopyKeeping::WithinBounds);
    /// The user hears of a record of the copies that was moved aside with the notice of the copy.
    void NoteCopyRecord(const std::optional<SetAsideRecord>& setAside);
    /// Tells the user, as of a failed write, that the record of `backup` could not be written.
    void TellOfCopyRecordFailure(const BackupCopy& backup);
    /// Tells the user now, in the active window, that another record of the store's own files could not be written.
    void TellOfRecordFailure(QString notice);
    /// The files among the backups of `file`: its copies, what was moved aside, a "<name>.bak" of an earlier version
    /// and any file of the user's under such a name, but no folder, pipe or link.
    static std::vector<std::filesystem::path> BackupFilesOf(const std::filesystem::path& file);

private:
    enum class State { NotLoaded, Blocked, Loaded };
    enum class LoadMode { FirstUse, Retry, Force };

    Task<> Load(LoadMode mode);
    /// False when there is a file whose content could be neither used nor kept.
    Task<bool> Read();
    Task<bool> Write();
    void SetWriteFailure(std::optional<FileError> failure);
    void MakeWriteNoticeDue(QString notice);

    const std::filesystem::path path;
    AsyncLock fileLock;
    State state = State::NotLoaded;
    bool needsSaving = false;
    bool isSaving = false;
    /// What is in the file's place is moved aside by the next write: it could not be read, or is no file.
    bool isFileToBeMoved = false;
    std::optional<ReadFailure> readFailure;
    std::optional<SetAsideRecord> copyRecordSetAside;
    /// A folder that stood in the file's place when it was written, and where it went.
    std::filesystem::path movedFolder;
    std::optional<FileError> writeFailure;
    bool isFileNoticeDue = false;
    /// What the user is yet to hear of the writes: one that failed, and a record of the store's files that could not
    /// be written.
    std::optional<QString> writeNotice;
    std::optional<QString> copyRecordNotice;
    CustomDeferralSource writeTellers{[this] {
        if (!writeTellers.IsDeferred() && writeNotice)
            Q_EMIT WriteNoticeDue();
    }};
};

} // namespace Vistaloom
