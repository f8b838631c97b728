// The card list of a large tree, and the add-effect menu.
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectListDivider.h"
#include "Panels/Effects/EffectListDragDrop.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Support/Wait.h"
#include "Support/Workspace/TestWorkspace.h"

#include <chrono>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// Five runs of groups five deep, each group holding seven effects and the next group: 200 cards.
struct LargeTree {
    std::shared_ptr<GroupedEffectData> root = std::make_shared<GroupedEffectData>();
    // Holds the level 5 group of each run, in run order, so deepest[0] and deepest[4] lie in the
    // first and the last run.
    std::vector<std::shared_ptr<GroupedEffectData>> deepest;

    // Each run has 5 groups and 5 × 7 effects, which is 40 cards, and five runs make the 200 that
    // RefreshUnchangedTree checks for. A change to any of these loop bounds must be carried over
    // to that check.
    LargeTree() {
        std::vector<EffectDataPtr> top;
        for (int run = 0; run < 5; ++run) {
            std::shared_ptr<GroupedEffectData> inner;
            // Runs from the innermost group outwards, since a group's finished child must exist
            // before it goes into the parent's list. Only at level 5 is inner still null, so that
            // group goes into deepest and has seven children instead of eight.
            for (int level = 5; level >= 1; --level) {
                auto group = std::make_shared<GroupedEffectData>();
                group->Name = QString("Level %1").arg(level);
                std::vector<EffectDataPtr> children;
                for (int i = 0; i < 7; ++i)
                    children.push_back(i % 2 ? SepiaEffectData::Create() : InvertEffectData::Create());
                if (inner)
                    children.push_back(inner);
                else
                    deepest.push_back(group);
                group->SetEffectList(children);
                inner = group;
            }
            top.push_back(inner);
        }
        root->SetEffectList(top);
    }
};

struct ShownList {
    QWidget window;
    EffectRootViewModel rootViewModel;
    // Made with window as its parent, which deletes it, so the pointer needs no delete. It must
    // stay declared after window, because its initializer uses it.
    EffectListView* list = new EffectListView(&window);

    explicit ShownList(const LargeTree& tree) {
        window.resize(400, 1080);
        list->setGeometry(0, 0, 400, 1080);
        list->SetRootViewModel(&rootViewModel);
        list->UpdateEffectDataAndProperties(tree.root);
        window.show();
        Settle();
    }
};

/// Refreshing the list of 200 cards when nothing has changed.
void RefreshUnchangedTree(benchmark::State& state) {
    const LargeTree tree;
    ShownList shown(tree);
    // A count of 200 includes the cards inside nested groups, as the top level alone has five.
    if (shown.list->Cards(true).size() != 200)
        return state.SkipWithError("The tree does not have 200 cards.");
    for (auto _ : state)
        shown.list->UpdateEffectDataAndProperties(tree.root);
}
BENCHMARK(RefreshUnchangedTree)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Moving an effect from the deepest group of one run into that of another, and back, with the refresh.
void MoveCardBetweenGroups(benchmark::State& state) {
    const LargeTree tree;
    ShownList shown(tree);
    const EffectDataPtr moved = tree.deepest[0]->EffectList()[0];
    GroupedEffectData* from = tree.deepest[0].get();
    GroupedEffectData* to = tree.deepest[4].get();
    EffectComponentBase* card = shown.list->CardOf(moved.get());
    // An iteration is one move in one direction.
    for (auto _ : state) {
        GroupedEffectManager::ReorderEffect(moved, from, nullptr, to, false);
        shown.list->UpdateEffectDataAndProperties(tree.root);
        // Makes the next iteration take the effect back, so the tree alternates between two states
        // and does not drift however many iterations run.
        std::swap(from, to);
    }
    // Compares widget pointers: the card found before the loop must still serve the effect after
    // all the moves, whichever group it ended in.
    if (shown.list->CardOf(moved.get()) != card)
        state.SkipWithError("The moved effect got a new card.");
}
BENCHMARK(MoveCardBetweenGroups)->UseRealTime()->Unit(benchmark::kMillisecond);

/// One step of a drag over the cards of the tree: the drop rule and the preview.
void DragStep(benchmark::State& state) {
    const LargeTree tree;
    ShownList shown(tree);
    EffectDragDropManager& manager = shown.list->Cache()->DragDrop->Manager();
    const std::vector<EffectComponentBase*> cards = shown.list->Cards(true);
    EffectComponentBase* dragged = cards.front();
    if (!manager.HandleDragStarting(dragged, shown.list->EffectData()))
        return state.SkipWithError("The drag did not start.");
    // Starts at 1 because card 0 is the one being dragged.
    std::size_t index = 1;
    for (auto _ : state) {
        EffectComponentBase* over = cards[index];
        // Odd cards are hovered 2 pixels below their top edge and even ones 2 pixels above their
        // bottom edge, so both ends of a card are exercised.
        manager.HandleDragOver(over, over->ParentList()->EffectData(), index % 2 ? 2 : over->height() - 2);
        // Goes from 1 to 199 and then back to 1, never reaching the dragged card.
        index = index + 1 < cards.size() ? index + 1 : 1;
    }
    manager.HandleDropCompleted();
}
BENCHMARK(DragStep)->UseRealTime()->Unit(benchmark::kMillisecond);

/// From the click on the add button to the menu painted, the first time and the next.
void OpenAddEffectMenu(benchmark::State& state) {
    for (auto _ : state) {
        TestWorkspace app({1920, 1080});
        auto* button = new QWidget(&app.Window);
        button->setGeometry(1600, 40, 100, 30);
        app.Window.show();
        Settle();
        AddEffectMenu menu;
        // Times one opening in milliseconds. The repaint paints at once instead of waiting for the
        // event loop, so the painting falls within the measured span.
        const auto open = [&] {
            const auto start = std::chrono::steady_clock::now();
            menu.ShowAt(*button);
            menu.Flyout()->Content()->repaint();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        const double first = open();
        // Closes the menu and lets the window settle, so that the second opening of the same menu
        // starts from a closed state.
        menu.Hide();
        Settle();
        const double next = open();
        menu.Hide();
        // Each iteration overwrites the counters, so the report shows the last one. The
        // benchmark's own time also covers building the window and settling; the openings alone
        // are in these two values.
        state.counters["first_ms"] = first;
        state.counters["next_ms"] = next;
    }
}
BENCHMARK(OpenAddEffectMenu)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace Vistaloom
