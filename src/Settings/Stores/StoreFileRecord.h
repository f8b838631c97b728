// The record that a store keeps of the files that it wrote itself into a folder of its own or beside its file, so that
// it can tell them from files of the user's under the same names: each as it was when written, by device, inode, size
// and time of modification. A file counts as the store's only while the file at its name is still that one. Everything
// here blocks, so it belongs on the pool.
#pragma once

#include "Platform/FileError.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vistaloom {

/// A file as the store wrote it.
struct RecordedFile {
    /// A name in the folder whose files the record lists.
    std::filesystem::path Name;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t Modified = 0;
    /// Of a copy: it holds what its store's file no longer does.
    bool IsKeptAlways = false;

    /// The regular file at `path` as it is now; nothing for anything else.
    static std::optional<RecordedFile> Of(const std::filesystem::path& path, bool isKeptAlways = false);
    /// The same file is at its name in `folder`, unchanged and no link.
    bool IsStillAt(const std::filesystem::path& folder) const;
};

/// What stood at a record's name and could not be read as one, and where it was moved, whole.
struct SetAsideRecord {
    std::filesystem::path Record;
    /// The system's or the parser's words.
    QString Reason;
    /// Empty when it could not be moved either: it is then left in place, and the store records nothing.
    std::filesystem::path MovedTo;
};

/// "<name>.<date><kind>", of the date now, and later than every name of the same second beside `file`, with "-2", "-3"
/// for more in one second, so that names keep the order in which they were made.
std::filesystem::path NewDatedBackupPath(const std::filesystem::path& file, std::string_view kind);

class StoreFileRecord {
public:
    /// More than a record of many thousands of files: what is larger is no record of the store's.
    static constexpr std::uint64_t MaxSize = 4 << 20;

    /// The record `file` lists files of `folder` under `key`. `isOwnName` tells the names that the store gives its
    /// files: an entry of any other name is no file of its own.
    StoreFileRecord(std::filesystem::path file, std::filesystem::path folder, std::string key,
                    std::function<bool(const std::filesystem::path& name)> isOwnName);

    const std::filesystem::path& File() const { return file; }

    /// The files that the record names and that are still as written, in the order recorded. What stands at the
    /// record's name and is no record (cut, too large, of another form, a folder, a pipe, a file that may not be read)
    /// is moved aside to "<record>.<date>.moved", and names none; a missing record names none either.
    std::vector<RecordedFile> Read();
    /// Of the last Read: what it moved aside.
    const std::optional<SetAsideRecord>& SetAside() const { return setAside; }

    /// Replaces the record through the commit. Throws FileError; a record that cannot be written is then left as it
    /// was.
    void Write(const std::vector<RecordedFile>& files) const;

private:
    const std::filesystem::path file;
    const std::filesystem::path folder;
    const std::string key;
    const std::function<bool(const std::filesystem::path& name)> isOwnName;
    std::optional<SetAsideRecord> setAside;
};

} // namespace Vistaloom
