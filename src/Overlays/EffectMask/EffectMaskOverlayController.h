// The non-visual core of the mask editor: it keeps the effect's mask as it was, turns it into layer view models,
// writes them back into the effect after every change so that the picture follows at once, runs the layers' bitmap
// operations one at a time per layer, switches the mask or effects off while the threshold tool samples the image, and
// ends an edit by Save, Cancel or Delete. The mask is a value: each write builds a new one. Interface thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"
#include "Platform/Color.h"

#include <list>

namespace Vistaloom {

class CombinedWorkspace;
struct EffectsSettings;

/// A bitmap operation under way, which Cancel stops and Save may wait for.
struct EffectMaskOverlayOngoingTask {
    Task<bool> Completion;
    BasicCancellationObject Cancellation;
    bool ShouldWaitOnSave = false;
};

/// How the mask is drawn over the picture, from the window's settings.
struct EffectMaskVisualStyle {
    bool HasFill = true;
    bool HasBorder = true;
    Color FillColor;
    Color BorderColor;
    bool FillIncludesGradient = true;
};

class EffectMaskOverlayController : public QObject {
    Q_OBJECT

public:
    explicit EffectMaskOverlayController(CombinedWorkspace& workspace, QObject* parent = nullptr);
    ~EffectMaskOverlayController() override;

    CombinedWorkspace& Workspace() const { return workspace; }
    EffectMaskOverlayWorkspaceMediaLayoutController& LayoutController() { return layoutController; }
    EffectMaskOverlayViewModel& ViewModel() { return viewModel; }

    /// Takes a copy of the effect's mask to go back to, and loads it while shown.
    void SetCurrentEffectData(EffectDataPtr effectData, bool forceUpdate);
    const EffectDataPtr& CurrentEffectData() const { return currentEffectData; }
    bool IsShown() const { return isShown; }
    void SetIsShown(bool value);
    /// Set by Save and Delete; every hide clears it, and without it a hide puts the initial mask back.
    bool KeepDataOnHide = false;

    // Layers.
    void AddLayer();
    void EnsureSelectedLayer();
    /// Drops the layer, and selects the one that took its place.
    void DeleteLayer(const LayerPtr& layer);
    void DeleteAllLayers();
    void MoveLayer(const LayerPtr& layer, int newIndex);
    /// Writes the layers into the effect; with `isPreview` the preview choice may write the initial mask, or none.
    void UpdateEffectMaskData(bool isPreview);

    // Bitmap operations, each as an ongoing task. Each reports whether the layer changed; a failure is shown.
    Task<bool> FillAllLayerBitmapData(LayerPtr layer);
    Task<bool> InvertLayerBitmapData(LayerPtr layer);
    Task<bool> ClearLayerBitmapData(LayerPtr layer);
    Task<bool> SaveLayerBitmapDataFromSelection(LayerPtr layer, EffectMaskSelection selection, bool addOrRemove,
                                                Size imageSize, bool antialias);
    /// Whether the layer holds pixels, stored or drawn.
    static bool LayerHasMaskData(const EffectMaskOverlayLayerViewModel& layer);
    const std::list<EffectMaskOverlayOngoingTask>& OngoingTasks() const { return ongoingTasks; }
    void CancelSaveWaitTasks();

    // Ending an edit.
    Task<> SaveDataAndHide();
    Task<> CancelUpdateEffectMaskAndHide(bool showConfirmIfNeeded);
    Task<> DeleteEffectMaskAndHide();
    bool HasUnsavedChanges() const;
    bool HasUnsavedChangesForCurrentTool() const;
    Task<bool> ShowConfirmDiscardUnsavedChangesDialogIfNeeded();
    /// Asks, unless the setting says not to; a ticked "do not show again" turns the setting off.
    Task<bool> ConfirmWithWarningSetting(bool EffectsSettings::* setting, QString message);

    /// While the threshold tool samples the image, what its input option says is switched off.
    void UpdateTemporaryDisableEffect(bool forceReset);

    EffectMaskVisualStyle VisualStyle() const;
    void InvalidateMaskVisual() { Q_EMIT MaskVisualInvalidated(); }

Q_SIGNALS:
    void HideRequested();
    /// The mask picture must be composed again.
    void MaskVisualInvalidated();

private:
    struct OperationResult;
    using LayerWork = std::function<bool(EffectMaskBitmap&)>;

    Task<> LoadIfNeeded();
    void LoadLayers();
    Task<> LoadBitmaps();
    void ClearData();
    void ClearLayers();
    LayerPtr CreateNewLayer() const;
    void Announce(bool haveAssetsChanged);
    void ResetEffectMaskDataToInitial();
    EffectMaskData BuildEffectMaskData() const;
    void HandleHidden();
    /// Runs `work` on the layer's bitmap on the pool, after the layer's earlier operations, and writes the result.
    Task<bool> RunLayerOperation(LayerPtr layer, LayerWork work, bool loadFirst, bool shouldWaitOnSave,
                                 QString failureTitle);
    Task<bool> RunLayerOperationInner(LayerPtr layer, LayerWork work, bool loadFirst,
                                      BasicCancellationObject cancellation, QString failureTitle);
    void ShowFailure(const QString& title, const QString& message);

    CombinedWorkspace& workspace;
    EffectMaskOverlayWorkspaceMediaLayoutController layoutController;
    EffectMaskOverlayViewModel viewModel;
    EffectDataPtr currentEffectData;
    std::shared_ptr<const EffectMaskData> initialEffectMaskData;
    bool hasInitialCopy = false;
    EffectMaskPreviewOption currentPreviewOption = EffectMaskPreviewOption::ExistingMask;
    bool isShown = false;
    bool needsToLoadData = false;
    bool isLoadingEffectMaskData = false;
    std::list<EffectMaskOverlayOngoingTask> ongoingTasks;
    struct TemporaryDisableEffectCache {
        bool HasCachedOriginalValues = false;
        bool OriginalEffectMaskDisabled = false;
        bool OriginalCurrentEffectDisabled = false;
        bool OriginalAllEffectsDisabled = false;
    } temporaryDisable;
};

} // namespace Vistaloom
