/*
 * Checks the data model behind effect chains. A per-file value store announces changes through a
 * callback, a manager keeps one chain together with the saved effects linked to its groups and a
 * reference-counted asset loader, a helper walks effect trees, and the saved states of cards are
 * copied and relinked. Links are looked up by the address of a group, so the tests hold on to
 * their shared pointers and compare identity rather than content.
 */
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Storage/Effects/EffectDataTreeHelper.h"
#include "Storage/Effects/EffectManager.h"
#include "Storage/SavedEffects/SavedEffectData.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

std::shared_ptr<GroupedEffectData> Group(std::vector<EffectDataPtr> children, QString name = {}) {
    auto group = std::make_shared<GroupedEffectData>();
    group->SetEffectList(std::move(children));
    group->Name = std::move(name);
    return group;
}

EffectDataPtr Leaf() {
    return InvertEffectData::Create();
}

TEST(EffectRelatedDataForFile, AnnouncesOnlyRealChangesAndOnceForALoad) {
    EffectRelatedDataForFile data;
    int changes = 0;
    data.EffectRelatedDataChanged = [&] { ++changes; };

    data.Set(&EffectRelatedValues::DisplaySdrLuminance, std::optional(5.0));
    EXPECT_EQ(data.Values().DisplaySdrLuminance, 5.0) << "the bounds are the panel's";
    data.Set(&EffectRelatedValues::DisplaySdrLuminance, std::optional(5.0));
    EXPECT_EQ(changes, 1);
    // The setter compares the new value with the old one to decide whether to announce. NaN is
    // unequal to itself, so both calls count: 1 from the luminance plus 2 gives 3.
    data.Set(&EffectRelatedValues::DisplayMaxPcsLuminance, std::optional(std::nan("")));
    data.Set(&EffectRelatedValues::DisplayMaxPcsLuminance, std::optional(std::nan("")));
    EXPECT_EQ(changes, 3) << "a NaN equals nothing";

    // The NaN has to go before the copy is loaded below, since it would make equal data compare as
    // different.
    data.Set(&EffectRelatedValues::DisplayMaxPcsLuminance, std::optional<double>());
    data.Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(true));
    changes = 0;
    const auto copy = data.Clone();
    EXPECT_FALSE(copy->EffectRelatedDataChanged) << "listeners are not copied";
    data.Load(copy.get());
    EXPECT_EQ(changes, 0);
    // Null stands for no data: the 5.0 and the flag both go, yet listeners hear of it once, not
    // once per value. The copy made earlier holds its own values and keeps them.
    data.Load(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(data.HasData());
    EXPECT_TRUE(copy->HasData());

    // Deferrals nest. The announcement is held back until the second release matches the second
    // deferral, taking the count from 1 to 2; the third release has nothing to match and adds
    // none.
    data.DeferEffectRelatedDataChanged();
    data.DeferEffectRelatedDataChanged();
    data.Set(&EffectRelatedValues::DisableHdrDisplayOutput, std::optional(false));
    data.UndeferEffectRelatedDataChanged();
    EXPECT_EQ(changes, 1);
    data.UndeferEffectRelatedDataChanged();
    data.UndeferEffectRelatedDataChanged();
    EXPECT_EQ(changes, 2);
}

TEST(EffectRelatedDataForFile, EveryValueCountsAsDataAndIsCopied) {
    // Members is a tuple of pointers to members, unpacked so that one check runs for each of them.
    // A value added to that tuple is tested without a change here.
    std::apply(
        [](auto... member) {
            const auto check = [](auto member) {
                EffectRelatedDataForFile data;
                using Value = typename std::remove_cvref_t<decltype(EffectRelatedValues().*member)>::value_type;
                data.Set(member, std::optional(Value{}));
                EXPECT_TRUE(data.HasData());
                EXPECT_EQ(data.Clone()->Values(), data.Values());
            };
            (check(member), ...);
        },
        EffectRelatedValues::Members);
}

TEST(EffectManager, SetDataKeepsOrClearsWhatBelongsToTheChain) {
    EffectManager manager;
    EXPECT_FALSE(manager.HasSetCombinedExtraEffectData);
    manager.SetData(nullptr, true, true);
    EXPECT_FALSE(manager.HasSetCombinedExtraEffectData) << "the same (no) chain changes nothing";

    const auto inner = Group({Leaf()});
    const auto outer = Group({inner, Leaf()});
    const auto kept = Group({Leaf()});
    const auto chain = CombinedExtraEffectData::FromEffects({outer, kept});
    const auto saved = std::make_shared<const GroupedSavedEffectData>();
    const auto other = std::make_shared<const GroupedSavedEffectData>();
    const auto loader = std::make_shared<EffectChainAssetLoader>();

    manager.SetData(chain, false, true);
    manager.SetAssetLoader(loader);
    // A loader starts with one reference for its creator, and the manager has added its own.
    // Giving up the first leaves the manager as sole holder, which the disposal at the end depends
    // on.
    loader->RemoveReference();
    manager.AssociateGroupedSavedEffect(saved, GroupedSavedEffectDataSource::FromFile, inner);
    manager.AssociateGroupedSavedEffect(other, GroupedSavedEffectDataSource::FromSavedEffectList, inner);
    manager.AssociateGroupedSavedEffect(saved, GroupedSavedEffectDataSource::BuiltIn, kept);
    manager.AssociateGroupedSavedEffect(nullptr, GroupedSavedEffectDataSource::BuiltIn, outer);
    manager.AssociateGroupedSavedEffect(saved, GroupedSavedEffectDataSource::BuiltIn,
                                        chain->EffectChainData->RootGroupedEffect);
    // Five calls leave three links. The map has one entry per group, so the second link for inner
    // replaces the first; a null saved effect leaves outer without one; kept and the root make up
    // the rest.
    ASSERT_EQ(manager.AssociatedGroupedSavedEffects().size(), 3U);
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().at(inner.get()).SavedEffectData, other);

    manager.SetData(chain, true, true);
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().size(), 3U) << "the same chain again changes nothing";
    EXPECT_EQ(manager.AssetLoader(), loader);

    // Editing the tree and sweeping the links are separate steps. The sweep drops links whose
    // group is no longer in the chain, here inner, which left together with outer.
    chain->Root()->SetEffectList({kept});
    manager.CleanAssociatedGroupedSavedEffects();
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().size(), 2U) << "the root and the group that stayed";
    EXPECT_FALSE(manager.AssociatedGroupedSavedEffects().contains(inner.get()));

    manager.RemoveAssoicatedGroupedSavedEffect(nullptr);
    manager.RemoveAssoicatedGroupedSavedEffect(kept.get());
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().size(), 1U);

    manager.SetData(nullptr, false, true);
    EXPECT_TRUE(manager.HasSetCombinedExtraEffectData);
    EXPECT_TRUE(manager.AssociatedGroupedSavedEffects().empty());
    EXPECT_EQ(manager.AssetLoader(), loader) << "clearing a chain keeps the handle unless asked";
    // With true as the second argument, a change of chain also lets go of the loader. The manager
    // held the last reference, so this disposes it.
    manager.SetData(chain, true, std::nullopt);
    EXPECT_EQ(manager.AssetLoader(), nullptr);
    EXPECT_TRUE(loader->IsDisposed());
}

TEST(EffectManager, AHandleHeldTwiceIsDisposedOnceByTheLastHolder) {
    EffectManager manager;
    EffectChainAssetLoaderPtr file;
    const auto loader = std::make_shared<EffectChainAssetLoader>();
    // References run 1 at creation, 2 with the manager, 3 with file, 2 once the creator lets go.
    // Setting the same loader again must leave 2; then file brings it to 1 and the manager to 0,
    // which disposes it.
    manager.SetAssetLoader(loader);
    ReplaceAssetLoaderReference(file, loader);
    loader->RemoveReference();
    manager.SetAssetLoader(loader);
    ReplaceAssetLoaderReference(file, nullptr);
    EXPECT_FALSE(loader->IsDisposed());
    manager.SetAssetLoader(nullptr);
    EXPECT_TRUE(loader->IsDisposed());
    EXPECT_FALSE(loader->RemoveReference());
}

TEST(EffectDataTreeHelper, WalksEachNodeOnceAndFindsMasksAtAnyDepth) {
    const auto leaf = Leaf();
    const auto deep = Leaf();
    // leaf stands in the list twice. The result is a set, so the descendants are leaf, the two
    // nested groups and deep, which makes 4.
    const auto group = Group({leaf, Group({Group({deep})}), leaf});
    const auto set = *EffectDataTreeHelper::GetEffectDescendants(group.get(), false);
    EXPECT_EQ(set.size(), 4U);
    EXPECT_FALSE(set.contains(group.get()));
    // The second argument says whether the starting node counts, so a lone effect gives 0 or 1.
    // Null gives no set, which differs from an empty one.
    EXPECT_TRUE(EffectDataTreeHelper::GetEffectDescendants(leaf.get(), false)->empty());
    EXPECT_EQ(EffectDataTreeHelper::GetEffectDescendants(leaf.get(), true)->size(), 1U);
    EXPECT_FALSE(EffectDataTreeHelper::GetEffectDescendants(nullptr, true));

    EXPECT_FALSE(EffectDataTreeHelper::EffectContainsMask(group.get()));
    EXPECT_FALSE(EffectDataTreeHelper::EffectContainsMask(nullptr));
    deep->EffectMask = std::make_shared<EffectMaskData>();
    deep->EffectMask->IsEnabled = false;
    EXPECT_TRUE(EffectDataTreeHelper::EffectContainsMask(group.get())) << "a mask that is off counts";
}

TEST(EffectComponentSavedState, FollowsAReplacedGroupOnlyFromTheUsersList) {
    using enum GroupedSavedEffectDataSource;
    const auto replaced = std::make_shared<const GroupedSavedEffectData>();
    const auto replacement = std::make_shared<const GroupedSavedEffectData>();
    const struct {
        GroupedSavedEffectDataSource Source;
        bool IsTheReplaced;
        bool Follows;
    } cases[] = {{FromSavedEffectList, true, true},
                 {FromSavedEffectList, false, false},
                 {FromFile, true, false},
                 {BuiltIn, true, false}};
    for (const auto& c : cases) {
        GroupedEffectComponentSavedState state;
        state.AssociatedSavedEffectDataSource = c.Source;
        // The match is by address, so a fresh object stands for some other saved effect even
        // though it is built the same way.
        state.AssociatedSavedEffectData = c.IsTheReplaced ? replaced : std::make_shared<const GroupedSavedEffectData>();
        const auto before = state.AssociatedSavedEffectData;
        state.HandleSavedEffectReplaced(replacement, replaced.get());
        EXPECT_EQ(state.AssociatedSavedEffectData, c.Follows ? replacement : before) << int(c.Source);
    }
}

TEST(EffectsExtraState, ClonesEveryCardStateWithItsKind) {
    EffectsExtraState state;
    EXPECT_FALSE(state.Clone()->EffectComponentSavedStateMap);

    const auto saved = std::make_shared<const GroupedSavedEffectData>();
    auto group = CreateEffectComponentSavedStateForEffectData(*Group({}));
    auto& grouped = dynamic_cast<GroupedEffectComponentSavedState&>(*group);
    grouped.IsCollapsed = true;
    grouped.AssociatedSavedEffectData = saved;
    grouped.AssociatedSavedEffectDataSource = GroupedSavedEffectDataSource::BuiltIn;
    state.EffectComponentSavedStateMap.emplace();
    (*state.EffectComponentSavedStateMap)[1] = group;
    (*state.EffectComponentSavedStateMap)[2] = CreateEffectComponentSavedStateForEffectData(*Leaf());
    (*state.EffectComponentSavedStateMap)[3] = nullptr;

    const auto copy = state.Clone();
    ASSERT_EQ(copy->EffectComponentSavedStateMap->size(), 3U);
    const auto& copied = *copy->EffectComponentSavedStateMap;
    // The states are new objects, so a change to a copied state cannot reach the original, while
    // the saved effect they link to is shared, not copied.
    EXPECT_NE(copied.at(1), group);
    const auto* copiedGroup = dynamic_cast<const GroupedEffectComponentSavedState*>(copied.at(1).get());
    ASSERT_TRUE(copiedGroup);
    EXPECT_TRUE(copiedGroup->IsCollapsed);
    EXPECT_EQ(copiedGroup->AssociatedSavedEffectData, saved);
    EXPECT_EQ(copiedGroup->AssociatedSavedEffectDataSource, GroupedSavedEffectDataSource::BuiltIn);
    EXPECT_FALSE(dynamic_cast<const GroupedEffectComponentSavedState*>(copied.at(2).get()));
    EXPECT_EQ(copied.at(3), nullptr);

    GroupedEffectComponentSavedState fromBase;
    fromBase.AssociatedSavedEffectData = saved;
    EffectComponentSavedStateBase base;
    base.IsCollapsed = true;
    // Loading through the base type takes over what the base has, here IsCollapsed, and leaves the
    // link as it was instead of clearing it.
    fromBase.Load(&base);
    EXPECT_TRUE(fromBase.IsCollapsed);
    EXPECT_EQ(fromBase.AssociatedSavedEffectData, saved) << "a plain state carries no link";
}

} // namespace
} // namespace Vistaloom::Testing
