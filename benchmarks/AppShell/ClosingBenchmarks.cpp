// How long the window waits when the program is closed while the disk of its data folder has stopped answering, as a
// share does whose server has gone.
#include "AppShell/App.h"
#include "AppShell/LaterStarts.h"
#include "AppShell/MainWindow.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Launch/AppLaunchOptions.h"
#include "MainView/MainPage.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/File.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Seconds.h"
#include "Support/StoppableShare.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <thread>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// The whole data folder lies on the share, as where the home folder is one: the stores, the lock and the record of the
/// socket, the pending writes and the lost changes' record. The program takes the data folder and listens for later
/// starts as it does when started, the share answers for the start and then stops for two seconds with a change to the
/// quick access list unsaved, and the last window is closed meanwhile. The longest that the window waits for an
/// answer, by the clock, from the close until the program has ended once the share answers again.
void CloseWithTheDataFolderOnAStoppedShare(benchmark::State& state) {
    const StoppableShare share;
    if (!share.Unavailable().empty())
        return state.SkipWithError(share.Unavailable().c_str());
    // The benchmarks' own data folder is kept aside meanwhile, and the program's is a link to one on the share.
    const fs::path data = AppFolders::LocalData();
    const fs::path kept = fs::path(data) += ".kept";
    std::error_code absent;
    fs::rename(data, kept, absent);
    fs::create_directory(share / "vistaloom");
    fs::create_directory_symlink(share / "vistaloom", data);
    const auto putBack = qScopeGuard([&] {
        fs::remove(data);
        fs::rename(kept, data, absent);
    });
    const std::vector<JsonStore*> stores = {&AppSettingsManager::AppManager(), &AppStoredDataManager::AppManager(),
                                            &ExportProfilesManager::AppManager()};
    const TemporaryFolder folder;
    fs::create_hard_link(LargePhoto(), folder / "photo.jpg");
    for ([[maybe_unused]] auto _ : state) {
        SingleInstance instance;
        if (instance.HandOver({folder.Path(), {}}) != HandOverOutcome::Instance)
            return state.SkipWithError("The data folder on the share could not be taken.");
        {
            App app;
            TakeLaterStarts(app, instance);
            Await(app.DoLaunch(CreateLaunchOptions({"photo.jpg"}, folder.Path())));
            instance.Listen();
            MainWindow& window = *app.Windows().front();
            CombinedWorkspace& workspace = window.Page().Workspace();
            if (!WaitUntil([&] { return workspace.Session().CurrentFile() != nullptr; }))
                return state.SkipWithError("The photo is not shown.");
            for (JsonStore* store : stores)
                Await(store->EnsureLoaded());
            Await(workspace.QuickAccess().AddCurrentFolderToQuickAccessList());

            share.Stop();
            std::thread answer([&share] {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                share.Answer();
            });
            const QSignalSpy exited(&app, &App::Exited);
            EventLoopWatchdog watchdog;
            const auto start = Clock::now();
            window.close();
            RunUntil([&] { return !exited.empty(); });
            state.SetIterationTime(MillisecondsSince(start) / 1000);
            state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
            answer.join();
        }
        instance.End();
    }
    WaitForPool(std::chrono::seconds(10));
}
BENCHMARK(CloseWithTheDataFolderOnAStoppedShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
