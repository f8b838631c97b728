// What the tests of the stores share. Each test starts on an empty data folder, and under ctest has a process of its
// own, so it may use the application's managers; a second manager on the same file stands for the next run.
#pragma once

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <algorithm>
#include <csignal>
#include <string_view>
#include <vector>

#include <fcntl.h>

namespace Vistaloom::Testing {

/// Made first in a fixture, it leaves the data folder as a new run finds it, whatever the tests that ran before in the
/// same process wrote there.
struct EmptyDataFolder {
    EmptyDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(AppFolders::LocalData(), ignored);
    }
};

inline std::filesystem::path DataFile(const std::filesystem::path& name) {
    CreatePrivateFolder(AppFolders::LocalData());
    return AppFolders::LocalData() / name;
}

inline void WriteDataFile(const std::filesystem::path& name, QByteArrayView content) {
    CommitFile(DataFile(name), content, NameCollisionOption::ReplaceExisting);
}

inline Json ReadDataFile(const std::filesystem::path& name) {
    return ParseJson(ReadFile(DataFile(name)));
}

/// The backups of a data file, oldest first: its copies (".bak"), or what was moved aside (".moved").
inline std::vector<std::filesystem::path> Backups(const std::filesystem::path& name, std::string_view kind = ".bak") {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(DataFile(name).parent_path())) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(name.string() + ".") && file.ends_with(kind) &&
            file.size() > name.string().size() + kind.size() + 1)
            found.push_back(entry.path());
    }
    // "<name>.<date>[-n]<kind>": by the date, and then by n.
    const auto order = [&](const std::filesystem::path& path) {
        const std::string file = path.filename().string();
        const std::string middle =
            file.substr(name.string().size() + 1, file.size() - name.string().size() - 1 - kind.size());
        const std::size_t dash = middle.size() > 19 ? 19 : std::string::npos;
        return std::pair(middle.substr(0, 19), dash == std::string::npos ? 1 : std::stoi(middle.substr(dash + 1)));
    };
    std::ranges::sort(found, {}, order);
    return found;
}

/// The one backup of a data file; empty when there is none or more than one.
inline std::filesystem::path OnlyBackup(const std::filesystem::path& name, std::string_view kind = ".bak") {
    const auto found = Backups(name, kind);
    return found.size() == 1 ? found.front() : std::filesystem::path();
}

/// Puts a link to itself in the file's place, which not even the superuser can read.
inline void MakeUnreadable(const std::filesystem::path& name) {
    std::filesystem::remove(DataFile(name));
    std::filesystem::create_symlink(name, DataFile(name));
}

/// Opening the file fails with EAGAIN for as long as the result is open.
inline FileDescriptor MakeBusy(const std::filesystem::path& name) {
    std::signal(SIGIO, SIG_IGN);
    FileDescriptor lease(open(DataFile(name).c_str(), O_RDWR | O_CLOEXEC));
    return fcntl(lease.Get(), F_SETLEASE, F_WRLCK) == 0 ? std::move(lease) : FileDescriptor();
}

} // namespace Vistaloom::Testing
