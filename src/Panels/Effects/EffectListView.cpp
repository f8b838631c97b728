#include "Panels/Effects/EffectListView.h"

#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectComponentFactory.h"
#include "Panels/Effects/EffectListDivider.h"
#include "Panels/Effects/EffectListDragDrop.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/VisualTreeListDiff.h"
#include "Platform/Dispatcher.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Theme/Theme.h"

#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace Vistaloom {
namespace {

/// The new cards that one update, or one idle slice after it, makes; a card with an editor takes a fraction of a
/// millisecond to make and lay out, so a slice stays well within a frame.
constexpr std::size_t cardsPerSlice = 24;

/// Qt lays out every visible ancestor again whenever a child is shown, so showing n cards one by one in a list of
/// n costs n passes over the whole list, and the word-wrapped labels of each card are measured in every pass. While
/// this lives the ancestors' layouts wait; it lays them out once, inner to outer, at its end.
class HeldLayouts {
public:
    explicit HeldLayouts(QWidget& from) {
        for (QWidget* widget = &from; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
            if (QLayout* layout = widget->layout(); layout && layout->isEnabled()) {
                layout->setEnabled(false);
                held.emplace_back(layout);
            }
    }
    ~HeldLayouts() {
        for (const QPointer<QLayout>& layout : held)
            if (layout)
                layout->setEnabled(true);
        for (const QPointer<QLayout>& layout : held)
            if (layout)
                layout->activate();
    }
    HeldLayouts(const HeldLayouts&) = delete;
    HeldLayouts& operator=(const HeldLayouts&) = delete;

private:
    std::vector<QPointer<QLayout>> held;
};

} // namespace

// The cache

EffectListComponentCache::EffectListComponentCache() = default;

EffectListComponentCache::~EffectListComponentCache() {
    // Out of every list first, so that no group takes its children along, then gone.
    std::vector<EffectComponentBase*> cards;
    for (auto& [effect, entry] : Map)
        if (entry.Card) {
            entry.Card->DisposeComponent();
            entry.Card->hide();
            entry.Card->setParent(nullptr);
            cards.push_back(entry.Card);
        }
    Map.clear();
    for (EffectComponentBase* card : cards)
        delete card;
}

EffectComponentSavedStateMap* EffectListComponentCache::SavedStates() const {
    return ExtraState && ExtraState->EffectComponentSavedStateMap ? &*ExtraState->EffectComponentSavedStateMap
                                                                  : nullptr;
}

void EffectListComponentCache::DisposeCard(EffectComponentBase* card) {
    if (!card)
        return;
    card->DisposeComponent();
    // A group's cards are the cache's, not the group's: they are taken out before it goes.
    if (auto* group = qobject_cast<GroupedEffectComponent*>(card))
        for (auto* child : group->List().findChildren<EffectComponentBase*>(Qt::FindDirectChildrenOnly)) {
            VisualTreeList::BoxLayoutChildren::Detach(child);
            child->hide();
            child->setParent(nullptr);
        }
    card->hide();
    VisualTreeList::BoxLayoutChildren::Detach(card);
    card->SetParentList(nullptr);
    // It may be in the middle of its own click.
    card->deleteLater();
}

// The list

EffectListView::EffectListView(QWidget* parent)
    : QWidget(parent),
      column(new QVBoxLayout(this)),
      divider(new EffectListDivider),
      cache(std::make_shared<EffectListComponentCache>()) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing / 2);
    column->addWidget(divider);
    ownDragDrop = std::make_unique<EffectListDragDrop>([this] {
        return !rootViewModel ||
               (rootViewModel->AreEffectsEnabled() && rootViewModel->IsModifyEffectListEffectEnabled());
    });
    cache->DragDrop = ownDragDrop.get();
    ownDragDrop->AttachDivider(*divider, *this);
    connect(ownDragDrop.get(), &EffectListDragDrop::ReorderEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& source,
                   const EffectDataPtr& target, const std::shared_ptr<GroupedEffectData>& targetGroup, bool after) {
                if (GroupedEffectManager::ReorderEffect(effect, source.get(), target.get(), targetGroup.get(), after))
                    Q_EMIT EffectListUpdated(false);
            });
    UpdateNonListControls();
}

EffectListView::~EffectListView() {
    if (!isRootList || !cache)
        return;
    // The nested lists of the group cards hold the cache too: they let go, and the cards go before the list whose
    // layouts hold them.
    std::shared_ptr<EffectListComponentCache> held = std::move(cache);
    held->DragDrop = nullptr;
    for (auto& [effect, entry] : held->Map)
        if (auto* group = qobject_cast<GroupedEffectComponent*>(entry.Card))
            group->List().SetCache(nullptr);
    held.reset();
}

void EffectListView::SetIsRootList(bool value) {
    if (std::exchange(isRootList, value) == value)
        return;
    UpdateNonListControls();
}

void EffectListView::SetCache(std::shared_ptr<EffectListComponentCache> value) {
    if (value == cache)
        return;
    cache = std::move(value);
    if (cache && cache->DragDrop)
        cache->DragDrop->AttachDivider(*divider, *this);
}

void EffectListView::SetRootViewModel(EffectRootViewModel* viewModel, bool propagate) {
    if (viewModel == rootViewModel)
        return;
    if (rootViewModel)
        disconnect(rootViewModel, nullptr, this, nullptr);
    rootViewModel = viewModel;
    if (propagate)
        for (EffectComponentBase* card : Cards())
            card->SetRootViewModel(viewModel, true);
}

void EffectListView::SetUIManager(IUIManager* manager, bool propagate) {
    if (manager == uiManager)
        return;
    uiManager = manager;
    if (propagate)
        for (EffectComponentBase* card : Cards())
            card->SetUIManager(manager, true);
}

void EffectListView::SetEditors(std::shared_ptr<const EffectEditorRegistry> editors) {
    if (cache)
        cache->Editors = std::move(editors);
}

void EffectListView::SetSharedAddEffectMenu(AddEffectMenu* menu) {
    if (cache)
        cache->SharedAddEffectMenu = menu;
}

void EffectListView::SetAssociationSource(
    std::function<std::optional<EffectListAssociation>(const GroupedEffectData&)> source) {
    if (cache)
        cache->TakeAssociation = std::move(source);
}

void EffectListView::SetExtraState(std::shared_ptr<EffectsExtraState> state) {
    if (cache)
        cache->ExtraState = std::move(state);
}

// Updating

void EffectListView::UpdateEffectDataAndProperties(std::shared_ptr<GroupedEffectData> group) {
    if (updatingEffects || !cache)
        return;
    updatingEffects = true;
    std::vector<EffectDataPtr> list = group ? group->EffectList() : std::vector<EffectDataPtr>{};
    bool changed = false;
    if (group != effectData) {
        effectData = std::move(group);
        changed = true;
    }
    if (list != effectList) {
        effectList = std::move(list);
        changed = true;
    }
    if (changed || cardsPending)
        LoadEffects();
    else
        LoadEffectProperties();
    if (isRootList && cache->DataMayHaveBeenRemoved)
        CleanUpCache();
    if (changed)
        UpdateNonListControls();
    updatingEffects = false;
}

void EffectListView::ClearEffectData() {
    effectData = nullptr;
    cardsPending = false;
    effectList.clear();
    if (!entries.empty() && cache)
        cache->DataMayHaveBeenRemoved = true;
    for (EffectComponentBase* card : Cards())
        if (card->ParentList() == this) {
            VisualTreeList::BoxLayoutChildren::Detach(card);
            card->hide();
        }
    entries.clear();
    UpdateNonListControls();
}

void EffectListView::LoadEffects() {
    for (const auto& [oldList, card] : SyncEntries())
        if (oldList && card->parentWidget() == oldList)
            VisualTreeList::BoxLayoutChildren::Detach(card);
    std::vector<EffectComponentBase*> cards;
    for (const IEffectData* effect : entries)
        if (const auto found = cache->Map.find(effect); found != cache->Map.end())
            cards.push_back(found->second.Card);
    VisualTreeList::BoxLayoutChildren children(*column, 1);
    const auto element = [](EffectComponentBase* card) { return static_cast<QWidget*>(card); };
    const auto skip = [](EffectComponentBase* card) { return card == nullptr; };
    VisualTreeList::Patch(children, cards, element, VisualTreeList::Diff(children, cards, element, skip), skip);
    std::vector<EffectComponentBase*> hidden;
    for (EffectComponentBase* card : cards)
        if (card && card->isHidden())
            hidden.push_back(card);
    if (!hidden.empty()) {
        std::optional<HeldLayouts> held;
        if (hidden.size() > 1 && isVisible())
            held.emplace(*this);
        for (EffectComponentBase* card : hidden)
            card->show();
    }
    LoadEffectProperties();
    if (cardsPending)
        Post(this, [this] { LoadMoreEffects(); }, Priority::Idle);
}

void EffectListView::LoadMoreEffects() {
    // The update under way, or the next one, makes them; a group card that has gone makes none.
    if (!cardsPending || !cache || !effectData || updatingEffects)
        return;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* card = qobject_cast<EffectComponentBase*>(widget)) {
            if (card->IsDisposed())
                return;
            break;
        }
    updatingEffects = true;
    LoadEffects();
    UpdateNonListControls();
    updatingEffects = false;
}

void EffectListView::LoadEffectProperties() {
    for (EffectComponentBase* card : Cards())
        card->LoadFromEffectData();
}

std::vector<std::pair<QPointer<EffectListView>, EffectComponentBase*>> EffectListView::SyncEntries() {
    std::vector<std::pair<QPointer<EffectListView>, EffectComponentBase*>> detach;
    cardsPending = false;
    if (effectList.empty()) {
        if (!entries.empty())
            cache->DataMayHaveBeenRemoved = true;
        entries.clear();
        return detach;
    }
    if (entries.size() == effectList.size() &&
        std::ranges::equal(entries, effectList, {}, {}, [](const EffectDataPtr& e) { return e.get(); }))
        return detach;
    cache->DataMayHaveBeenRemoved = true;
    std::vector<const IEffectData*> synced;
    synced.reserve(effectList.size());
    std::unordered_set<const IEffectData*> seen;
    std::size_t created = 0;
    for (const EffectDataPtr& effect : effectList) {
        // A node that the tree lists twice gets one card, in its first place.
        if (!effect || !seen.insert(effect.get()).second)
            continue;
        auto found = cache->Map.find(effect.get());
        if (found == cache->Map.end() || found->second.Data != effect) {
            // The cards that already exist keep their places; the new ones past a slice come later, between them.
            if (created == cardsPerSlice) {
                cardsPending = true;
                continue;
            }
            ++created;
            synced.push_back(effect.get());
            CreateEntry(effect);
            continue;
        }
        synced.push_back(effect.get());
        EffectListComponentCache::Entry& entry = found->second;
        if (entry.Card && entry.ParentList && entry.ParentList != this)
            detach.emplace_back(entry.ParentList, entry.Card);
        Attach(entry, false);
    }
    entries = std::move(synced);
    return detach;
}

const EffectListComponentCache::Entry& EffectListView::CreateEntry(const EffectDataPtr& effect) {
    EffectListComponentCache::Entry& entry = cache->Map[effect.get()];
    if (entry.Card) // The same address, but another effect.
        EffectListComponentCache::DisposeCard(std::exchange(entry.Card, nullptr));
    entry.Data = effect;
    entry.ParentList = nullptr;
    entry.Card = EffectComponentFactory::CreateEffectComponentForEffectData(effect, cache->Editors.get());
    if (!entry.Card)
        return entry;
    ConnectCard(*entry.Card);
    if (cache->DragDrop)
        cache->DragDrop->AttachCard(*entry.Card);
    Attach(entry, true);
    if (EffectComponentSavedStateMap* states = cache->SavedStates()) {
        auto& state = (*states)[effect->EffectInstanceId];
        if (state) {
            entry.Card->LoadFromEffectComponentSavedState(state.get());
        } else {
            state = CreateEffectComponentSavedStateForEffectData(*effect);
            entry.Card->UpdateEffectComponentSavedState(state.get());
        }
    }
    if (auto* group = qobject_cast<GroupedEffectComponent*>(entry.Card)) {
        std::optional<EffectListAssociation> link;
        if (const auto pending = cache->PendingAssociations.find(effect.get());
            pending != cache->PendingAssociations.end()) {
            link = pending->second;
            cache->PendingAssociations.erase(pending);
        } else if (cache->TakeAssociation) {
            link = cache->TakeAssociation(*group->Group());
        }
        if (link)
            group->SetAssociatedSavedEffectData(link->SavedEffectData, link->Source, true);
    }
    return entry;
}

void EffectListView::Attach(EffectListComponentCache::Entry& entry, bool force) {
    if (!force && entry.ParentList == this)
        return;
    entry.ParentList = this;
    EffectComponentBase* card = entry.Card;
    if (!card)
        return;
    card->SetParentList(this);
    card->SetEffectData(entry.Data);
    card->SetRootViewModel(rootViewModel, true);
    card->SetUIManager(uiManager, true);
    card->ComponentBaseViewModel().SetIsInInsertEffectMode(isInInsertMode);
    if (auto* group = qobject_cast<GroupedEffectComponent*>(card)) {
        EffectListView& nested = group->List();
        nested.SetIsRootList(false);
        nested.SetCache(cache);
    }
    card->SetCanSelect(cache->CanSelect && cache->CanSelect(*entry.Data));
}

void EffectListView::ConnectCard(EffectComponentBase& card) {
    // The card reports to whichever list holds it now.
    connect(&card, &EffectComponentBase::EffectUpdated, &card,
            [&card](EffectComponentBase*, const EffectDataPtr& effect, bool assetsChanged) {
                if (EffectListView* list = card.ParentList())
                    list->RelayEffectUpdated(effect, assetsChanged);
            });
    connect(&card, &EffectComponentBase::EffectListUpdated, &card, [&card](EffectComponentBase*, bool loadAssets) {
        if (EffectListView* list = card.ParentList())
            list->RelayEffectListUpdated(loadAssets);
    });
    connect(&card, &EffectComponentBase::RemoveEffectRequested, &card,
            [&card](EffectComponentBase*, const EffectDataPtr& effect) {
                if (EffectListView* list = card.ParentList())
                    list->RelayRemoveEffectRequested(effect, nullptr);
            });
    connect(&card, &EffectComponentBase::InsertEffectRequested, &card,
            [&card](EffectComponentBase*, const EffectDataPtr& effect, bool after) {
                if (EffectListView* list = card.ParentList())
                    list->RelayInsertEffectRequested(effect, after, nullptr);
            });
    connect(&card, &EffectComponentBase::EffectIsSelectedChanged, &card, [&card](EffectComponentBase*) {
        if (EffectListView* list = card.ParentList())
            Q_EMIT list->EffectIsSelectedChanged();
    });
    connect(&card, &EffectComponentBase::EffectComponentSavedStateUpdateRequested, &card, [&card] {
        EffectListView* list = card.ParentList();
        EffectComponentSavedStateMap* states = list && list->cache ? list->cache->SavedStates() : nullptr;
        if (!states || !card.EffectData())
            return;
        const auto found = states->find(card.EffectData()->EffectInstanceId);
        if (found != states->end() && found->second)
            card.UpdateEffectComponentSavedState(found->second.get());
    });
}

void EffectListView::RelayEffectUpdated(const EffectDataPtr& effect, bool assetsChanged) {
    const bool wasUpdating = std::exchange(updatingEffects, true);
    const QPointer self(this);
    Q_UNUSED(effect);
    Q_EMIT EffectUpdated(assetsChanged);
    if (self)
        updatingEffects = wasUpdating;
}

void EffectListView::RelayEffectListUpdated(bool loadAssets) {
    Q_EMIT EffectListUpdated(loadAssets);
}

void EffectListView::RelayRemoveEffectRequested(const EffectDataPtr& effect,
                                                const std::shared_ptr<GroupedEffectData>& owner) {
    Q_EMIT RemoveEffectRequested(effect, owner ? owner : effectData);
}

void EffectListView::RelayInsertEffectRequested(const EffectDataPtr& reference, bool after,
                                                const std::shared_ptr<GroupedEffectData>& owner) {
    Q_EMIT InsertEffectRequested(reference, after, owner ? owner : effectData);
}

void EffectListView::RelayUngroupRequested(const std::shared_ptr<GroupedEffectData>& group) {
    if (effectData && group && GroupedEffectManager::UngroupGroupedEffect(effectData.get(), group.get()))
        Q_EMIT EffectListUpdated(false);
}

void EffectListView::AddMatchedEffects(std::unordered_set<const IEffectData*>& matched) const {
    for (const IEffectData* effect : entries) {
        matched.insert(effect);
        const auto found = cache->Map.find(effect);
        if (found == cache->Map.end())
            continue;
        if (auto* group = qobject_cast<GroupedEffectComponent*>(found->second.Card))
            group->List().AddMatchedEffects(matched);
    }
}

void EffectListView::CleanUpCache() {
    std::unordered_set<const IEffectData*> matched;
    AddMatchedEffects(matched);
    std::vector<EffectComponentBase*> gone;
    for (auto it = cache->Map.begin(); it != cache->Map.end();) {
        if (matched.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.Card)
            gone.push_back(it->second.Card);
        it = cache->Map.erase(it);
    }
    // Groups last, so that their cards are out of them first; a copy is walked.
    std::ranges::stable_partition(
        gone, [](EffectComponentBase* card) { return !qobject_cast<GroupedEffectComponent*>(card); });
    for (EffectComponentBase* card : gone)
        EffectListComponentCache::DisposeCard(card);
    if (EffectComponentSavedStateMap* states = cache->SavedStates()) {
        std::unordered_set<std::int64_t> ids;
        for (const IEffectData* effect : matched)
            if (const auto found = cache->Map.find(effect); found != cache->Map.end())
                ids.insert(found->second.Data->EffectInstanceId);
        std::erase_if(*states, [&](const auto& pair) { return !ids.contains(pair.first); });
    }
    cache->DataMayHaveBeenRemoved = false;
}

void EffectListView::UpdateNonListControls() {
    divider->SetIsRootListDivider(isRootList);
    divider->SetIsListEmpty(CardCount() == 0);
}

// Finding, selecting, inserting

std::vector<EffectComponentBase*> EffectListView::Cards(bool recursive) const {
    std::vector<EffectComponentBase*> cards;
    if (!cache)
        return cards;
    for (const IEffectData* effect : entries) {
        const auto found = cache->Map.find(effect);
        if (found == cache->Map.end() || !found->second.Card)
            continue;
        cards.push_back(found->second.Card);
        if (auto* group = qobject_cast<GroupedEffectComponent*>(found->second.Card); recursive && group)
            std::ranges::copy(group->List().Cards(true), std::back_inserter(cards));
    }
    return cards;
}

EffectComponentBase* EffectListView::CardOf(const IEffectData* effect) const {
    for (EffectComponentBase* card : Cards(true))
        if (card->EffectData().get() == effect)
            return card;
    return nullptr;
}

bool EffectListView::ExpandEffect(const IEffectData* effect) {
    EffectComponentBase* card = effect ? CardOf(effect) : nullptr;
    if (!card)
        return false;
    card->ToggleIsCollapsed(false);
    return true;
}

void EffectListView::SetInitialAssociation(const GroupedEffectData& group, EffectListAssociation link) {
    if (cache)
        cache->PendingAssociations[&group] = std::move(link);
}

void EffectListView::SetInitialCollapsed(const IEffectData& effect, bool collapsed) {
    EffectComponentSavedStateMap* states = cache ? cache->SavedStates() : nullptr;
    if (!states || states->contains(effect.EffectInstanceId))
        return;
    auto state = CreateEffectComponentSavedStateForEffectData(effect);
    state->IsCollapsed = collapsed;
    states->emplace(effect.EffectInstanceId, std::move(state));
}

bool EffectListView::ShowEditName(const IEffectData* group) {
    auto* card = qobject_cast<GroupedEffectComponent*>(CardOf(group));
    if (!card)
        return false;
    card->ShowEditName(true);
    return true;
}

void EffectListView::SetIsInInsertEffectMode(bool value, bool recursive) {
    isInInsertMode = value;
    for (EffectComponentBase* card : Cards()) {
        card->ComponentBaseViewModel().SetIsInInsertEffectMode(value);
        if (auto* group = qobject_cast<GroupedEffectComponent*>(card); group && recursive)
            group->List().SetIsInInsertEffectMode(value, true);
    }
}

void EffectListView::SetCanSelect(const std::function<bool(const IEffectData&)>& test) {
    if (cache)
        cache->CanSelect = test;
    ApplyCanSelect(test != nullptr);
}

void EffectListView::ApplyCanSelect(bool allowed) {
    for (EffectComponentBase* card : Cards())
        card->SetCanSelect(allowed && cache->CanSelect && cache->CanSelect(*card->EffectData()));
}

std::vector<EffectDataPtr> EffectListView::GetEffectsSelected() const {
    if (!rootViewModel || !rootViewModel->IsInSelectEffectMode())
        return {};
    std::vector<EffectDataPtr> selected;
    for (EffectComponentBase* card : Cards())
        std::ranges::copy(card->GetEffectsSelected(), std::back_inserter(selected));
    return selected;
}

void EffectListView::ResetEffectsSelected() {
    for (EffectComponentBase* card : Cards())
        card->ResetEffectsSelected();
}

void EffectListView::SetAllEffectsAreSelected() {
    const QSignalBlocker quiet(this);
    for (EffectComponentBase* card : Cards())
        card->SetEffectIsSelected();
}

} // namespace Vistaloom
