// The cards of one group's effects, top to bottom, and after them the divider that takes drops at the list's end.
// The effects panel owns the root list; every group card owns a nested one. All lists of a tree share one card cache,
// which owns the cards: a card survives a move within its list or into another group, and only goes, with the state
// remembered for it, once its effect has left the whole tree. Refreshing moves the cards with as few changes as the
// list diff finds. Card events reach the root list through the group cards. New cards are made a slice at a time,
// the first at once and the rest in idle slices, so that input and painting go on meanwhile. A long list (a group of
// a thousand) goes further: it makes cards only for the effects within a screen of the view that it scrolls in, those
// on screen first, wherever a scroll or a jump of the scroll bar takes the view, and shows only the cards near it. The
// others keep their room as spaces of their height, the cards not made yet at about the height of those made, so
// that a change, a scroll or a slice costs the cards on screen and not the whole list. A card on screen stays where it
// is as the room above it changes. Cards that go are deleted in idle slices too. Interface thread.
#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Storage/Effects/EffectsExtraState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class QAbstractScrollArea;
class QVBoxLayout;

namespace Vistaloom {

class AddEffectMenu;
class EffectComponentBase;
class EffectEditorRegistry;
class EffectListDivider;
class EffectListDragDrop;
class EffectListView;
class GroupedEffectComponent;

/// A group of the chain and the saved group that it came from, which its new card takes on.
struct EffectListAssociation {
    GroupedSavedEffectDataPtr SavedEffectData;
    GroupedSavedEffectDataSource Source = SavedEffectSourceNone;
};

/// What all lists of one tree share.
class EffectListComponentCache {
public:
    struct Entry {
        EffectDataPtr Data;
        /// Owned here; null for a kind that has no card.
        EffectComponentBase* Card = nullptr;
        QPointer<EffectListView> ParentList;
    };

    EffectListComponentCache();
    ~EffectListComponentCache();

    std::unordered_map<const IEffectData*, Entry> Map;
    /// Some list lost or replaced entries since the last clean-up.
    bool DataMayHaveBeenRemoved = false;
    std::shared_ptr<EffectsExtraState> ExtraState;
    std::shared_ptr<const EffectEditorRegistry> Editors;
    EffectListDragDrop* DragDrop = nullptr;
    /// The one add-effect menu of the panel, which the group cards open for themselves.
    QPointer<AddEffectMenu> SharedAddEffectMenu;
    /// The link with which a group's new card starts, taken from the chain's owner.
    std::function<std::optional<EffectListAssociation>(const GroupedEffectData&)> TakeAssociation;
    std::function<bool(const IEffectData&)> CanSelect;
    /// Links for cards not made yet, which a group card that added a saved group leaves here.
    std::unordered_map<const IEffectData*, EffectListAssociation> PendingAssociations;

    EffectComponentSavedStateMap* SavedStates() const;
    /// Disposes the cards and lets them go once control is back in the event loop.
    static void DisposeCards(const std::vector<EffectComponentBase*>& cards);
};

class EffectListView : public QWidget {
    Q_OBJECT

public:
    /// A root list until a group card takes it.
    explicit EffectListView(QWidget* parent = nullptr);
    ~EffectListView() override;

    bool IsRootList() const { return isRootList; }
    void SetIsRootList(bool value);
    const std::shared_ptr<EffectListComponentCache>& Cache() const { return cache; }
    /// A nested list works on its tree's cache.
    void SetCache(std::shared_ptr<EffectListComponentCache> value);

    EffectRootViewModel* RootViewModel() const { return rootViewModel; }
    void SetRootViewModel(EffectRootViewModel* viewModel, bool propagate = true);
    IUIManager* UIManager() const { return uiManager; }
    void SetUIManager(IUIManager* manager, bool propagate = true);
    /// The editors of the cards. Set on the root list, before the first update.
    void SetEditors(std::shared_ptr<const EffectEditorRegistry> editors);
    void SetSharedAddEffectMenu(AddEffectMenu* menu);
    void SetAssociationSource(std::function<std::optional<EffectListAssociation>(const GroupedEffectData&)> source);
    /// Where the cards keep their state: the card states of the file, which the list holds on to. Null keeps none.
    void SetExtraState(std::shared_ptr<EffectsExtraState> state);

    const std::shared_ptr<GroupedEffectData>& EffectData() const { return effectData; }
    /// Shows the children of `group`, or nothing. A second call for the same group and children only reloads
    /// the cards' values.
    void UpdateEffectDataAndProperties(std::shared_ptr<GroupedEffectData> group);
    /// Forgets the group; the cards stay in the cache until its clean-up.
    void ClearEffectData();

    /// The card of the effect, here or in a group below. Null when it has none.
    EffectComponentBase* CardOf(const IEffectData* effect) const;
    /// Opens the effect's card, wherever it is; its groups stay as they are. False when it has no card.
    bool ExpandEffect(const IEffectData* effect);
    /// The state with which the effect's card will start, when it has none yet.
    void SetInitialCollapsed(const IEffectData& effect, bool collapsed);
    /// The saved group with which the group's card will start.
    void SetInitialAssociation(const GroupedEffectData& group, EffectListAssociation link);
    /// Opens the name editor of a group's card, with its text selected.
    bool ShowEditName(const IEffectData* group);
    /// Offers a place before and after each card; `recursive` reaches into groups.
    void SetIsInInsertEffectMode(bool value, bool recursive = false);
    /// Ticks show on the cards whose effect passes the test, here and below; null hides them.
    void SetCanSelect(const std::function<bool(const IEffectData&)>& canSelect);
    /// Lets the cards be ticked, when `allowed` and the test lets them.
    void ApplyCanSelect(bool allowed);
    std::vector<EffectDataPtr> GetEffectsSelected() const;
    void ResetEffectsSelected();
    void SetAllEffectsAreSelected();
    /// The cards of this list, in order; with `recursive`, each group followed by the cards below it. A copy.
    std::vector<EffectComponentBase*> Cards(bool recursive = false) const;
    int CardCount() const { return int(Cards().size()); }
    /// The effects of this list that have no card yet, as they lie past what can be seen.
    std::size_t PendingCount() const { return pendingCount; }
    EffectListDivider& Divider() const { return *divider; }

    // From the cards of this list.
    void RelayEffectUpdated(const EffectDataPtr& effect, bool assetsChanged);
    void RelayEffectListUpdated(bool loadAssets);
    void RelayRemoveEffectRequested(const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& owner);
    void RelayInsertEffectRequested(const EffectDataPtr& reference, bool after,
                                    const std::shared_ptr<GroupedEffectData>& owner);
    void RelayUngroupRequested(const std::shared_ptr<GroupedEffectData>& group);

Q_SIGNALS:
    void EffectUpdated(bool loadAssets);
    /// The chain's structure changed below this list: a move by dragging, an ungroup, a reset to a saved group.
    void EffectListUpdated(bool loadAssets);
    void RemoveEffectRequested(const Vistaloom::EffectDataPtr& effect,
                               const std::shared_ptr<Vistaloom::GroupedEffectData>& owner);
    /// The pending effect goes beside `reference`, in `owner`.
    void InsertEffectRequested(const Vistaloom::EffectDataPtr& reference, bool after,
                               const std::shared_ptr<Vistaloom::GroupedEffectData>& owner);
    void EffectIsSelectedChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// `loadAll` reloads every shown card from its effect; the new cards load in any case.
    void LoadEffects(bool loadAll);
    /// Makes the next slice of cards, when the space that stands for them is near the view.
    void LoadMoreEffects();
    void ScheduleMoreEffects();
    bool NeedsMoreCards() const;
    struct Places;
    /// Where the entries lie, and which of them are near the view.
    Places Measure() const;
    /// The entries without a card, in the order in which their cards are to be made; a long list in view leaves out
    /// those far from it.
    std::vector<std::size_t> CreationOrder(const Places& places) const;
    /// Shows the cards near the view and hides the others, keeping their room.
    void ApplyWindow();
    /// Scrolls back by what the room above the card on screen grew or shrank by, once the layouts are done.
    void KeepAnchorInPlace();
    void LoadEffectProperties();
    /// Brings the entries in line with the group's children, making at most a slice of new cards; returns the
    /// cards that leave another list, and fills `made` with the new ones.
    std::vector<std::pair<QPointer<EffectListView>, EffectComponentBase*>>
    SyncEntries(std::vector<EffectComponentBase*>& made);
    const EffectListComponentCache::Entry& CreateEntry(const EffectDataPtr& effect);
    void Attach(EffectListComponentCache::Entry& entry, bool force);
    void ConnectCard(EffectComponentBase& card);
    void CleanUpCache();
    /// The effects of the tree, and the instances whose card states stay.
    void AddMatchedEffects(std::unordered_set<const IEffectData*>& matched,
                           std::unordered_set<std::int64_t>& ids) const;
    void UpdateNonListControls();

    QVBoxLayout* column;
    /// Stands for the cards hidden below the view and the entries without cards, at about their height. Those
    /// hidden above it take the list's top margin.
    QWidget* rest;
    EffectListDivider* divider;
    std::shared_ptr<EffectListComponentCache> cache;
    std::unique_ptr<EffectListDragDrop> ownDragDrop;
    QPointer<EffectRootViewModel> rootViewModel;
    QPointer<IUIManager> uiManager;
    std::shared_ptr<GroupedEffectData> effectData;
    /// The children at the last update: a group's list is replaced, never changed in place, but the vector that
    /// holds it is the same object, so the pointers are compared.
    std::vector<EffectDataPtr> effectList;
    /// The children, each once. Those that the cache does not know yet have no card, and wait for a slice.
    std::vector<EffectDataPtr> entries;
    std::size_t pendingCount = 0;
    /// The view that the list scrolls in, watched while some entries wait for their cards.
    QPointer<QAbstractScrollArea> scrollArea;
    bool isRootList = true;
    bool updatingEffects = false;
    bool isInInsertMode = false;
    /// Every card is ticked, also those not made yet.
    bool allSelected = false;
    /// The next slice is queued.
    bool moreQueued = false;
    /// A card on screen as the window changed, and where it was in the view.
    QPointer<QWidget> anchor;
    int anchorY = 0;
};

} // namespace Vistaloom
