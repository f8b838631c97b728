// The effects panel with a photo on screen: opening it, refreshing its list after an edit, and a group of 999 effects
// added to a photo in the program's window.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Launch/AppLaunchOptions.h"
#include "MainImageComponent/MainImage.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectComponentBase.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Effects/MixedGroup.h"
#include "Support/EventLoopHold.h"
#include "Support/Features/EveryFeature.h"
#include "Support/LargePhoto.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

constexpr QRect PanelArea(1570, 0, 350, 1080);

void OpenPhoto(TestWorkspace& app) {
    std::filesystem::copy_file(LargePhoto(), app.Folder / "photo.jpg");
    app.OpenFolder();
}

/// From the request to the panel being painted, with the photo's chain of three effects.
void OpenEffectsPanel(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    OpenPhoto(app);
    app.Workspace.Effects().EffectManager().SetData(
        CombinedExtraEffectData::FromEffects(
            {SepiaEffectData::Create(), InvertEffectData::Create(), SepiaEffectData::Create()}),
        false, true);
    for (auto _ : state) {
        EffectsPanel panel({app.Workspace, EveryFeature()});
        panel.setParent(&app.Window);
        panel.setGeometry(PanelArea);
        panel.show();
        panel.Open();
        panel.repaint();
    }
}
BENCHMARK(OpenEffectsPanel)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The open panel beside a photo whose chain holds `effects`.
struct PanelOnPhoto {
    TestWorkspace App{{1920, 1080}};
    std::shared_ptr<CombinedExtraEffectData> Chain;
    std::unique_ptr<EffectsPanel> Panel;

    explicit PanelOnPhoto(std::vector<EffectDataPtr> effects) {
        OpenPhoto(App);
        Chain = CombinedExtraEffectData::FromEffects(std::move(effects));
        App.Workspace.Effects().EffectManager().SetData(Chain, false, true);
        Panel = std::make_unique<EffectsPanel>(WindowContext{App.Workspace, EveryFeature()});
        Panel->setParent(&App.Window);
        Panel->setGeometry(PanelArea);
        Panel->show();
        Panel->Open();
        Settle();
    }
};

/// One edit of a chain of 50, alternately adding an effect and removing it, until the list shows it.
void EditChainOfFifty(benchmark::State& state) {
    std::vector<EffectDataPtr> effects;
    for (int i = 0; i < 50; ++i)
        effects.push_back(i % 2 ? SepiaEffectData::Create() : InvertEffectData::Create());
    PanelOnPhoto shown(effects);
    const auto& chain = shown.Chain;
    WorkspaceCurrentEffectsManager& manager = shown.App.Workspace.Effects();
    EffectsPanel& panel = *shown.Panel;

    const auto extra = InvertEffectData::Create();
    bool isAdded = false;
    for (auto _ : state) {
        isAdded = !isAdded;
        if (isAdded)
            GroupedEffectManager::AddEffect(chain->Root(), extra, effects[25].get());
        else
            GroupedEffectManager::RemoveEffect(chain->Root(), extra.get());
        manager.HandleEffectListUpdated(false, false);
        panel.repaint();
        if (panel.List().Cards(true).size() != (isAdded ? 51U : 50U))
            return state.SkipWithError("The list did not follow the edit.");
    }
}
BENCHMARK(EditChainOfFifty)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The program's window on a 24-megapixel photo, with a library holding one group of 999 effects (Exposure, Grayscale
/// and Contrast by turns, each a touch from its default) that "Saved groups are added" Expanded. The group is chosen in
/// "My effect groups", as a click on its row does. A watchdog thread times the interface thread as the window
/// manager's ping does: the longest hold from the choice until the picture shows the 999 effects and the window has
/// nothing left to do, and then the same for leaving the photo and coming back to it.
void AddGroupOf999ToThePhotoInTheWindow(benchmark::State& state) {
    constexpr std::size_t groupSize = 999;
    const TemporaryFolder folder;
    std::filesystem::copy_file(LargePhoto(), folder / "photo.jpg");
    std::filesystem::create_hard_link(LargePhoto(), folder / "other.jpg");
    Await(AppSettingsManager::AppManager().ResetSettings());
    AppSettings settings = AppSettingsManager::AppManager().Settings();
    settings.SavedSessionSettings.EffectsSettings.SavedEffectGroupExpandState =
        GroupedEffectInitialExpandState::Expanded;
    Await(AppSettingsManager::AppManager().UpdateSettings(std::move(settings)));
    const auto chain = MixedGroup("Big 999", groupSize);
    SavedEffectsManager& library = SavedEffectsManager::AppManager();
    Await(library.ClearSavedEffectList());
    Await(library.AddSavedEffect(std::dynamic_pointer_cast<GroupedSavedEffectData>(
        std::shared_ptr(CreateSavedEffectDataFromEffectData(*chain)))));
    const GroupedSavedEffectDataPtr saved = library.GetSavedEffectList().front();

    App app;
    Await(app.DoLaunch(CreateLaunchOptions({"photo.jpg", "other.jpg"}, folder.Path())));
    MainWindow& window = *app.Windows().front();
    window.resize(1920, 1080);
    CombinedWorkspace& workspace = window.Page().Workspace();
    const auto shows = [&](const char* name, bool withGroup) {
        const MainImage& image = window.Page().CurrentImage();
        if (!image.CurrentFile() || image.CurrentFile()->File()->Name() != name || !image.IsUpToDate())
            return false;
        const GroupedEffectData* root = image.State().Effects ? image.State().Effects->Root() : nullptr;
        const bool hasGroup = root && std::ranges::any_of(root->EffectList(), [](const EffectDataPtr& effect) {
                                  const auto* group = dynamic_cast<const GroupedEffectData*>(effect.get());
                                  return group && group->EffectList().size() == groupSize;
                              });
        return hasGroup == withGroup;
    };
    if (!WaitUntil([&] { return shows("photo.jpg", false); }))
        return state.SkipWithError("The photo was not shown.");
    workspace.TogglePanel(PanelType::EffectsPanel, {});
    EffectsPanel* panel = nullptr;
    if (!WaitUntil([&] { return (panel = window.findChild<EffectsPanel*>()) && panel->isVisible(); }))
        return state.SkipWithError("The effects panel did not open.");
    RunUntil([] { return true; });

    using Clock = std::chrono::steady_clock;
    const auto timeUntil = [&](const std::function<bool()>& isDone) {
        const auto start = Clock::now();
        if (!WaitUntil(isDone, std::chrono::minutes(10)))
            return -1.0;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Then until the window has nothing left to do, the last slices of cards included.
        if (!RunUntilIdle(std::chrono::milliseconds(500), std::chrono::minutes(10)))
            return -1.0;
        return took;
    };
    for (auto _ : state) {
        EventLoopWatchdog watchdog;
        const auto record = [&](const std::string& prefix, double settled) {
            state.counters[prefix + "longest_hold_ms"] = watchdog.LongestMilliseconds();
            state.counters[prefix + "longest_hold_processor_ms"] = watchdog.LongestProcessorMilliseconds();
            state.counters[prefix + "settled_ms"] = settled;
        };
        panel->AddMenu().AddSavedEffect(saved, SavedEffectSourceFromSavedEffectList);
        const double shown = timeUntil([&] { return shows("photo.jpg", true); });
        if (shown < 0)
            return state.SkipWithError("The picture never showed the group.");
        record("", shown);
        if (panel->List().Cards(true).size() < 3)
            return state.SkipWithError("The group's cards did not appear.");

        workspace.Navigation().ShowNextPicture();
        if (timeUntil([&] { return shows("other.jpg", false); }) < 0)
            return state.SkipWithError("The other photo was not shown.");
        watchdog.Reset();
        workspace.Navigation().ShowPreviousPicture();
        const double back = timeUntil([&] { return shows("photo.jpg", true); });
        if (back < 0)
            return state.SkipWithError("The picture did not show the group again.");
        record("back_", back);
    }
}
BENCHMARK(AddGroupOf999ToThePhotoInTheWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Remove all, for every file of a folder of 100,000 of which a hundred remember effects.
void RemoveAllEffectsAmongManyFiles(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    for (int number = 4; number <= state.range(0); ++number)
        app.Folder.Write("img" + std::to_string(number) + ".jpg");
    app.OpenPhotos(3);
    const CustomFileList& files = app.Session.FilesInGivenOrder();
    if (int(files.size()) != state.range(0))
        return state.SkipWithError("The folder was not listed.");
    WorkspaceCurrentEffectsManager& manager = app.Workspace.Effects();
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < files.size(); i += files.size() / 100)
            files[i]->SavedProperties().CombinedExtraEffectData =
                CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()});
        manager.EffectManager().SetData(CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()}), false, true);
        state.ResumeTiming();
        manager.ClearEffectsForAllFiles(true);
    }
}
BENCHMARK(RemoveAllEffectsAmongManyFiles)->Arg(100'000)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
