// The list's cards follow the tree, survive moves, and go with their effects.
#include "CoreComponents/IconButton.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/TextBox.h"
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectComponentActionsBar.h"
#include "Panels/Effects/EffectComponentMoreActionsMenu.h"
#include "Panels/Effects/EffectListDivider.h"
#include "Panels/Effects/EffectListDragDrop.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <set>
#include <thread>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using Order = std::vector<const IEffectData*>;

// The chain holds a, group and c, and group holds b. Read from the top with a group's children
// after it, the cards come as a, group, b, c.
struct Tree {
    std::shared_ptr<GroupedEffectData> chain = std::make_shared<GroupedEffectData>();
    std::shared_ptr<GroupedEffectData> group = std::make_shared<GroupedEffectData>();
    EffectDataPtr a = std::make_shared<AddNoiseEffectData>();
    EffectDataPtr b = std::make_shared<InvertEffectData>();
    EffectDataPtr c = std::make_shared<AddNoiseEffectData>();

    Tree() {
        group->Name = "Group 1";
        group->SetEffectList({b});
        chain->SetEffectList({a, group, c});
    }
};

// Holds one list in a window, filled from the tree. The view model and the extra state are given
// before the first update, so that the cards made by it already find them. Tests change the tree
// directly and then call `UpdateEffectDataAndProperties`, which is what brings the cards in line.
struct ListFixture : testing::Test {
    ListFixture() {
        window.Add(list);
        list->SetRootViewModel(&root);
        list->SetExtraState(state);
        // The map is absent until it is made here; the tests look effects up in it by their
        // instance id and would otherwise have nothing to look in.
        state->EffectComponentSavedStateMap.emplace();
        list->UpdateEffectDataAndProperties(tree.chain);
    }

    // `Cards(true)` goes into groups as well, with a group's children straight after the group's
    // own card, so one flat order describes the whole tree.
    Order CardOrder() const {
        Order order;
        for (EffectComponentBase* card : list->Cards(true))
            order.push_back(card->EffectData().get());
        return order;
    }
    // Compares cards by address and without their order: equal sets before and after a move mean
    // that the same widgets were carried over, not replaced by new ones.
    std::set<EffectComponentBase*> CardSet() const {
        const auto cards = list->Cards(true);
        return {cards.begin(), cards.end()};
    }
    // The cast is dereferenced unchecked, so call this only while the group is in the chain and
    // has its card.
    GroupedEffectComponent& GroupCard() const {
        return *qobject_cast<GroupedEffectComponent*>(list->CardOf(tree.group.get()));
    }

    TestWindow window;
    EffectRootViewModel root;
    std::shared_ptr<EffectsExtraState> state = std::make_shared<EffectsExtraState>();
    Tree tree;
    EffectListView* list = new EffectListView;
};

using EffectList = ListFixture;

TEST_F(EffectList, CardsFollowTheTreeAndSurviveMovesWithinAndBetweenGroups) {
    ASSERT_EQ(CardOrder(), (Order{tree.a.get(), tree.group.get(), tree.b.get(), tree.c.get()}));
    const auto before = CardSet();
    EffectComponentBase* moved = list->CardOf(tree.b.get());

    // Out of the group to the end, into the emptied group, and within the chain.
    const struct {
        EffectDataPtr Effect;
        GroupedEffectData* From;
        GroupedEffectData* To;
        // Each move starts from the result of the one before. b leaves the group for the chain's
        // end, giving a, group, c, b; a then enters the empty group, giving group, a, c, b; c goes
        // last, giving group, a, b, c.
        Order Expected;
    } moves[] = {
        {tree.b, tree.group.get(), tree.chain.get(), {tree.a.get(), tree.group.get(), tree.c.get(), tree.b.get()}},
        {tree.a, tree.chain.get(), tree.group.get(), {tree.group.get(), tree.a.get(), tree.c.get(), tree.b.get()}},
        {tree.c, tree.chain.get(), tree.chain.get(), {tree.group.get(), tree.a.get(), tree.b.get(), tree.c.get()}},
    };
    for (const auto& move : moves) {
        // A null target with `false` appends to the end of the receiving list, which also works
        // for a group that holds nothing yet.
        ASSERT_TRUE(GroupedEffectManager::ReorderEffect(move.Effect, move.From, nullptr, move.To, false));
        list->UpdateEffectDataAndProperties(tree.chain);
        EXPECT_EQ(CardOrder(), move.Expected);
        EXPECT_EQ(CardSet(), before) << "no card is made again";
    }
    // A move between groups has to change both the list that a card reports and its parent widget.
    // By now b is in the outer list and a in the group's own.
    EXPECT_EQ(moved->ParentList(), list);
    EXPECT_EQ(list->CardOf(tree.a.get())->ParentList(), &GroupCard().List());
    EXPECT_EQ(list->CardOf(tree.a.get())->parentWidget(), &GroupCard().List());

    // A removed effect's card goes once control is back in the loop, and with it its remembered state.
    const QPointer<EffectComponentBase> removed = list->CardOf(tree.c.get());
    // Checked before the removal, so that the later check for its absence cannot pass merely
    // because nothing was ever remembered.
    ASSERT_TRUE(state->EffectComponentSavedStateMap->contains(tree.c->EffectInstanceId));
    ASSERT_TRUE(GroupedEffectManager::RemoveEffect(tree.chain.get(), tree.c.get()));
    list->UpdateEffectDataAndProperties(tree.chain);
    EXPECT_EQ(CardOrder(), (Order{tree.group.get(), tree.a.get(), tree.b.get()}));
    EXPECT_FALSE(state->EffectComponentSavedStateMap->contains(tree.c->EffectInstanceId));
    // The card leaves `Cards` at once but is destroyed later; the `QPointer` turns null only when
    // the widget is really gone.
    EXPECT_TRUE(WaitUntil([&] { return !removed; }));
}

TEST_F(EffectList, AGroupThatGainsManyEffectsGetsTheirCardsInSlicesInOrder) {
    // Two hundred new effects around the one the group had, whose card stays.
    EffectComponentBase* kept = list->CardOf(tree.b.get());
    // b comes back at place 100, in the middle, so new cards have to go in both before and after a
    // card that exists.
    std::vector<EffectDataPtr> children;
    for (int i = 0; i < 200; ++i)
        children.push_back(i == 100 ? tree.b : std::make_shared<InvertEffectData>());
    tree.group->SetEffectList(children);
    list->UpdateEffectDataAndProperties(tree.chain);

    // 203 cards in the end: a, the group, its 200 children and c.
    Order expected{tree.a.get(), tree.group.get()};
    for (const EffectDataPtr& child : children)
        expected.push_back(child.get());
    expected.push_back(tree.c.get());
    const std::size_t first = list->Cards(true).size();
    EXPECT_LT(first, expected.size()) << "not all in one go";
    EXPECT_EQ(list->CardOf(tree.b.get()), kept);

    // A refresh meanwhile neither makes a card twice nor loses one.
    list->UpdateEffectDataAndProperties(tree.chain);
    // The second update arrives while most cards are still to come. The count may grow but not
    // fall, and the slices have to go on from where they stood.
    EXPECT_GE(list->Cards(true).size(), first);
    ASSERT_TRUE(WaitUntil([&] { return list->Cards(true).size() == expected.size(); }));
    EXPECT_EQ(CardOrder(), expected);
    EXPECT_EQ(list->CardOf(tree.b.get()), kept);
    // Lets work run that is still queued once the list is full; a slice left over from the first
    // update would show here as an extra or misplaced card.
    RunQueuedWork();
    EXPECT_EQ(CardOrder(), expected);
    // Counts the widgets that lie directly in the group's list. A card made twice and then dropped
    // from `Cards` would still be found here.
    const auto inLayout = GroupCard().List().findChildren<EffectComponentBase*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(inLayout.size(), children.size());
}

TEST_F(EffectList, TheCollapsedStateLivesPerEffectAndComesBackWithANewList) {
    Click(GroupCard().CollapseButton());
    EXPECT_TRUE(GroupCard().ComponentBaseViewModel().IsCollapsed());
    EXPECT_FALSE(GroupCard().List().isVisible());

    // The panel made again with the file's states.
    delete list;
    list = new EffectListView;
    window.Add(list);
    // The state is set before the update because the cards take their collapsed state from it as
    // they are made. The effects are the same objects, so their instance ids still match the
    // remembered entries.
    list->SetExtraState(state);
    list->UpdateEffectDataAndProperties(tree.chain);
    EXPECT_TRUE(GroupCard().ComponentBaseViewModel().IsCollapsed());

    // Expanding an effect inside leaves its group as it is.
    EXPECT_TRUE(list->ExpandEffect(tree.b.get()));
    EXPECT_TRUE(GroupCard().ComponentBaseViewModel().IsCollapsed());
    // The call returns true whenever the effect has a card, also for b inside a collapsed group;
    // only the card asked for is opened.
    EXPECT_TRUE(list->ExpandEffect(tree.group.get()));
    EXPECT_FALSE(GroupCard().ComponentBaseViewModel().IsCollapsed());
}

TEST_F(EffectList, ACardRemovedFromItsOwnButtonGoesSafely) {
    // Removes the effect and updates the list while the click on the card's own button is still
    // being handled. The card must therefore outlive this handler, and is deleted only later.
    QObject::connect(list, &EffectListView::RemoveEffectRequested, list,
                     [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& owner) {
                         EXPECT_EQ(owner, tree.group);
                         GroupedEffectManager::RemoveEffect(owner.get(), effect.get());
                         list->UpdateEffectDataAndProperties(tree.chain);
                     });
    const QPointer<EffectComponentBase> card = list->CardOf(tree.b.get());
    Click(qobject_cast<StandardEffectComponentOuter*>(card.data())->RemoveButton());
    EXPECT_TRUE(tree.group->EffectList().empty());
    EXPECT_TRUE(WaitUntil([&] { return !card; }));
    EXPECT_TRUE(GroupCard().List().Divider().isVisible()) << "an empty group says so";

    // Ungrouping from the group's own menu: its children take its place, and the card goes.
    GroupedEffectManager::AddEffect(tree.group.get(), tree.b);
    list->UpdateEffectDataAndProperties(tree.chain);
    // The spy counts the signal while the connection below answers it by updating the list, as the
    // panel's owner would.
    QSignalSpy structure(list, &EffectListView::EffectListUpdated);
    const QPointer<GroupedEffectComponent> group = &GroupCard();
    QObject::connect(list, &EffectListView::EffectListUpdated, list,
                     [this] { list->UpdateEffectDataAndProperties(tree.chain); });
    // The handler takes the group's card out of the list while `Ungroup` is still running on that
    // very card. One signal is expected for the whole step, not one for each child moved.
    group->Ungroup();
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(CardOrder(), (Order{tree.a.get(), tree.b.get(), tree.c.get()}));
    EXPECT_TRUE(WaitUntil([&] { return !group; }));
}

TEST_F(EffectList, ARenamedGroupIsWrittenThroughItsViewModel) {
    QSignalSpy edits(list, &EffectListView::EffectUpdated);
    ASSERT_TRUE(list->ShowEditName(tree.group.get()));
    TextBox& editor = GroupCard().NameTextBox();
    editor.selectAll();
    // With everything selected the first letter replaces the old name, and Return commits the new
    // one.
    QTest::keyClicks(&editor, "Portraits");
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(tree.group->Name, "Portraits");
    EXPECT_EQ(GroupCard().NameButton().text(), "Portraits");
    // Nine letters were typed but one edit is reported: the name goes to the effect on Return, not
    // letter by letter.
    ASSERT_EQ(edits.count(), 1);

    // A name changed in the chain is what the card shows next.
    tree.group->Name = "Landscapes";
    list->UpdateEffectDataAndProperties(tree.chain);
    EXPECT_EQ(GroupCard().NameButton().text(), "Landscapes");
    // Showing a name that came from the chain is no edit. If it were reported as one, every update
    // would call for another.
    EXPECT_EQ(edits.count(), 1);
}

TEST_F(EffectList, TheSwitchAndTheMenuEditTheEffect) {
    auto* card = qobject_cast<StandardEffectComponentOuter*>(list->CardOf(tree.a.get()));
    QSignalSpy edits(list, &EffectListView::EffectUpdated);
    Click(card->ActionsBar().ToggleButton());
    EXPECT_FALSE(tree.a->IsEnabled);
    EXPECT_EQ(card->ActionsBar().ToggleButton().toolTip(), "Effect is off - click to turn on");
    // Sets the value on the menu's own model, without opening the menu. Together with the switch
    // this makes the two edits counted below.
    card->ActionsBar().MoreActionsMenu().ProcessingTarget().SetValue(EffectProcessingTarget::Display);
    EXPECT_EQ(tree.a->ProcessingTarget, EffectProcessingTarget::Display);
    EXPECT_EQ(edits.count(), 2);
}

// Drops are given straight to the drag manager, with no pointer involved; what is tested is that
// an accepted drop reaches the tree through the list.
TEST_F(EffectList, DropsGoBesideACardOrAtTheEndOfAList) {
    EffectListDragDrop& dragDrop = *list->Cache()->DragDrop;
    QSignalSpy structure(list, &EffectListView::EffectListUpdated);
    const auto drop = [&](EffectComponentBase& dragged, IEffectDropTarget& target,
                          const std::shared_ptr<GroupedEffectData>& targetGroup, int y) {
        // The drag starts with the group that the dragged card's list shows, since the manager has
        // to know where the effect leaves from. A failed assertion here leaves the lambda only,
        // not the test.
        ASSERT_TRUE(dragDrop.Manager().HandleDragStarting(&dragged, dragged.ParentList()->EffectData()));
        dragDrop.Manager().HandleDrop(&target, targetGroup, y);
        dragDrop.EndDrag();
        list->UpdateEffectDataAndProperties(tree.chain);
    };
    // Into the group's emptied list through its divider.
    GroupedEffectManager::RemoveEffect(tree.group.get(), tree.b.get());
    list->UpdateEffectDataAndProperties(tree.chain);
    // The emptied list has no card to drop beside, so its divider is the only target that it
    // offers.
    drop(*list->CardOf(tree.c.get()), GroupCard().List().Divider(), tree.group, 0);
    EXPECT_EQ(tree.group->EffectList(), (std::vector{tree.c}));
    // Above the first card of the chain.
    EffectComponentBase& first = *list->CardOf(tree.a.get());
    // A y of 1 lies in the card's upper half, so c goes above a: out of the group again and to the
    // front of the chain.
    drop(*list->CardOf(tree.c.get()), first, tree.chain, 1);
    EXPECT_EQ(tree.chain->EffectList(), (std::vector<EffectDataPtr>{tree.c, tree.a, tree.group}));
    // A group into itself is refused.
    drop(GroupCard(), GroupCard().List().Divider(), tree.group, 0);
    EXPECT_EQ(tree.chain->EffectList().size(), 3U);
    // Three drops but two signals: the refused one changes nothing and reports nothing.
    EXPECT_EQ(structure.count(), 2);

    // A drag from elsewhere is refused.
    QMimeData files;
    files.setText("/tmp/photo.jpg");
    // Carries plain text, which no card of the list would have put there, and offers the move
    // action too, so that the refusal rests on the content and not on the action.
    QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction | Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&first, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(EffectList, SelectingAGroupLocksWhatIsInsideIt) {
    root.SetSelectEffectMode(SelectEffectMode::Multiple, {});
    // Lets everything be selected, so that the lock tested below can come only from the selected
    // group.
    list->SetCanSelect([](const IEffectData&) { return true; });
    auto* inner = qobject_cast<StandardEffectComponentOuter*>(list->CardOf(tree.b.get()));
    Click(inner->SelectButton());
    EXPECT_EQ(list->GetEffectsSelected(), (std::vector{tree.b}));
    Click(GroupCard().SelectButton());
    // The group takes the place of b in the selection instead of joining it. Otherwise b would be
    // in the result twice over, by itself and as part of its group.
    EXPECT_EQ(list->GetEffectsSelected(), (std::vector<EffectDataPtr>{tree.group}));
    EXPECT_FALSE(inner->SelectButton().isEnabled());
    root.SetSelectEffectMode(SelectEffectMode::None, {});
    EXPECT_TRUE(list->GetEffectsSelected().empty()) << "nothing outside a select mode";
}

/// A list in which Exposure has an editor, of no rows.
struct CardsFixture : testing::Test {
    class Editor final : public StandardEffectComponentBase {};

    CardsFixture() {
        editors->Register<ExposureEffectData>([] { return std::make_unique<Editor>(); });
        list->SetEditors(editors);
    }

    // The list shares this registry and does not copy it: a kind registered again after
    // `SetEditors` is made by its new factory from then on.
    std::shared_ptr<EffectEditorRegistry> editors = std::make_shared<EffectEditorRegistry>();
    TestWindow window;
    EffectListView* list = &window.Add(new EffectListView);
};

using EffectCards = CardsFixture;

TEST_F(EffectCards, AKindWithAnEditorCanCollapseAndOneWithoutShowsItsHeaderOnly) {
    const auto chain = std::make_shared<GroupedEffectData>();
    // Exposure has an editor registered and Invert has none, so the two cards show both sides of
    // the rule.
    chain->SetEffectList({ExposureEffectData::Create(), InvertEffectData::Create()});
    list->UpdateEffectDataAndProperties(chain);
    const auto cards = list->Cards();
    ASSERT_EQ(cards.size(), 2U);
    auto* withEditor = qobject_cast<StandardEffectComponentOuter*>(cards[0]);
    auto* without = qobject_cast<StandardEffectComponentOuter*>(cards[1]);
    EXPECT_EQ(withEditor->Title(), "Exposure");
    ASSERT_TRUE(withEditor->Component());
    EXPECT_EQ(withEditor->Component()->EffectData(), chain->EffectList()[0]);
    EXPECT_TRUE(withEditor->CollapseButton().isVisible());
    EXPECT_FALSE(without->CollapseButton().isVisible());
    Click(withEditor->CollapseButton());
    EXPECT_FALSE(withEditor->Component()->isVisible());
}

// Cards that are slow to make, as on a busy machine: a list that fills in slices ends each by the clock, after its
// first card, so that a dozen such cards do not hold the window at once; a few of them still come together.
TEST_F(EffectCards, ALongListOfSlowCardsMakesOneASliceAndAShortOneMakesThemTogether) {
    editors->Register<ExposureEffectData>([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return std::make_unique<Editor>();
    });
    // Fifty cards at 3 ms each would hold the window for 150 ms or more, so the first slice ends
    // after one. Five take about 15 ms and come at once.
    for (const auto& [count, atOnce] : {std::pair{50U, 1U}, {5U, 5U}}) {
        SCOPED_TRACE(count);
        const auto chain = std::make_shared<GroupedEffectData>();
        std::vector<EffectDataPtr> effects;
        for (std::size_t i = 0; i < count; ++i)
            effects.push_back(ExposureEffectData::Create());
        chain->SetEffectList(effects);
        list->UpdateEffectDataAndProperties(chain);
        // In the second pass the five new cards also stand alone: the fifty of the pass before
        // have left the list with their effects.
        EXPECT_EQ(list->Cards().size(), atOnce);
        ASSERT_TRUE(WaitUntil([&] { return list->Cards().size() == count; }));
    }
}

TEST_F(EffectCards, OpeningAndClosingACardLeavesItsSwitchAndHandleInPlace) {
    Tree tree;
    tree.chain->SetEffectList({ExposureEffectData::Create(), tree.group});
    list->UpdateEffectDataAndProperties(tree.chain);
    auto* card = qobject_cast<StandardEffectComponentOuter*>(list->CardOf(tree.chain->EffectList()[0].get()));
    auto* group = qobject_cast<GroupedEffectComponent*>(list->CardOf(tree.group.get()));
    ASSERT_TRUE(card && group);

    const std::pair<EffectComponentBase*, IconButton*> cards[] = {{card, &card->CollapseButton()},
                                                                  {group, &group->CollapseButton()}};
    for (const auto& [shown, collapse] : cards) {
        const EffectComponentActionsBar& bar = shown->ActionsBar();
        // Places are measured from the card's own corner, so a card that moves in the list does
        // not matter, only a button that moves within its card. `Settle` lets the layout finish
        // first.
        const auto places = [&] {
            Settle();
            return std::pair{bar.ToggleButton().mapTo(shown, QPoint()), bar.DragHandle().mapTo(shown, QPoint())};
        };
        const auto expanded = places();
        ASSERT_TRUE(bar.MoreActionsButton().isVisible());
        Click(*collapse);
        ASSERT_TRUE(shown->ComponentBaseViewModel().IsCollapsed());
        // The button for more actions goes when the card closes. The switch and the handle must
        // not slide into the room that it leaves.
        EXPECT_FALSE(bar.MoreActionsButton().isVisible());
        EXPECT_EQ(places(), expanded) << shown->metaObject()->className();
        Click(*collapse);
        EXPECT_EQ(places(), expanded) << shown->metaObject()->className();
    }
}

} // namespace
} // namespace Vistaloom::Testing

namespace Vistaloom::Testing {
namespace {

TEST_F(EffectList, ClosingTheListMidDialogLeavesTheQuestionsWithNothingToTouch) {
    list->SetUIManager(&window.UI);
    SessionSettings settings;
    root.HandleSessionSettingsChanged(&settings, &settings);
    // `Ask` opens the dialog, and `Question` is the text to wait for before the list is taken away
    // beneath it.
    const struct {
        const char* Question;
        std::function<void()> Ask;
    } cases[] = {
        {"Save effect group", [this] { GroupCard().Save(); }},
        {"Are you sure you want to delete the effect mask?",
         [this] {
             tree.a->EffectMask = std::make_shared<EffectMaskData>();
             EffectMaskLayerData layer;
             layer.DataType = EffectMaskDataType::BitmapA8;
             layer.Data = QByteArray(16, 0x7f);
             tree.a->EffectMask->Layers = {layer};
             list->CardOf(tree.a.get())->ActionsBar().MoreActionsMenu().DeleteEffectMask();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Question);
        // The pass before deleted the list, so this one needs a new one, given the same view model
        // and UI manager.
        if (!list) {
            list = new EffectListView;
            window.Add(list);
            list->SetRootViewModel(&root);
            list->SetUIManager(&window.UI);
            list->UpdateEffectDataAndProperties(tree.chain);
        }
        c.Ask();
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(window, c.Question); }));
        // The pointer is cleared as the list is deleted, so that the next pass sees that there is
        // none. The dialog is still open at this point.
        delete std::exchange(list, nullptr);
        // Closing the dialog lets the waiting question go on after its card has been destroyed. It
        // runs on within `Settle` and has to notice that before it touches the card or the effect.
        window.UI.HideDialog();
        Settle();
    }
    EXPECT_TRUE(tree.a->EffectMask) << "nothing was deleted for a card that had gone";
}

} // namespace
} // namespace Vistaloom::Testing
