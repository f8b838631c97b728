// The real program with its data folder on a share whose process is stopped, as a network share's server or a FUSE
// share's process stops answering: the close of the last window waits for what it has to write there without holding
// the window, and ends once the share answers, having lost nothing; the end that the user hurries ends the process
// within its bounds, and names what it could not write, on the terminal and in the record that the next start reads.
#include "Platform/File.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/StoppableShare.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

/// Whether every thread of `process` sleeps, none of them for an answer of a FUSE file system. One that runs may have
/// just handed the share a request that the share took, and not be seen waiting for it yet.
bool AsksNothingOfAShare(pid_t process) {
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        std::string status, waitsIn;
        std::getline(std::ifstream(task.path() / "stat"), status);
        // The state follows the name, which is in brackets and may hold any character.
        const std::size_t end = status.rfind(')');
        if (end == std::string::npos || end + 2 >= status.size() || status[end + 2] == 'R')
            return false;
        if (std::ifstream(task.path() / "wchan") >> waitsIn; waitsIn == "request_wait_answer")
            return false;
    }
    return !error;
}

/// Where each thread of `process` waits, as the kernel says, for a test that finds it still running.
std::string WhereItWaits(pid_t process) {
    std::string places;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
        std::string name, waitsIn;
        std::getline(std::ifstream(task.path() / "comm"), name);
        std::ifstream(task.path() / "wchan") >> waitsIn;
        places += name + ": " + waitsIn + "; ";
        // The kernel's stack, where it may be read.
        if (waitsIn == "request_wait_answer") {
            std::ifstream stack(task.path() / "stack");
            for (std::string line; std::getline(stack, line);)
                places += line + " ";
        }
    }
    return places;
}

std::string TextOf(const fs::path& file) {
    try {
        return ReadFile(file).toStdString();
    } catch (const FileError&) {
        return {};
    }
}

/// The real program on the first of two photos, with its data folder on a share. A first entry of quick access is
/// written while the share answers; then the share stops, and the second photo is added, whose write waits for it.
class ProgramOnAStoppedShare : public testing::Test {
protected:
    void SetUp() override {
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
        program = display.Start(
            {QString::fromStdString(first.string())}, "vistaloom",
            [&](QProcessEnvironment& environment) {
                environment.insert("XDG_DATA_HOME", QString::fromStdString(share.Path().string()));
                environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.Path().string()));
                environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
            },
            [errors = errors.c_str()] {
                if (const int file = open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0600); file >= 0)
                    dup2(file, STDERR_FILENO);
            });
        pid = static_cast<pid_t>(program->processId());
        ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 1; }));
        const auto addToQuickAccess = [&] {
            display.SetKey("Control_L", true);
            display.PressKey("d");
            display.SetKey("Control_L", false);
        };
        // The first entry is written: the start has come to rest, and the window takes the keys, which it does once
        // it has listed the folder.
        display.FocusWindow();
        QElapsedTimer sinceAsked;
        ASSERT_TRUE(WaitUntil([&] {
            if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
                addToQuickAccess();
                sinceAsked.start();
            }
            return TextOf(ListsWritten()).find(first.string()) != std::string::npos;
        }));

        // Stopped while the program asks nothing of it: a request that it had taken would hold the thread that asked
        // past any end of the process, until the share answers.
        ASSERT_TRUE(WaitUntil([&] {
            share.Stop();
            if (AsksNothingOfAShare(pid))
                return true;
            share.Answer();
            return false;
        }));
        // The next photo is added once it shows: a key before that would add the first photo again, which changes
        // nothing.
        display.PressKey("Right");
        ASSERT_TRUE(WaitUntil([&] {
            const QStringList titles = display.WindowTitles();
            return titles.size() == 1 && titles.front().contains("img2.jpg");
        }));
        title = display.WindowTitles().front();
        // Added again until its write waits, as the first was: a key can come while the window is busy with the photo
        // just shown, and go to something other than the window. An entry added twice is the same entry.
        QElapsedTimer sinceAdded;
        ASSERT_TRUE(WaitUntil([&] {
            if (!sinceAdded.isValid() || sinceAdded.elapsed() > 500) {
                addToQuickAccess();
                sinceAdded.start();
            }
            return WaitsOnAShare(pid);
        }));
        // The window answers a ping after the keys sent before it: the entry is in the list, whatever else of the
        // first write may still wait on the share.
        ASSERT_TRUE(display.Answers());
    }

    /// Whatever fails, the share answers before the program is killed, so that nothing is left waiting on it.
    ~ProgramOnAStoppedShare() override { share.Answer(); }

    /// The quick access list's file, as the share holds it.
    fs::path ListsWritten() const { return share.Backing() / "vistaloom" / "app-stored-data.json"; }

    const StoppableShare share;
    // A hurried end leaves its socket behind, in a runtime folder of its own and not in the one that the next tests'
    // programs share.
    const TemporaryFolder photos, cache, logs, runtime;
    const fs::path first = photos.Write("img1.jpg", MakeJpeg({.Color = Qt::gray}));
    const fs::path second = photos.Write("img2.jpg", MakeJpeg({.Color = Qt::gray}));
    const fs::path errors = logs / "stderr.txt";
    const VirtualDisplay display{{800, 600}};
    std::unique_ptr<QProcess> program;
    pid_t pid = -1;
    /// The window's, as it shows the second photo.
    QString title;
};

// The close of the last window waits for the list's write, and the window answers all along: the window goes while
// the share still does not answer, and a notice stays, which answers too. Once the share answers, the program writes
// the entry and ends, and nothing was lost.
TEST_F(ProgramOnAStoppedShare, TheLastWindowsCloseWaitsForTheWriteAnsweringAndEndsOnceTheShareAnswers) {
    display.CloseWindow();
    EXPECT_TRUE(display.Answers());
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 1 && titles.front().startsWith("Vistaloom is closing");
    }));
    EXPECT_TRUE(display.Answers());
    EXPECT_TRUE(WaitsOnAShare(pid));
    EXPECT_EQ(program->state(), QProcess::Running);

    share.Answer();
    ASSERT_TRUE(program->waitForFinished(20'000)) << WhereItWaits(pid) << "\n" << TextOf(errors);
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_THAT(TextOf(ListsWritten()), HasSubstr(second.string()));
    EXPECT_FALSE(fs::exists(share.Backing() / "vistaloom" / "lost-changes.txt"));
    EXPECT_FALSE(fs::exists(cache / "vistaloom" / "lost-changes.txt"));
    EXPECT_THAT(TextOf(errors), Not(HasSubstr("were lost")));
}

// Three SIGTERMs, the later ones once the close has gone on to the exit: the second hurries the end, which writes what
// is lost to the terminal first and then, within a bound, to the record, which the data folder does not take and the
// cache does. Without the bounds the process waits for the share for good.
TEST_F(ProgramOnAStoppedShare, ThreeSignalsEndTheProgramWithinItsBoundsNamingTheChangeLost) {
    kill(pid, SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return !display.WindowTitles().contains(title); }));
    kill(pid, SIGTERM);
    kill(pid, SIGTERM);
    EXPECT_TRUE(program->waitForFinished(20'000)) << WhereItWaits(pid) << "\n" << TextOf(errors);
    // Ended as a hurried end ends, at once and running nothing more, and not by a signal or a crash on the way out.
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), EXIT_FAILURE);

    const std::string lost =
        "Quick access and recent files: " + (share.Path() / "vistaloom" / "app-stored-data.json").string() +
        ": not written yet when the program ended.";
    EXPECT_THAT(TextOf(errors), HasSubstr(lost));
    EXPECT_THAT(TextOf(cache / "vistaloom" / "lost-changes.txt"), HasSubstr(lost));
}

int HiddenFilesIn(const fs::path& folder) {
    std::error_code error;
    return static_cast<int>(std::ranges::count_if(fs::directory_iterator(folder, error), [](const auto& entry) {
        return entry.path().filename().native().starts_with(".vistaloom-");
    }));
}

/// Whether `color` is that of the window's main button, filled in the accent's blue, where a dimmed, disabled or plain
/// one is grey.
bool IsMainButton(const QColor& color) {
    return color.blue() > 220 && color.red() < 130 && color.green() > 150 && color.green() < 210;
}

// The real program copies photos onto a share, which stops answering while the copy writes a file there, and its window
// is closed. Enter at the notice keeps waiting; "End now" ends the program within its bounds all the same, naming the
// file left unfinished, though the share holds what was asked of it; and once the share answers, the next start tidies
// the hidden files that the copy left there.
TEST(EndNow, EndsWhileACopysFileIsOnAStoppedShareAndTheNextStartTidiesIt) {
    const StoppableShare share;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const TemporaryFolder photos, data, cache, runtime, logs;
    // Large enough that the copy is still writing when the share stops: a JPEG ends at its end marker, and what
    // follows is kept as it is.
    const std::string large = MakeJpeg({.Color = Qt::gray}) + std::string(9 << 20, 'x');
    const fs::path first = photos.Write("img10.jpg", MakeJpeg({.Color = Qt::gray}));
    for (int i = 11; i < 50; ++i)
        photos.Write("img" + std::to_string(i) + ".jpg", large);
    const fs::path errors = logs / "stderr.txt";
    // Tall enough for the export panel's main button, below its options.
    const VirtualDisplay display;
    const auto start = [&] {
        return display.Start(
            {QString::fromStdString(first.string())}, "vistaloom",
            [&](QProcessEnvironment& environment) {
                environment.insert("XDG_DATA_HOME", QString::fromStdString(data.Path().string()));
                environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.Path().string()));
                environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
            },
            [errors = errors.c_str()] {
                if (const int file = open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0600); file >= 0)
                    dup2(file, STDERR_FILENO);
            });
    };
    const std::unique_ptr<QProcess> program = start();
    const auto pid = static_cast<pid_t>(program->processId());
    const auto answered = qScopeGuard([&] { share.Answer(); });
    const auto mainButton = [&] {
        const QRect window = display.NewestWindow();
        // The panel takes the window's right side.
        return window.isEmpty() ? std::nullopt
                                : display.FindFilled(window.adjusted(window.width() / 2, 0, 0, 0), IsMainButton, 40);
    };
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 1 && titles.front().contains("img10.jpg");
    }));
    // The window takes the keys once it has listed the folder; a key before that is lost, and one more after the
    // panel opened would close it.
    display.FocusWindow();
    ASSERT_TRUE(display.Answers());
    ASSERT_TRUE(WaitUntil([&] {
        display.SetKey("Alt_L", true);
        display.PressKey("e");
        display.SetKey("Alt_L", false);
        return WaitUntil([&] { return mainButton().has_value(); }, std::chrono::seconds(8));
    }));
    // Past its reset and more buttons to its pin, then past the close button to the sub-panels: Copy, and all files.
    for (const char* key : {"Tab", "Tab", "Tab", "space", "Tab", "Tab", "Right", "Tab", "Down"})
        display.PressKey(key);
    // Where Copy lays its button out, once it stands still there.
    std::optional<QPoint> copyTo;
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<QPoint> before = copyTo;
        copyTo = display.Answers() ? mainButton() : std::nullopt;
        return copyTo && copyTo == before;
    }));
    display.Click(*copyTo);
    // The picker's own main button shows once it is open, lower than the panel's, which is dimmed meanwhile; what is
    // typed then goes to its name box.
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<QPoint> button = mainButton();
        return button && button->y() > copyTo->y();
    }));
    ASSERT_TRUE(display.Answers());
    display.Type(QString::fromStdString(share.Path().string()));
    display.PressKey("Return");
    ASSERT_TRUE(WaitUntil([&] { return HiddenFilesIn(share.Backing()) > 0; }));

    // Stopped while the copy writes a file apart, and the program itself asks nothing of it.
    ASSERT_TRUE(WaitUntil([&] {
        share.Stop();
        if (ItsChildWaitsOnAShare(pid) && AsksNothingOfAShare(pid))
            return true;
        share.Answer();
        return false;
    })) << WhereItWaits(pid);
    display.CloseWindow();
    const auto isNoticeShown = [&] {
        return std::ranges::any_of(display.WindowTitles(),
                                   [](const QString& title) { return title.startsWith("Vistaloom is closing"); });
    };
    ASSERT_TRUE(WaitUntil(isNoticeShown));
    display.FocusWindow();
    display.PressKey("Return");
    EXPECT_TRUE(WaitUntil([&] { return !isNoticeShown(); }));
    EXPECT_EQ(program->state(), QProcess::Running);
    ASSERT_TRUE(WaitUntil(isNoticeShown));

    display.FocusWindow();
    display.SetKey("Shift_L", true);
    display.PressKey("Tab");
    display.SetKey("Shift_L", false);
    QElapsedTimer sinceEndNow;
    sinceEndNow.start();
    display.PressKey("space");
    ASSERT_TRUE(program->waitForFinished(20'000)) << WhereItWaits(pid) << "\n" << TextOf(errors);
    // About three seconds: a second's last try, the record's bounds and the process's end, which a loaded machine
    // running the sanitizers may take a moment longer over. A close that waited for the share would take five.
    EXPECT_LT(sinceEndNow.elapsed(), 4000);
    EXPECT_EQ(program->exitCode(), EXIT_FAILURE);
    const std::string inHand = ", being copied to " + share.Path().string() + ": not finished when the program ended.";
    EXPECT_THAT(TextOf(errors), HasSubstr(inHand));
    EXPECT_THAT(TextOf(data / "vistaloom" / "lost-changes.txt"), HasSubstr(inHand));

    share.Answer();
    EXPECT_GT(HiddenFilesIn(share.Backing()), 0);
    const std::unique_ptr<QProcess> next = start();
    EXPECT_TRUE(WaitUntil([&] { return HiddenFilesIn(share.Backing()) == 0; }));
}

} // namespace
} // namespace Vistaloom::Testing
