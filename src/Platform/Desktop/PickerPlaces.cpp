#include "Platform/Desktop/PickerPlaces.h"

#include "Platform/File.h"
#include "Platform/PathText.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace {

/// "\040" and its kind, as the table of mounts writes a space, a tab, a newline and a backslash in a path.
std::string Unescaped(const QByteArray& field) {
    std::string path;
    path.reserve(std::size_t(field.size()));
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            path += char(field.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

/// The mounts that a user makes or a desktop makes for a user: drives under /media, /run/media and /mnt, and shares
/// in the home folder. From the system's table of mounts, which no disk is asked for.
std::vector<PickerPlace> Mounts(const fs::path& home) {
    std::vector<PickerPlace> mounts;
    for (const auto& [point, type] : ReadMounts()) {
        const bool isUsers = point != home && (IsWithinFolder(point, home) || IsWithinFolder(point, "/media") ||
                                               IsWithinFolder(point, "/run/media") || IsWithinFolder(point, "/mnt"));
        if (!isUsers || point == "/media" || point == "/mnt" || point == "/run/media")
            continue;
        const bool isShare = type.startsWith("fuse") || type == "nfs" || type == "nfs4" || type == "cifs" ||
                             type == "smb3" || type == "sshfs";
        if (std::ranges::none_of(mounts, [&](const PickerPlace& mount) { return mount.Folder == point; }))
            mounts.push_back({ToDisplayText(point.filename()), point, isShare ? "folder-remote" : "drive-harddisk"});
    }
    return mounts;
}

} // namespace

std::vector<MountedFolder> ReadMounts() {
    std::vector<MountedFolder> mounts;
    QFile table("/proc/self/mountinfo");
    if (!table.open(QIODevice::ReadOnly))
        return mounts;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Id, parent id, major:minor, root, mount point, options, optional fields, "-", type, source, options.
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() >= 5 && separator > 4 && separator + 1 < fields.size())
            mounts.push_back({Unescaped(fields[4]), QString::fromUtf8(fields[separator + 1])});
    }
    return mounts;
}

bool IsWithinFolder(const fs::path& place, const fs::path& folder) {
    return std::ranges::mismatch(folder, place).in1 == folder.end();
}

std::vector<PickerPlace> FindPickerPlaces() {
    const fs::path home = PathFromText(QDir::homePath());
    std::vector<PickerPlace> places{{"Home", home, "user-home"}};
    const std::array<std::tuple<const char*, QStandardPaths::StandardLocation, const char*>, 6> folders{{
        {"Desktop", QStandardPaths::DesktopLocation, "user-desktop"},
        {"Documents", QStandardPaths::DocumentsLocation, "folder-documents"},
        {"Downloads", QStandardPaths::DownloadLocation, "folder-download"},
        {"Music", QStandardPaths::MusicLocation, "folder-music"},
        {"Pictures", QStandardPaths::PicturesLocation, "folder-pictures"},
        {"Videos", QStandardPaths::MoviesLocation, "folder-videos"},
    }};
    for (const auto& [name, location, icon] : folders) {
        const fs::path folder = PathFromText(QStandardPaths::writableLocation(location));
        if (!folder.empty() && folder != home && TryGetFileStatus(folder).value_or(FileStatus()).IsFolder)
            places.push_back({name, folder, icon});
    }
    for (PickerPlace& mount : Mounts(home))
        places.push_back(std::move(mount));
    places.push_back({"Computer", "/", "computer"});
    return places;
}

std::vector<PickerPlace> FixedPickerPlaces() {
    return {{"Home", PathFromText(QDir::homePath()), "user-home"}, {"Computer", "/", "computer"}};
}

} // namespace Vistaloom
