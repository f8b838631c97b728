#include "AppShell/LostChangesRecord.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"

#include <QDateTime>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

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

/// The record at `place` with `text` after what it held. Throws FileError.
void AddAt(const fs::path& place, const QString& text) {
    CreatePrivateFolder(place.parent_path());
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
/// within a character.
QString Beginning(const InputFile& file) {
    QByteArray bytes(static_cast<qsizetype>(MostShown), Qt::Uninitialized);
    bytes.resize(static_cast<qsizetype>(file.ReadAt(0, std::as_writable_bytes(std::span(bytes.data(), bytes.size())))));
    if (file.Status().Size <= MostShown)
        return QString::fromUtf8(bytes);
    if (const qsizetype line = bytes.lastIndexOf('\n'); line > 0)
        bytes.truncate(line);
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && static_cast<unsigned char>(bytes.back()) >= 0xC0)
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace

std::vector<fs::path> Places() {
    return {AppFolders::LocalData() / "lost-changes.txt", AppFolders::UserCache() / "vistaloom" / "lost-changes.txt"};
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
        // Looked at before it is opened, and never opened so that it can block, as a pipe would.
        const auto status = TryGetFileStatus(record);
        std::error_code error;
        if (!status && !fs::exists(fs::symlink_status(record, error)))
            continue;
        if (status && !status->IsRegularFile) {
            texts << notAFile(record);
            continue;
        }
        try {
            const InputFile file(record);
            QString text = Beginning(file);
            if (file.Status().Size <= MostShown) {
                reading.Read.emplace_back(record, file.Status());
            } else {
                // The rest is kept, never removed unread: under a name of its own, or where it is.
                fs::path whole = DatedName(record);
                try {
                    RenameFile(record, whole, NameCollisionOption::FailIfExists);
                } catch (const FileError&) {
                    whole = record;
                }
                text += QString("\n\n(Cut here: the whole record, of %1 KiB, is kept in %2.)")
                            .arg((file.Status().Size + 1023) / 1024)
                            .arg(ToDisplayText(whole));
            }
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

void Remove(const std::vector<std::pair<fs::path, FileStatus>>& records) {
    // Not through the file commit, which writes whole files: this is the program's own note of what an end lost, and
    // once read it has said all that it holds. A removal that fails only tells the same loss again at the next start.
    for (const auto& [record, read] : records) {
        if (const auto now = TryGetFileStatus(record); now && now->IsUnchangedSince(read)) {
            std::error_code ignored;
            fs::remove(record, ignored);
        }
    }
}

} // namespace Vistaloom::LostChangesRecord
