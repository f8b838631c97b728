/*
 * Creates the mask editor's tool controllers and hands them to the host, then builds the tools
 * menu. It also makes the connections that the controllers do not make themselves: the picture the
 * threshold tool selects on, the layer whose gradient the gradient tool edits, and the view
 * movement that panning asks for. The shown picture is looked up anew at each call of the
 * provider, so a computation uses the frame and options of that moment.
 */
#include "Overlays/EffectMask/Tools/EffectMaskOverlayTools.h"

#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Overlays/EffectMask/EffectMaskOverlayToolController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawGradientController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawingController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayPanController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayThresholdSelectController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayToolsMenu.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

namespace {

/// The shown still image or paused animation frame, rendered as the window renders it.
EffectMaskOverlayThresholdSelectController::SourceProvider ShownPicture(CombinedWorkspace& workspace) {
    // Holds the workspace by reference, so the workspace must outlive the controller that keeps
    // this function.
    return [&workspace]() -> std::optional<EffectMaskOverlayThresholdSelectController::Source> {
        auto shown =
            std::dynamic_pointer_cast<CustomCanvasBitmapSource>(workspace.Media().CurrentlyVisibleMediaSource());
        // The cast gives null when nothing is shown or when the source is of another type, and the
        // threshold tool then clears its selection.
        if (!shown || shown->IsPlaying())
            return std::nullopt;
        const ImageCanvasProcessingOptions options = workspace.Views().GetMainImageState();
        // The inner function shares ownership of the source, so the frame can still be fetched if
        // another medium is shown meanwhile.
        return EffectMaskOverlayThresholdSelectController::Source{shown->Key(), shown->CurrentFrameIndexForDisplay(),
                                                                  [shown] { return shown->GetFullFrame(); }, options};
    };
}

} // namespace

void RegisterEffectMaskOverlayTools(EffectMaskOverlayToolHost& host) {
    // The colours are the same for every overlay, and the cache holds nothing else.
    static const EffectMaskOverlayCommonPathStylesCache styles;
    EffectMaskOverlayViewModel& viewModel = host.ViewModel();
    EffectMaskOverlayToolsViewModel& tools = host.Tools();
    IEffectMaskOverlayMediaLayoutController& layout = host.LayoutController();

    host.AddToolController(
        std::make_unique<EffectMaskOverlayDrawingController>(tools.DrawingViewModel(), layout, styles));

    auto threshold = std::make_unique<EffectMaskOverlayThresholdSelectController>(
        tools.ThresholdSelectViewModel(), layout, styles, ShownPicture(host.Workspace()));
    // Taken before the move, which leaves the unique_ptr empty; the menu below needs the pointer.
    auto* thresholdController = threshold.get();
    host.AddToolController(std::move(threshold));

    auto gradient =
        std::make_unique<EffectMaskOverlayDrawGradientController>(tools.GradientToolsViewModel(), layout, styles);
    // Followed while the tool is off too, so that the side panel's choice of fill type gets geometry.
    const auto followLayer = [controller = gradient.get()](const LayerPtr& layer) {
        controller->SetCurrentGradientFillViewModel(layer ? &layer->GradientFillViewModel() : nullptr);
    };
    // The signal reports only later changes, so the layer selected now is passed on by hand.
    // Without a layer the controller gets null.
    followLayer(viewModel.SelectedLayer());
    // The controller is the context object, so the connection ends with it and its captured
    // pointer is not used afterwards.
    QObject::connect(&viewModel, &EffectMaskOverlayViewModel::SelectedLayerChanged, gradient.get(), followLayer);
    host.AddToolController(std::move(gradient));

    auto pan = std::make_unique<EffectMaskOverlayPanController>();
    QObject::connect(pan.get(), &EffectMaskOverlayPanController::PanRequested, pan.get(),
                     [&host](Vector2 delta) { host.PanBy(delta); });
    host.AddToolController(std::move(pan));

    host.SetToolsMenu(new EffectMaskOverlayToolsMenu(host, thresholdController));
}

} // namespace Vistaloom
