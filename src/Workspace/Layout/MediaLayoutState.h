#pragma once

#include "MediaLayout/MediaLayoutHelper.h"
#include "MediaLayout/MediaLayoutSettingsHelper.h"

#include <QMarginsF>

#include <optional>

namespace Vistaloom {

struct CustomFileSavedProperties;
struct SessionSettings;

/// How a chosen part of the image is shown: by zooming until it fills the view, or by hiding the rest.
enum class VisibleAreaOption { ZoomedViewport, Clip };

/// A zoom that is being animated.
struct SmoothZoom {
    static constexpr double Seconds = 0.2;

    double StartScale = 1;
    ZoomResult Target;
    std::optional<Point> Center;

    /// Linear for three quarters of the time, and then easing out. `progress` runs from 0 to 1.
    double ScaleAt(double progress) const;
    bool operator==(const SmoothZoom&) const = default;
};

/// The zoom, pan, rotation and visible area of the medium in a window, with the rules by which they change.
///
/// A plain value without events, so a copy can tell what layout a file would get. The window's own is read and changed
/// through WorkspaceMediaLayoutManager. A `center` is the point of the inner container that a zoom keeps in place; for
/// other conversions, hand `Geometry()` to MediaLayoutHelper.
class MediaLayoutState {
public:
    static constexpr double MinScale = 0.0001;
    static constexpr double MaxScale = 10000;

    /// The settings are read live, and outlive the state.
    explicit MediaLayoutState(const SessionSettings& settings);

    const MediaLayoutProperties& Properties() const { return layout; }
    LayoutGeometry Geometry() const;
    double Scale() const { return layout.Scale; }
    Point Translation() const { return layout.Translation; }
    CustomFlipRotation FlipRotation() const { return layout.FlipRotation; }
    ImageZoomOption ZoomOption() const { return zoomOption; }
    /// Nothing once the user has moved the image away from its aligned place.
    std::optional<ImageAlignOption> ImageAlign() const { return imageAlign; }
    VisibleAreaOption VisibleAreaOptionSelected() const { return visibleAreaOption; }
    /// Whether the user has zoomed or panned away from what the settings give; such a view is kept for the next file.
    bool HasUserChangedZoom() const { return hasUserChangedZoom; }
    bool HasUserChangedTranslation() const { return hasUserChangedTranslation; }
    /// Puts back the flags of an earlier moment, as a cancelled change of the view does.
    void RestoreUserChangedFlags(bool zoom, bool translation) {
        hasUserChangedZoom = zoom;
        hasUserChangedTranslation = translation;
    }
    bool HasCurrentlyVisibleMediaSource() const { return imageSize.has_value(); }
    Size OriginalImageSize() const { return imageSize.value_or(Size{}); }
    Size GetRotatedImageSize() const;
    double RawPixelsPerViewPixel() const { return rawPixelsPerViewPixel; }
    double ImagePixelsPerViewPixel() const;
    double ImageCoordinatesToViewScale() const { return Scale() / ImagePixelsPerViewPixel(); }

    // Zoom.

    /// A custom zoom.
    void SetScale(double scale, std::optional<Point> center = {});
    /// Takes a typed percentage; other text changes nothing.
    void UpdateZoomFromText(const QString& text, std::optional<Point> center = {});
    void SetZoomOption(ImageZoomOption option, std::optional<Point> center = {});
    void SetZoomFromCurrentZoomOption(std::optional<Point> center = {});
    void SetZoomFromSettings(std::optional<Point> center = {});
    /// Halts at the fit, fill or one-to-one scale, as the settings ask, if that lies between `reference` and `scale`.
    void SetScaleWithStopSettings(double scale, std::optional<Point> center, std::optional<double> reference);
    /// The same, animated.
    void SetScaleSmooth(double scale, std::optional<Point> center, std::optional<double> reference);
    /// A step within a run, as of a held key, does not pass the first stop that the run reaches.
    void ZoomByStep(bool zoomIn, std::optional<bool> isInRun = {}, std::optional<Point> center = {});
    void InitializeScaleOnZoomStart() { scaleOnZoomStart = Scale(); }
    void UninitializeScaleOnZoomStart() { scaleOnZoomStart.reset(); }
    std::optional<double> ScaleOnZoomStart() const { return scaleOnZoomStart; }
    const std::optional<SmoothZoom>& PendingSmoothZoom() const { return smoothZoom; }
    void AdvanceSmoothZoom(double progress);

    double ZoomFactorFromSettings() const;
    double InverseZoomFactorFromSettings() const;
    double GetNewScaleForFactorUsingSettings(double factor) const;
    /// The present scale for a custom zoom.
    double GetScaleForZoomOption(ImageZoomOption option) const;
    ZoomResult GetZoomFromSettings() const;
    ZoomResult GetCorrectedScaleWithStopSettings(double scale, std::optional<double> reference) const;
    double ClipScaleUsingSettings(double scale) const;

    // Pan and rotation.

    void SetTranslation(Point translation);
    void SetImageAlignAndUpdateTranslation(std::optional<ImageAlignOption> align);
    void SetImageAlignAndUpdateTranslationFromSettings();
    void UpdateTranslationFromCurrentImageAlignOption();
    bool CanPanImageLeft(double tolerance) const;
    bool CanPanImageRight(double tolerance) const;
    void SetRotation(CustomFlipRotation flipRotation, bool adjustClip);
    void SetDisableImageLayoutRounding(bool disable) { layout.DisableImageLayoutRounding = disable; }

    // The visible area, in rotated image coordinates.

    std::optional<Rect> GetVisibleArea() const;
    /// Refuses an area with a side below one pixel, and any area while nothing is shown.
    bool SetVisibleArea(Rect area);
    /// The largest centred area of that width to height.
    void SetVisibleAreaFromRatio(double ratio);
    /// Shows the same area in the other way.
    void SetVisibleAreaOption(VisibleAreaOption option);
    /// Stores the ratio or else the clip, leaving zoom and pan alone. With neither, nothing changes.
    void SetVisibleAreaDirect(std::optional<double> ratio, std::optional<Rect> clip);
    /// For the manager, which also ends the gestures that are under way.
    void ClearVisibleArea(bool resetZoom);
    std::optional<double> GetVisibleAreaRatioFromSettings() const;

    // The container. The inner one, in which the image is laid out, is the outer one less a margin.

    Size MainImageContainerOuterSize() const { return outerSize; }
    Size MainImageContainerInnerSize() const { return layout.ContainerSize; }
    std::optional<QMarginsF> MainImageGivenMargin() const { return margin; }
    /// The inner container's corner, on a whole physical pixel.
    Point MainImageViewOffset() const;
    /// A size with a side of zero is ignored.
    void SetContainer(Size newOuterSize, std::optional<QMarginsF> newMargin, std::optional<Point> translation = {});
    void SetRawPixelsPerViewPixel(double ratio);

    // What is shown, and what is remembered for it.

    /// `size` is absent without a medium, and zero for one that does not know it yet. `saved` may be null.
    void HandleCurrentlyVisibleMediaSourceChanged(bool hasFile, const CustomFileSavedProperties* saved,
                                                  std::optional<Size> size, bool fileChanged, bool sourceChanged);
    void SaveTo(CustomFileSavedProperties& saved) const;
    void HandleSettingsChanged(const SessionSettings* previous);

    bool operator==(const MediaLayoutState&) const = default;

private:
    /// The geometry that fit and fill see, which may leave the visible area out of account.
    LayoutGeometry ZoomGeometry() const;
    void ApplyScale(double scale, std::optional<Point> center = {});
    void ApplyZoom(ZoomResult zoom, std::optional<Point> center);
    void StoreScale(double scale, std::optional<Point> center);
    void StoreTranslation(Point translation);
    void Refit(std::optional<Point> translation);
    void LoadFrom(const CustomFileSavedProperties& saved, bool hadFile);
    void RestoreRememberedZoom(const CustomFileSavedProperties& saved);

    const SessionSettings* settings;
    MediaLayoutProperties layout;
    bool hasVisibleFile = false;
    std::optional<Size> imageSize;
    ImageZoomOption zoomOption = ImageZoomOption::Custom;
    std::optional<ImageAlignOption> imageAlign = ImageAlignOption::Center;
    VisibleAreaOption visibleAreaOption = VisibleAreaOption::ZoomedViewport;
    bool hasUserChangedZoom = false;
    bool hasUserChangedTranslation = false;
    std::optional<double> scaleOnZoomStart;
    std::optional<SmoothZoom> smoothZoom;
    Size outerSize = MediaLayoutProperties::InitialContainerSize;
    std::optional<QMarginsF> margin;
    double rawPixelsPerViewPixel = 1;
};

} // namespace Vistaloom
