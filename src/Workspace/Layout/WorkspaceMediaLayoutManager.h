#pragma once

#include "MediaLayout/CoordinateSpace.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Task.h"
#include "Settings/Formats/ScreenUnits.h"
#include "Workspace/Layout/MediaLayoutState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace Vistaloom {

class CustomFile;
class IUIManager;
class ZoomToSizeDialog;
enum class ImageScrollBarType;

/// Keeps the layout of a window's visible medium, animates its zoom and announces its changes. Interface thread.
///
///     const double scale = layout.State().Scale();
///     layout.Edit()->SetZoomOption(ImageZoomOption::Fit);
///     const auto edit = layout.Edit(); // Several steps, and one announcement.
class WorkspaceMediaLayoutManager : public QObject {
    Q_OBJECT

public:
    /// View units to a key press.
    static constexpr double TranslationStep = 40;
    static constexpr double DragToZoomScaleBase = 1.005;
    static constexpr double SnapDistance = 15;

    /// Gives access to the state, and announces whatever has changed as it goes.
    class [[nodiscard]] Editor {
    public:
        explicit Editor(WorkspaceMediaLayoutManager& manager) : manager(manager) { ++manager.editCount; }
        ~Editor() { manager.EndEdit(); }
        Q_DISABLE_COPY_MOVE(Editor)

        MediaLayoutState* operator->() const { return &manager.state; }

    private:
        WorkspaceMediaLayoutManager& manager;
    };

    WorkspaceMediaLayoutManager(IUIManager& ui, const SessionSettings& settings);
    ~WorkspaceMediaLayoutManager() override;

    const MediaLayoutState& State() const { return state; }
    Editor Edit() { return Editor(*this); }

    void ReleaseVisibleArea(bool resetZoom);
    /// A flip and turn of the view, and the size of the picture, as it was stored, that it turns.
    struct ViewRotation {
        CustomFlipRotation FlipRotation;
        Size OriginalImageSize;
    };
    ViewRotation CurrentRotation() const { return {state.FlipRotation(), state.OriginalImageSize()}; }
    /// The shown file now holds the flip and turn of the view, in its orientation tag or in its pixels: the view
    /// drops them, and its clip, which is in pixels of the turned picture, marks the same pixels of the new file.
    /// `written` is the turn as it was when the file was written, which a read of the new file may have dropped from
    /// the view since; without it, the view's own.
    void TakeRotationIntoFile(const std::optional<ViewRotation>& written = std::nullopt);
    /// Goes back to the initial viewport of the settings, if there is one.
    void ResetVisibleArea();
    /// Asks for a size on the screen, and zooms to it.
    Task<> ShowZoomToSizeDialog();
    /// For as long as the image moves by fractions of a pixel.
    CustomDeferral BlockImageLayoutRounding() { return roundingBlocks.GetDeferral(); }
    std::optional<ImageScrollBarType> ForceImageScrollBarType() const { return forcedScrollBarType; }
    void SetForceImageScrollBarType(std::optional<ImageScrollBarType> type);

    // The container.

    void SetMainImageContainerOuterSize(Size size, std::optional<Point> translation = {});
    /// Room at the edges that the image has to leave free.
    void SetMainImageMargin(std::optional<QMarginsF> margin);
    /// Holds both back until the token goes, and then applies the latest.
    CustomDeferral DeferMainImageContainerOuterSizeUpdate() { return containerDeferrals.GetDeferral(); }
    /// The same, until the widgets have been laid out anew.
    Task<> DeferMainImageContainerOuterSizeUpdateUntilNextTick();
    Point MainImageContainerOuterToInnerPoint(Point point, bool useRoundedOffset) const;
    Point MainImageContainerInnerToOuterPoint(Point point, bool useRoundedOffset) const;
    Point SnapPointToImageContainerOuter(Point point) const;
    Point ConvertImageCoordinatesToCoordinateSpace(Point point, bool isRotated, bool useCorrectedDrawing,
                                                   CoordinateSpace space, bool disableRounding = false) const;

    // The screen.

    ScreenMetrics Metrics() const;
    void SetScreen(double rawPixelsPerViewPixel, double dotsPerInch);

    // Files.

    /// The layout that the file would get if it were shown now. Without a size, its properties give one.
    MediaLayoutProperties GetMediaLayoutPropertiesIfLoaded(const CustomFile& file,
                                                           std::optional<Size> imageSize = {}) const;
    /// The physical pixels that the file is going to cover, and no more than it has.
    Size GetMediaLoadSizeForFile(const CustomFile& file, bool isVisible) const;

Q_SIGNALS:
    void LayoutUpdated();
    void DpiChanged();
    void CancelOngoingManipulationsRequested();
    void ForceImageScrollBarTypeChanged();
    /// Before the view drops a turn that the file has taken in, or once a read of the new file has dropped it: each
    /// pixel of the image as it was stored moves to where `flipRotation` puts it within an image of
    /// `originalImageSize`.
    void RotationTakenIntoFile(CustomFlipRotation flipRotation, Size originalImageSize);

private:
    struct Container {
        Size OuterSize;
        std::optional<QMarginsF> Margin;
        std::optional<Point> Translation;
    };

    void EndEdit();
    void ApplyContainer();

    IUIManager& ui;
    const SessionSettings& settings;
    MediaLayoutState state;
    MediaLayoutState announced;
    int editCount = 0;
    Container wantedContainer{MediaLayoutProperties::InitialContainerSize, {}, {}};
    CustomDeferralSource containerDeferrals;
    CustomDeferralSource roundingBlocks;
    QTimer smoothZoomTimer;
    QElapsedTimer smoothZoomClock;
    double screenDpi = 0;
    std::optional<ImageScrollBarType> forcedScrollBarType;
    /// Kept, so that it opens with what was last typed.
    std::unique_ptr<ZoomToSizeDialog> zoomToSizeDialog;
};

} // namespace Vistaloom
