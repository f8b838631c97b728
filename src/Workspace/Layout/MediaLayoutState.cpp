/*
 * Computes how an image is scaled, shifted, turned and cut to fit its view. `layout` holds the
 * resulting numbers, while the zoom option and the alignment beside it tell how to work them out
 * again when the image, container or settings change. Scales pass through `StoreScale` and
 * translations through `StoreTranslation`, which hold them to their limits. Since those limits
 * follow from the rest of the layout, the order is area and rotation, then scale, then
 * translation. Two flags record whether zoom and pan have left the settings, which decides what
 * survives a new file or new settings.
 */
#include "Workspace/Layout/MediaLayoutState.h"

#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperDisplay.h"
#include "Platform/NumberText.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFileSavedProperties.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

namespace {

using MediaLayoutHelper::Epsilon;

// The setting is a percentage: 150 gives 1.5. Unset, zero or negative means no cap.
std::optional<double> MaxFitFillScale(const SessionSettings& settings) {
    if (settings.MaxFitFillZoom > 0)
        return *settings.MaxFitFillZoom / 100;
    return {};
}

/// Moves the clip, and then shrinks it, until it lies inside the image.
Rect FitClipInto(Rect clip, Size image) {
    // In an image 100 wide, a clip at 80 that is 40 wide moves to 60. One at 30 that is 120 wide
    // becomes 100 wide and starts at 0.
    const float width = std::min(clip.Width, image.Width);
    const float height = std::min(clip.Height, image.Height);
    return {std::min(clip.X, image.Width - width), std::min(clip.Y, image.Height - height), width, height};
}

/// Two opposite margins, reduced in proportion if they would leave less than one unit of `length`.
std::pair<double, double> FitMargins(double before, double after, double length) {
    // With a length of 81, margins of 30 and 90 have a room of 80 and become 20 and 60. A first
    // margin that is zero or negative stays as it is, and the second takes what is left: -10 and
    // 120 in a length of 101 become -10 and 110. The caller passes a length of at least 1, so the
    // sum divided by is above zero.
    const double room = length - 1;
    if (before + after <= room)
        return {before, after};
    if (before <= 0)
        return {before, room - before};
    return {room * before / (before + after), room * after / (before + after)};
}

} // namespace

// Linear up to three quarters of the way, then a cubic slowing down. Both parts use `eased(0.75)`,
// so they meet without a jump: from 1 to 2, the line ends at 1.984, and the curve covers the rest,
// reaching exactly 2 at progress 1.
double SmoothZoom::ScaleAt(double progress) const {
    constexpr double easeOutStart = 0.75;
    const auto eased = [&](double at) { return Target.Scale - (Target.Scale - StartScale) * std::pow(1 - at, 3); };
    return progress > easeOutStart ? eased(progress)
                                   : std::lerp(StartScale, eased(easeOutStart), progress / easeOutStart);
}

MediaLayoutState::MediaLayoutState(const SessionSettings& settings) : settings(&settings) {}

// Built afresh from `layout` at each call, so a result taken before a change describes the state
// before it.
LayoutGeometry MediaLayoutState::Geometry() const {
    return LayoutGeometry::From(layout, OriginalImageSize(), ImagePixelsPerViewPixel());
}

// For working out zoom only. A visible area that the settings exclude from zooming is left out
// here, so that Fit and Fill go by the whole image, while the limits of the translation still heed
// it.
LayoutGeometry MediaLayoutState::ZoomGeometry() const {
    LayoutGeometry geometry = Geometry();
    if (!settings->ZoomVisibleArea)
        geometry.VisibleAreaRatio.reset();
    if (!settings->ZoomVisibleAreaClip)
        geometry.VisibleAreaClip.reset();
    return geometry;
}

Size MediaLayoutState::GetRotatedImageSize() const {
    return MediaLayoutHelper::GetRotatedImageSize(OriginalImageSize(), layout.FlipRotation);
}

double MediaLayoutState::ImagePixelsPerViewPixel() const {
    return rawPixelsPerViewPixel / std::clamp(settings->BaseScaleFactor, SessionSettings::MinBaseScaleFactor,
                                              SessionSettings::MaxBaseScaleFactor);
}

// Zoom

double MediaLayoutState::ClipScaleUsingSettings(double scale) const {
    // An image that fits at 0.25 may shrink to 0.25, but one that would fit at 3 goes no lower
    // than 1. The general limits are applied last and therefore win.
    if (settings->MinZoom == MinZoomOption::MinOfOneToOneFit)
        scale = std::max(scale, std::min(MediaLayoutHelper::GetFitScale(ZoomGeometry()), 1.0));
    return std::clamp(scale, MinScale, MaxScale);
}

// An option without a scale of its own keeps the current one. The cap concerns Fit and Fill alone:
// a fit of 4 under a cap of 150 percent gives 1.5, while one-to-one is left as it is.
double MediaLayoutState::GetScaleForZoomOption(ImageZoomOption option) const {
    const double scale = MediaLayoutHelper::GetScaleFromCurrentZoomOption(option, ZoomGeometry()).value_or(Scale());
    const bool isCapped = option == ImageZoomOption::Fit || option == ImageZoomOption::Fill;
    return isCapped ? std::min(scale, MaxFitFillScale(*settings).value_or(scale)) : scale;
}

ZoomResult MediaLayoutState::GetZoomFromSettings() const {
    return MediaLayoutSettingsHelper::GetZoomFromInitialZoomOption(
        settings->InitialZoomOption, settings->CustomInitialZoom, MaxFitFillScale(*settings), ZoomGeometry());
}

// Changes the scale without touching the zoom option or a running smooth zoom, which is why the
// animation and `Refit` can use it. NaN must be turned away first, as clamping would let it
// through.
void MediaLayoutState::StoreScale(double scale, std::optional<Point> center) {
    if (std::isnan(scale))
        return;
    scale = ClipScaleUsingSettings(scale);
    if (scale == layout.Scale)
        return;
    // The correction starts from the old scale and translation, so the geometry is taken before
    // either is written.
    const LayoutGeometry before = Geometry();
    const auto translationAbout = [&](std::optional<Point> point) {
        return MediaLayoutHelper::GetCorrectedTranslationAfterScale(
            before, {scale, scale}, imageAlign.value_or(ImageAlignOption::Center), point);
    };
    // Computed before the new scale is written but stored after it, because `StoreTranslation`
    // applies the limits that belong to the new scale.
    const Point translation = translationAbout(center);
    layout.Scale = scale;
    StoreTranslation(translation);
    // If zooming about `center` shifts the image just as the alignment would have, the alignment
    // stays in force. Otherwise the shift counts as a pan by the user, and a later refit must not
    // align it away.
    if (center && translation != translationAbout({})) {
        imageAlign.reset();
        hasUserChangedTranslation = true;
    }
}

// A scale set outright ends the animation, which would otherwise overwrite it at its next step.
void MediaLayoutState::ApplyScale(double scale, std::optional<Point> center) {
    smoothZoom.reset();
    StoreScale(scale, center);
}

void MediaLayoutState::ApplyZoom(ZoomResult zoom, std::optional<Point> center) {
    if (zoom.ZoomOption == ImageZoomOption::Custom)
        SetScale(zoom.Scale, center);
    else
        SetZoomOption(zoom.ZoomOption, center);
}

// The scale already in use is no change, so an option such as Fit stays in force rather than
// turning into Custom.
void MediaLayoutState::SetScale(double scale, std::optional<Point> center) {
    if (scale == Scale())
        return;
    hasUserChangedZoom = true;
    zoomOption = ImageZoomOption::Custom;
    ApplyScale(scale, center);
}

// The text is a percentage: "150" sets 1.5. Text that is not a number changes nothing.
void MediaLayoutState::UpdateZoomFromText(const QString& text, std::optional<Point> center) {
    if (const auto percent = ParseDouble(text))
        SetScale(*percent / 100, center);
}

// Choosing the same option again works its scale out anew, but does not count as a change by the
// user.
void MediaLayoutState::SetZoomOption(ImageZoomOption option, std::optional<Point> center) {
    if (std::exchange(zoomOption, option) != option)
        hasUserChangedZoom = true;
    SetZoomFromCurrentZoomOption(center);
}

void MediaLayoutState::SetZoomFromCurrentZoomOption(std::optional<Point> center) {
    ApplyScale(GetScaleForZoomOption(zoomOption), center);
}

void MediaLayoutState::SetZoomFromSettings(std::optional<Point> center) {
    const ZoomResult zoom = GetZoomFromSettings();
    hasUserChangedZoom = false;
    zoomOption = zoom.ZoomOption;
    ApplyScale(zoom.Scale, center);
}

// The factor of one step in. An additive increase of 0.1 gives 1.1, of which only the part above 1
// is used later; a ratio of 5 to 4 gives 1.25. A ratio with a part that is not positive is
// replaced by the default, which also avoids dividing by zero.
double MediaLayoutState::ZoomFactorFromSettings() const {
    if (settings->AdditiveZoom)
        return 1 + std::clamp(settings->AdditiveZoomIncrease, SessionSettings::MinAdditiveZoomIncrease,
                              SessionSettings::MaxAdditiveZoomIncrease);
    Point ratio = settings->ZoomIncreaseFactor;
    if (ratio.X <= 0 || ratio.Y <= 0)
        ratio = SessionSettings::DefaultSettings().ZoomIncreaseFactor;
    constexpr double limit = SessionSettings::MaxZoomIncreaseFactor;
    return std::clamp(double{ratio.X} / ratio.Y, 1 / limit, limit);
}

// The step out that undoes a step in: additive 1.1 becomes 0.9, a step of -0.1, and multiplicative
// 1.25 becomes 0.8.
double MediaLayoutState::InverseZoomFactorFromSettings() const {
    return settings->AdditiveZoom ? 2 - ZoomFactorFromSettings() : 1 / ZoomFactorFromSettings();
}

double MediaLayoutState::GetNewScaleForFactorUsingSettings(double factor) const {
    // Quick steps add up, although the animation has not caught up with them.
    const double base = settings->SmoothZoom && smoothZoom ? smoothZoom->Target.Scale : Scale();
    if (!settings->AdditiveZoom)
        return base * factor;
    // A step that would leave less than half its own size is not taken. With a step of -0.1, a
    // scale of 0.3 goes to 0.2, but 0.12 stays, as 0.02 is below 0.05. This also keeps the scale
    // from reaching zero or below.
    const double step = factor - 1;
    return base + step < std::abs(step) / 2 ? base : base + step;
}

// Halts a zoom at a stop lying between `reference` and the new scale. From 0.8 to 1.1 with the
// one-to-one stop on, the result is one-to-one at 1. Without a reference no stop applies.
ZoomResult MediaLayoutState::GetCorrectedScaleWithStopSettings(double scale, std::optional<double> reference) const {
    if (scale == Scale())
        return {zoomOption, scale};
    ZoomResult result{ImageZoomOption::Custom, scale};
    const std::pair<bool, ImageZoomOption> stops[] = {{settings->ZoomStopOneToOne, ImageZoomOption::OneToOne},
                                                      {settings->ZoomStopFill, ImageZoomOption::Fill},
                                                      {settings->ZoomStopFit, ImageZoomOption::Fit}};
    // Each stop is tested against the result so far, so of several crossed the one nearest the
    // reference wins: from 0.8 to 1.1, one-to-one first gives 1, and then a fit of 0.9 pulls it
    // back to 0.9. Where two stops coincide, the later in the list gives the option.
    for (const auto& [isOn, option] : stops) {
        if (!isOn || !reference)
            continue;
        const double stop = GetScaleForZoomOption(option);
        const bool hasCrossed = (*reference < stop - Epsilon && result.Scale > stop) ||
                                (*reference > stop + Epsilon && result.Scale < stop);
        if (hasCrossed || std::abs(result.Scale - stop) < Epsilon)
            result = {option, stop};
    }
    return result;
}

void MediaLayoutState::SetScaleWithStopSettings(double scale, std::optional<Point> center,
                                                std::optional<double> reference) {
    if (scale != Scale())
        ApplyZoom(GetCorrectedScaleWithStopSettings(scale, reference), center);
}

// Only records where to go; the scale itself moves in `AdvanceSmoothZoom`.
void MediaLayoutState::SetScaleSmooth(double scale, std::optional<Point> center, std::optional<double> reference) {
    if (scale == Scale())
        return;
    ZoomResult target = GetCorrectedScaleWithStopSettings(scale, reference);
    // Otherwise steps beyond a limit would pile up, and have to be taken back before anything moved.
    target.Scale = ClipScaleUsingSettings(target.Scale);
    // The same target again leaves the animation running instead of starting it over.
    if (smoothZoom && smoothZoom->Target == target)
        return;
    hasUserChangedZoom = true;
    // Custom holds while the animation runs. The target's own option, such as Fit, is set on
    // arrival. Starting from the present scale lets a new target take over halfway without a jump.
    zoomOption = ImageZoomOption::Custom;
    smoothZoom = SmoothZoom{Scale(), target, center};
}

void MediaLayoutState::AdvanceSmoothZoom(double progress) {
    if (!smoothZoom)
        return;
    // A copy, because the animation is reset below before its target is applied.
    const SmoothZoom zoom = *smoothZoom;
    if (progress < 1) {
        StoreScale(zoom.ScaleAt(progress), zoom.Center);
    } else {
        // The last step goes through `ApplyZoom`, so that the target's option comes into force
        // along with its scale.
        smoothZoom.reset();
        ApplyZoom(zoom.Target, zoom.Center);
    }
}

// True starts a run or continues it, false ends it, and no value leaves a run as it stands.
void MediaLayoutState::ZoomByStep(bool zoomIn, std::optional<bool> isInRun, std::optional<Point> center) {
    if (isInRun == false)
        scaleOnZoomStart.reset();
    else if (isInRun == true && !scaleOnZoomStart)
        scaleOnZoomStart = Scale();
    const double scale =
        GetNewScaleForFactorUsingSettings(zoomIn ? ZoomFactorFromSettings() : InverseZoomFactorFromSettings());
    // Within a run, stops are measured from where it began. A run from 0.8 that has halted at 1 is
    // thus held there at each further step in, and a new run starting at 1 can pass.
    const double reference = scaleOnZoomStart.value_or(Scale());
    if (settings->SmoothZoom)
        SetScaleSmooth(scale, center, reference);
    else
        SetScaleWithStopSettings(scale, center, reference);
}

// Pan and rotation

void MediaLayoutState::StoreTranslation(Point translation) {
    // The limits depend on scale, container, rotation and visible area, so this has to come after
    // any change to those.
    layout.Translation = MediaLayoutHelper::GetCorrectedTranslation(translation, Geometry());
}

// A translation that differs from the present one replaces the alignment, which would otherwise
// undo it at the next refit.
void MediaLayoutState::SetTranslation(Point translation) {
    if (translation != Translation()) {
        imageAlign.reset();
        hasUserChangedTranslation = true;
    }
    StoreTranslation(translation);
}

void MediaLayoutState::SetImageAlignAndUpdateTranslation(std::optional<ImageAlignOption> align) {
    if (std::exchange(imageAlign, align) != align)
        hasUserChangedTranslation = true;
    UpdateTranslationFromCurrentImageAlignOption();
}

void MediaLayoutState::SetImageAlignAndUpdateTranslationFromSettings() {
    SetImageAlignAndUpdateTranslation(settings->InitialImageAlignOption);
    // Cleared after the call, which raises the flag when the alignment differs.
    hasUserChangedTranslation = false;
}

// Without an alignment the present translation is stored again, which brings it within the current
// limits.
void MediaLayoutState::UpdateTranslationFromCurrentImageAlignOption() {
    StoreTranslation(imageAlign ? MediaLayoutHelper::GetViewTranslationFromImageAlignOption(*imageAlign, Geometry())
                                : Translation());
}

// The tolerance hides a remainder too small to matter: with a minimum of -100 and a tolerance of
// 1, an image at -99.5 counts as being at its edge.
bool MediaLayoutState::CanPanImageLeft(double tolerance) const {
    return MediaLayoutHelper::GetMinimumTranslation(Geometry()).X + tolerance < Translation().X;
}

bool MediaLayoutState::CanPanImageRight(double tolerance) const {
    return Translation().X < MediaLayoutHelper::GetMaximumTranslation(Geometry()).X - tolerance;
}

void MediaLayoutState::SetRotation(CustomFlipRotation flipRotation, bool adjustClip) {
    if (flipRotation == layout.FlipRotation)
        return;
    // The turn that leads from the old orientation to the new one. The clip and the translation
    // are already in the old one, so they get this difference, not the full rotation.
    const CustomFlipRotation change = CustomFlipRotation::Combine(layout.FlipRotation.GetInverse(), flipRotation);
    // Has to run before the new rotation is stored, since the clip is still measured in the image
    // size of the old one.
    if (adjustClip && layout.VisibleAreaClip && !change.IsIdentity())
        layout.VisibleAreaClip =
            MediaLayoutHelper::GetRectWithinRotatedImage(*layout.VisibleAreaClip, change, GetRotatedImageSize());
    layout.FlipRotation = flipRotation;
    // Without an alignment, what is in the middle of the view stays there.
    layout.Translation = CustomMediaTransformHelper::GetRotatedPoint(Translation(), change);
    UpdateTranslationFromCurrentImageAlignOption();
}

// Visible area

std::optional<Rect> MediaLayoutState::GetVisibleArea() const {
    return imageSize ? std::optional(MediaLayoutHelper::GetVisibleArea(Geometry())) : std::nullopt;
}

std::optional<double> MediaLayoutState::GetVisibleAreaRatioFromSettings() const {
    const auto& ratio = settings->InitialViewport;
    return ratio && ratio->X > 0 && ratio->Y > 0 ? std::optional(double{ratio->X} / ratio->Y) : std::nullopt;
}

// Stores a ratio or a clip and drops the other; the ratio wins if both are given. With neither,
// nothing changes, so removing an area is up to the caller. Scale and translation are left for the
// caller to bring up to date.
void MediaLayoutState::SetVisibleAreaDirect(std::optional<double> ratio, std::optional<Rect> clip) {
    if (!ratio && !clip)
        return;
    visibleAreaOption = ratio ? VisibleAreaOption::ZoomedViewport : VisibleAreaOption::Clip;
    layout.VisibleAreaRatio = ratio;
    layout.VisibleAreaClip = ratio ? std::nullopt : clip;
}

bool MediaLayoutState::SetVisibleArea(Rect area) {
    // Written as a negation so that a size of NaN is refused too.
    if (!(area.Width >= 1 && area.Height >= 1) || !imageSize)
        return false;
    zoomOption = ImageZoomOption::Custom;
    hasUserChangedZoom = true;
    const Rect image({}, GetRotatedImageSize());
    // As a clip, the area is cut to the image, and the scale stays. An image that was panned
    // freely goes back to the initial alignment.
    if (visibleAreaOption == VisibleAreaOption::Clip) {
        SetVisibleAreaDirect({}, MathHelperCore::IntersectRects(area, image));
        SetImageAlignAndUpdateTranslation(imageAlign.value_or(settings->InitialImageAlignOption));
        return true;
    }
    // As a viewport, the area is reached by zooming and panning. The old clip goes first, as it
    // would still bear on the limits.
    layout.VisibleAreaClip.reset();
    // The scale is the one at which the wanted area, taken as a clip, fits the container.
    LayoutGeometry areaAlone = Geometry();
    areaAlone.VisibleAreaRatio.reset();
    areaAlone.VisibleAreaClip = area;
    ApplyScale(MediaLayoutHelper::GetFitScale(areaAlone, true));
    layout.VisibleAreaRatio = double{area.Width} / area.Height;
    // Brings the middle of the area to the middle of the view. In an image 1000 wide, with an area
    // centred on 700 and a conversion of 0.5, the shift is (500 - 700) * 0.5 = -100. The
    // conversion depends on the scale, which is why that is applied first.
    SetTranslation((image.Center() - area.Center()) * ImageCoordinatesToViewScale());
    return true;
}

// Centres an area of this ratio on the image and hands it to `SetVisibleArea`. If it cannot be
// fitted to the visible image, the centred area is used as it is.
void MediaLayoutState::SetVisibleAreaFromRatio(double ratio) {
    if (!(ratio > 0))
        return;
    const Size image = GetRotatedImageSize();
    const Size size = MediaLayoutHelper::GetClippedSizeUsingRatio(image, ratio);
    Rect area({(image.Width - size.Width) / 2, (image.Height - size.Height) / 2}, size);
    if (settings->AdvancedSelectSettings.RestrictToImage)
        area = MediaLayoutHelper::FitRectInRotatedImageCoordinatesToVisibleImage(
                   area, {}, FitRectMethod::PreserveRatio, false, OriginalImageSize(), FlipRotation())
                   .value_or(area);
    SetVisibleArea(area);
}

void MediaLayoutState::SetVisibleAreaOption(VisibleAreaOption option) {
    if (option == visibleAreaOption)
        return;
    // Both this and the area are read under the old option, before it is replaced. The same
    // rectangle is then set again in the new form; with no area set, only the option changes.
    const bool hasArea = visibleAreaOption == VisibleAreaOption::Clip ? layout.VisibleAreaClip.has_value()
                                                                      : layout.VisibleAreaRatio.has_value();
    const std::optional<Rect> area = GetVisibleArea();
    visibleAreaOption = option;
    if (hasArea && area)
        SetVisibleArea(*area);
}

void MediaLayoutState::ClearVisibleArea(bool resetZoom) {
    // Found out before the clip is dropped. A clip that covers the whole image cuts nothing and
    // does not count.
    const bool wasClipped = visibleAreaOption == VisibleAreaOption::Clip && layout.VisibleAreaClip &&
                            *layout.VisibleAreaClip != Rect({}, GetRotatedImageSize());
    layout.VisibleAreaRatio.reset();
    layout.VisibleAreaClip.reset();
    StoreTranslation(Translation());
    if (!resetZoom)
        return;
    // After a real clip the zoom turns into Custom, so that the image is not refitted as a whole,
    // as Fit or Fill would do.
    if (wasClipped) {
        zoomOption = ImageZoomOption::Custom;
        hasUserChangedZoom = true;
    }
    SetZoomFromCurrentZoomOption();
}

// Container

Point MediaLayoutState::MainImageViewOffset() const {
    return margin ? MathHelperDisplay::RoundViewPointForDisplay({margin->left(), margin->top()}, rawPixelsPerViewPixel)
                  : Point{};
}

// A size with a zero side is ignored, and the last usable one stays. The container is what the
// margins leave: 800 by 600 with a left margin of 200 gives 600 by 600, and never less than 1
// either way.
void MediaLayoutState::SetContainer(Size newOuterSize, std::optional<QMarginsF> newMargin,
                                    std::optional<Point> translation) {
    if (newOuterSize.Width == 0 || newOuterSize.Height == 0 || (newOuterSize == outerSize && newMargin == margin))
        return;
    outerSize = newOuterSize;
    const double width = std::max(outerSize.Width, 1.0F);
    const double height = std::max(outerSize.Height, 1.0F);
    const QMarginsF given = newMargin.value_or(QMarginsF());
    const auto [left, right] = FitMargins(given.left(), given.right(), width);
    const auto [top, bottom] = FitMargins(given.top(), given.bottom(), height);
    margin = newMargin ? std::optional(QMarginsF(left, top, right, bottom)) : std::nullopt;
    layout.ContainerSize = {std::max(width - left - right, 1.0), std::max(height - top - bottom, 1.0)};
    Refit(translation);
}

void MediaLayoutState::SetRawPixelsPerViewPixel(double ratio) {
    if (ratio > 0 && std::exchange(rawPixelsPerViewPixel, ratio) != ratio)
        Refit({});
}

void MediaLayoutState::Refit(std::optional<Point> translation) {
    if (!imageSize)
        return;
    // A custom scale is stored again because its lower limit may depend on the container.
    // `StoreScale` also lets a smooth zoom go on, where `ApplyScale` would end it. The translation
    // follows, once the scale is settled.
    if (zoomOption == ImageZoomOption::Custom)
        StoreScale(Scale(), {});
    else
        SetZoomFromCurrentZoomOption();
    if (translation)
        StoreTranslation(*translation);
    else
        UpdateTranslationFromCurrentImageAlignOption();
}

// What is shown

void MediaLayoutState::HandleCurrentlyVisibleMediaSourceChanged(bool hasFile, const CustomFileSavedProperties* saved,
                                                                std::optional<Size> size, bool fileChanged,
                                                                bool sourceChanged) {
    const bool hadFile = std::exchange(hasVisibleFile, hasFile);
    const Size oldSize = OriginalImageSize();
    const bool sizeChanged = std::exchange(imageSize, size) != size;
    // A new file, or a new source of another size, starts from the saved properties. If only the
    // size has changed, the user's zoom and pan are kept and adapted.
    if (fileChanged || (sourceChanged && sizeChanged)) {
        LoadFrom(saved ? *saved : CustomFileSavedProperties{}, hadFile);
    } else if (sizeChanged) {
        // A custom scale survives a change from one size to another. If there was no size before,
        // it is taken from the settings, now that there is an image to work it out for.
        if (zoomOption != ImageZoomOption::Custom)
            SetZoomFromCurrentZoomOption();
        else if (oldSize == Size{})
            ApplyScale(GetZoomFromSettings().Scale);
        UpdateTranslationFromCurrentImageAlignOption();
    }
}

// Settings come first and what was saved with the file goes over them. The area and rotation
// precede the zoom, because Fit depends on them, and the pan comes last, because its limits depend
// on the scale.
void MediaLayoutState::LoadFrom(const CustomFileSavedProperties& saved, bool hadFile) {
    const bool remembers = settings->RememberZoom;
    if (!settings->KeepVisibleArea) {
        // Cleared by hand, since `SetVisibleAreaDirect` leaves the old area alone when the
        // settings name no ratio.
        layout.VisibleAreaRatio.reset();
        layout.VisibleAreaClip.reset();
        SetVisibleAreaDirect(GetVisibleAreaRatioFromSettings(), {});
    }
    // The clip is not turned along: it is carried over as it lies and then fitted into the new
    // image.
    SetRotation(saved.FlipRotation.value_or(CustomFlipRotation{}), false);
    if (layout.VisibleAreaClip && imageSize)
        layout.VisibleAreaClip = FitClipInto(*layout.VisibleAreaClip, GetRotatedImageSize());
    if (remembers || settings->RememberClip)
        SetVisibleAreaDirect({}, saved.VisibleAreaClip);

    // The zoom carries over only if the user had changed it, a file was shown before and no
    // remembered scale takes its place. Fit carries over as an option, with its scale worked out
    // for the new image.
    if (settings->KeepZoom && hasUserChangedZoom && hadFile && !(remembers && saved.Scale))
        SetZoomFromCurrentZoomOption();
    else
        SetZoomFromSettings();
    if (settings->KeepPan && hasUserChangedTranslation && hadFile && !(remembers && saved.Translation))
        UpdateTranslationFromCurrentImageAlignOption();
    else
        SetImageAlignAndUpdateTranslationFromSettings();

    if (remembers)
        RestoreRememberedZoom(saved);
}

void MediaLayoutState::RestoreRememberedZoom(const CustomFileSavedProperties& saved) {
    if (saved.VisibleAreaRatio > 0)
        SetVisibleAreaDirect(saved.VisibleAreaRatio, {});

    if (saved.ZoomOption && saved.ZoomOption != ImageZoomOption::Custom) {
        // Cleared first, so that `SetZoomOption` raises it again only if the saved option differs
        // from what the settings have just given.
        hasUserChangedZoom = false;
        SetZoomOption(*saved.ZoomOption);
    } else if (saved.Scale) {
        // The flag ends up false only if the settings had already given a custom zoom of this very
        // scale; `SetScale` raises it for any other.
        hasUserChangedZoom = std::exchange(zoomOption, ImageZoomOption::Custom) != ImageZoomOption::Custom;
        SetScale(*saved.Scale);
    }

    if (saved.ImageAlignOption) {
        hasUserChangedTranslation = false;
        SetImageAlignAndUpdateTranslation(saved.ImageAlignOption);
    } else if (saved.Translation) {
        // Follows the same rule: giving up an alignment, or a translation other than the present
        // one, counts as a change by the user.
        hasUserChangedTranslation = std::exchange(imageAlign, {}).has_value();
        SetTranslation(*saved.Translation);
    }
}

// Writes each of these fields, so what is not to be remembered is emptied rather than left from an
// earlier save. A missing alignment is saved as such, and on loading the translation is then used.
void MediaLayoutState::SaveTo(CustomFileSavedProperties& saved) const {
    const bool remembers = settings->RememberZoom;
    const auto remembered = [&](const auto& value) { return remembers ? std::optional(value) : std::nullopt; };
    saved.Translation = remembered(layout.Translation);
    saved.Scale = remembered(layout.Scale);
    saved.ZoomOption = remembered(zoomOption);
    saved.ImageAlignOption = remembered(imageAlign);
    saved.VisibleAreaRatio = remembered(layout.VisibleAreaRatio);
    saved.VisibleAreaClip = remembers || settings->RememberClip ? layout.VisibleAreaClip : std::nullopt;
}

// Without `previous`, all settings count as changed. Zoom and pan follow their new initial values
// only while the user has not changed them.
void MediaLayoutState::HandleSettingsChanged(const SessionSettings* previous) {
    const auto changed = [&](auto member) { return !previous || previous->*member != settings->*member; };
    if (!hasUserChangedZoom && changed(&SessionSettings::InitialViewport))
        SetVisibleAreaDirect(GetVisibleAreaRatioFromSettings(), {});
    if (!hasUserChangedTranslation && changed(&SessionSettings::InitialImageAlignOption))
        SetImageAlignAndUpdateTranslationFromSettings();

    // The custom initial zoom matters only while it is the chosen option.
    const bool isInitialZoomChanged =
        changed(&SessionSettings::InitialZoomOption) ||
        (settings->InitialZoomOption == InitialImageZoomOption::Custom && changed(&SessionSettings::CustomInitialZoom));
    if (!hasUserChangedZoom && isInitialZoomChanged)
        SetZoomFromSettings();
    else
        SetZoomFromCurrentZoomOption();
    UpdateTranslationFromCurrentImageAlignOption();
}

} // namespace Vistaloom
