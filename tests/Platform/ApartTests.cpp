// Work done apart: in a process of its own that shares the program's memory and files, as the calling thread, which
// hands back its result or its exception; and the program ends at once while such work is held by a share that has
// stopped answering, where a thread of its own would keep it alive until the share answered.
#include "Platform/Apart.h"
#include "Platform/File.h"
#include "Support/StoppableShare.h"
#include "Support/Wait.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

TEST(Apart, WorkRunsInAProcessOfItsOwnWithTheProgramsMemoryAndFiles) {
    const pid_t program = getpid();
    std::vector<int> written;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t worker = RunApart([&] {
        written.push_back(7);
        // Opened there, and still open here.
        pipeEnds[0] = dup(pipeEnds[0]);
        return getpid();
    });
    EXPECT_NE(worker, program);
    EXPECT_EQ(written, std::vector{7});
    EXPECT_GE(fcntl(pipeEnds[0], F_GETFD), 0);
    EXPECT_THROW(RunApart([] { throw FileError(ENOSPC, "/tmp/x"); }), FileError);
    EXPECT_THROW(RunApart([] { throw std::logic_error("no"); }), std::logic_error);
    for (const int end : pipeEnds)
        close(end);
}

// A process that writes to a share apart, killed once the share has stopped in the middle of the writes, ends at
// once; what the share held dies once it answers.
TEST(Apart, AProcessEndsWhileItsWorkApartIsHeldByAStoppedShare) {
    const StoppableShare share;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const std::string target = (share / "big").string();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        RunApart([&] {
            const int file = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            std::vector<char> block(1 << 20, 'x');
            for (;;)
                if (pwrite(file, block.data(), block.size(), 0) < 0)
                    _exit(2);
        });
        _exit(0);
    }
    const auto answered = [&] {
        share.Answer();
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    };
    // The share stops while it has writes of the worker's in hand.
    ASSERT_TRUE(WaitUntil([&] { return TryGetFileStatus(share.Backing() / "big").has_value(); }));
    share.Stop();
    ASSERT_TRUE(WaitUntil([&] { return WaitsOnAShare(writer) || ItsChildWaitsOnAShare(writer); })) << (answered(), "");

    kill(writer, SIGKILL);
    bool isEnded = false;
    EXPECT_TRUE(WaitUntil([&] { return isEnded = waitpid(writer, nullptr, WNOHANG) == writer; }));
    share.Answer();
    if (!isEnded)
        waitpid(writer, nullptr, 0);
}

} // namespace
} // namespace Vistaloom::Testing
