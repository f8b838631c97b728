// The effects panel with a photo on screen: opening it, and refreshing its list after an edit.
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Panels/Effects/EffectComponentBase.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Support/EventLoopHold.h"
#include "Support/Features/EveryFeature.h"
#include "Support/LargePhoto.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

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

/// A group of 999 Levels effects added expanded to a chain on screen: the longest time for which the interface thread
/// is held, from the add until every card is made and laid out.
void AddExpandedGroupOfLevels(benchmark::State& state) {
    PanelOnPhoto shown({SepiaEffectData::Create()});
    const auto& chain = shown.Chain;
    WorkspaceCurrentEffectsManager& manager = shown.App.Workspace.Effects();
    EffectsPanel& panel = *shown.Panel;

    constexpr std::size_t groupSize = 999;
    for (auto _ : state) {
        auto group = std::make_shared<GroupedEffectData>();
        group->Name = "Levels";
        std::vector<EffectDataPtr> effects;
        for (std::size_t i = 0; i < groupSize; ++i)
            effects.push_back(LevelsEffectData::Create());
        group->SetEffectList(effects);
        QTimer::singleShot(0, [&] {
            GroupedEffectManager::AddEffect(chain->Root(), group);
            manager.HandleEffectListUpdated(false, false);
        });
        EffectComponentBase* last = nullptr;
        int settledRounds = 0;
        const EventLoopHolds holds = RunUntilMeasured([&] {
            if (!last)
                last = panel.List().CardOf(effects.back().get());
            // Made, then a few more rounds of the loop for the layouts that it asked for.
            return last && last->isVisible() && ++settledRounds > 3;
        });
        state.counters["longest_hold_ms"] = holds.WallMilliseconds;
        state.counters["longest_thread_hold_ms"] = holds.ThreadMilliseconds;
        if (panel.List().Cards(true).size() != groupSize + 2)
            return state.SkipWithError("The group's cards did not all appear.");
        state.PauseTiming();
        GroupedEffectManager::RemoveEffect(chain->Root(), group.get());
        manager.HandleEffectListUpdated(false, false);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(AddExpandedGroupOfLevels)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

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
