// How long the window waits when the program is closed while the disk of its data folder has stopped answering, as a
// share does whose server has gone.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Launch/AppLaunchOptions.h"
#include "MainView/MainPage.h"
#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Seconds.h"
#include "Support/StalledFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"

#include <QSignalSpy>

#include <thread>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// The stores' files of the data folder lie on the share, which answers for the start and then stops for two seconds
/// with a change to the quick access list unsaved; the last window is closed meanwhile. The longest that the window
/// waits for an answer, by the clock, from the close until the program has ended once the share gave up.
void CloseWithTheDataFolderOnAStoppedShare(benchmark::State& state) {
    // Made on a thread of its own, which is the one that it would answer at once: the window's waits as any other.
    std::unique_ptr<StalledFileSystem> share;
    std::thread([&] { share = std::make_unique<StalledFileSystem>(StalledFileSystem::Begin::Answering); }).join();
    if (!share->Unavailable().empty())
        return state.SkipWithError(share->Unavailable().c_str());
    CreatePrivateFolder(AppFolders::LocalData());
    const std::vector<JsonStore*> stores = {&AppSettingsManager::AppManager(), &AppStoredDataManager::AppManager(),
                                            &ExportProfilesManager::AppManager()};
    for (const JsonStore* store : stores) {
        std::error_code absent;
        fs::remove(store->FilePath(), absent);
        fs::create_symlink(share->Path() / store->FilePath().filename(), store->FilePath());
    }
    const TemporaryFolder folder;
    fs::create_hard_link(LargePhoto(), folder / "photo.jpg");
    for ([[maybe_unused]] auto _ : state) {
        App app;
        Await(app.DoLaunch(CreateLaunchOptions({"photo.jpg"}, folder.Path())));
        MainWindow& window = *app.Windows().front();
        CombinedWorkspace& workspace = window.Page().Workspace();
        if (!WaitUntil([&] { return workspace.Session().CurrentFile() != nullptr; }))
            return state.SkipWithError("The photo is not shown.");
        for (JsonStore* store : stores)
            Await(store->EnsureLoaded());
        Await(workspace.QuickAccess().AddCurrentFolderToQuickAccessList());

        share->Stop();
        std::thread release([&share] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            share->Release();
        });
        const QSignalSpy exited(&app, &App::Exited);
        EventLoopWatchdog watchdog;
        const auto start = Clock::now();
        window.close();
        RunUntil([&] { return !exited.empty(); });
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
        release.join();
    }
    for (const JsonStore* store : stores)
        fs::remove(store->FilePath());
}
BENCHMARK(CloseWithTheDataFolderOnAStoppedShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
