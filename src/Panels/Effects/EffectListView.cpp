#include "Panels/Effects/EffectListView.h"

#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectComponentFactory.h"
#include "Panels/Effects/EffectListDivider.h"
#include "Panels/Effects/EffectListDragDrop.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Panels/Effects/VisualTreeListDiff.h"
#include "Platform/Dispatcher.h"
#include "Storage/Effects/EffectDataTreeHelper.h"
#include "Storage/Effects/GroupedEffectManager.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <deque>
#include <optional>

#include <malloc.h>

namespace Vistaloom {
namespace {

/// The new cards that one update, or one idle slice after it, makes at most; a card with an editor takes about a
/// millisecond to make, load and lay out, so a slice stays within a frame on an idle machine.
constexpr std::size_t cardsPerSlice = 12;

/// How long a slice of a list that fills in several goes on making cards, by the clock: on a busy machine the thread
/// also waits for a core between cards, and a dozen of them held the window for over 50 ms. Such a list makes its
/// first card in any case; one whose effects without cards fit in a slice makes them all, so that they show together.
constexpr qint64 cardSliceMilliseconds = 2;

/// The slice of new cards under way: the lists that the new cards of groups fill make theirs within the slice of the
/// list above them, not in one of their own.
class CardSlice {
public:
    CardSlice() : isOutermost(!current) {
        if (isOutermost) {
            clock.start();
            current = this;
        }
    }
    ~CardSlice() {
        if (isOutermost)
            current = nullptr;
    }
    CardSlice(const CardSlice&) = delete;
    CardSlice& operator=(const CardSlice&) = delete;

    static bool IsOver() { return current && current->clock.elapsed() >= cardSliceMilliseconds; }

private:
    static inline CardSlice* current = nullptr;
    bool isOutermost;
    QElapsedTimer clock;
};

/// How far beyond the view the cards are made and shown, in heights of the view.
constexpr int screensAhead = 1;

/// A list of up to this many effects makes all their cards, in slices, and shows them all; only a longer one keeps
/// to what is near the view. A pass over a list of a hundred cards still fits in a frame.
constexpr std::size_t windowedFrom = 100;

/// The space that an effect without a card takes, until the list has cards to go by.
int DefaultCardHeight() {
    return Theme::Scaled(96);
}

/// The height of a card when it was last laid out, which its space keeps while it is hidden far from the view.
constexpr const char* lastHeightProperty = "lastLaidOutHeight";

/// The scroll area whose view shows `widget`, if any.
QAbstractScrollArea* ScrollAreaOf(const QWidget& widget) {
    for (QWidget* above = widget.parentWidget(); above; above = above->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above))
            return area;
    return nullptr;
}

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

/// Cards that have gone wait here, hidden, and are deleted a slice at a time once control is back in the event loop:
/// the cards of a group of a thousand, deleted at once, would hold the window for a long moment.
class CardGraveyard {
public:
    void Bury(const std::vector<EffectComponentBase*>& cards) {
        // The cards inside a group go before it, so that each slice deletes only what it counts.
        std::vector<std::pair<int, QWidget*>> byDepth;
        for (EffectComponentBase* card : cards) {
            int depth = 0;
            for (const QWidget* above = card->parentWidget(); above; above = above->parentWidget())
                ++depth;
            byDepth.emplace_back(depth, card);
        }
        std::ranges::stable_sort(byDepth, std::greater{}, &std::pair<int, QWidget*>::first);
        for (const auto& [depth, card] : byDepth) {
            // One that belongs to no window would outlive the program if its slice never came.
            if (!card->parentWidget())
                card->deleteLater();
            else
                waiting.emplace_back(card);
        }
        if (!waiting.empty() && !std::exchange(isQueued, true))
            Post(qApp, [this] { DeleteSlice(); }, Priority::Idle);
    }

private:
    void DeleteSlice() {
        isQueued = false;
        QElapsedTimer slice;
        slice.start();
        while (!waiting.empty() && slice.elapsed() < sliceMilliseconds) {
            const QPointer<QWidget> card = waiting.front();
            waiting.pop_front();
            delete card.data();
        }
        // The allocator gathers the small blocks that were freed the next time a large one is, all at once: tens of
        // thousands of widgets' worth held the window for a fifth of a second. Done after each slice, it costs a
        // slice's worth.
        malloc_trim(0);
        if (!waiting.empty() && !std::exchange(isQueued, true))
            Post(qApp, [this] { DeleteSlice(); }, Priority::Idle);
    }

    static constexpr qint64 sliceMilliseconds = 8;
    std::deque<QPointer<QWidget>> waiting;
    bool isQueued = false;
};

CardGraveyard& Graveyard() {
    static CardGraveyard graveyard;
    return graveyard;
}

} // namespace

// The cache

EffectListComponentCache::EffectListComponentCache() = default;

EffectListComponentCache::~EffectListComponentCache() {
    std::unordered_set<QWidget*> cards;
    for (auto& [effect, entry] : Map)
        if (entry.Card) {
            entry.Card->DisposeComponent();
            cards.insert(entry.Card);
        }
    Map.clear();
    // A card inside the card of a group goes with it. Taking each out of the window on its own would walk the
    // window's focus chain once a card.
    std::vector<QWidget*> outermost;
    for (QWidget* card : cards) {
        QWidget* above = card->parentWidget();
        while (above && !cards.contains(above))
            above = above->parentWidget();
        if (!above)
            outermost.push_back(card);
    }
    for (QWidget* card : outermost)
        delete card;
}

EffectComponentSavedStateMap* EffectListComponentCache::SavedStates() const {
    return ExtraState && ExtraState->EffectComponentSavedStateMap ? &*ExtraState->EffectComponentSavedStateMap
                                                                  : nullptr;
}

void EffectListComponentCache::DisposeCards(const std::vector<EffectComponentBase*>& cards) {
    const std::unordered_set<QWidget*> going(cards.begin(), cards.end());
    for (EffectComponentBase* card : cards)
        card->DisposeComponent();
    for (EffectComponentBase* card : cards) {
        // A card inside a group's card that goes too goes with it, where it is: taking each out of the window on its
        // own would walk the window's focus chain once a card.
        QWidget* above = card->parentWidget();
        while (above && !going.contains(above))
            above = above->parentWidget();
        if (!above) {
            card->hide();
            VisualTreeList::BoxLayoutChildren::Detach(card);
        }
        // A group's cards are the cache's, not the group's: those that stay are taken out before it goes.
        if (auto* group = qobject_cast<GroupedEffectComponent*>(card))
            for (auto* child : group->List().findChildren<EffectComponentBase*>(Qt::FindDirectChildrenOnly))
                if (!going.contains(child)) {
                    VisualTreeList::BoxLayoutChildren::Detach(child);
                    child->hide();
                    child->setParent(nullptr);
                }
        card->SetParentList(nullptr);
    }
    // Each may be in the middle of its own click.
    Graveyard().Bury(cards);
}

// The list

EffectListView::EffectListView(QWidget* parent)
    : QWidget(parent),
      column(new QVBoxLayout(this)),
      rest(new QWidget),
      divider(new EffectListDivider),
      cache(std::make_shared<EffectListComponentCache>()) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::Spacing / 2);
    rest->hide();
    column->addWidget(rest);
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
    if (changed || pendingCount > 0)
        LoadEffects(true);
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
    effectList.clear();
    if (!entries.empty() && cache)
        cache->DataMayHaveBeenRemoved = true;
    for (EffectComponentBase* card : Cards())
        if (card->ParentList() == this) {
            VisualTreeList::BoxLayoutChildren::Detach(card);
            card->hide();
        }
    entries.clear();
    pendingCount = 0;
    ApplyWindow();
    UpdateNonListControls();
}

void EffectListView::LoadEffects(bool loadAll) {
    std::vector<EffectComponentBase*> made;
    const CardSlice slice;
    // Showing and loading n cards one by one would lay the whole panel out n times.
    std::optional<HeldLayouts> held;
    if (isVisible())
        held.emplace(*this);
    for (const auto& [oldList, card] : SyncEntries(made))
        if (oldList && card->parentWidget() == oldList)
            VisualTreeList::BoxLayoutChildren::Detach(card);
    std::vector<EffectComponentBase*> cards;
    cards.reserve(entries.size() - pendingCount);
    for (const EffectDataPtr& effect : entries)
        if (const auto found = cache->Map.find(effect.get()); found != cache->Map.end())
            cards.push_back(found->second.Card);
    VisualTreeList::BoxLayoutChildren children(*column, 2);
    const auto element = [](EffectComponentBase* card) { return static_cast<QWidget*>(card); };
    const auto skip = [](EffectComponentBase* card) { return card == nullptr; };
    VisualTreeList::Patch(children, cards, element, VisualTreeList::Diff(children, cards, element, skip), skip);
    if (loadAll) {
        LoadEffectProperties();
    } else {
        for (EffectComponentBase* card : made)
            card->LoadFromEffectData();
    }
    ApplyWindow();
    held.reset();
    KeepAnchorInPlace();
    ScheduleMoreEffects();
}

void EffectListView::LoadMoreEffects() {
    moreQueued = false;
    // The update under way, or the next one, makes them; a group card that has gone makes none.
    if (!cache || !effectData || updatingEffects)
        return;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* card = qobject_cast<EffectComponentBase*>(widget)) {
            if (card->IsDisposed())
                return;
            break;
        }
    updatingEffects = true;
    if (NeedsMoreCards()) {
        LoadEffects(false);
        UpdateNonListControls();
    } else if (isVisible()) {
        {
            const HeldLayouts held(*this);
            ApplyWindow();
        }
        KeepAnchorInPlace();
    }
    updatingEffects = false;
}

void EffectListView::ScheduleMoreEffects() {
    const bool isWindowed = entries.size() > windowedFrom;
    if (moreQueued || (isWindowed ? !isVisible() : pendingCount == 0))
        return;
    if (QAbstractScrollArea* area = ScrollAreaOf(*this); area && area != scrollArea) {
        if (scrollArea)
            disconnect(scrollArea->verticalScrollBar(), nullptr, this, nullptr);
        scrollArea = area;
        // A scroll, or a view that grows, may bring the space of the cards not made yet into view.
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &EffectListView::ScheduleMoreEffects);
        connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &EffectListView::ScheduleMoreEffects);
    }
    moreQueued = true;
    Post(this, [this] { LoadMoreEffects(); }, Priority::Idle);
}

/// Of each entry, in the order of the list.
struct EffectListView::Places {
    /// Its card; null while it waits for one, or for a kind that has none.
    std::vector<EffectComponentBase*> Cards;
    std::vector<bool> IsPending;
    /// The room that it takes in the column, with the spacing after it: that of its card as last laid out, or the
    /// estimate for a card not laid out yet or not made yet; none for a kind without a card.
    std::vector<int> Rooms;
    /// The entries within a screen of the view, and those on it, as index ranges [begin, end). A list that is not
    /// windowed has all of them in both.
    std::size_t NearBegin = 0;
    std::size_t NearEnd = 0;
    std::size_t ViewBegin = 0;
    std::size_t ViewEnd = 0;
    /// With nothing near, the entries before this one lie above the view.
    std::size_t AboveEnd = 0;
    bool IsWindowed = false;
};

EffectListView::Places EffectListView::Measure() const {
    Places places;
    const std::size_t count = entries.size();
    places.Cards.assign(count, nullptr);
    places.IsPending.assign(count, false);
    places.Rooms.assign(count, 0);
    std::vector<int> heights(count, 0);
    long long total = 0;
    int known = 0;
    for (std::size_t i = 0; cache && i < count; ++i) {
        const auto found = cache->Map.find(entries[i].get());
        if (found == cache->Map.end() || found->second.Data != entries[i]) {
            places.IsPending[i] = true;
            continue;
        }
        EffectComponentBase* card = found->second.Card;
        places.Cards[i] = card;
        if (!card)
            continue;
        int height = card->property(lastHeightProperty).toInt();
        if (card->testAttribute(Qt::WA_WState_Visible) && card->testAttribute(Qt::WA_LaidOut)) {
            height = card->height();
            card->setProperty(lastHeightProperty, height);
        }
        if (height > 0) {
            heights[i] = height;
            total += height;
            ++known;
        }
    }
    const int estimate = known > 0 ? int(total / known) : DefaultCardHeight();
    const int spacing = column->spacing();
    for (std::size_t i = 0; i < count; ++i)
        if (places.IsPending[i] || places.Cards[i])
            places.Rooms[i] = (heights[i] > 0 ? heights[i] : estimate) + spacing;

    const QAbstractScrollArea* area = isVisible() && count > windowedFrom ? ScrollAreaOf(*this) : nullptr;
    if (!area) {
        places.NearEnd = places.ViewEnd = count;
        return places;
    }
    places.IsWindowed = true;
    const QWidget& view = *area->viewport();
    const int low = -view.height() * screensAhead;
    const int high = view.height() * (1 + screensAhead);
    places.NearBegin = places.ViewBegin = count;
    int y = mapTo(&view, QPoint(0, 0)).y();
    for (std::size_t i = 0; i < count; y += places.Rooms[i], ++i) {
        const int room = places.Rooms[i];
        if (room == 0)
            continue;
        if (y + room <= low)
            places.AboveEnd = i + 1;
        if (y + room > low && y < high) {
            places.NearBegin = std::min(places.NearBegin, i);
            places.NearEnd = i + 1;
        }
        if (y + room > 0 && y < view.height()) {
            places.ViewBegin = std::min(places.ViewBegin, i);
            places.ViewEnd = i + 1;
        }
    }
    places.NearBegin = std::min(places.NearBegin, places.NearEnd);
    places.ViewBegin = std::min(places.ViewBegin, places.ViewEnd);
    return places;
}

std::vector<std::size_t> EffectListView::CreationOrder(const Places& places) const {
    std::vector<std::size_t> order;
    const auto take = [&](std::size_t i) {
        if (places.IsPending[i])
            order.push_back(i);
    };
    if (!places.IsWindowed) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            take(i);
        return order;
    }
    // Those on screen, then those below it, where the view is most likely to go, then those above, nearest first.
    for (std::size_t i = places.ViewBegin; i < places.ViewEnd; ++i)
        take(i);
    for (std::size_t i = std::max(places.ViewEnd, places.NearBegin); i < places.NearEnd; ++i)
        take(i);
    for (std::size_t i = std::min(places.ViewBegin, places.NearEnd); i > places.NearBegin; --i)
        take(i - 1);
    return order;
}

bool EffectListView::NeedsMoreCards() const {
    if (pendingCount == 0 || entries.size() <= windowedFrom)
        return pendingCount > 0;
    if (!isVisible())
        return false;
    return !CreationOrder(Measure()).empty();
}

void EffectListView::ApplyWindow() {
    const Places places = Measure();
    const std::size_t count = entries.size();
    // A long list out of sight, in a collapsed group, keeps its window until it shows again: showing all its cards
    // meanwhile would lay them all out as it opens.
    if (count > windowedFrom && !isVisible() && std::ranges::any_of(places.Cards, std::identity{}))
        return;
    // The cards shown are a run without a gap around the view: an effect that still waits for its card would leave
    // no room among them, and the cards below it would show out of place.
    std::size_t begin = 0;
    std::size_t end = count;
    anchor = nullptr;
    if (places.IsWindowed) {
        const auto isCard = [&](std::size_t i) { return places.Cards[i] != nullptr; };
        std::optional<std::size_t> core;
        for (std::size_t i = places.ViewBegin; i < places.ViewEnd && !core; ++i)
            if (isCard(i))
                core = i;
        for (std::size_t i = places.NearBegin; i < places.NearEnd && !core; ++i)
            if (isCard(i))
                core = i;
        if (core) {
            begin = *core;
            end = *core + 1;
            while (begin > places.NearBegin && !places.IsPending[begin - 1])
                --begin;
            while (end < places.NearEnd && !places.IsPending[end])
                ++end;
        } else {
            begin = end = places.NearBegin < places.NearEnd ? places.NearBegin : places.AboveEnd;
        }
        // A card that holds the focus stays, with those between, when none of them waits: hidden, it would hand the
        // focus on, and the view would jump to where it went.
        const QWidget* focus = QApplication::focusWidget();
        for (std::size_t i = 0; focus && i < count; ++i)
            if (places.Cards[i] && places.Cards[i]->isAncestorOf(focus)) {
                const auto from = places.IsPending.begin();
                if (i < begin && std::none_of(from + std::ptrdiff_t(i), from + std::ptrdiff_t(begin), std::identity{}))
                    begin = i;
                if (i >= end && std::none_of(from + std::ptrdiff_t(end), from + std::ptrdiff_t(i), std::identity{}))
                    end = i + 1;
                break;
            }
        // The card on screen that stays where it is as the room above it changes.
        const QAbstractScrollArea* area = ScrollAreaOf(*this);
        for (std::size_t i = places.ViewBegin; area && i < places.ViewEnd; ++i)
            if (EffectComponentBase* card = places.Cards[i]; card && i >= begin && i < end &&
                                                             card->testAttribute(Qt::WA_WState_Visible) &&
                                                             card->testAttribute(Qt::WA_LaidOut)) {
                anchor = card;
                anchorY = card->mapTo(area->viewport(), QPoint(0, 0)).y();
                break;
            }
    }
    int above = 0;
    std::size_t below = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool shown = begin <= i && i < end && places.Cards[i];
        if (!shown && i < begin)
            above += places.Rooms[i];
        else if (!shown)
            below += std::size_t(places.Rooms[i]);
        if (EffectComponentBase* card = places.Cards[i]; card && card->isHidden() == shown)
            card->setVisible(shown);
    }
    if (column->contentsMargins().top() != above)
        column->setContentsMargins(0, above, 0, 0);
    rest->setFixedHeight(int(std::min<std::size_t>(below, QWIDGETSIZE_MAX / 2)));
    rest->setVisible(below > 0);
}

void EffectListView::KeepAnchorInPlace() {
    const QPointer<QWidget> card = std::exchange(anchor, nullptr);
    QAbstractScrollArea* area = card && card->isVisible() ? ScrollAreaOf(*this) : nullptr;
    if (!area)
        return;
    if (const int moved = card->mapTo(area->viewport(), QPoint(0, 0)).y() - anchorY; moved != 0)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + moved);
}

void EffectListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ScheduleMoreEffects();
}

void EffectListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ScheduleMoreEffects();
}

void EffectListView::LoadEffectProperties() {
    for (EffectComponentBase* card : Cards())
        card->LoadFromEffectData();
}

std::vector<std::pair<QPointer<EffectListView>, EffectComponentBase*>>
EffectListView::SyncEntries(std::vector<EffectComponentBase*>& made) {
    std::vector<std::pair<QPointer<EffectListView>, EffectComponentBase*>> detach;
    if (effectList.empty()) {
        if (!entries.empty())
            cache->DataMayHaveBeenRemoved = true;
        entries.clear();
        pendingCount = 0;
        return detach;
    }
    const auto sameEffects = [&] {
        return entries.size() == effectList.size() && std::ranges::equal(entries, effectList);
    };
    if (!sameEffects()) {
        cache->DataMayHaveBeenRemoved = true;
        std::vector<EffectDataPtr> children;
        children.reserve(effectList.size());
        std::unordered_set<const IEffectData*> seen;
        // A node that the tree lists twice gets one card, in its first place.
        for (const EffectDataPtr& effect : effectList)
            if (effect && seen.insert(effect.get()).second)
                children.push_back(effect);
        entries = std::move(children);
    }
    // The cards that exist stay where they are, and new ones are made a slice at a time: from the top, or in a long
    // list in view from the view outwards. The effects past the slice wait for the next one, between the cards that
    // they will stand among.
    for (const EffectDataPtr& effect : entries) {
        auto found = cache->Map.find(effect.get());
        if (found == cache->Map.end() || found->second.Data != effect)
            continue;
        EffectListComponentCache::Entry& entry = found->second;
        if (entry.Card && entry.ParentList && entry.ParentList != this)
            detach.emplace_back(entry.ParentList, entry.Card);
        Attach(entry, false);
    }
    const Places places = Measure();
    pendingCount = std::size_t(std::ranges::count(places.IsPending, true));
    const bool fillsInSlices = pendingCount > cardsPerSlice;
    for (const std::size_t i : CreationOrder(places)) {
        if (made.size() == cardsPerSlice || (fillsInSlices && !made.empty() && CardSlice::IsOver()))
            break;
        --pendingCount;
        if (EffectComponentBase* card = CreateEntry(entries[i]).Card) {
            made.push_back(card);
            if (allSelected)
                card->SetEffectIsSelected();
        }
    }
    return detach;
}

const EffectListComponentCache::Entry& EffectListView::CreateEntry(const EffectDataPtr& effect) {
    EffectListComponentCache::Entry& entry = cache->Map[effect.get()];
    if (entry.Card) // The same address, but another effect.
        EffectListComponentCache::DisposeCards({std::exchange(entry.Card, nullptr)});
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

void EffectListView::AddMatchedEffects(std::unordered_set<const IEffectData*>& matched,
                                       std::unordered_set<std::int64_t>& ids) const {
    for (const EffectDataPtr& effect : entries) {
        matched.insert(effect.get());
        ids.insert(effect->EffectInstanceId);
        const auto found = cache->Map.find(effect.get());
        if (found != cache->Map.end())
            if (auto* group = qobject_cast<GroupedEffectComponent*>(found->second.Card)) {
                group->List().AddMatchedEffects(matched, ids);
                continue;
            }
        // A group without a card yet keeps what is remembered of the effects in it.
        if (effect->GetChildren().empty())
            continue;
        if (const auto below = EffectDataTreeHelper::GetEffectDescendants(effect.get(), false))
            for (const IEffectData* descendant : *below) {
                matched.insert(descendant);
                ids.insert(descendant->EffectInstanceId);
            }
    }
}

void EffectListView::CleanUpCache() {
    std::unordered_set<const IEffectData*> matched;
    std::unordered_set<std::int64_t> ids;
    AddMatchedEffects(matched, ids);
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
    EffectListComponentCache::DisposeCards(gone);
    if (EffectComponentSavedStateMap* states = cache->SavedStates())
        std::erase_if(*states, [&](const auto& pair) { return !ids.contains(pair.first); });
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
    for (const EffectDataPtr& effect : entries) {
        const auto found = cache->Map.find(effect.get());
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
    // Those that have no card yet are ticked with all the others.
    if (allSelected && pendingCount > 0)
        for (const EffectDataPtr& effect : entries)
            if (!cache->Map.contains(effect.get()) && cache->CanSelect && cache->CanSelect(*effect))
                selected.push_back(effect);
    return selected;
}

void EffectListView::ResetEffectsSelected() {
    allSelected = false;
    for (EffectComponentBase* card : Cards())
        card->ResetEffectsSelected();
}

void EffectListView::SetAllEffectsAreSelected() {
    const QSignalBlocker quiet(this);
    allSelected = true;
    for (EffectComponentBase* card : Cards())
        card->SetEffectIsSelected();
}

} // namespace Vistaloom
