/*
 * Keeps the last pointer position and works the label out anew whenever the pointer, the selected
 * tool or the layout changes. A pick converts the viewport position to an image point, from which
 * it reports coordinates or waits for a colour. ReadColor serves both the eye dropper and requests
 * that come through the tools manager. Deselecting the tool is the last step of a pick, and is
 * skipped if the tool or its options changed during the wait.
 */
#include "MainView/Input/ImagePicker.h"

#include "ColorPickers/CurrentCoordinateGraphic.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Foundation/ColorHelperCore.h"
#include "MainImageComponent/MainImage.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "MediaLayout/DrawingLayout.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {

namespace {

DrawingSurface SurfaceOf(const MediaLayoutState& layout) {
    return {.RawPixelsPerViewPixel = layout.RawPixelsPerViewPixel(),
            .DisableRounding = layout.Properties().DisableImageLayoutRounding};
}

// An HDR result is passed on as it is, while an ordinary colour is converted first, so callers
// deal with one format. Empty means that the result holds no colour.
std::optional<Vector4> ColorOf(const RenderedColorResultMain& result) {
    if (result.IsHdr)
        return result.ColorHdr;
    return result.Color ? std::optional(ColorHelperCore::ColorToHdrColor(*result.Color)) : std::nullopt;
}

} // namespace

ImagePicker::ImagePicker(CombinedWorkspace& workspace, QWidget& viewport, const MainViewMainImageManager& images)
    : QObject(&viewport), workspace(workspace), viewport(viewport), images(images) {
    connect(&workspace.Tools(), &WorkspaceToolsManager::ToolSelected, this, &ImagePicker::UpdateLabel);
    // Zooming or panning moves the image under a resting pointer, which changes the coordinates
    // without any hover event.
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, this, &ImagePicker::UpdateLabel);
    // The answer goes back through the signal's reference argument. That works because the slot
    // runs directly within the emission, so the emitter finds the task there afterwards.
    connect(&workspace.Tools(), &WorkspaceToolsManager::GetColorFromImageRequested, this,
            [this](Point point, const WorkspaceImageRenderedColorOptions& options,
                   Task<WorkspaceToolsManager::ColorResult>& result) { result = ReadColor(point, options); });
}

void ImagePicker::Hover(std::optional<Point> position) {
    pointer = position;
    UpdateLabel();
}

Task<> ImagePicker::Pick(Point position) {
    WorkspaceToolsManager& tools = workspace.Tools();
    const Point imagePoint = ToImagePoint(position);
    if (tools.SelectedTool() == WorkspaceTool::CoordinatePicker) {
        tools.InvokeImageCoordinatePicked(ToToolSpace(imagePoint), imagePoint);
    } else if (tools.SelectedTool() == WorkspaceTool::EyeDropper) {
        // This is a copy, since the comparison after the wait needs the options as they were when
        // the pick began.
        const WorkspaceToolOptions options = tools.SelectedToolOptions();
        const auto color = co_await ReadColor(imagePoint, options.PickColorOptions);
        // The colour is not for somebody who has taken the tool meanwhile.
        if (tools.SelectedTool() != WorkspaceTool::EyeDropper || tools.SelectedToolOptions() != options)
            co_return;
        // When no colour could be read nothing is reported, but the tool is still deselected
        // below.
        if (color)
            tools.InvokeImageColorPicked(*color);
    }
    // Reached for any other tool as well, so a pick with one of those does nothing but deselect
    // it.
    tools.SelectTool({});
}

Task<WorkspaceToolsManager::ColorResult> ImagePicker::ReadColor(Point imagePoint,
                                                                WorkspaceImageRenderedColorOptions options) {
    using AlphaMode = decltype(options.AlphaMode);
    const MediaLayoutState& layout = workspace.Layout().State();
    // Blending needs a single background colour. With the checkerboard on there is none, and the
    // zero vector is passed as in the other alpha modes.
    const bool blends =
        options.AlphaMode == AlphaMode::BlendWithBackground && !workspace.Settings().BackgroundCheckerboard;
    const auto rendered = co_await images.CurrentImage().GetRenderedColor(
        {.Offset = MediaLayoutHelper::ImageCoordinatesToViewCoordinatesCorrectedDrawing(
             imagePoint, false, layout.Geometry(), SurfaceOf(layout)),
         .ColorSpace = options.ColorSpace,
         .StraightAlpha = options.AlphaMode == AlphaMode::Straight,
         .BackgroundColor =
             blends ? ColorHelperCore::ColorToHdrColor(workspace.Shell().MainBackgroundColor()) : Vector4(),
         .DisableHdrOutput = options.DisableHdr,
         .FallbackRenderingIntent = options.FallbackRenderingIntent,
         .IncludeVersionForDisplay = options.IncludeVersionForDisplay});
    // Two things can be absent here: the rendering as a whole, or a colour in its result. Both
    // come out as an empty answer.
    const auto color = rendered ? ColorOf(rendered->Result) : std::nullopt;
    if (!color)
        co_return std::nullopt;
    // The colour for the display may be empty without making the pick fail; only the main one is
    // required.
    co_return WorkspaceImageRenderedColorResult{
        *color, rendered->ResultForDisplay ? ColorOf(*rendered->ResultForDisplay) : std::nullopt, imagePoint};
}

void ImagePicker::UpdateLabel() {
    const auto tool = workspace.Tools().SelectedTool();
    // The eye dropper gets a label only if its options name a coordinate space, whereas the
    // coordinate picker has one in any case.
    const bool isWanted =
        tool == WorkspaceTool::CoordinatePicker ||
        (tool == WorkspaceTool::EyeDropper && workspace.Tools().SelectedToolOptions().CoordinateSpace);
    if (isWanted && pointer) {
        if (!label)
            label = new CurrentCoordinateGraphic(viewport);
        // The label is given two things: the coordinates in the tool's space as its text, and the
        // raw viewport position for its place.
        label->SetCurrentCoordinate(ToToolSpace(ToImagePoint(*pointer)), pointer);
    } else if (label) {
        label->Reset();
    }
}

// Goes from the outer container to the inner one, and from there to the image. ReadColor makes the
// second step backwards with the same geometry and surface, so that both ways agree on scale and
// rounding.
Point ImagePicker::ToImagePoint(Point position) const {
    const MediaLayoutState& layout = workspace.Layout().State();
    return MediaLayoutHelper::ViewCoordinatesToImageCoordinatesCorrectedDrawing(
        workspace.Layout().MainImageContainerOuterToInnerPoint(position, true), false, layout.Geometry(),
        SurfaceOf(layout));
}

Point ImagePicker::ToToolSpace(Point imagePoint) const {
    const WorkspaceMediaLayoutManager& layout = workspace.Layout();
    // Without a space in the tool's options the coordinates are those of the rotated image.
    return layout.ConvertImageCoordinatesToCoordinateSpace(
        imagePoint, true, true,
        workspace.Tools().SelectedToolOptions().CoordinateSpace.value_or(CoordinateSpace::RotatedImage),
        layout.State().Properties().DisableImageLayoutRounding);
}

} // namespace Vistaloom
