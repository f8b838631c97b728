// The real program started with its data folder on a share whose process is stopped, as a network share's server or a
// FUSE share's process stops answering, alone or beside a program that holds the folder: a window says within a few
// seconds what the start waits for, and SIGTERM, SIGINT and SIGHUP each end it at once, as such a start has begun
// nothing that an end could lose. The start goes on once the share answers. A signal that ends the program once it
// runs ends it as by that signal too, once it has saved.
#include "Support/Program/VirtualDisplay.h"
#include "Support/StoppableShare.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::string TextOf(const fs::path& file) {
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// A program that is already there when the start comes, and what becomes of it.
enum class Holder { None, Closing, Stopped };

class StartOnAStoppedShare : public testing::Test {
protected:
    void SetUp() override {
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
        // The data folder alone lies on the share: not the rest of XDG_DATA_HOME, where the desktop's fonts are looked
        // for.
        fs::create_directory_symlink(share.Path(), dataHome / "vistaloom");
    }

    /// Whatever fails, the share answers before the programs are killed, so that nothing is left waiting on it.
    ~StartOnAStoppedShare() override { share.Answer(); }

    /// Writes its stderr to `errors`.
    std::unique_ptr<QProcess> Start(const fs::path& errors) const {
        return display.Start(
            {}, "vistaloom",
            [&](QProcessEnvironment& environment) {
                environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.Path().string()));
                environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.Path().string()));
                environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
            },
            [errors = errors.string()] {
                if (const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); file >= 0)
                    dup2(file, STDERR_FILENO);
            });
    }

    /// A program that holds the data folder, its window shown, while the share still answers.
    std::unique_ptr<QProcess> StartHolder() const {
        auto holder = Start(logs / "holder.txt");
        EXPECT_TRUE(holder->waitForStarted());
        EXPECT_TRUE(WaitUntil([&] { return !display.WindowTitlesOf(holder->processId()).isEmpty(); }));
        return holder;
    }

    /// Starts the program over and over, beside what is there: each start shows a window within 3 seconds that says
    /// `says` on stderr too, and ends within 2 seconds of a signal, as by that signal.
    void ExpectEachStartToShowAndEndBySignal(const std::string& says) const {
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(strsignal(number));
            const fs::path errors = logs / ("start-" + std::to_string(number) + ".txt");
            const auto start = Start(errors);
            ASSERT_TRUE(start->waitForStarted());
            const qint64 process = start->processId();
            ASSERT_TRUE(WaitUntil([&] { return !display.WindowTitlesOf(process).isEmpty(); }, std::chrono::seconds(3)))
                << TextOf(errors);
            EXPECT_THAT(TextOf(errors), HasSubstr(says));
            kill(pid_t(process), number);
            EXPECT_TRUE(start->waitForFinished(2000)) << TextOf(errors);
            ExpectEndedAsBy(*start, number);
        }
    }

    /// What the start says while its data folder does not answer.
    std::string Waiting() const {
        return "Waiting for " + (dataHome / "vistaloom").string() + ", which does not answer.";
    }

    const StoppableShare share;
    const TemporaryFolder dataHome, cache, runtime, logs;
    const VirtualDisplay display{{800, 600}};
};

TEST_F(StartOnAStoppedShare, SaysWhatItWaitsForAndEndsByEachSignalWhateverHoldsTheFolder) {
    for (const Holder holder : {Holder::None, Holder::Closing, Holder::Stopped}) {
        SCOPED_TRACE(int(holder));
        std::unique_ptr<QProcess> holding;
        if (holder != Holder::None)
            holding = StartHolder();
        if (holder == Holder::Stopped)
            kill(pid_t(holding->processId()), SIGSTOP);
        share.Stop();
        // It closes while its end waits on the share, and ends within its bounds meanwhile.
        if (holder == Holder::Closing)
            display.CloseWindow();
        ExpectEachStartToShowAndEndBySignal(Waiting());
        share.Answer();
        if (holding && holder == Holder::Stopped)
            kill(pid_t(holding->processId()), SIGCONT);
        // The one that closed may have ended already.
        if (holding && holding->state() != QProcess::NotRunning) {
            kill(pid_t(holding->processId()), SIGTERM);
            ASSERT_TRUE(holding->waitForFinished(20'000)) << TextOf(logs / "holder.txt");
        }
    }
}

// With the share answering, a start beside a program that was stopped waits for it, in a window that says so, and
// ends by each signal as well.
TEST_F(StartOnAStoppedShare, BesideAStoppedProgramOnAnAnsweringShareEndsByEachSignal) {
    const auto holding = StartHolder();
    kill(pid_t(holding->processId()), SIGSTOP);
    ExpectEachStartToShowAndEndBySignal("but does not answer");
    kill(pid_t(holding->processId()), SIGCONT);
}

// Once the share answers, the start that waited for it goes on, and becomes the program: its window comes in place of
// the one that said what it waited for.
TEST_F(StartOnAStoppedShare, GoesOnOnceTheShareAnswers) {
    share.Stop();
    const fs::path errors = logs / "start.txt";
    const auto start = Start(errors);
    ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 1; })) << TextOf(errors);
    EXPECT_THAT(TextOf(errors), HasSubstr(Waiting()));
    share.Answer();
    // The record of its socket, which only the program writes.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(share.Backing() / "instance.socket"); })) << TextOf(errors);
    ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 1 && display.Answers(); }));

    // A signal ends it as the close of its window does, and then as by the signal, as one at the start does.
    kill(pid_t(start->processId()), SIGTERM);
    ASSERT_TRUE(start->waitForFinished(20'000)) << TextOf(errors);
    ExpectEndedAsBy(*start, SIGTERM);
}

} // namespace
} // namespace Vistaloom::Testing
