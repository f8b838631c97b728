// What the real program says, in a window and on stderr, when a start cannot become the program nor hand itself to
// it: the words fit the cause, and name no cause that is not there.
#include "Support/Program/VirtualDisplay.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <fstream>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

std::string TextOf(const fs::path& file) {
    std::ifstream stream(file);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// Starts the program with its data in `dataHome`, and gives what it says on stderr once its window shows.
std::string SaysAsItStarts(const VirtualDisplay& display, const fs::path& dataHome) {
    const TemporaryFolder cache, runtime, logs;
    const fs::path errors = logs / "stderr.txt";
    const auto start = display.Start(
        {}, "vistaloom",
        [&](QProcessEnvironment& environment) {
            environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
            environment.insert("XDG_CACHE_HOME", QString::fromStdString(cache.Path().string()));
            environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
        },
        [errors = errors.string()] {
            if (const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); file >= 0)
                dup2(file, STDERR_FILENO);
        });
    EXPECT_TRUE(start->waitForStarted());
    EXPECT_TRUE(WaitUntil([&] { return !display.WindowTitlesOf(start->processId()).isEmpty(); })) << TextOf(errors);
    return TextOf(errors);
}

// A data folder that cannot be made, as where a file stands in its way, is told with advice for that, and not for a
// network share's lock server.
TEST(StartNotices, ADataFolderThatCannotBeMadeGetsAdviceForItsCause) {
    const VirtualDisplay display{{800, 600}};
    const TemporaryFolder dataHome;
    std::ofstream(dataHome / "vistaloom") << "not a folder";
    EXPECT_THAT(SaysAsItStarts(display, dataHome.Path()),
                AllOf(HasSubstr("Vistaloom's data folder could not be made: " + (dataHome / "vistaloom").string()),
                      HasSubstr("Something that is not a folder stands in its way"), Not(HasSubstr("network share"))));
}

// Another program that holds the lock on the data folder, as a backup tool or a script may, is named as such, and not
// taken for a Vistaloom that is closing.
TEST(StartNotices, ALockThatAnotherProgramHoldsIsNotTakenForAVistaloomThatCloses) {
    const VirtualDisplay display{{800, 600}};
    const TemporaryFolder dataHome;
    fs::create_directory(dataHome / "vistaloom");
    const int folder = open((dataHome / "vistaloom").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    const std::string said = SaysAsItStarts(display, dataHome.Path());
    close(folder);
    EXPECT_THAT(said, AllOf(HasSubstr("is locked by another program"), HasSubstr(std::to_string(getpid())),
                            Not(HasSubstr("Vistaloom is closing"))));
}

} // namespace
} // namespace Vistaloom::Testing
