// One rule decides both the preview and the drop: a place that changes nothing, or that would put a group inside
// itself, shows no preview and ends the drag when dropped on.
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Panels/Effects/EffectDragDropManager.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

// A card 20 high: the lower half inserts after it. The divider at a list's end has no effect.
struct FakeCard : IEffectDropTarget {
    // Without an effect the card stands for a list's end: `ShouldInsertDropAfter` then answers
    // false at any height, so the manager gets a null target together with "not after".
    explicit FakeCard(EffectDataPtr effect = nullptr) : effect(std::move(effect)) {}
    EffectDataPtr DropTargetEffect() const override { return effect; }
    bool ShouldInsertDropAfter(int y) const override { return effect && y >= 10; }
    void ShowDropPreview(bool below) override { preview = below ? "below" : "above"; }
    void HideDropPreview() override { preview.clear(); }
    void SetDragOpacity(double value) override { opacity = value; }

    EffectDataPtr effect;
    std::string preview;
    double opacity = 1.0;
};

// The order matters to the cases: a, b, c and group take places 0 to 3 of root, and inner is alone
// in group. Which neighbour an effect has decides whether a drop beside it changes anything.
struct Tree {
    std::shared_ptr<GroupedEffectData> root = std::make_shared<GroupedEffectData>();
    EffectDataPtr a = std::make_shared<AddNoiseEffectData>();
    EffectDataPtr b = std::make_shared<AddNoiseEffectData>();
    EffectDataPtr c = std::make_shared<AddNoiseEffectData>();
    std::shared_ptr<GroupedEffectData> group = std::make_shared<GroupedEffectData>();
    EffectDataPtr inner = std::make_shared<AddNoiseEffectData>();

    Tree() {
        group->SetEffectList({inner});
        root->SetEffectList({a, b, c, group});
    }
};

TEST(EffectDropRules, OnlyAPlaceThatMovesTheEffectIsAccepted) {
    Tree t;
    struct Case {
        const char* name;
        EffectDataPtr dragged;
        GroupedEffectData* source;
        EffectDataPtr target;
        GroupedEffectData* targetGroup;
        bool after;
        EffectDropVerdict verdict;
    };
    const auto move = EffectDropVerdict::Move;
    const auto refused = EffectDropVerdict::Refused;
    auto* r = t.root.get();
    auto* g = t.group.get();
    // b stands at place 1. Below a and above c are both the gap that it already fills, so they are
    // refused; above a takes it to place 0 and below c puts it behind c, so they move it. A null
    // target with `after` false means the end of the target list, which changes nothing for the
    // effect that is already last there.
    const Case cases[] = {
        {"onto itself", t.b, r, t.b, r, false, refused},
        {"below the card above it", t.b, r, t.a, r, true, refused},
        {"above the card below it", t.b, r, t.c, r, false, refused},
        {"above the card above it", t.b, r, t.a, r, false, move},
        {"below the card below it", t.b, r, t.c, r, true, move},
        {"two further down", t.a, r, t.c, r, false, move},
        {"the last onto the divider", t.group, r, nullptr, r, false, refused},
        {"another onto the divider", t.a, r, nullptr, r, false, move},
        {"after no target", t.a, r, nullptr, r, true, refused},
        {"into a group", t.a, r, t.inner, g, false, move},
        {"into an empty place of a group", t.a, r, nullptr, g, false, move},
        {"out of a group", t.inner, g, t.a, r, false, move},
        {"a group into itself", t.group, r, t.inner, g, true, refused},
        {"a group onto its own divider", t.group, r, nullptr, g, false, refused},
        {"nothing dragged", nullptr, r, t.a, r, false, refused},
        {"dragged from a list that no longer holds it", t.inner, r, t.a, r, false, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JudgeEffectDrop(c.dragged, *c.source, c.target.get(), *c.targetGroup, c.after), c.verdict);
    }
}

TEST(EffectDragDropManager, PreviewsAValidPlaceFaintsTheCardAndDropsThere) {
    Tree t;
    EffectDragDropManager manager;
    QSignalSpy reorders(&manager, &EffectDragDropManager::ReorderEffectRequested);
    FakeCard dragged(t.a), b(t.b), c(t.c), divider;

    ASSERT_TRUE(manager.HandleDragStarting(&dragged, t.root));
    EXPECT_FALSE(manager.HandleDragStarting(&b, t.root)) << "one drag at a time";

    // At 15 of 20 the pointer is in c's lower half. a, the first of the list, would land behind c,
    // so the place is valid and the dragged card fades.
    manager.HandleDragOver(&c, t.root, 15);
    EXPECT_EQ(c.preview, "below");
    EXPECT_EQ(dragged.opacity, 0.2);

    // Onto a place that changes nothing: the preview goes, the drag goes on.
    manager.HandleDragOver(&b, t.root, 2);
    // The 2 lies in b's upper half, which is the gap straight after a, where a already is. c has
    // to lose its preview even though b gets none in its stead.
    EXPECT_EQ(c.preview, "");
    EXPECT_EQ(b.preview, "");
    EXPECT_EQ(dragged.opacity, 1.0);
    EXPECT_TRUE(manager.IsDragging());

    manager.HandleDragOver(&divider, t.group, 0);
    EXPECT_EQ(divider.preview, "above");
    manager.HandleDragLeave();
    EXPECT_EQ(divider.preview, "");
    EXPECT_EQ(dragged.opacity, 1.0);

    // The leave has already cleared the preview, yet this drop counts: it is judged from its own
    // arguments and needs no preview on show.
    manager.HandleDrop(&divider, t.group, 0);
    EXPECT_FALSE(manager.IsDragging());
    ASSERT_EQ(reorders.count(), 1);
    // The arguments are the dragged effect, the group it leaves, the target effect, the group it
    // enters and whether it goes after the target. The divider has no effect, so the third is null
    // and the fifth false.
    const QList<QVariant> args = reorders.front();
    EXPECT_EQ(args[0].value<EffectDataPtr>(), t.a);
    EXPECT_EQ(args[1].value<std::shared_ptr<GroupedEffectData>>(), t.root);
    EXPECT_EQ(args[2].value<EffectDataPtr>(), nullptr);
    EXPECT_EQ(args[3].value<std::shared_ptr<GroupedEffectData>>(), t.group);
    EXPECT_FALSE(args[4].toBool());
}

TEST(EffectDragDropManager, AnInvalidDropEndsTheDragAndADropOnItselfWaitsForTheEnd) {
    Tree t;
    EffectDragDropManager manager;
    QSignalSpy reorders(&manager, &EffectDragDropManager::ReorderEffectRequested);
    FakeCard group(t.group), inner(t.inner);

    ASSERT_TRUE(manager.HandleDragStarting(&group, t.root));
    // inner is a child of the dragged group, so any place beside it lies inside what is being
    // moved.
    manager.HandleDragOver(&inner, t.group, 15);
    EXPECT_EQ(inner.preview, "");
    manager.HandleDrop(&group, t.root, 5);
    EXPECT_TRUE(manager.IsDragging()) << "the end of a drop on itself comes from the drag";
    manager.HandleDrop(&inner, t.group, 15);
    EXPECT_FALSE(manager.IsDragging());
    EXPECT_EQ(reorders.count(), 0);

    // A card that goes mid-drag is forgotten.
    ASSERT_TRUE(manager.HandleDragStarting(&inner, t.group));
    // Forgetting the dragged card itself ends the drag, so that no later call reaches a card that
    // no longer exists.
    manager.ForgetTarget(&inner);
    EXPECT_FALSE(manager.IsDragging());
}

} // namespace
} // namespace Vistaloom::Testing
