// The state and geometry of one fine selection on the shown image: the area, its ratio and whether that is locked,
// and the operations that correct, centre, zoom to and rotate it. The selection is kept in pixels of the rotated image;
// drags arrive in view pixels of the image's container. Changes of the view go through the window's layout manager.
// Interface thread.
#pragma once

#include "CoreComponents/Contracts/OverlayOptions.h"
#include "MediaLayout/MediaLayoutProperties.h"
#include "Platform/CustomDeferral.h"
#include "Workspace/Layout/MediaLayoutState.h"

#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;

/// The part of the selection that a drag moves.
enum class CustomAdvancedSelectDirection { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Move };
enum class AdvancedSelectOverlayTool { None, DrawHorizon };

// Which edges a drag in that direction moves.
bool MovesLeftEdge(CustomAdvancedSelectDirection direction);
bool MovesRightEdge(CustomAdvancedSelectDirection direction);
bool MovesTopEdge(CustomAdvancedSelectDirection direction);
bool MovesBottomEdge(CustomAdvancedSelectDirection direction);

class AdvancedSelectOverlayController : public QObject {
    Q_OBJECT

public:
    explicit AdvancedSelectOverlayController(CombinedWorkspace& workspace, QObject* parent = nullptr);

    // Options and modes.
    void SetDefaultOptions();
    void SetOptions(std::optional<AdvancedSelectOverlayOptions> options);
    const std::optional<AdvancedSelectOverlayOptions>& CurrentOptions() const { return currentOptions; }
    AdvancedSelectToolbar SelectedToolbar() const { return selectedToolbar; }
    void SetSelectedToolbar(AdvancedSelectToolbar toolbar, bool recordSelection);
    bool AllowRotate() const { return allowRotate; }
    void SetAllowRotate(bool allow);
    /// Whether the selection becomes the visible area or clip; otherwise the overlay only rotates.
    bool AddViewportClip() const { return addViewportClip; }
    void TurnOnAddViewportClip(bool selectWholeImage);
    void TurnOffAddViewportClip(bool selectWholeImage);
    bool IsRatioLocked() const { return isRatioLocked; }
    void SetIsRatioLocked(bool locked);
    AdvancedSelectOverlayTool SelectedTool() const { return selectedTool; }
    void SetSelectedTool(AdvancedSelectOverlayTool tool);
    bool IsRotating() const { return isRotating; }
    void SetIsRotating(bool rotating);
    /// While set, the overlay neither redraws nor corrects on layout updates.
    bool BlockLayoutUpdate() const { return blockLayoutUpdate; }

    // The selection, in rotated-image pixels.
    Rect CurrentAreaSelected() const { return currentAreaSelected; }
    /// Width to height, as a small whole-number pair.
    Point CurrentAreaSelectedRatio() const { return currentAreaSelectedRatio; }
    /// The one writer of the selection. `isExplicit` for what the user did; rotation starts from the last of those.
    void SetCurrentAreaSelected(Rect rect, bool updateRatio, bool isExplicit);
    CustomDeferral DeferCurrentAreaSelectedChanged() { return deferrals.GetDeferral(); }
    Rect GetCurrentViewAreaSelected() const;
    /// The whole rotated image.
    Rect ImageRect() const;

    // Corrections.
    void CorrectCurrentAreaSelected(bool isExplicit);
    Rect CorrectImageAreaRectWithCurrentSettings(Rect rect) const;
    Rect CorrectImageAreaRect(Rect rect, std::optional<double> ratio,
                              std::optional<CustomAdvancedSelectDirection> direction,
                              std::optional<bool> widthLeads) const;
    Rect CorrectImageAreaRectForRatio(Rect rect, double ratio, CustomAdvancedSelectDirection direction,
                                      std::optional<bool> widthLeads) const;
    std::optional<Rect>
    CorrectImageAreaRectToVisibleImage(Rect rect, bool preserveRatio,
                                       std::optional<CustomAdvancedSelectDirection> direction) const;
    /// Whether a rotation that is not a right angle keeps the selection inside the picture itself.
    bool FitsToRotatedImage() const;
    void UpdateAreaSelectedFromRatio(Point ratio, bool isExplicit);

    // Commands.
    void CenterSelectionHorizontal() { Center(true, false); }
    void CenterSelectionVertical() { Center(false, true); }
    void CenterSelectionBoth() { Center(true, true); }
    void SelectScreenArea();
    void SelectWholeImage();
    void ZoomToSelection();
    /// Keeps the dragged edge on screen, by panning or else by zooming out.
    void TranslateAndZoomViewIfNeeded(Rect viewRect, CustomAdvancedSelectDirection direction);

    // Rotation.
    void SetRotation(double degrees);
    void Rotate90Degrees();
    void ResetRotationToNearest90();

Q_SIGNALS:
    void SelectedToolbarChanged();
    void AllowRotateChanged();
    void AddViewportClipChanged();
    void IsRatioLockedChanged();
    void CurrentAreaSelectedChanged();
    void SelectedToolChanged(Vistaloom::AdvancedSelectOverlayTool previous);
    void IsRotatingChanged();

private:
    void Center(bool horizontal, bool vertical);
    LayoutGeometry Geometry() const;
    const MediaLayoutState& State() const;
    void AnnounceLayout();

    CombinedWorkspace& workspace;
    std::optional<AdvancedSelectOverlayOptions> currentOptions;
    AdvancedSelectToolbar selectedToolbar = AdvancedSelectToolbar::SetViewportClip;
    bool allowRotate = false;
    bool addViewportClip = true;
    bool isRatioLocked = false;
    bool blockLayoutUpdate = false;
    AdvancedSelectOverlayTool selectedTool = AdvancedSelectOverlayTool::None;
    bool isRotating = false;
    Point currentAreaSelectedRatio{1, 1};
    Rect currentAreaSelected{0, 0, 0, 0};
    bool hasEverSetRatio = false;
    std::optional<Rect> lastExplicitlySetCurrentAreaSelected;
    std::optional<MediaLayoutProperties> lastExplicitlySetCurrentAreaSelectedLayout;
    bool wasChangeDeferred = false;
    CustomDeferralSource deferrals;
};

} // namespace Vistaloom
