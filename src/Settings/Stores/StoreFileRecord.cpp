/*
 * Lets a store recognise its own files again: a file's identity, size and time are written down,
 * and a later read hands back only the entries whose files still match. A caller makes entries
 * with RecordedFile::Of, saves them with Write and gets the surviving ones from Read, which checks
 * them through IsStillAt. Something unreadable under the record's name is renamed to a path from
 * NewDatedBackupPath, and SetAside tells of it until the next Read. Write does not consult that
 * result, so the caller decides whether a record left in place may be replaced.
 */
#include "Settings/Stores/StoreFileRecord.h"

#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"

#include <QDateTime>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

/// "2026-12-30-15-49-16": names of one file sort by it.
constexpr auto StampFormat = "yyyy-MM-dd-HH-mm-ss";

// The first name of a second carries no number: "a.json" with number 1 and kind ".moved" gives
// "a.json.2026-12-30-15-49-16.moved", and number 2 puts "-2" before the kind.
fs::path DatedName(const fs::path& file, const QString& stamp, int number, std::string_view kind) {
    std::string name = file.filename().string() + "." + stamp.toStdString();
    if (number > 1)
        name += "-" + std::to_string(number);
    return file.parent_path() / (name + std::string(kind));
}

/// Why a record could not be read, in the words of the parser or of the system.
QString ReasonOf(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const FileError*>(&error))
        return fileError->Reason();
    return QString::fromUtf8(error.what());
}

} // namespace

std::optional<RecordedFile> RecordedFile::Of(const std::filesystem::path& path, bool isKeptAlways) {
    const std::optional<FileStatus> status = TryGetFileStatus(path);
    if (!status || !status->IsRegularFile)
        return std::nullopt;
    return RecordedFile{path.filename(), status->Device, status->Inode, status->Size, status->DateModified.UtcTicks(),
                        isKeptAlways};
}

bool RecordedFile::IsStillAt(const std::filesystem::path& folder) const {
    std::error_code error;
    // A link is refused first and by itself, so that one pointing at the recorded file does not
    // count as that file.
    if (fs::is_symlink(fs::symlink_status(folder / Name, error)))
        return false;
    const std::optional<FileStatus> now = TryGetFileStatus(folder / Name);
    const FileStatus recorded{
        .Size = Size, .DateModified = DateTimeOffset::FromUtcTicks(Modified), .Device = Device, .Inode = Inode};
    return now && now->IsRegularFile && now->IsUnchangedSince(recorded);
}

std::filesystem::path NewDatedBackupPath(const std::filesystem::path& file, std::string_view kind) {
    const QString stamp = QDateTime::currentDateTime().toString(StampFormat);
    const std::string prefix = file.filename().string() + "." + stamp.toStdString();
    int last = 0;
    std::error_code error;
    // Only the prefix is compared, so backups of every kind share one numbering. If the folder
    // cannot be listed the scan just ends, and the loop below still tests each name for existence.
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string rest = name.substr(prefix.size());
        // With "-3.moved" left after the prefix atoi reads 3 and the next name gets 4; ".moved"
        // alone counts as 1. Taking the highest number, not the first gap, keeps a new name later
        // than the others even after some were deleted.
        last = std::max(last, rest.starts_with('-') ? std::atoi(rest.c_str() + 1) : 1);
    }
    for (int number = last + 1;; ++number) {
        fs::path name = DatedName(file, stamp, number, kind);
        // The status is that of the name itself, so a link to nothing also counts as taken.
        if (!fs::exists(fs::symlink_status(name, error)))
            return name;
    }
}

StoreFileRecord::StoreFileRecord(std::filesystem::path file, std::filesystem::path folder, std::string key,
                                 std::function<bool(const std::filesystem::path& name)> isOwnName)
    : file(std::move(file)), folder(std::move(folder)), key(std::move(key)), isOwnName(std::move(isOwnName)) {}

std::vector<RecordedFile> StoreFileRecord::Read() {
    setAside.reset();
    std::vector<RecordedFile> files;
    try {
        const Json record = ParseJson(ReadFile(file, MaxSize));
        // One entry with a missing or mistyped field throws and gives up the whole list, while a
        // well-formed entry whose file has changed is merely left out.
        for (const Json& entry : RequireArray(RequireObject(record).at(key))) {
            RecordedFile recorded{FromJson<fs::path>(entry.at("Name")),     entry.at("Device").get<std::uint64_t>(),
                                  entry.at("Inode").get<std::uint64_t>(),   entry.at("Size").get<std::uint64_t>(),
                                  entry.at("Modified").get<std::int64_t>(), entry.value("IsKeptAlways", false)};
            // Only a name in the folder, of the store's own naming.
            if (recorded.Name == recorded.Name.filename() && isOwnName(recorded.Name) && recorded.IsStillAt(folder))
                files.push_back(std::move(recorded));
        }
        return files;
    } catch (const FileError& error) {
        if (error.Kind() == FileErrorKind::NotFound)
            return {};
        setAside = SetAsideRecord{file, ReasonOf(error), {}};
    } catch (const std::exception& error) {
        // Not JSON, or not of this form: the user's, or damaged.
        setAside = SetAsideRecord{file, ReasonOf(error), {}};
    }
    // A rename, which opens nothing: a pipe or a file that may not be read goes as well as a folder.
    for (int attempt = 0; attempt < 100 && setAside->MovedTo.empty(); ++attempt) {
        // Planned anew on each pass: the name may be taken between planning and renaming, and
        // FailIfExists then reports AlreadyExists instead of overwriting. Any other failure ends
        // the loop with MovedTo empty.
        const fs::path planned = NewDatedBackupPath(file, ".moved");
        try {
            RenameFile(file, planned, NameCollisionOption::FailIfExists);
            setAside->MovedTo = planned;
        } catch (const FileError& error) {
            if (error.Kind() != FileErrorKind::AlreadyExists)
                break;
        }
    }
    return {};
}

void StoreFileRecord::Write(const std::vector<RecordedFile>& files) const {
    // Starts as an array so that an empty list of files is written as one, and not as null.
    Json list = Json::array();
    for (const RecordedFile& recorded : files)
        list.push_back({{"Name", ToJson(recorded.Name)},
                        {"Device", recorded.Device},
                        {"Inode", recorded.Inode},
                        {"Size", recorded.Size},
                        {"Modified", recorded.Modified},
                        {"IsKeptAlways", recorded.IsKeptAlways}});
    CommitFile(file, WriteJson(Json{{key, std::move(list)}}), NameCollisionOption::ReplaceExisting);
}

} // namespace Vistaloom
