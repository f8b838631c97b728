/*
 * Runs the editing of one effect's mask while the overlay is shown. Binding an effect takes a
 * private copy of its mask; showing the overlay turns that copy into layer view models and decodes
 * their pixels on the pool. Edits go through one guarded layer operation at a time, mark the layer
 * as holding new encoded pixels, and are then written to the effect as a newly built mask. Hiding
 * puts the initial copy back unless a save or delete has set KeepDataOnHide first. The threshold
 * tool can switch off the mask, the effect or all effects for a while, from cached original
 * states.
 */
#include "Overlays/EffectMask/EffectMaskOverlayController.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Foundation/CustomColorConverter.h"
#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"
#include "Platform/File.h"
#include "Platform/Pool.h"
#include "Settings/Model/EffectsSettings.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <numbers>

namespace Vistaloom {

namespace {

// Compares buffer address and size rather than the bytes, which keeps the check cheap on large
// masks. Equal bytes in two separate buffers therefore count as different, which costs a needless
// reload but does not miss a change. Name, opacity, feather and fill are left out because they do
// not alter the pixels.
bool SamePixels(const EffectMaskLayerData& a, const EffectMaskLayerData& b) {
    return static_cast<const EffectMaskEncoding&>(a) == static_cast<const EffectMaskEncoding&>(b) &&
           a.DataOffset == b.DataOffset && a.DataScale == b.DataScale && a.DataFile == b.DataFile &&
           a.Data.constData() == b.Data.constData() && a.Data.size() == b.Data.size();
}

/// Whether the picture needs the mask's pixels read again: a layer's pixels differ from those in its place before.
bool PixelsDiffer(const EffectMaskData* before, const EffectMaskData& after) {
    // With no mask before, only a new mask that has pixels counts as a change. With a different
    // number of layers the answer is true at once, and this test also keeps the index below within
    // both lists.
    if (!before || before->Layers.size() != after.Layers.size())
        return before ? true : after.HasMaskData();
    // Layers are matched by position, so swapping two layers with different pixels counts as a
    // change even though no pixel was edited.
    for (std::size_t i = 0; i < after.Layers.size(); ++i)
        if (!SamePixels(before->Layers[i], after.Layers[i]))
            return true;
    return false;
}

/// The loaded values of a stored layer, in the view model's units.
void LoadLayer(EffectMaskOverlayLayerViewModel& layer, const EffectMaskLayerData& data) {
    using N = EffectMaskOverlayGradientFillViewModel::Number;
    // The stored record is kept whole in the view model, because WriteLayer later starts from it
    // and overwrites only what can be edited here.
    layer.SetData(data);
    layer.EncodedEffectMaskData.reset();
    // While this is false, WriteLayer keeps the stored pixels and their file.
    layer.UseEncodedEffectMaskData = false;
    layer.SetName(data.Name);
    layer.SetIsEnabled(data.IsEnabled);
    // Opacity is stored as a fraction and edited as a percentage, so 0.25 becomes 25. A stored
    // value that is NaN or infinite falls back to full opacity, and such a feather radius to 0.
    layer.LoadNumbers(std::isfinite(data.Opacity) ? data.Opacity * 100.0 : 100.0,
                      std::isfinite(data.FeatherRadius) ? data.FeatherRadius : 0.0);
    EffectMaskOverlayGradientFillViewModel& fill = layer.GradientFillViewModel();
    // Marks the fill as loading until all its values are in. The flag has to be lowered again at
    // the end of this function.
    fill.IsLoadingData = true;
    fill.SetFillType(EffectMaskOverlayPropertyHelper::EffectMaskOverlayFillTypeFromCustomFillType(data.FillType));
    FillStopList stops;
    for (const CustomFillStop& stop : data.FillStops)
        stops.push_back(std::make_shared<EffectMaskOverlayFillStopViewModel>(
            std::isfinite(stop.Position) ? stop.Position * 100.0 : 0.0,
            std::isfinite(stop.Color.W) ? stop.Color.W * 100.0 : 100.0));
    // The stops go through CorrectFillStops rather than straight into the view model, since the
    // stored list may be empty or hold values replaced by the fallbacks above.
    fill.SetFillStops(EffectMaskOverlayGradientFillViewModel::CorrectFillStops(std::move(stops)));
    const auto& linear = data.FillLinearGradientProperties;
    const auto& radial = data.FillRadialGradientProperties;
    // The order must match the Number enumeration, since the loop below casts the array index to
    // it. Rotation is stored in radians and edited in degrees, so pi / 2 becomes 90.
    const double values[] = {linear.StartPoint.X,
                             linear.StartPoint.Y,
                             linear.EndPoint.X,
                             linear.EndPoint.Y,
                             radial.Center.X,
                             radial.Center.Y,
                             radial.OriginOffset.X,
                             radial.OriginOffset.Y,
                             radial.RadiusX,
                             radial.RadiusY,
                             radial.Rotation * 180 / std::numbers::pi};
    for (int i = 0; i < EffectMaskOverlayGradientFillViewModel::NumberCount; ++i)
        fill.SetValue(N(i), std::isfinite(values[i]) ? values[i] : 0.0);
    fill.IsLoadingData = false;
}

/// Writes what the view model holds of a layer over its stored record.
EffectMaskLayerData WriteLayer(const EffectMaskOverlayLayerViewModel& layer) {
    // Starts from a copy of the stored record, so that fields with no counterpart in the view
    // model survive the round trip.
    EffectMaskLayerData data = layer.Data();
    data.Name = layer.Name();
    data.IsEnabled = layer.IsEnabled();
    // Undoes the percentage from LoadLayer: 25 becomes 0.25.
    data.Opacity = float(layer.Opacity() / 100);
    data.FeatherRadius = float(layer.FeatherRadius());
    auto& fill = const_cast<EffectMaskOverlayLayerViewModel&>(layer).GradientFillViewModel();
    const EffectMaskOverlayFillType type = fill.FillType();
    data.FillType = EffectMaskOverlayPropertyHelper::EffectMaskOverlayFillTypeToCustomFillType(type);
    // Only the properties of the chosen fill type are written. A solid fill stores no stops, and
    // the gradient types not in use go back to default properties, so the record carries no
    // leftovers from a type the user has left.
    data.FillStops = type == EffectMaskOverlayFillType::Solid
                         ? std::vector<CustomFillStop>()
                         : EffectMaskOverlayPropertyHelper::GetCustomFillStopsForLayerViewModel(&fill);
    data.FillLinearGradientProperties =
        type == EffectMaskOverlayFillType::LinearGradient
            ? EffectMaskOverlayPropertyHelper::GetCustomLinearGradientPropertiesForLayerViewModel(&fill)
            : CustomLinearGradientProperties();
    data.FillRadialGradientProperties =
        type == EffectMaskOverlayFillType::RadialGradient
            ? EffectMaskOverlayPropertyHelper::GetCustomRadialGradientPropertiesForLayerViewModel(&fill)
            : CustomRadialGradientProperties();
    if (layer.UseEncodedEffectMaskData) {
        // The layer was repainted, or emptied: its new pixels replace the stored ones and their file.
        const EncodeEffectMaskDataResultWithExtra empty;
        // UseEncodedEffectMaskData with no encoded data means that the layer was emptied. The
        // empty encoding then stands in, with offset 0 and scale 1. It is a named local because
        // the reference may be bound to it for the rest of the block.
        const auto& encoded = layer.EncodedEffectMaskData ? *layer.EncodedEffectMaskData : empty;
        static_cast<EffectMaskEncoding&>(data) = encoded.EncodedData;
        data.SetData(encoded.EncodedData.Data, true);
        data.DataOffset = layer.EncodedEffectMaskData ? encoded.DataOffset : Vector2();
        data.DataScale = layer.EncodedEffectMaskData ? encoded.DataScale : Vector2(1, 1);
        // An encoding without pixels gets zero dimensions, zero offset and unit scale, so empty
        // layers are all stored alike.
        if (data.DataType == EffectMaskDataType::None)
            data.DataDimensions = {}, data.DataOffset = {}, data.DataScale = {1, 1};
    }
    return data;
}

} // namespace

// What the pool hands back to the layer operation. The parts are independent: a load without an
// edit fills Bitmap only, an edit fills Bitmap and Encoded together, and LoadFailed tells an
// unreadable layer from an edit that failed.
struct EffectMaskOverlayController::OperationResult {
    std::optional<EffectMaskBitmap> Bitmap;
    std::optional<EncodeEffectMaskDataResultWithExtra> Encoded;
    bool Changed = false;
    QString Error;
    bool LoadFailed = false;
};

EffectMaskOverlayController::EffectMaskOverlayController(CombinedWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace(workspace) {
    layoutController.SetLayoutManager(&workspace.Layout());
    connect(&viewModel, &EffectMaskOverlayViewModel::IsEnabledChanged, this,
            &EffectMaskOverlayController::InvalidateMaskVisual);
    connect(&viewModel, &EffectMaskOverlayViewModel::VisualizationOptionsChanged, this,
            &EffectMaskOverlayController::InvalidateMaskVisual);
    // A change of preview option uses the preview path, which decides whether the effect shows the
    // initial mask, no mask or the edited one.
    connect(&viewModel, &EffectMaskOverlayViewModel::PreviewOptionChanged, this,
            [this] { UpdateEffectMaskData(true); });
    connect(&viewModel, &EffectMaskOverlayViewModel::SettingsChanged, this, [this] {
        // Filling or clearing the layer list may raise this signal as well. Without the test, a
        // half-loaded list would be written into the effect.
        if (!isLoadingEffectMaskData)
            UpdateEffectMaskData(true);
    });
    connect(&viewModel.Tools(), &EffectMaskOverlayToolsViewModel::ToolSelected, this,
            [this] { UpdateTemporaryDisableEffect(false); });
    connect(&viewModel.Tools().ThresholdSelectViewModel(),
            &EffectMaskOverlayThresholdSelectViewModel::ThresholdSelectInputOptionChanged, this,
            [this] { UpdateTemporaryDisableEffect(false); });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (isShown && updates.Concerns({ViewUpdateType::Layout, ViewUpdateType::Settings}))
            InvalidateMaskVisual();
    });
}

EffectMaskOverlayController::~EffectMaskOverlayController() {
    CancelSaveWaitTasks();
}

// Binding, showing and hiding.

void EffectMaskOverlayController::SetCurrentEffectData(EffectDataPtr effectData, bool forceUpdate) {
    if (effectData == currentEffectData && !forceUpdate)
        return;
    // The initial copy is taken once per effect and kept through forced reloads, as the effect's
    // own mask may by then hold previewed edits. Hiding drops the copy, so binding the same effect
    // again afterwards needs forceUpdate to get past the test above and take a new one.
    if (!hasInitialCopy || effectData != currentEffectData) {
        currentEffectData = std::move(effectData);
        const auto* mask = currentEffectData ? currentEffectData->EffectMask.get() : nullptr;
        // A copy by value, not a shared pointer to the effect's mask, so that nothing done to the
        // effect can alter what a cancel restores. It stays null when the effect has no mask.
        initialEffectMaskData = mask ? std::make_shared<const EffectMaskData>(*mask) : nullptr;
        hasInitialCopy = currentEffectData != nullptr;
        currentPreviewOption = EffectMaskPreviewOption::ExistingMask;
        viewModel.SetHasExistingEffectMask(initialEffectMaskData != nullptr);
    }
    // Loading happens now if the overlay is shown. Otherwise the request waits for SetIsShown.
    needsToLoadData = true;
    (void)LoadIfNeeded();
}

void EffectMaskOverlayController::SetIsShown(bool value) {
    // Asking for the present state does nothing, so a repeated hide cannot run HandleHidden twice.
    // The flag is already changed when HandleHidden runs, which makes UpdateEffectMaskData return
    // early for signals raised while the layers are cleared.
    if (std::exchange(isShown, value) == value)
        return;
    if (isShown) {
        needsToLoadData = true;
        (void)LoadIfNeeded();
        InvalidateMaskVisual();
    } else {
        HandleHidden();
    }
}

// The order matters. The temporary switches are undone first, on the mask they were applied to;
// the reset needs the initial copy and the current preview option, so both are dropped only after
// it. KeepDataOnHide counts for one hide and is lowered here.
void EffectMaskOverlayController::HandleHidden() {
    UpdateTemporaryDisableEffect(true);
    ClearData();
    if (!KeepDataOnHide)
        ResetEffectMaskDataToInitial();
    KeepDataOnHide = false;
    initialEffectMaskData.reset();
    hasInitialCopy = false;
    currentPreviewOption = EffectMaskPreviewOption::ExistingMask;
}

Task<> EffectMaskOverlayController::LoadIfNeeded() {
    if (!isShown || !needsToLoadData)
        co_return;
    // Lowered before any waiting, so a second call during the load does not start another one.
    needsToLoadData = false;
    ClearData();
    if (!currentEffectData)
        co_return;
    // An effect without a mask starts with one fresh layer to paint on. An existing mask with no
    // layers is different: it is shown as an empty list.
    if (!initialEffectMaskData) {
        AddLayer();
        co_return;
    }
    if (initialEffectMaskData->Layers.empty())
        co_return;
    LoadLayers();
    // Brings the effect in line with the chosen preview option before the pixels are decoded. This
    // can already write the layers, because WriteLayer uses the stored data and not the decoded
    // bitmap.
    UpdateEffectMaskData(true);
    co_await LoadBitmaps();
}

// Needs an initial copy, which LoadIfNeeded has checked. The loading flag holds back writes to the
// effect until the whole list and its selection are in place.
void EffectMaskOverlayController::LoadLayers() {
    if (isLoadingEffectMaskData)
        return;
    isLoadingEffectMaskData = true;
    viewModel.SetIsMaskEnabled(initialEffectMaskData ? initialEffectMaskData->IsEnabled : true);
    LayerList layers;
    for (const EffectMaskLayerData& data : initialEffectMaskData->Layers) {
        auto layer = std::make_shared<EffectMaskOverlayLayerViewModel>();
        LoadLayer(*layer, data);
        layers.push_back(std::move(layer));
    }
    viewModel.SetLayers(std::move(layers));
    EnsureSelectedLayer();
    isLoadingEffectMaskData = false;
}

Task<> EffectMaskOverlayController::LoadBitmaps() {
    // Each layer's stored pixels are decoded on the pool, one load per layer; no work runs here.
    std::vector<Task<bool>> loads;
    // These loads carry no work, so a failure is recorded on the layer without a message. They are
    // also not waited for on save, since an unedited layer is written from its stored record.
    for (const LayerPtr& layer : viewModel.Layers())
        if (!layer->MaskBitmap().HasLoadedInitialData())
            loads.push_back(RunLayerOperation(layer, nullptr, true, false, {}));
    for (Task<bool>& load : loads) {
        try {
            co_await load;
        } catch (const OperationCanceled&) {
        }
    }
    InvalidateMaskVisual();
}

void EffectMaskOverlayController::ClearData() {
    ClearLayers();
    viewModel.Tools().SetSelectedTool(EffectMaskOverlayTool::None);
    viewModel.Tools().DrawingViewModel().SetSelectedSubTool(EffectMaskOverlayDrawSubTool::BezierCurve);
    viewModel.Tools().GradientToolsViewModel().SetSelectedSubTool(
        EffectMaskOverlayDrawGradientSubTool::GradientProperties);
}

void EffectMaskOverlayController::ClearLayers() {
    if (isLoadingEffectMaskData)
        return;
    // Clearing also happens while the overlay is shown, just before a load. The flag keeps a
    // signal raised here from writing an empty mask into the effect.
    isLoadingEffectMaskData = true;
    for (const LayerPtr& layer : viewModel.Layers())
        layer->ClearBitmapData(true, true);
    viewModel.SetSelectedLayer(nullptr);
    viewModel.SetLayers({});
    isLoadingEffectMaskData = false;
}

// The layer list.

LayerPtr EffectMaskOverlayController::CreateNewLayer() const {
    const LayerList& layers = viewModel.Layers();
    const auto nameOf = [](std::size_t n) { return QStringLiteral("Layer %1").arg(n); };
    // Counting starts after the number of layers and goes on past names in use. With "Layer 1" and
    // "Layer 3" present, n starts at 3, finds it taken and ends at 4.
    std::size_t n = layers.size() + 1;
    while (std::ranges::any_of(layers, [&](const LayerPtr& layer) { return layer->Name() == nameOf(n); }))
        ++n;
    auto layer = std::make_shared<EffectMaskOverlayLayerViewModel>();
    layer->SetName(nameOf(n));
    layer->LoadNumbers(100, 0);
    layer->GradientFillViewModel().IsLoadingData = true;
    layer->GradientFillViewModel().SetFillType(EffectMaskOverlayFillType::Solid);
    layer->GradientFillViewModel().IsLoadingData = false;
    // A new layer has no stored pixels to read. Marking it as loaded lets operations that load
    // first go straight to their work.
    layer->MaskBitmap().SetHasLoadedInitialData(true);
    return layer;
}

void EffectMaskOverlayController::AddLayer() {
    LayerList layers = viewModel.Layers();
    LayerPtr layer = CreateNewLayer();
    const auto selected = std::ranges::find(layers, viewModel.SelectedLayer());
    // The new layer goes directly before the selected one, or to the front when nothing is
    // selected or the selection is not in the list. It then becomes the selected layer.
    const auto at = viewModel.SelectedLayer() && selected != layers.end() ? selected : layers.begin();
    layers.insert(at, layer);
    viewModel.SetLayers(std::move(layers));
    viewModel.SetSelectedLayer(std::move(layer));
}

// Keeps the rule that the selection is a member of the list, or null when the list is empty. A
// selection that is missing or no longer listed moves to the first layer.
void EffectMaskOverlayController::EnsureSelectedLayer() {
    const LayerList& layers = viewModel.Layers();
    if (layers.empty())
        viewModel.SetSelectedLayer(nullptr);
    else if (std::ranges::find(layers, viewModel.SelectedLayer()) == layers.end())
        viewModel.SetSelectedLayer(layers.front());
}

void EffectMaskOverlayController::DeleteLayer(const LayerPtr& layer) {
    LayerList layers = viewModel.Layers();
    const auto found = std::ranges::find(layers, layer);
    if (found == layers.end())
        return;
    const auto index = found - layers.begin();
    layers.erase(found);
    layer->ClearBitmapData(true, true);
    // Read before SetLayers, which may itself affect the selection.
    const bool wasSelected = viewModel.SelectedLayer() == layer;
    viewModel.SetLayers(layers);
    // The layer that moves into the freed place is selected, or the new last one if the end was
    // removed. Deleting index 2 of three layers leaves two, so min(2, 1) selects index 1.
    if (wasSelected)
        viewModel.SetSelectedLayer(layers.empty() ? nullptr : layers[std::min<std::size_t>(index, layers.size() - 1)]);
    EnsureSelectedLayer();
}

// Unlike ClearLayers, this does not raise the loading flag, because it is an edit: a
// SettingsChanged signal raised by it is meant to reach the effect.
void EffectMaskOverlayController::DeleteAllLayers() {
    for (const LayerPtr& layer : viewModel.Layers())
        layer->ClearBitmapData(true, true);
    viewModel.SetSelectedLayer(nullptr);
    viewModel.SetLayers({});
}

void EffectMaskOverlayController::MoveLayer(const LayerPtr& layer, int newIndex) {
    LayerList layers = viewModel.Layers();
    const auto found = std::ranges::find(layers, layer);
    if (found == layers.end())
        return;
    const int from = int(found - layers.begin());
    // The layer was found, so the list is not empty and the upper bound is at least 0.
    newIndex = std::clamp(newIndex, 0, int(layers.size()) - 1);
    if (from == newIndex)
        return;
    // newIndex is the place in the finished list. Moving A to 2 in A, B, C first leaves B, C and
    // then inserts at 2, giving B, C, A, so no correction for the removed item is needed.
    layers.erase(found);
    layers.insert(layers.begin() + newIndex, layer);
    viewModel.SetLayers(std::move(layers));
}

// Writing the mask into the effect.

EffectMaskData EffectMaskOverlayController::BuildEffectMaskData() const {
    EffectMaskData mask;
    mask.IsEnabled = viewModel.IsMaskEnabled();
    for (const LayerPtr& layer : viewModel.Layers())
        mask.Layers.push_back(WriteLayer(*layer));
    return mask;
}

void EffectMaskOverlayController::Announce(bool haveAssetsChanged) {
    (void)workspace.Effects().HandleEffectPropertiesUpdated(haveAssetsChanged, false, false);
}

// With isPreview the chosen preview option decides what the effect gets; without it, as on save,
// the edited mask is written whatever the option. The effect's mask is replaced by a new object
// and not changed in place, so the old one can still be compared.
void EffectMaskOverlayController::UpdateEffectMaskData(bool isPreview) {
    if (!isShown || !currentEffectData || !IEffectData::CanHaveEffectMask())
        return;
    const EffectMaskPreviewOption preview = viewModel.PreviewOption();
    const std::shared_ptr<EffectMaskData> before = currentEffectData->EffectMask;
    if (isPreview && preview != EffectMaskPreviewOption::UpdatedMask) {
        // When the preview shows the initial mask or none, edits stay in the view model alone. The
        // effect is touched only when the option itself changes.
        if (currentPreviewOption == preview)
            return;
        currentPreviewOption = preview;
        currentEffectData->EffectMask = preview == EffectMaskPreviewOption::ExistingMask && initialEffectMaskData
                                            ? std::make_shared<EffectMaskData>(*initialEffectMaskData)
                                            : nullptr;
        // Going from no mask to no mask needs no announcement. A missing mask is compared as one
        // without layers, so dropping a mask with two layers reports changed pixels.
        if (before || currentEffectData->EffectMask)
            Announce(PixelsDiffer(before.get(),
                                  currentEffectData->EffectMask ? *currentEffectData->EffectMask : EffectMaskData()));
        InvalidateMaskVisual();
        return;
    }
    // Records that the effect now holds edited data, which is what makes
    // ResetEffectMaskDataToInitial act on a cancel.
    currentPreviewOption = EffectMaskPreviewOption::UpdatedMask;
    auto mask = std::make_shared<EffectMaskData>(BuildEffectMaskData());
    const bool assetsChanged = PixelsDiffer(before.get(), *mask);
    currentEffectData->EffectMask = std::move(mask);
    Announce(assetsChanged);
    InvalidateMaskVisual();
}

void EffectMaskOverlayController::ResetEffectMaskDataToInitial() {
    // While the option is ExistingMask, no edited mask has been written, so there is nothing to
    // put back.
    if (!currentEffectData || currentPreviewOption == EffectMaskPreviewOption::ExistingMask)
        return;
    currentPreviewOption = EffectMaskPreviewOption::ExistingMask;
    const std::shared_ptr<EffectMaskData> before = currentEffectData->EffectMask;
    currentEffectData->EffectMask =
        initialEffectMaskData ? std::make_shared<EffectMaskData>(*initialEffectMaskData) : nullptr;
    if (before || currentEffectData->EffectMask)
        Announce(PixelsDiffer(before.get(),
                              currentEffectData->EffectMask ? *currentEffectData->EffectMask : EffectMaskData()));
}

// Bitmap operations.

bool EffectMaskOverlayController::LayerHasMaskData(const EffectMaskOverlayLayerViewModel& layer) {
    // Once a layer is repainted or emptied, its stored record no longer counts, even if that
    // record still holds pixels. Before that, either the stored data or a decoded bitmap is
    // enough.
    if (layer.UseEncodedEffectMaskData)
        return layer.EncodedEffectMaskData &&
               layer.EncodedEffectMaskData->EncodedData.DataType != EffectMaskDataType::None;
    const EffectMaskBitmap& bitmap = *layer.MaskBitmap().Current();
    return layer.Data().HasMaskData() || !bitmap.Bitmap.isNull();
}

// Wraps an operation with its bookkeeping: it is listed as ongoing, can be cancelled, and can be
// waited for through its completion. Cancellation and errors both end as false, so callers see
// only whether the layer changed.
Task<bool> EffectMaskOverlayController::RunLayerOperation(LayerPtr layer, LayerWork work, bool loadFirst,
                                                          bool shouldWaitOnSave, QString failureTitle) {
    if (!layer)
        co_return false;
    BasicCancellationObject cancellation;
    Task<bool> completion = RunLayerOperationInner(layer, std::move(work), loadFirst, cancellation, failureTitle);
    // The iterator is used again after the await, while other operations may be added and removed,
    // so the container must keep iterators valid through that. The cancellation object is also
    // held by the running operation, and cancelling the listed copy has to reach it.
    const auto entry = ongoingTasks.insert(ongoingTasks.end(), {completion, cancellation, shouldWaitOnSave});
    viewModel.SetHasOngoingTasks(true);
    bool changed = false;
    try {
        changed = co_await completion;
    } catch (const OperationCanceled&) {
    } catch (const std::exception& error) {
        // A failed operation leaves the list, so that the busy notice ends, and says why.
        ShowFailure(failureTitle, QString::fromUtf8(error.what()));
    }
    ongoingTasks.erase(entry);
    viewModel.SetHasOngoingTasks(!ongoingTasks.empty());
    co_return changed;
}

Task<bool> EffectMaskOverlayController::RunLayerOperationInner(LayerPtr layer, LayerWork work, bool loadFirst,
                                                               BasicCancellationObject cancellation,
                                                               QString failureTitle) {
    // One operation per layer at a time, in the order asked: each starts from what the one before left.
    const CustomDeferral held = co_await layer->MaskBitmap().GetMaskBitmapLock();
    EffectMaskBitmapWrapper& wrapper = layer->MaskBitmap();
    // Waiting for the lock can take as long as the operations ahead, so a cancel that came
    // meanwhile is honoured before any work starts.
    if (cancellation.IsCancellationRequested())
        co_return false;
    const bool needsLoad = loadFirst && !wrapper.HasLoadedInitialData();
    // An earlier load failed, and this edit depends on the old pixels. It is refused, because
    // editing without them would replace a mask that was never read. Operations with loadFirst
    // false do not stop here.
    if (loadFirst && !needsLoad && !wrapper.LoadError().isEmpty() && work) {
        ShowFailure(
            failureTitle,
            QStringLiteral("The pixels of \"%1\" could not be read: %2").arg(layer->Name(), wrapper.LoadError()));
        co_return false;
    }
    // Everything the pool needs is taken here and captured by value, so the work there does not
    // touch the view models. The current bitmap is const and shared; the lambda edits its own
    // copy.
    const std::shared_ptr<const EffectMaskBitmap> current = wrapper.Current();
    const EffectMaskLayerData data = layer->Data();
    const Size imageSize = layoutController.GetImageSize();
    const CancellationToken token = cancellation.Token();
    const OperationResult result = co_await RunOnPool([current, data, imageSize, token, needsLoad, work] {
        OperationResult out;
        EffectMaskBitmap bitmap = *current;
        try {
            if (needsLoad) {
                // Bytes held in memory are preferred, and the file is read only when there are
                // none. The limit is 2147483648 bytes (2 GiB), written from a 64-bit 1 because
                // shifting a 32-bit int that far would not fit.
                QByteArray bytes = data.Data;
                if (bytes.isEmpty() && data.HasMaskData() && !data.DataFile.IsEmpty())
                    bytes = ReadFile(data.DataFile.Path(), std::int64_t{1} << 31);
                // A layer that should have pixels but yields no bytes counts as a failed load, not
                // as an empty layer.
                if (bytes.isEmpty() && data.HasMaskData())
                    throw InvalidMaskData("Its file cannot be read.");
                bitmap = EffectMaskOverlayMaskBitmapHelper::LoadLayerBitmap(data, bytes, imageSize, token);
                // Set right after loading, so the decoded pixels are kept even if the work then
                // changes nothing or fails.
                out.Bitmap = bitmap;
            }
        } catch (const OperationCanceled&) {
            // A cancel leaves as an exception and not as error text. The code after the await is
            // then skipped, so the layer is not marked as loaded and a later operation can load it
            // again.
            throw;
        } catch (const std::exception& error) {
            out.LoadFailed = true;
            out.Error = QString::fromUtf8(error.what());
            if (!work)
                return out;
        }
        if (!work)
            return out;
        try {
            token.ThrowIfCancellationRequested();
            if (out.LoadFailed)
                return out;
            out.Changed = work(bitmap);
            // Work that reports no change skips the encoding, and the layer keeps its stored data
            // and file.
            if (out.Changed) {
                out.Encoded = EffectMaskOverlayMaskBitmapHelper::Encode(bitmap, token);
                // Assigned only after encoding has succeeded. If Encode throws, the result still
                // holds the bitmap as loaded, or none, and not an edit that could not be stored.
                out.Bitmap = std::move(bitmap);
            }
        } catch (const OperationCanceled&) {
            throw;
        } catch (const std::exception& error) {
            out.Changed = false;
            out.Error = QString::fromUtf8(error.what());
        }
        return out;
    });
    if (needsLoad) {
        // Marked as loaded even after a failure, so the file is not tried again for each
        // operation. The stored error is what later edits are refused by.
        wrapper.SetHasLoadedInitialData(true);
        wrapper.SetLoadError(result.LoadFailed ? result.Error : QString());
        if (result.LoadFailed)
            layer->SetData([&] {
                EffectMaskLayerData failed = layer->Data();
                failed.DataFile.FailedToLoad = true;
                return failed;
            }());
    }
    if (result.Bitmap)
        wrapper.SetCurrent(std::make_shared<const EffectMaskBitmap>(*result.Bitmap));
    // A failure is shown only when there was work to do. A plain load has stored its error above
    // and stays quiet.
    if (!result.Error.isEmpty() && work) {
        ShowFailure(failureTitle,
                    result.LoadFailed
                        ? QStringLiteral("The pixels of \"%1\" could not be read: %2").arg(layer->Name(), result.Error)
                        : result.Error);
        co_return false;
    }
    if (!result.Changed || cancellation.IsCancellationRequested()) {
        InvalidateMaskVisual();
        co_return false;
    }
    // These two fields make WriteLayer use the new pixels. They are set before
    // UpdateEffectMaskData, which reads them while building the mask.
    layer->EncodedEffectMaskData = result.Encoded;
    layer->UseEncodedEffectMaskData = true;
    // The layer may have been deleted while the pool was working. Its result is then kept on the
    // layer object, but the effect is not written.
    if (std::ranges::find(viewModel.Layers(), layer) != viewModel.Layers().end())
        UpdateEffectMaskData(true);
    co_return true;
}

// The message is not waited for, so an operation can finish and release its layer while the
// message is still open.
void EffectMaskOverlayController::ShowFailure(const QString& title, const QString& message) {
    (void)ShowMessage(&workspace, title.isEmpty() ? QStringLiteral("The mask could not be changed") : title, message);
}

// Does not load first, as the old pixels are not needed. This also lets a layer whose pixels could
// not be read be filled.
Task<bool> EffectMaskOverlayController::FillAllLayerBitmapData(LayerPtr layer) {
    const Size imageSize = layoutController.GetImageSize();
    co_return co_await RunLayerOperation(
        std::move(layer),
        [imageSize](EffectMaskBitmap& bitmap) { return EffectMaskOverlayMaskBitmapHelper::FillAll(bitmap, imageSize); },
        false, true, QStringLiteral("The layer could not be filled"));
}

// Loads first, because the result depends on the pixels already there.
Task<bool> EffectMaskOverlayController::InvertLayerBitmapData(LayerPtr layer) {
    const Size imageSize = layoutController.GetImageSize();
    co_return co_await RunLayerOperation(
        std::move(layer),
        [imageSize](EffectMaskBitmap& bitmap) { return EffectMaskOverlayMaskBitmapHelper::Invert(bitmap, imageSize); },
        true, true, QStringLiteral("The layer could not be inverted"));
}

Task<bool> EffectMaskOverlayController::ClearLayerBitmapData(LayerPtr layer) {
    if (!layer)
        co_return false;
    // A clear replaces whatever the layer held, readable or not.
    co_await layer->MaskBitmap().Clear(true);
    // No encoded data together with the flag set is the mark of an emptied layer, which WriteLayer
    // turns into an empty encoding. Without the flag, the stored pixels would come back on the
    // next write.
    layer->EncodedEffectMaskData.reset();
    layer->UseEncodedEffectMaskData = true;
    UpdateEffectMaskData(true);
    co_return true;
}

Task<bool> EffectMaskOverlayController::SaveLayerBitmapDataFromSelection(LayerPtr layer, EffectMaskSelection selection,
                                                                         bool addOrRemove, Size imageSize,
                                                                         bool antialias) {
    // The negated comparisons also reject NaN sizes, which a test for <= 0 would let through.
    if (!layer || selection.IsEmpty() || !(imageSize.Width > 0) || !(imageSize.Height > 0))
        co_return false;
    co_return co_await RunLayerOperation(
        std::move(layer),
        [selection = std::move(selection), addOrRemove, imageSize, antialias](EffectMaskBitmap& bitmap) {
            using namespace EffectMaskOverlayMaskBitmapHelper;
            bool changed = false;
            if (!selection.Figures.empty())
                changed = AddFigures(bitmap, selection.Figures, addOrRemove, imageSize, antialias);
            // Figures and threshold are applied to the same bitmap, one after the other.
            // AddThreshold stands before the || so that it runs even when the figures have already
            // changed something.
            if (selection.Threshold)
                changed = AddThreshold(bitmap, *selection.Threshold, addOrRemove, imageSize) || changed;
            return changed;
        },
        true, true,
        addOrRemove ? QStringLiteral("The selection could not be added")
                    : QStringLiteral("The selection could not be removed"));
}

// Cancels each ongoing operation, including loads that a save would not wait for. It only asks
// them to stop; each leaves the list when its own await ends.
void EffectMaskOverlayController::CancelSaveWaitTasks() {
    for (const EffectMaskOverlayOngoingTask& task : ongoingTasks)
        task.Cancellation.Cancel();
}

// Ending an edit.

bool EffectMaskOverlayController::HasUnsavedChangesForCurrentTool() const {
    auto& tools = const_cast<EffectMaskOverlayViewModel&>(viewModel).Tools();
    const EffectMaskOverlayTool tool = tools.SelectedTool();
    // A selection counts as unsaved only while one of the two selecting tools is active, since it
    // has not been added to a layer yet.
    return (tool == EffectMaskOverlayTool::DrawSelect || tool == EffectMaskOverlayTool::ThresholdSelect) &&
           (tools.DrawingViewModel().HasSelection() || tools.ThresholdSelectViewModel().HasSelection());
}

bool EffectMaskOverlayController::HasUnsavedChanges() const {
    return HasUnsavedChangesForCurrentTool() || std::ranges::any_of(viewModel.Layers(), [](const LayerPtr& layer) {
               return layer->UseEncodedEffectMaskData;
           });
}

// The pointer to member picks which warning setting rules the question, so one function serves
// both warnings. A setting that is off counts as a yes.
Task<bool> EffectMaskOverlayController::ConfirmWithWarningSetting(bool EffectsSettings::* setting, QString message) {
    if (!(workspace.Settings().EffectsSettings.*setting))
        co_return true;
    CustomConfirmDialog dialog(&workspace);
    dialog.SetTitle("Warning");
    dialog.SetMessage(message);
    dialog.SetShowDoNotShowAgainOption(true);
    // Each of these questions gives up what the mask holds: Enter and Escape keep it.
    dialog.MakeNoTheDefault();
    co_await dialog.Show();
    if (!dialog.Result())
        co_return false;
    // The choice not to be asked again is saved only after a yes, because a no has already
    // returned. Otherwise a refused question would turn into a silent yes next time. The setting
    // is read again as it may have changed while the dialog was open.
    if (dialog.DoNotShowAgainResult() && workspace.Settings().EffectsSettings.*setting) {
        AppSettings changed = workspace.SettingsManager().CloneSettings();
        changed.SavedSessionSettings.EffectsSettings.*setting = false;
        workspace.SettingsManager().SaveSettings(std::move(changed));
    }
    co_return true;
}

Task<bool> EffectMaskOverlayController::ShowConfirmDiscardUnsavedChangesDialogIfNeeded() {
    co_return co_await ConfirmWithWarningSetting(&EffectsSettings::ShowUnsavedEffectMaskWarningDialog,
                                                 "Your unsaved changes will be lost. Are you sure?");
}

Task<> EffectMaskOverlayController::SaveDataAndHide() {
    if (!isShown)
        co_return;
    // The completions are copied out first, because ongoingTasks shrinks as the operations end
    // during the waits.
    std::vector<Task<bool>> waits;
    for (const EffectMaskOverlayOngoingTask& task : ongoingTasks)
        if (task.ShouldWaitOnSave)
            waits.push_back(task.Completion);
    if (!waits.empty()) {
        // A counter and not a flag, so that overlapping saves keep the busy state until the last
        // one is done.
        viewModel.SetIsSavingCount(viewModel.IsSavingCount() + 1);
        for (Task<bool>& wait : waits) {
            try {
                co_await wait;
            } catch (...) {
                // A failed operation has shown its message, and does not hold back the save.
            }
        }
        viewModel.SetIsSavingCount(viewModel.IsSavingCount() - 1);
    }
    // The overlay may have been hidden during the waits, in which case its layers are already
    // cleared and must not be written.
    if (!isShown)
        co_return;
    UpdateEffectMaskData(false);
    // Set before the signal, because a directly connected receiver may hide the overlay at once,
    // and HandleHidden would then put the initial mask back.
    KeepDataOnHide = true;
    Q_EMIT HideRequested();
}

Task<> EffectMaskOverlayController::CancelUpdateEffectMaskAndHide(bool showConfirmIfNeeded) {
    if (showConfirmIfNeeded && HasUnsavedChanges() && !co_await ShowConfirmDiscardUnsavedChangesDialogIfNeeded())
        co_return;
    // KeepDataOnHide is left alone here, so hiding restores the initial mask. Cancelling first
    // keeps a late operation from writing its result before the overlay is hidden.
    CancelSaveWaitTasks();
    Q_EMIT HideRequested();
}

Task<> EffectMaskOverlayController::DeleteEffectMaskAndHide() {
    // The question is asked only when the mask had pixels at the start. Anything painted since
    // then does not bring it up.
    if (initialEffectMaskData && initialEffectMaskData->HasMaskData() &&
        !co_await ConfirmWithWarningSetting(&EffectsSettings::ShowDeleteEffectMaskWarningDialog,
                                            "Are you sure you want to delete the effect mask?"))
        co_return;
    // An operation still running would otherwise end by writing a new mask into the effect just
    // after the old one was removed.
    CancelSaveWaitTasks();
    // Whatever the effect holds now, the initial mask among it, goes.
    if (currentEffectData && currentEffectData->EffectMask) {
        const bool hadMaskData = currentEffectData->EffectMask->HasMaskData();
        currentEffectData->EffectMask = nullptr;
        Announce(hadMaskData);
    }
    currentPreviewOption = EffectMaskPreviewOption::NoMask;
    KeepDataOnHide = true;
    Q_EMIT HideRequested();
}

// Switching off for the threshold tool.

void EffectMaskOverlayController::UpdateTemporaryDisableEffect(bool forceReset) {
    auto& tools = viewModel.Tools();
    const ThresholdSelectInputOption option = tools.ThresholdSelectViewModel().InputOption();
    const bool reset = forceReset || tools.SelectedTool() != EffectMaskOverlayTool::ThresholdSelect ||
                       option == ThresholdSelectInputOption::CurrentView;
    // Without cached values nothing was switched, so there is nothing to restore.
    if (reset && !temporaryDisable.HasCachedOriginalValues)
        return;
    const bool maskOff =
        currentEffectData && currentEffectData->EffectMask && !currentEffectData->EffectMask->IsEnabled;
    const bool effectOff = currentEffectData && !currentEffectData->IsEnabled;
    const bool allOff = !workspace.Effects().AreEffectsVisible();
    // Cached only on the first switch. Later changes of option then start from the user's own
    // states and not from those set here.
    if (!temporaryDisable.HasCachedOriginalValues)
        temporaryDisable = {true, maskOff, effectOff, allOff};
    // Each pass begins from the original states and adds at most one switch. With everything on,
    // DisableCurrentEffect turns the effect off; choosing DisableMask next gives wantEffectOff
    // false and wantMaskOff true, so the effect comes back on and the mask goes off.
    bool wantMaskOff = temporaryDisable.OriginalEffectMaskDisabled;
    bool wantEffectOff = temporaryDisable.OriginalCurrentEffectDisabled;
    bool wantAllOff = temporaryDisable.OriginalAllEffectsDisabled;
    if (reset) {
        // The originals were copied into the three wanted states above, so the cache can be
        // emptied before they are applied.
        temporaryDisable = {};
    } else if (option == ThresholdSelectInputOption::DisableMask) {
        wantMaskOff = true;
    } else if (option == ThresholdSelectInputOption::DisableCurrentEffect) {
        wantEffectOff = true;
    } else if (option == ThresholdSelectInputOption::DisableAllEffects) {
        wantAllOff = true;
    }
    bool changed = false, maskChanged = false;
    if (currentEffectData && currentEffectData->EffectMask && wantMaskOff != maskOff) {
        // The mask is a value: a switched copy takes its place.
        auto mask = std::make_shared<EffectMaskData>(*currentEffectData->EffectMask);
        mask->IsEnabled = !wantMaskOff;
        currentEffectData->EffectMask = std::move(mask);
        changed = maskChanged = true;
    }
    if (currentEffectData && wantEffectOff != effectOff) {
        currentEffectData->IsEnabled = !wantEffectOff;
        changed = true;
    }
    if (wantAllOff != allOff) {
        workspace.Effects().SetEffectsVisibility(!wantAllOff, false);
        changed = true;
    }
    if (!changed)
        return;
    (void)workspace.Effects().HandleEffectPropertiesUpdated(maskChanged, false, false);
    // The picture that the threshold is taken from has changed, so the tool is told after the
    // effects have been updated.
    tools.ThresholdSelectViewModel().InvokeThresholdSelectionSourceChanged();
}

EffectMaskVisualStyle EffectMaskOverlayController::VisualStyle() const {
    const EffectsSettings& settings = workspace.Settings().EffectsSettings;
    const EffectsSettings defaults;
    EffectMaskVisualStyle style;
    // Each part is left out only by the option that names the other one, so any option besides
    // Border and Fill shows both.
    style.HasFill = settings.MaskVisualOption != EffectMaskVisualOption::Border;
    style.HasBorder = settings.MaskVisualOption != EffectMaskVisualOption::Fill;
    // A setting that cannot be parsed falls back to the default colour. The argument of value_or
    // is evaluated even when it is not used, so the default strings must themselves parse, or the
    // dereference fails.
    style.FillColor = CustomColorConverter::ColorFromString(settings.MaskVisualFillColor, true)
                          .value_or(*CustomColorConverter::ColorFromString(defaults.MaskVisualFillColor, true));
    style.BorderColor = CustomColorConverter::ColorFromString(settings.MaskVisualBorderColor, true)
                            .value_or(*CustomColorConverter::ColorFromString(defaults.MaskVisualBorderColor, true));
    style.FillIncludesGradient = settings.MaskVisualFillIncludesGradient;
    return style;
}

} // namespace Vistaloom
