// Where an end leaves what it could not write, for the next start to tell of: "lost-changes.txt" in the data folder,
// or where that cannot be written, as on a full disk, a read-only folder or a share that does not answer, in the
// cache. A record is added to, never replaced, and stays until its notice has been shown and closed. Blocks, so it
// belongs off the interface thread.
#pragma once

#include "Platform/File.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <vector>

namespace Vistaloom::LostChangesRecord {

/// The places, in the order in which they are tried.
std::vector<std::filesystem::path> Places();

/// How long a place is given to take a record, and all of them together: the end that writes it is not to be held
/// for ever by a disk that has stopped answering.
constexpr std::chrono::seconds PerPlace{1};
constexpr std::chrono::seconds InAll{3};

/// Adds `text` to the first place that takes it within the bounds. Says on stderr why a place did not, and, when none
/// did, that the next start will not be told. Tells whether one did.
bool Add(const QString& text);

/// Where an end that cannot wait names the hidden files of the writes that it leaves unfinished, for the next start to
/// remove: in the cache, which a data folder that does not answer, and so its list of pending writes, leaves free.
std::filesystem::path PendingWritesPlace();
/// Names them there, within PerPlace.
void KeepPendingWrites();

/// At most this much of a record is read: what a notice can show.
constexpr std::size_t MostShown = 16 << 10;

/// A record as it was when read, and what becomes of it once the user has read it.
struct ReadRecord {
    std::filesystem::path Path;
    FileStatus Status;
    /// Where it is kept whole once read, when Text could not hold it; empty for one that then goes.
    std::filesystem::path KeptAs;
};

/// What the records hold for the user to read, and what to remove or keep aside once that has been read.
struct Reading {
    QString Text;
    std::vector<ReadRecord> Read;
};
/// The records, each cut at MostShown. One that is longer, or that holds no text, is to be kept whole under a dated
/// name, which the text gives; a link, a folder, a pipe or anything else that is no file at a record's place is named
/// and left there, unopened.
Reading Read();
/// Once the user has read them: they go, or are kept aside as the text said. One that an end has added to since is
/// left, to be told of at the next start, and so is every one of a run that ended before its notice was closed.
void Remove(const std::vector<ReadRecord>& records);

} // namespace Vistaloom::LostChangesRecord
