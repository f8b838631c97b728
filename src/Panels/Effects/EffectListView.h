// The rows of a chain, its groups nested and collapsible. Whether a group is collapsed is kept in the card states of
// the file, keyed by EffectInstanceId, so that it survives a step away and back. Refreshing reuses the rows of the
// effects that stay. The list asks for every change; its owner makes it. Interface thread.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"
#include "Storage/Effects/EffectsExtraState.h"

#include <QPointer>
#include <QWidget>

#include <unordered_map>

class QVBoxLayout;

namespace Vistaloom {

class EffectListDragDrop;
class EffectListRow;
class EffectRootViewModel;
class EffectViewModelBase;

class EffectListView : public QWidget {
    Q_OBJECT

public:
    explicit EffectListView(QWidget* parent = nullptr);

    void SetRootViewModel(EffectRootViewModel* viewModel);
    /// Where the rows keep their state: the card states of the file, which the list holds on to. Null keeps none.
    void SetExtraState(std::shared_ptr<EffectsExtraState> state);
    /// Shows the chain below `root`, or nothing.
    void UpdateEffectDataAndProperties(std::shared_ptr<GroupedEffectData> root);
    void ClearEffectData();

    /// False when the effect has no row.
    bool ExpandEffect(const IEffectData* effect);
    /// Opens the name editor of a group's row.
    bool ShowEditName(const IEffectData* group);
    /// Offers a place before and after each effect at the top of the chain.
    void SetIsInInsertEffectMode(bool value);
    /// Ticks show on the rows whose effect passes the test; null hides them.
    void SetCanSelect(const std::function<bool(const IEffectData&)>& canSelect);
    std::vector<EffectDataPtr> GetEffectsSelected() const;
    void ResetEffectsSelected();
    void SetAllEffectsAreSelected();
    int RowCount() const { return int(rows.size()); }

Q_SIGNALS:
    void EffectUpdated(bool loadAssets);
    void RemoveEffectRequested(const Vistaloom::EffectDataPtr& effect, const std::shared_ptr<GroupedEffectData>& owner);
    void InsertEffectRequested(const Vistaloom::EffectDataPtr& reference, bool after);
    void EffectIsSelectedChanged();
    /// The chain's structure changed here: an effect was moved by dragging.
    void EffectListUpdated();

private:
    EffectListRow* RowOf(const IEffectData* effect) const;
    EffectListRow* MakeRow(const EffectDataPtr& effect);
    /// The view model of the effect's kind, which its row owns, or null.
    EffectViewModelBase* ViewModelOf(const IEffectData* effect) const;
    bool IsCollapsed(const IEffectData& effect) const;
    void SetCollapsed(const IEffectData& effect, bool collapsed);
    /// Lays the rows out again in the order of the chain.
    void Refresh();

    QVBoxLayout* column;
    EffectListDragDrop* dragDrop;
    QPointer<EffectRootViewModel> rootViewModel;
    EffectComponentSavedStateMap* SavedStates() const;

    std::shared_ptr<EffectsExtraState> extraState;
    std::shared_ptr<GroupedEffectData> root;
    std::unordered_map<const IEffectData*, EffectListRow*> rows;
    std::unordered_map<const IEffectData*, QPointer<EffectViewModelBase>> viewModels;
    std::unordered_map<const IEffectData*, std::shared_ptr<GroupedEffectData>> owners;
    std::function<bool(const IEffectData&)> canSelect;
    bool isInInsertMode = false;
};

} // namespace Vistaloom
