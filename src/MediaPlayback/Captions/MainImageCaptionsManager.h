// The caption of one MainImage, as a layer that fades in and out. Giving it a text does not show it. Interface thread.
#pragma once

#include "MainImageComponent/MainImageLayer.h"
#include "MediaPlayback/Captions/MainImageCaptions.h"

#include <QImage>
#include <QVariantAnimation>

namespace Vistaloom {

class MainImageCaptionsManager : public MainImageLayer {
    Q_OBJECT

public:
    MainImageCaptionsManager();

    /// Nothing also hides it.
    void SetCaptions(std::optional<MainImageCaptions> value);
    /// The size of the image's area, and what of it the caption keeps clear of.
    void SetArea(QSize newSize, QMarginsF newMargin);

    /// True from the start of fading in to the start of fading out.
    bool IsCaptionVisible() const { return isVisible; }
    void SetCaptionVisible(bool visible, bool immediate);
    /// Tells whether the tap has hidden the caption.
    bool HandleTap(QPointF position);

    void Paint(QPainter& painter) const override;
    Rect Bounds() const override;

Q_SIGNALS:
    void CaptionVisibilityChanged();

private:
    QRect Room() const;
    void Invalidate();

    std::optional<MainImageCaptions> captions;
    QSize size;
    QMarginsF margin;
    bool isVisible = false;
    double opacity = 0;
    QVariantAnimation fade;
    /// Made when it is first needed.
    mutable std::optional<QImage> picture;
};

} // namespace Vistaloom
