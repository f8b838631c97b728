// A share whose server can be stopped, as a network share's server or a FUSE share's process stops answering: a
// bindfs mount of a fresh folder over a folder inside a fresh temporary one. Stop() stops the bindfs process with
// SIGSTOP, after which whatever any thread or process asks of the share waits in the kernel, as it does on a real
// share, until Answer(). A real process can be held by it, which the in-process StalledFileSystem cannot do without
// holding the test. Where bindfs is missing or cannot mount, Unavailable() says why, for GTEST_SKIP.
//
// When it goes it lets bindfs go on first, then unmounts and ends it, so that nothing is left waiting on it; a bindfs
// left behind by a test process that was killed is killed with it, which fails what waited instead of holding it.
#pragma once

#include "Support/TemporaryFolder.h"

#include <string>

#include <sys/types.h>

namespace Vistaloom::Testing {

class StoppableShare {
public:
    StoppableShare();
    ~StoppableShare();
    StoppableShare(const StoppableShare&) = delete;
    StoppableShare& operator=(const StoppableShare&) = delete;

    const std::string& Unavailable() const { return unavailable; }
    const std::filesystem::path& Path() const { return mountPoint; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return mountPoint / name; }
    /// Where the share's files lie, to be looked at by the test while the share does not answer.
    const std::filesystem::path& Backing() const { return backing.Path(); }

    /// Returns once every thread of bindfs has stopped. Both do nothing on a share that is Unavailable().
    void Stop() const;
    void Answer() const;

private:
    TemporaryFolder folder;
    std::filesystem::path mountPoint = folder / "share";
    TemporaryFolder backing;
    pid_t server = -1;
    std::string unavailable;
};

/// Whether a thread of `process` waits for an answer of a FUSE file system.
bool WaitsOnAShare(pid_t process);
/// The same of a process that `process` started, as one that does its work apart.
bool ItsChildWaitsOnAShare(pid_t process);

} // namespace Vistaloom::Testing
