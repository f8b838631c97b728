#pragma once

#include "ColorPickers/IColorPickerEyeDropperProvider.h"
#include "CoreComponents/Contracts/ToggleOptions.h"
#include "Imaging/Render/RenderedColor.h"
#include "MediaLayout/CoordinateSpace.h"
#include "Platform/CustomDeferral.h"

#include <QObject>

namespace Vistaloom {

class IUIManagerExtra;
class PhotoSession;
class WorkspaceUIManagerExtra;

enum class WorkspaceTool {
    /// Dragging a rectangle over the image zooms to it.
    SelectVisibleArea,
    /// The next tap reads the colour there.
    EyeDropper,
    /// The next tap tells where it was.
    CoordinatePicker,
};

struct WorkspaceImageRenderedColorOptions {
    RenderedColorColorSpace ColorSpace = RenderedColorColorSpace::Srgb;
    ColorPickerEyeDropperAlphaMode AlphaMode = ColorPickerEyeDropperAlphaMode::Premultiplied;
    bool IncludeVersionForDisplay = false;
    bool DisableHdr = false;
    std::optional<CustomRenderingIntentOption> FallbackRenderingIntent;

    bool operator==(const WorkspaceImageRenderedColorOptions&) const = default;
};

struct WorkspaceImageRenderedColorResult {
    Vector4 Color;
    std::optional<Vector4> ColorForDisplay;
    std::optional<Point> OffsetInImageCoordinates;
};

struct WorkspaceToolOptions {
    /// Whoever selected the tool.
    const void* ToolOwnerKey = nullptr;
    WorkspaceImageRenderedColorOptions PickColorOptions;
    /// The space in which a point is picked, by default the rotated image. The eye dropper shows no point without one.
    std::optional<Vistaloom::CoordinateSpace> CoordinateSpace;

    bool operator==(const WorkspaceToolOptions&) const = default;
};

/// Holds the tool that acts on a window's image. While one of the two pickers is selected, whatever would get in the
/// way of a tap is put aside, and it comes back afterwards; Escape, or a panel that opens or closes, ends the pick.
/// The page performs the taps. Interface thread.
class WorkspaceToolsManager : public QObject {
    Q_OBJECT

public:
    using ColorResult = std::optional<WorkspaceImageRenderedColorResult>;

    WorkspaceToolsManager(IUIManagerExtra& ui, WorkspaceUIManagerExtra& uiState, const PhotoSession& session);

    std::optional<WorkspaceTool> SelectedTool() const { return selectedTool; }
    const WorkspaceToolOptions& SelectedToolOptions() const { return selectedOptions; }
    bool CanSelectTool(WorkspaceTool tool) const;
    /// No tool deselects. False when the tool cannot be used now.
    bool SelectTool(std::optional<WorkspaceTool> tool, const WorkspaceToolOptions& options = {});

    /// Nothing when there is no colour at that point, or nobody to read it.
    Task<ColorResult> GetColorFromImage(Point offsetInImageCoordinates,
                                        const WorkspaceImageRenderedColorOptions& options);

    // For the page, which then deselects the tool.
    void InvokeImageColorPicked(const WorkspaceImageRenderedColorResult& result) { Q_EMIT ImageColorPicked(result); }
    void InvokeImageCoordinatePicked(Point point, Point imagePoint) { Q_EMIT ImageCoordinatePicked(point, imagePoint); }

Q_SIGNALS:
    void ToolSelected(std::optional<Vistaloom::WorkspaceTool> tool, std::optional<Vistaloom::WorkspaceTool> previous);
    void CanSelectToolChanged();
    void ImageColorPicked(const Vistaloom::WorkspaceImageRenderedColorResult& result);
    /// `point` is in the space that was asked for.
    void ImageCoordinatePicked(Vistaloom::Point point, Vistaloom::Point imagePoint);
    /// The page puts its task in `result`.
    void GetColorFromImageRequested(Vistaloom::Point offsetInImageCoordinates,
                                    const Vistaloom::WorkspaceImageRenderedColorOptions& options,
                                    Vistaloom::Task<Vistaloom::WorkspaceToolsManager::ColorResult>& result);

private:
    /// What was shown before a picker was selected.
    struct PutAside {
        bool MediaControls = false;
        bool Captions = false;
        bool MainMenu = false;
        std::vector<PanelType> Panels;
    };

    void ClearTheWay();
    void PutBack();
    void TogglePanels(const std::vector<PanelType>& panels, bool show);
    void UpdateCursor();

    IUIManagerExtra& ui;
    WorkspaceUIManagerExtra& uiState;
    const PhotoSession& session;
    std::optional<WorkspaceTool> selectedTool;
    WorkspaceToolOptions selectedOptions;
    PutAside putAside;
    /// The panels that change now are the ones put aside.
    bool isTogglingPanels = false;
    std::vector<CustomDeferral> blocks;
};

} // namespace Vistaloom
