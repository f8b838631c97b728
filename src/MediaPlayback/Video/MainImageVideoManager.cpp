/*
 * Lays out a video's picture and its subtitles in device pixels and paints both through a painter
 * that works in view pixels. A new state, source or rendering method, or new content from the
 * player, leads to UpdateMediaLayout. That derives the transforms and the visible area, asks the
 * player for frames of a fitting size, and then calls UpdateSubtitles, which depends on those
 * results. Paint and Bounds only read what was stored there, so the layout has to be renewed
 * before Changed is emitted.
 */
#include "MediaPlayback/Video/MainImageVideoManager.h"

#include "MediaLayout/DrawingLayout.h"
#include "MediaPlayback/Video/MediaPlayer.h"
#include "MediaPlayback/Video/SubtitleCue.h"
#include "MediaSources/CustomVideoSource.h"
#include "Platform/GeometryQt.h"

#include <QPainter>

#include <cmath>

namespace Vistaloom {

namespace {

/// The transform with whole numbers, if all it does is turn or mirror whole pixels.
std::optional<QTransform> AsExactCopy(const QTransform& m) {
    // An axis counts as unit when it has length 1 along one direction and nothing along the other,
    // within 1e-4. The first pair below accepts mirrors and half turns, the second quarter turns.
    // The offset is rounded too, so 10.3 becomes 10 and pixels land on pixels.
    const auto isUnit = [](double a, double b) { return std::abs(std::abs(a) - 1) < 1e-4 && std::abs(b) < 1e-4; };
    if (!(isUnit(m.m11(), m.m12()) && isUnit(m.m22(), m.m21())) &&
        !(isUnit(m.m12(), m.m11()) && isUnit(m.m21(), m.m22())))
        return std::nullopt;
    using std::nearbyint;
    return QTransform(nearbyint(m.m11()), nearbyint(m.m12()), nearbyint(m.m21()), nearbyint(m.m22()), nearbyint(m.dx()),
                      nearbyint(m.dy()));
}

} // namespace

MainImageVideoManager::MainImageVideoManager(MediaPlayer& player) : player(player) {
    connect(&player, &MediaPlayer::FrameChanged, this, &MainImageLayer::Changed);
    connect(&player, &MediaPlayer::ContentChanged, this, &MainImageVideoManager::HandleContentChanged);
}

void MainImageVideoManager::SetState(const MainImageState& newState, std::shared_ptr<CustomVideoSource> newSource) {
    // Going from no source to no source changes nothing, whatever the new state says. With a
    // source, both it and the state must be the same to skip the layout.
    if (newSource == source && (!source || newState == state))
        return;
    state = newState;
    source = std::move(newSource);
    UpdateMediaLayout();
}

void MainImageVideoManager::SetRenderingMethod(CustomVideoRenderingMethod value) {
    if (std::exchange(method, value) != value)
        UpdateMediaLayout();
}

void MainImageVideoManager::SetCoveredBottom(double viewPixels) {
    if (std::exchange(coveredBottom, viewPixels) == viewPixels)
        return;
    // The picture stays where it is, so only the subtitles are placed again.
    UpdateSubtitles();
    Q_EMIT Changed();
}

double MainImageVideoManager::CoveredPart(const QRectF& area) const {
    if (coveredBottom <= 0 || !state.LayoutProperties)
        return 0;
    // With a container 600 view pixels high, 50 of them covered and 2 raw pixels to each, the
    // cover starts at 1100. An area that ends at 1200 reaches in by 100, one that ends at 1000 by
    // nothing.
    const double coverTop =
        (state.LayoutProperties->ContainerSize.Height - coveredBottom) * state.RawPixelsPerViewPixel;
    return std::max(0.0, std::min(area.bottom(), visibleArea.bottom()) - coverTop);
}

void MainImageVideoManager::HandleContentChanged() {
    const QSize upright = player.Status().Format.UprightSize();
    // The size is empty until the format is known, and must not replace the dimensions that the
    // source already has.
    const bool hasResized = source && !upright.isEmpty() && source->Dimensions() != FromQt(QSizeF(upright));
    if (hasResized)
        source->SetDimensions(FromQt(QSizeF(upright)));
    // The layout reads the source's dimensions, so it comes after they are corrected and before
    // listeners hear of it.
    UpdateMediaLayout();
    if (hasResized)
        Q_EMIT MediaSourceDimensionsChanged();
}

void MainImageVideoManager::UpdateMediaLayout() {
    // An empty area stands for "nothing to show": if the condition below fails, Paint draws
    // nothing and Bounds is empty.
    visibleArea = {};
    const VideoFormat& format = player.Status().Format;
    if (source && source->Dimensions() && state.LayoutProperties) {
        const auto drawing = MediaLayoutHelper::GetTransformOptionsFromMediaLayoutProperties(
            *source->Dimensions(), *state.LayoutProperties, state.ImagePixelsPerViewPixel, state.RawPixelsPerViewPixel);
        visibleArea = ToQt(drawing.DrawingVisibleArea);
        uprightToDevice = ToQt(drawing.Transform);
        if (!format.StoredSize.isEmpty()) {
            const Matrix3x2 toUpright = MediaLayoutHelper::GetDrawingTransform(
                FromQt(QSizeF(format.StoredSize)), {.Rotation = static_cast<double>(format.Rotation)}, {1, 1});
            // Qt applies the left factor first: the stored picture is turned upright, then placed
            // on the device.
            storedToDevice = ToQt(toUpright) * uprightToDevice;
            player.SetFrameSize(ChooseFrameSize(format.StoredSize));
        }
    }
    UpdateSubtitles();
    Q_EMIT Changed();
}

QSize MainImageVideoManager::ChooseFrameSize(QSize stored) const {
    // The length of each transformed axis gives its scale even when the picture is turned. After a
    // quarter turn at half size m11 is 0 and m12 is 0.5 in magnitude, so 1920 stored columns still
    // give 960.
    const QSizeF shown(stored.width() * std::hypot(storedToDevice.m11(), storedToDevice.m12()),
                       stored.height() * std::hypot(storedToDevice.m21(), storedToDevice.m22()));
    // The player scales off the interface thread, but always the whole picture. When most of that would be out of view,
    // it is cheaper to take the picture as it is and have the painter enlarge the part that shows.
    const QSizeF container = ToQt(state.LayoutProperties->ContainerSize) * state.RawPixelsPerViewPixel;
    // In a container of 1000 by 800 raw pixels the limit is 1.2 million. A 1920 by 1080 picture
    // shown at 3840 by 2160 covers 8.3 million, so its stored size is chosen.
    const bool isZoomedIn =
        shown.width() > stored.width() && shown.width() * shown.height() > 1.5 * container.width() * container.height();
    constexpr QSize smallest(8, 8);
    constexpr QSize largest(8192, 8192);
    return (isZoomedIn ? stored : shown.toSize()).expandedTo(smallest).boundedTo(largest);
}

void MainImageVideoManager::UpdateSubtitles() {
    subtitles = {};
    const VideoStatus& status = player.Status();
    if (!status.IsOpen) {
        // An empty optional differs from either value, so the next file to open is told both
        // settings again, even if they come out the same.
        playerDrawsSubtitles.reset();
        playerSubtitlePosition.reset();
        return;
    }
    const bool arePictures = std::ranges::any_of(
        status.Tracks, [](const MediaTrack& track) { return track.IsSelected && track.IsPictures; });
    // The player does not know that the picture will be turned upright, and would have its text lie on its side.
    const bool byPlayer =
        arePictures || (method != CustomVideoRenderingMethod::SwapChain && status.Format.Rotation == 0);
    if (std::exchange(playerDrawsSubtitles, byPlayer) != byPlayer)
        player.SetDrawsSubtitles(byPlayer);
    if (byPlayer) {
        // The player places them in the frame, by a share of its height.
        const QRectF frame = uprightToDevice.mapRect(QRectF(QPointF(), ToQt(*source->Dimensions())));
        // If 95.5 of 1000 pixels are covered, the share is 90.45 and the position 90. Rounding
        // down moves the text up, away from the cover.
        const int position =
            frame.height() > 0 ? static_cast<int>(std::floor(100 * (1 - CoveredPart(frame) / frame.height()))) : 100;
        if (std::exchange(playerSubtitlePosition, position) != position)
            player.SetSubtitlePosition(position);
    }
    if (byPlayer || status.SubtitleText.isEmpty() || visibleArea.isEmpty())
        return;

    const SubtitleLayout layout(SubtitleCue::Parse(status.SubtitleText), ToQt(*source->Dimensions()));
    const QRectF placed = uprightToDevice.mapRect(layout.Bounds());
    // Only as much as the text itself reaches into the cover, so text that stands higher stays in
    // place.
    const QTransform lift = QTransform::fromTranslate(0, -CoveredPart(placed));
    // Cropping to the visible area keeps the image small under a strong zoom, and the aligned
    // rectangle grows outwards to whole pixels so that no edge is cut.
    const QRect area = (lift.mapRect(placed) & visibleArea).toAlignedRect();
    if (area.isEmpty())
        return;
    subtitlesOrigin = area.topLeft();
    subtitles = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    subtitles.fill(Qt::transparent);
    QPainter painter(&subtitles);
    // From right to left: the image's corner becomes the origin, after the lift, after the placing
    // on the device. The text is thus drawn at its final size instead of being scaled as an image.
    painter.setTransform(uprightToDevice * lift * QTransform::fromTranslate(-area.left(), -area.top()));
    layout.Paint(painter);
}

Rect MainImageVideoManager::Bounds() const {
    const double scale = 1 / state.RawPixelsPerViewPixel;
    return FromQt(QRectF(visibleArea.topLeft() * scale, visibleArea.size() * scale));
}

void MainImageVideoManager::Paint(QPainter& painter) const {
    const QImage& frame = player.Frame();
    if (frame.isNull() || visibleArea.isEmpty())
        return;
    const QSizeF stored = player.Status().Format.StoredSize;
    // A frame may have any size that was asked for, or still the one from before the last layout.
    // Stretching it to the stored size first makes it fit storedToDevice either way.
    const QTransform frameToDevice =
        QTransform::fromScale(stored.width() / frame.width(), stored.height() / frame.height()) * storedToDevice;
    const auto exact = AsExactCopy(frameToDevice);

    painter.save();
    // This cancels the view's scale, so that one unit is one raw pixel for the clip and both
    // images.
    painter.scale(1 / state.RawPixelsPerViewPixel, 1 / state.RawPixelsPerViewPixel);
    painter.setClipRect(visibleArea, Qt::IntersectClip);
    const QTransform deviceToPainter = painter.transform();
    // Combined with the painter's own transform rather than replacing it. An exact copy needs no
    // smoothing, which would only cost time.
    painter.setTransform(exact.value_or(frameToDevice), true);
    if (!exact)
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.drawImage(0, 0, frame);
    // The subtitles are already in device pixels and must not go through the frame's transform.
    painter.setTransform(deviceToPainter);
    painter.drawImage(subtitlesOrigin, subtitles);
    painter.restore();
}

} // namespace Vistaloom
