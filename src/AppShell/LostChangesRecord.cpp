#include "AppShell/LostChangesRecord.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"

#include <QDateTime>
#include <QStringDecoder>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace Vistaloom::LostChangesRecord {

namespace fs = std::filesystem;

namespace {

void Tell(const QString& line) {
    std::fputs((line + '\n').toLocal8Bit().constData(), stderr);
}

/// Runs `work` on a thread of its own and waits for it until `due`. One that is still waiting for a disk then is left
/// to it: the process may end under it, and a record that it puts in place later is whole all the same.
bool FinishesBy(std::chrono::steady_clock::time_point due, std::function<void()> work) {
    struct Shared {
        std::mutex lock;
        std::condition_variable done;
        bool isDone = false;
    };
    const auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        work();
        const std::lock_guard held(shared->lock);
        shared->isDone = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock held(shared->lock);
    return shared->done.wait_until(held, due, [&] { return shared->isDone; });
}

/// A name beside `record` that nothing has, of the date now. Throws FileError.
fs::path DatedName(const fs::path& record) {
    const QString date = QDateTime::currentDateTime().toString("yyyy-MM-dd-HHmmss");
    for (int count = 1; count <= 100; ++count) {
        const QString suffix = count == 1 ? QString() : QString("-%1").arg(count);
        fs::path candidate = record.parent_path() / ("lost-changes." + date + suffix + ".txt").toStdString();
        struct stat status{};
        if (lstat(candidate.c_str(), &status) != 0 && errno == ENOENT)
            return candidate;
    }
    throw FileError(EEXIST, record);
}

/// Whether something is at `place` that is not a file of its own: a link, which is never followed out of the folder,
/// a folder, a pipe or a device.
bool IsNoFileAt(const fs::path& place) {
    struct stat status{};
    return lstat(place.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

/// The record at `place` with `text` after what it held. Throws FileError.
void AddAt(const fs::path& place, const QString& text) {
    CreatePrivateFolder(place.parent_path());
    // Taken by the next place: what is here is the user's, and is told of as it is at the next start.
    if (IsNoFileAt(place))
        throw FileError(FileError::NotRegularFileCode, place);
    QByteArray whole;
    try {
        whole = ReadFile(place, MostShown * 64);
    } catch (const FileError& error) {
        if (error.Kind() == FileErrorKind::TooLarge)
            // Kept whole, and told of at the next start, under a name of its own.
            RenameFile(place, DatedName(place), NameCollisionOption::FailIfExists);
        else if (error.Kind() != FileErrorKind::NotFound)
            throw;
    }
    if (!whole.isEmpty())
        whole += "\n\n";
    CommitFile(place, whole + text.toUtf8(), NameCollisionOption::ReplaceExisting);
}

/// The first `MostShown` bytes of `file`; when that cuts it, ending at a line's end where there is one, and never
/// within a character. None when they are not text that the program writes: UTF-8 in lines, without control
/// characters, which a damaged record or one that is not ours shows as a scramble of signs.
std::optional<QString> Beginning(const InputFile& file) {
    QByteArray bytes(static_cast<qsizetype>(MostShown), Qt::Uninitialized);
    bytes.resize(static_cast<qsizetype>(file.ReadAt(0, std::as_writable_bytes(std::span(bytes.data(), bytes.size())))));
    if (file.Status().Size > MostShown) {
        if (const qsizetype line = bytes.lastIndexOf('\n'); line > 0)
            bytes.truncate(line);
        while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
            bytes.chop(1);
        if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xC0)
            bytes.chop(1);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    for (const QChar character : std::as_const(text))
        if (character != u'\n' && character != u'\t' &&
            (character.category() == QChar::Other_Control || character.category() == QChar::Other_NotAssigned))
            return std::nullopt;
    return text;
}

} // namespace

std::vector<fs::path> Places() {
    return {AppFolders::LocalData() / "lost-changes.txt", AppFolders::UserCache() / "vistaloom" / "lost-changes.txt"};
}

fs::path PendingWritesPlace() {
    return AppFolders::UserCache() / "vistaloom" / "pending-writes";
}

void KeepPendingWrites() {
    FinishesBy(std::chrono::steady_clock::now() + PerPlace, [] {
        try {
            CreatePrivateFolder(PendingWritesPlace().parent_path());
            ListOwnPendingCommitsIn(PendingWritesPlace());
        } catch (const FileError&) {
            // Its folders are tidied at their next write all the same.
        }
    });
}

bool Add(const QString& text) {
    const auto due = std::chrono::steady_clock::now() + InAll;
    QStringList failures;
    for (const fs::path& place : Places()) {
        const auto failure = std::make_shared<QString>();
        const auto placeDue = std::min(due, std::chrono::steady_clock::now() + PerPlace);
        // Read only by this thread once the work is done, and never while a stalled one could still write it.
        if (!FinishesBy(placeDue, [place, text, failure] {
                try {
                    AddAt(place, text);
                } catch (const FileError& error) {
                    *failure = error.Reason() + '.';
                }
            })) {
            failures << ToDisplayText(place) + ": the disk does not answer.";
        } else if (failure->isEmpty()) {
            return true;
        } else {
            failures << ToDisplayText(place) + ": " + *failure;
        }
        if (std::chrono::steady_clock::now() >= due)
            break;
    }
    Tell("These could not be recorded for the next start of Vistaloom, which will not tell of them:\n" +
         failures.join('\n'));
    return false;
}

Reading Read() {
    Reading reading;
    QStringList texts;
    const auto notAFile = [](const fs::path& record) {
        return ToDisplayText(record) +
               " is not a file, so what it may say of changes that an earlier end lost cannot be read. It is left as "
               "it is.";
    };
    for (const fs::path& record : Places()) {
        // Looked at before it is opened, and never opened so that it can block, as a pipe would, nor through a link.
        std::error_code error;
        const fs::file_status kind = fs::symlink_status(record, error);
        if (!fs::exists(kind))
            continue;
        if (!fs::is_regular_file(kind)) {
            texts << notAFile(record);
            continue;
        }
        try {
            const InputFile file(FileDescriptor(open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)),
                                 record);
            const std::optional<QString> beginning = Beginning(file);
            QString text = beginning.value_or(QString());
            ReadRecord read{record, file.Status(), {}};
            if (!beginning || file.Status().Size > MostShown) {
                // The rest is kept, never removed unread: under a name of its own once the notice has been read, and
                // until then where it is, so that a run that ends with its notice open leaves it to the next.
                try {
                    read.KeptAs = DatedName(record);
                } catch (const FileError&) {
                    read.KeptAs = record;
                }
                const QString kept = QString("the whole record, of %1 KiB, is kept in %2")
                                         .arg((file.Status().Size + 1023) / 1024)
                                         .arg(ToDisplayText(read.KeptAs));
                text = beginning ? QString("%1\n\n(Cut here: %2.)").arg(text, kept)
                                 : QString("%1 holds no text that can be shown, and may be damaged: %2.")
                                       .arg(ToDisplayText(record), kept);
            }
            reading.Read.push_back(std::move(read));
            if (!text.trimmed().isEmpty())
                texts << text;
        } catch (const FileError& failure) {
            if (failure.Kind() == FileErrorKind::NotRegularFile)
                texts << notAFile(record);
            else if (failure.Kind() != FileErrorKind::NotFound)
                texts << ToDisplayText(record) + " could not be read: " + failure.Reason() + '.';
        }
    }
    reading.Text = texts.join("\n\n");
    return reading;
}

void Remove(const std::vector<ReadRecord>& records) {
    // Not through the file commit, which writes whole files: this is the program's own note of what an end lost, and
    // once read it has said all that it holds. A removal that fails only tells the same loss again at the next start.
    for (const ReadRecord& record : records) {
        const auto now = TryGetFileStatus(record.Path);
        if (!now || !now->IsUnchangedSince(record.Status) || IsNoFileAt(record.Path) || record.KeptAs == record.Path)
            continue;
        if (record.KeptAs.empty()) {
            std::error_code ignored;
            fs::remove(record.Path, ignored);
        } else {
            try {
                RenameFile(record.Path, record.KeptAs, NameCollisionOption::FailIfExists);
            } catch (const FileError&) {
                // Where it is, it is told of again at the next start.
            }
        }
    }
}

} // namespace Vistaloom::LostChangesRecord
