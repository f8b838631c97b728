// What the tests of the stores share. Each test has a process and a data folder of its own, so it may use the
// application's managers; a second manager on the same file stands for the next run.
#pragma once

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <csignal>

#include <fcntl.h>

namespace Vistaloom::Testing {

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
