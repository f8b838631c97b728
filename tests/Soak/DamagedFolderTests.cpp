/*
 * Opens the program on a folder of damaged media and checks that it gets past each file it visits,
 * in the main view and in the grid, without piling up memory or descriptors. SetUp writes the
 * files, launches the app and waits until the session lists them all. The tests then walk that
 * list through StepThrough, which measures on the way, and TearDown exits the app and counts the
 * child processes that remain.
 */
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "ImageGridComponent/ImageGrid.h"
#include "MainImageComponent/MainImage.h"
#include "MainView/MainPage.h"
#include "Session/PhotoSession.h"
#include "Soak/MediaStock.h"
#include "Soak/Soak.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <fstream>
#include <iostream>

#include <gmock/gmock.h>
#include <unistd.h>

// Null unless the address sanitizer is linked in.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

/// Longer than a worker is given for a file that makes it hang.
constexpr auto Patience = 120s;
// As many child processes may still be there after the app has exited.
constexpr int WarmWorkers = 4;

/// Those that have ended but were never waited for count too.
int CountChildProcesses() {
    int count = 0;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        std::string status;
        std::getline(std::ifstream(process.path() / "stat"), status);
        // The command name stands in parentheses and may hold spaces itself, so only the text
        // after the last one is split. In " S 812 ..." field 0 is empty, 1 is the state and 2 the
        // parent's id. An entry without such a line gives 0, which never equals getpid().
        count += QString::fromStdString(status).section(')', -1).section(' ', 2, 2).toInt() == getpid();
    }
    return count;
}

std::ptrdiff_t CountOpenFiles() {
    // The descriptor that the iterator itself opens is counted each time, which does not matter
    // when two counts are compared.
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

std::size_t MegabytesInUse() {
    // The sanitizer holds freed memory back.
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes() >> 20;
    std::size_t size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    // The figures are in pages: 25600 resident pages of 4096 bytes give 100.
    return resident * getpagesize() >> 20;
}

class DamagedFolder : public testing::Test {
protected:
    void SetUp() override {
        Dice dice;
        const std::vector<StockFile> stock = MakeMediaStock();
        // The short run reaches every decoder; twice its length reaches every type.
        count = 25 * SoakLength();
        for (int index = 0; index < count; ++index) {
            const StockFile& file = stock[index % stock.size()];
            folder.Write(std::to_string(index) + file.Extension, Damage(file.Content, dice));
        }
        // File 0 was made from the first stock file, so this is its name.
        Await(app.DoLaunch(CreateLaunchOptions({"0" + stock.front().Extension}, folder.Path())));
        ASSERT_TRUE(WaitUntil([&] { return std::ssize(Session().FilesFiltered()) == count && IsIdle(); }, Patience));
        FailOnUnhandledExceptions();
    }

    void TearDown() override {
        EXPECT_TRUE(Exit(app));
        EXPECT_TRUE(WaitUntil([] { return CountChildProcesses() <= WarmWorkers; }));
    }

    MainPage& Page() const { return app.Windows().front()->Page(); }
    PhotoSession& Session() const { return Page().Workspace().Session(); }
    bool IsIdle() const { return !Session().HasActiveAsyncFileOperations(); }

    /// A damaged header can make a picture large for a while, so the lowest figures of two quarters are compared.
    void StepThrough(int stride, const std::function<void(int index)>& show) {
        std::array<std::size_t, 2> memory{SIZE_MAX, SIZE_MAX};
        std::array<std::ptrdiff_t, 2> files{PTRDIFF_MAX, PTRDIFF_MAX};
        // File 0 is open since the launch, and the first test presses Right once per index, so the
        // walk begins at 1.
        for (int index = 1; index < count && !HasFailure(); index += stride) {
            show(index);
            // With 50 files, indexes 13 to 24 are in quarter 1 and 38 to 49 in quarter 3. These
            // two are measured, as entries 0 and 1; quarters 0 and 2 only let the program warm up
            // and go on.
            const int quarter = 4 * index / count;
            if (quarter % 2 == 1) {
                memory[quarter / 2] = std::min(memory[quarter / 2], MegabytesInUse());
                files[quarter / 2] = std::min(files[quarter / 2], CountOpenFiles());
            }
        }
        std::cout << count << " files: " << memory[0] << " MB and " << files[0] << " descriptors, later " << memory[1]
                  << " MB and " << files[1] << std::endl;
        // Thumbnails are kept up to 64 MB.
        EXPECT_LE(memory[1], memory[0] + 80);
        EXPECT_LE(files[1], files[0] + 20);
    }

    // Declared before app, so that it is destroyed after it and the files outlast the program that
    // shows them.
    TemporaryFolder folder;
    int count = 0;
    App app;
};

TEST_F(DamagedFolder, EveryFileEndsAsAPictureOrAnError) {
    StepThrough(1, [&](int index) {
        // Looked up before the key press, so that the wait has a fixed file to compare with.
        const CustomFilePtr file = Session().FilesFiltered()[index];
        PressKey(Page(), Qt::Key_Right);
        const auto isShown = [&] {
            return Page().CurrentImage().CurrentFile() == file && Page().CurrentImage().IsUpToDate();
        };
        EXPECT_TRUE(WaitUntil(isShown, Patience)) << file->File()->Path();
    });
}

TEST_F(DamagedFolder, EveryCellOfTheGridEndsAsAThumbnailOrAnError) {
    Page().Workspace().View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    Settle();
    const auto& grid = Find<ImageGrid>(Page()).ViewModel();
    StepThrough(5, [&](int index) {
        const CustomFilePtr file = Session().FilesFiltered()[index];
        Session().SetCurrentFile(file);
        const auto isFilled = [&] {
            // The current file must be listed exactly once, and each item the grid holds at that
            // moment needs its thumbnail, not just the current one.
            return std::ranges::count(grid.Items(), file, &ImageGridItem::File) == 1 &&
                   std::ranges::all_of(grid.Items(), [&](auto& item) { return grid.ThumbnailOf(*item.File); });
        };
        EXPECT_TRUE(WaitUntil(isFilled, Patience)) << file->File()->Path();
    });
}

} // namespace
} // namespace Vistaloom::Testing
