#include "Panels/Effects/EffectListView.h"

#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectListDragDrop.h"
#include "Panels/Effects/EffectListRow.h"
#include "Panels/Effects/ViewModels/EffectViewModelFactory.h"
#include "Panels/Effects/ViewModels/GroupedEffectViewModel.h"
#include "Panels/Effects/VisualTreeListDiff.h"
#include "Storage/Effects/GroupedEffectManager.h"

#include <QVBoxLayout>

namespace Vistaloom {

EffectListView::EffectListView(QWidget* parent) : QWidget(parent), column(new QVBoxLayout(this)) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    dragDrop = new EffectListDragDrop(
        [this](const IEffectData& effect) {
            const auto found = owners.find(&effect);
            return found != owners.end() ? found->second : nullptr;
        },
        [this] {
            return !rootViewModel ||
                   (rootViewModel->AreEffectsEnabled() && rootViewModel->IsModifyEffectListEffectEnabled());
        },
        this);
    connect(dragDrop, &EffectListDragDrop::ReorderEffectRequested, this,
            [this](const EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& source,
                   const EffectDataPtr& target, const std::shared_ptr<GroupedEffectData>& targetGroup, bool after) {
                if (GroupedEffectManager::ReorderEffect(effect, source.get(), target.get(), targetGroup.get(), after))
                    Q_EMIT EffectListUpdated();
            });
}

void EffectListView::SetRootViewModel(EffectRootViewModel* viewModel) {
    if (rootViewModel)
        disconnect(rootViewModel, nullptr, this, nullptr);
    rootViewModel = viewModel;
    for (const auto& [effect, effectViewModel] : viewModels)
        if (effectViewModel)
            effectViewModel->SetRootViewModel(viewModel);
    if (rootViewModel)
        connect(rootViewModel, &EffectRootViewModel::IsModifyEffectListEffectEnabledChanged, this,
                &EffectListView::Refresh);
}

void EffectListView::SetExtraState(std::shared_ptr<EffectsExtraState> state) {
    extraState = std::move(state);
}

EffectComponentSavedStateMap* EffectListView::SavedStates() const {
    return extraState && extraState->EffectComponentSavedStateMap ? &*extraState->EffectComponentSavedStateMap
                                                                  : nullptr;
}

void EffectListView::UpdateEffectDataAndProperties(std::shared_ptr<GroupedEffectData> newRoot) {
    root = std::move(newRoot);
    Refresh();
}

void EffectListView::ClearEffectData() {
    root = nullptr;
    extraState = nullptr;
    Refresh();
}

EffectListRow* EffectListView::RowOf(const IEffectData* effect) const {
    const auto found = rows.find(effect);
    return found != rows.end() ? found->second : nullptr;
}

EffectViewModelBase* EffectListView::ViewModelOf(const IEffectData* effect) const {
    const auto found = viewModels.find(effect);
    return found != viewModels.end() ? found->second.data() : nullptr;
}

EffectListRow* EffectListView::MakeRow(const EffectDataPtr& effect) {
    auto* row = new EffectListRow(effect, this);
    const IEffectData* key = effect.get();
    dragDrop->Attach(*row);
    // Edits go through the view model of the effect's kind, which writes them into the effect.
    if (std::unique_ptr<EffectViewModelBase> viewModel = CreateEffectViewModel(effect->Descriptor(), row)) {
        viewModel->SetRootViewModel(rootViewModel);
        viewModel->LoadFromEffect(*effect);
        connect(viewModel.get(), &EffectViewModelBase::EffectUpdated, this,
                [this, viewModel = viewModel.get(), target = std::weak_ptr(effect)](bool assetsChanged) {
                    if (const EffectDataPtr edited = target.lock()) {
                        viewModel->UpdateEffect(*edited);
                        Q_EMIT EffectUpdated(assetsChanged);
                    }
                });
        viewModels[key] = viewModel.release();
    }
    connect(row, &EffectListRow::ToggleCollapsedRequested, this, [this, key] {
        SetCollapsed(*key, !IsCollapsed(*key));
        Refresh();
    });
    connect(row, &EffectListRow::RemoveRequested, this, [this, row] {
        const auto owner = owners.find(row->Effect().get());
        if (owner != owners.end())
            Q_EMIT RemoveEffectRequested(row->Effect(), owner->second);
    });
    connect(row, &EffectListRow::InsertRequested, this,
            [this, row](bool after) { Q_EMIT InsertEffectRequested(row->Effect(), after); });
    connect(row, &EffectListRow::IsSelectedChanged, this, &EffectListView::EffectIsSelectedChanged);
    connect(row, &EffectListRow::NameEdited, this, [this, key](const QString& name) {
        if (auto* group = dynamic_cast<GroupedEffectViewModel*>(ViewModelOf(key)))
            group->SetName(name);
    });
    return row;
}

bool EffectListView::IsCollapsed(const IEffectData& effect) const {
    const EffectComponentSavedStateMap* savedStates = SavedStates();
    if (!savedStates)
        return false;
    const auto found = savedStates->find(effect.EffectInstanceId);
    return found != savedStates->end() && found->second && found->second->IsCollapsed;
}

void EffectListView::SetCollapsed(const IEffectData& effect, bool collapsed) {
    EffectComponentSavedStateMap* savedStates = SavedStates();
    if (!savedStates)
        return;
    auto& state = (*savedStates)[effect.EffectInstanceId];
    if (!state)
        state = CreateEffectComponentSavedStateForEffectData(effect);
    state->IsCollapsed = collapsed;
}

void EffectListView::Refresh() {
    const bool canModify = !rootViewModel || rootViewModel->IsModifyEffectListEffectEnabled();
    std::unordered_map<const IEffectData*, EffectListRow*> kept;
    std::unordered_map<const IEffectData*, std::shared_ptr<GroupedEffectData>> newOwners;
    std::vector<EffectListRow*> order;
    const std::function<void(const std::shared_ptr<GroupedEffectData>&, int, bool)> walk =
        [&](const std::shared_ptr<GroupedEffectData>& group, int depth, bool hidden) {
            for (const EffectDataPtr& effect : group->EffectList()) {
                // A node that the chain lists twice gets one row.
                if (kept.contains(effect.get()))
                    continue;
                EffectListRow* row = RowOf(effect.get());
                if (!row)
                    row = MakeRow(effect);
                else if (EffectViewModelBase* viewModel = ViewModelOf(effect.get()))
                    viewModel->LoadFromEffect(*effect);
                kept.emplace(effect.get(), row);
                newOwners.emplace(effect.get(), group);
                const bool collapsed = IsCollapsed(*effect);
                row->Show(depth, collapsed, canModify);
                row->SetInsertPlaces(isInInsertMode && depth == 0);
                row->SetCanSelect(canSelect && canSelect(*effect));
                row->setVisible(!hidden);
                order.push_back(row);
                if (auto inner = std::dynamic_pointer_cast<GroupedEffectData>(effect))
                    walk(inner, depth + 1, hidden || collapsed);
            }
        };
    if (root)
        walk(root, 0, false);

    for (const auto& [effect, row] : rows)
        if (!kept.contains(effect)) {
            column->removeWidget(row);
            row->hide();
            row->deleteLater();
            viewModels.erase(effect);
        }
    rows = std::move(kept);
    owners = std::move(newOwners);
    VisualTreeList::BoxLayoutChildren children(*column);
    const auto element = [](EffectListRow* row) { return static_cast<QWidget*>(row); };
    VisualTreeList::Patch(children, order, element, VisualTreeList::Diff(children, order, element));
}

bool EffectListView::ExpandEffect(const IEffectData* effect) {
    if (!effect || !RowOf(effect))
        return false;
    SetCollapsed(*effect, false);
    Refresh();
    return true;
}

bool EffectListView::ShowEditName(const IEffectData* group) {
    EffectListRow* row = RowOf(group);
    if (!row)
        return false;
    row->ShowEditName(true);
    return true;
}

void EffectListView::SetIsInInsertEffectMode(bool value) {
    if (std::exchange(isInInsertMode, value) != value)
        Refresh();
}

void EffectListView::SetCanSelect(const std::function<bool(const IEffectData&)>& test) {
    canSelect = test;
    Refresh();
}

std::vector<EffectDataPtr> EffectListView::GetEffectsSelected() const {
    std::vector<EffectDataPtr> selected;
    for (int index = 0; index < column->count(); ++index)
        if (const auto* row = qobject_cast<EffectListRow*>(column->itemAt(index)->widget()); row && row->IsSelected())
            selected.push_back(row->Effect());
    return selected;
}

void EffectListView::ResetEffectsSelected() {
    for (const auto& [effect, row] : rows)
        row->SetIsSelected(false);
}

void EffectListView::SetAllEffectsAreSelected() {
    const QSignalBlocker quiet(this);
    for (const auto& [effect, row] : rows)
        row->SetIsSelected(true);
}

} // namespace Vistaloom
