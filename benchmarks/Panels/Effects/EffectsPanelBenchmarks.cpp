// The effects panel with a photo on screen: opening it, refreshing its list after an edit, a group of 999 effects
// added to a photo in the program's window and its list scrolled, and a library of 10,000 groups in its menu.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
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
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Platform/SystemMemory.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Effects/MixedGroup.h"
#include "Support/EventLoopHold.h"
#include "Support/Features/EveryFeature.h"
#include "Support/LargePhoto.h"
#include "Support/NamesInManyScripts.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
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

constexpr double Megabyte = 1 << 20;

/// The program's window on a photo, with the library as it is, the effects panel open and the window at rest.
struct ProgramWithPanel {
    TemporaryFolder Folder;
    App Program;
    MainWindow* Window = nullptr;
    EffectsPanel* Panel = nullptr;

    explicit ProgramWithPanel(benchmark::State& state) {
        std::filesystem::copy_file(LargePhoto(), Folder / "photo.jpg");
        Await(Program.DoLaunch(CreateLaunchOptions({"photo.jpg"}, Folder.Path())));
        Window = Program.Windows().front().get();
        Window->resize(1920, 1080);
        if (!WaitUntil([&] { return Window->Page().CurrentImage().IsUpToDate(); })) {
            state.SkipWithError("The photo was not shown.");
            return;
        }
        Window->Page().Workspace().TogglePanel(PanelType::EffectsPanel, {});
        if (!WaitUntil([&] { return (Panel = Window->findChild<EffectsPanel*>()) && Panel->isVisible(); })) {
            Panel = nullptr;
            state.SkipWithError("The effects panel did not open.");
        }
        RunUntilIdle(std::chrono::milliseconds(500), std::chrono::minutes(1));
    }
};

/// A library of 10,000 groups of one effect each, as many as it lists, named "Look 0" to "Look 9999", or in Arabic,
/// Hebrew, Thai, Hangul and Devanagari, with combining accents and emoji, each with its number. "My effect groups" is
/// opened as a click on the panel's add button and then on its row does, and closed again, ten times: the longest hold
/// of the interface thread at any opening, from the click until its first groups show and the window has nothing left
/// to do; and the memory that the openings keep once the menu has closed, against the memory before the first.
void OpenMenuOfTenThousandGroups(benchmark::State& state, bool inManyScripts) {
    constexpr int groupCount = 10'000;
    Await(AppSettingsManager::AppManager().ResetSettings());
    SavedEffectsManager& library = SavedEffectsManager::AppManager();
    Await(library.ClearSavedEffectList());
    const QStringList scripts = NamesInManyScripts();
    const auto nameOf = [&](int i) {
        return inManyScripts ? QString("%1 %2").arg(scripts[i % scripts.size()]).arg(i) : QString("Look %1").arg(i);
    };
    GroupedSavedEffectList groups;
    for (int i = 0; i < groupCount; ++i)
        groups.push_back(std::dynamic_pointer_cast<GroupedSavedEffectData>(
            std::shared_ptr(CreateSavedEffectDataFromEffectData(*MixedGroup(nameOf(i), 1)))));
    if (Await(library.AddSavedEffectList(std::move(groups))).Change != SavedEffectsChange::Saved ||
        library.GetSavedEffectList().size() != groupCount)
        return state.SkipWithError("The library did not take the groups.");
    ProgramWithPanel program(state);
    if (!program.Panel)
        return;
    AddEffectMenu& menu = program.Panel->AddMenu();
    QWidget& addButton = Find(*program.Panel, "Add effect");
    const auto open = [&] {
        Click(addButton);
        if (!WaitUntil([&] { return menu.Flyout()->IsOpen(); }))
            return false;
        Click(*menu.Flyout()->Content(), "My effect groups");
        return WaitUntil([&] { return ShowsText(menu.SavedEffectsMenu(), nameOf(0)); });
    };
    const auto close = [&] {
        menu.Hide();
        RunUntilIdle(std::chrono::milliseconds(500), std::chrono::minutes(1));
    };
    // One opening and closing first, so that what stays for good (the lines that wait for the next opening, the
    // fonts, the menu's own rows) is not counted as kept.
    if (!open())
        return state.SkipWithError("The groups did not show.");
    close();
    SystemMemory::ReleaseFreed();
    const std::uint64_t before = SystemMemory::Usage();
    for (auto _ : state) {
        double longest = 0;
        for (int opening = 0; opening < 10; ++opening) {
            EventLoopWatchdog watchdog;
            if (!open())
                return state.SkipWithError("The groups did not show.");
            RunUntilIdle(std::chrono::milliseconds(500), std::chrono::minutes(1));
            longest = std::max(longest, watchdog.LongestMilliseconds());
            close();
        }
        SystemMemory::ReleaseFreed();
        state.counters["longest_hold_ms"] = longest;
        state.counters["kept_mb"] =
            std::max(0.0, static_cast<double>(SystemMemory::Usage()) - static_cast<double>(before)) / Megabyte;
    }
}
BENCHMARK_CAPTURE(OpenMenuOfTenThousandGroups, Latin, false)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenMenuOfTenThousandGroups, ManyScripts, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

/// The cards of a list that show in its view, from its top to its bottom or to the list's last card, give or take the
/// spacing between them.
bool FillsTheView(const EffectListView& list, const IEffectData& last, const QAbstractScrollArea& area) {
    const QWidget& view = *area.viewport();
    std::vector<std::pair<int, int>> spans;
    int end = view.height();
    for (const EffectComponentBase* card : list.Cards())
        if (card->isVisible()) {
            const int top = card->mapTo(&view, QPoint(0, 0)).y();
            spans.emplace_back(top, top + card->height());
            if (card->EffectData().get() == &last)
                end = std::min(end, top + card->height());
        }
    std::ranges::sort(spans);
    int covered = 0;
    constexpr int spacing = 8;
    for (const auto& [top, bottom] : spans)
        if (top <= covered + spacing && bottom > covered)
            covered = bottom;
    return covered >= end;
}

/// The group of 999 effects added expanded, as in the benchmark above, at rest; then the panel's scroll bar taken at
/// once to the middle of the list, as a drag of its handle does, and then to its end: the time until the view is full
/// of cards again after the first jump into each, where no card was made yet. Then the
/// group is removed, and once the window is at rest, the memory that it keeps against the memory before the add.
void JumpIntoGroupOf999(benchmark::State& state) {
    Await(AppSettingsManager::AppManager().ResetSettings());
    AppSettings settings = AppSettingsManager::AppManager().Settings();
    settings.SavedSessionSettings.EffectsSettings.SavedEffectGroupExpandState =
        GroupedEffectInitialExpandState::Expanded;
    Await(AppSettingsManager::AppManager().UpdateSettings(std::move(settings)));
    SavedEffectsManager& library = SavedEffectsManager::AppManager();
    Await(library.ClearSavedEffectList());
    Await(library.AddSavedEffect(std::dynamic_pointer_cast<GroupedSavedEffectData>(
        std::shared_ptr(CreateSavedEffectDataFromEffectData(*MixedGroup("Big 999", 999))))));
    const GroupedSavedEffectDataPtr saved = library.GetSavedEffectList().front();
    ProgramWithPanel program(state);
    if (!program.Panel)
        return;
    EffectsPanel& panel = *program.Panel;
    const auto atRest = [] { return RunUntilIdle(std::chrono::milliseconds(500), std::chrono::minutes(10)); };
    for (auto _ : state) {
        SystemMemory::ReleaseFreed();
        const std::uint64_t before = SystemMemory::Usage();
        panel.AddMenu().AddSavedEffect(saved, SavedEffectSourceFromSavedEffectList);
        GroupedEffectComponent* group = nullptr;
        if (!WaitUntil([&] {
                return !panel.List().Cards().empty() &&
                       (group = qobject_cast<GroupedEffectComponent*>(panel.List().Cards().front()));
            }) ||
            !atRest())
            return state.SkipWithError("The group's card did not appear.");
        auto* area = qobject_cast<QAbstractScrollArea*>(group->List().parentWidget());
        for (QWidget* above = group->List().parentWidget(); above && !area; above = above->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(above);
        if (!area)
            return state.SkipWithError("The list does not scroll.");
        QScrollBar& bar = *area->verticalScrollBar();
        double slowest = 0;
        for (const double part : {0.5, 1.0}) {
            const auto start = std::chrono::steady_clock::now();
            bar.setValue(static_cast<int>(bar.maximum() * part));
            if (!WaitUntil([&] { return FillsTheView(group->List(), *group->Group()->EffectList().back(), *area); },
                           std::chrono::minutes(1)))
                return state.SkipWithError("The view was not filled after the jump.");
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            atRest();
        }
        state.counters["filled_ms"] = slowest;
        GroupedEffectManager::RemoveEffect(program.Window->Page().Workspace().Effects().EffectManager().Data()->Root(),
                                           group->Group().get());
        program.Window->Page().Workspace().Effects().HandleEffectListUpdated(false, false);
        if (!WaitUntil([&] { return panel.List().Cards().empty(); }) || !atRest())
            return state.SkipWithError("The group was not removed.");
        SystemMemory::ReleaseFreed();
        state.counters["kept_after_removal_mb"] =
            std::max(0.0, static_cast<double>(SystemMemory::Usage()) - static_cast<double>(before)) / Megabyte;
    }
}
BENCHMARK(JumpIntoGroupOf999)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
