/*
 * Holds one caption with its visibility and opacity, and paints it over the image. A new caption
 * or area drops the cached picture, and Bounds renders it again when next asked while the caption
 * is showing. Paint and HandleTap both go through Bounds, so what is drawn and what can be tapped
 * agree.
 */
#include "MediaPlayback/Captions/MainImageCaptionsManager.h"

#include "MediaPlayback/Captions/CaptionPicture.h"
#include "Platform/GeometryQt.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QStyle>

namespace Vistaloom {

MainImageCaptionsManager::MainImageCaptionsManager() {
    fade.setDuration(300);
    connect(&fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Setting key values on a stopped animation can also report a value, which must not reach
        // the opacity.
        if (fade.state() != QAbstractAnimation::Running)
            return;
        opacity = value.toDouble();
        Q_EMIT Changed();
    });
}

void MainImageCaptionsManager::SetCaptions(std::optional<MainImageCaptions> value) {
    if (value == captions)
        return;
    if (!value)
        SetCaptionVisible(false, true);
    captions = std::move(value);
    Invalidate();
}

void MainImageCaptionsManager::SetArea(QSize newSize, QMarginsF newMargin) {
    if (newSize == size && newMargin == margin)
        return;
    size = newSize;
    margin = newMargin;
    Invalidate();
}

void MainImageCaptionsManager::Invalidate() {
    picture.reset();
    if (opacity > 0)
        Q_EMIT Changed();
}

// A fade starts from the present opacity, so turning round at 0.4 does not jump. Repeating the
// present state leaves a running fade alone, unless `immediate` ends it.
void MainImageCaptionsManager::SetCaptionVisible(bool visible, bool immediate) {
    const bool hasChanged = std::exchange(isVisible, visible) != visible;
    const double target = visible ? 1 : 0;
    if (immediate) {
        fade.stop();
        if (std::exchange(opacity, target) != target)
            Q_EMIT Changed();
    } else if (hasChanged) {
        fade.stop();
        fade.setKeyValues({{0, opacity}, {1, target}});
        fade.start();
    }
    if (hasChanged)
        Q_EMIT CaptionVisibilityChanged();
}

bool MainImageCaptionsManager::HandleTap(QPointF position) {
    if (!captions || !captions->Style.HideOnClick || !ToQt(Bounds()).contains(position))
        return false;
    SetCaptionVisible(false, true);
    return true;
}

QRect MainImageCaptionsManager::Room() const {
    return QRect(QPoint(), size) - margin.toMargins() - (QMargins() + Theme::CardMargin);
}

Rect MainImageCaptionsManager::Bounds() const {
    if (!captions || opacity == 0)
        return {};
    // The type size follows the whole area, but the text must fit the room within the margins. A
    // null picture is kept too, so an empty caption is not rendered again on each call.
    if (!picture)
        picture = RenderCaptions(*captions, captions->FontSize(size), Room().size());
    if (picture->isNull())
        return {};
    const QSize shown = picture->deviceIndependentSize().toSize();
    return FromQt(QRectF(QStyle::alignedRect(Qt::LeftToRight, captions->Alignment(), shown, Room())));
}

void MainImageCaptionsManager::Paint(QPainter& painter) const {
    // Bounds must come first, as it fills `picture`; bounds that are not empty mean that there is
    // one.
    const QRectF bounds = ToQt(Bounds());
    if (bounds.isEmpty())
        return;
    painter.save();
    // The style's opacity is a percentage: 80 halfway through a fade gives 0.4.
    painter.setOpacity(painter.opacity() * opacity * std::clamp(captions->Style.Opacity / 100, 0.0, 1.0));
    painter.drawImage(bounds.topLeft(), *picture);
    painter.restore();
}

} // namespace Vistaloom
