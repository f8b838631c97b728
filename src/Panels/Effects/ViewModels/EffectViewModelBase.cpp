/*
 * Moves values between an effect and the rows of its editor, and holds signals back while a load
 * or an update block runs. Rows register themselves on construction and are then loaded and
 * written in that order, followed by the kind's own OnLoad or OnUpdate. Refreshes that come in
 * meanwhile are merged into one pending Changed, which EndBatch raises once neither a load nor a
 * block is left.
 */
#include "Panels/Effects/ViewModels/EffectViewModelBase.h"

namespace Vistaloom {

EffectViewModelRow::EffectViewModelRow(EffectViewModelBase& owner, Listing listing) : owner(owner), listing(listing) {
    if (listing == Listed)
        owner.rows.push_back(this);
    // The view model keeps a bare pointer and no row is ever taken out again, so a row must live
    // as long as its view model is used.
    owner.allRows.push_back(this);
}

void EffectViewModelRow::NotifyChanged() {
    owner.NotifyChanged();
}

void EffectViewModelRow::NotifyEffectUpdated(bool assetsChanged) {
    owner.OnEffectUpdated(assetsChanged);
}

EffectViewModelBase::UpdateBlock::UpdateBlock(EffectViewModelBase& viewModel) : viewModel(viewModel) {
    ++viewModel.blockDepth;
}

EffectViewModelBase::UpdateBlock::~UpdateBlock() {
    // Blocks nest, and only the outermost one reports.
    if (--viewModel.blockDepth > 0)
        return;
    const bool assetsChanged = viewModel.blockedAssetsChanged;
    // Cleared before any signal goes out, so that a block opened by a listener starts afresh.
    viewModel.blockedAssetsChanged = false;
    viewModel.EndBatch();
    // Runs even when nothing was edited inside the block, so holding a block counts as an edit,
    // except during a load.
    viewModel.OnEffectUpdated(assetsChanged);
}

EffectViewModelBase::EffectViewModelBase(const EffectDescriptor& descriptor, QObject* parent)
    : QObject(parent), descriptor(descriptor) {}

EffectViewModelBase::~EffectViewModelBase() = default;

void EffectViewModelBase::SetRootViewModel(EffectRootViewModel* root) {
    if (root == rootViewModel)
        return;
    rootViewModel = root;
    NotifyChanged();
}

void EffectViewModelBase::LoadFromEffect(const IEffectData& effect) {
    // A load that is started from within a load is ignored.
    if (!IsOfKind(effect) || isLoading)
        return;
    isLoading = true;
    for (EffectViewModelRow* row : rows)
        row->Load(effect);
    OnLoad(effect);
    // Must come before EndBatch, which does nothing while the flag is set.
    isLoading = false;
    EndBatch();
}

void EffectViewModelBase::UpdateEffect(IEffectData& effect) {
    if (!IsOfKind(effect))
        return;
    for (const EffectViewModelRow* row : rows)
        row->Write(effect);
    OnUpdate(effect);
}

void EffectViewModelBase::OnLoad(const IEffectData&) {}

void EffectViewModelBase::OnUpdate(IEffectData&) {}

void EffectViewModelBase::OnEffectUpdated(bool assetsChanged) {
    if (isLoading)
        return;
    if (blockDepth > 0) {
        // One edit that changed assets is enough to mark the whole block, whereas an edit during a
        // load is dropped and not remembered.
        blockedAssetsChanged = blockedAssetsChanged || assetsChanged;
        return;
    }
    Q_EMIT EffectUpdated(assetsChanged);
}

void EffectViewModelBase::NotifyChanged() {
    if (isLoading || blockDepth > 0)
        hasPendingChange = true;
    else
        Q_EMIT Changed();
}

void EffectViewModelBase::EndBatch() {
    if (!hasPendingChange || isLoading || blockDepth > 0)
        return;
    hasPendingChange = false;
    Q_EMIT Changed();
}

} // namespace Vistaloom
