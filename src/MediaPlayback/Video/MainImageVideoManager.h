// Shows a player's frames where an image of the same size would be, under any zoom, flip, rotation and clip.
// Interface thread.
#pragma once

#include "MainImageComponent/MainImageLayer.h"
#include "MainImageComponent/MainImageState.h"
#include "Settings/Model/VideoSettings.h"

#include <QImage>

namespace Vistaloom {

class CustomVideoSource;
class MediaPlayer;

class MainImageVideoManager : public MainImageLayer {
    Q_OBJECT

public:
    explicit MainImageVideoManager(MediaPlayer& player);

    /// `newSource` is the one that the player has open, or null.
    void SetState(const MainImageState& newState, std::shared_ptr<CustomVideoSource> newSource);
    /// The methods differ in who draws the subtitles: the player, with their own styles, or this layer, sharp at any
    /// zoom.
    void SetRenderingMethod(CustomVideoRenderingMethod value);
    /// How far up from its bottom the image is covered, by the window's menu and a transport bar, in view pixels.
    /// Subtitles stand above it.
    void SetCoveredBottom(double viewPixels);

    void Paint(QPainter& painter) const override;
    Rect Bounds() const override;

Q_SIGNALS:
    /// The player has found the source to be of another size than was known.
    void MediaSourceDimensionsChanged();

private:
    void HandleContentChanged();
    void UpdateMediaLayout();
    QSize ChooseFrameSize(QSize stored) const;
    void UpdateSubtitles();
    /// Of a rectangle in device pixels, by how much it reaches into the covered bottom.
    double CoveredPart(const QRectF& area) const;

    MediaPlayer& player;
    MainImageState state;
    std::shared_ptr<CustomVideoSource> source;
    CustomVideoRenderingMethod method = CustomVideoRenderingMethod::MediaElement;

    // To and in device pixels.
    QTransform uprightToDevice;
    QTransform storedToDevice;
    QRectF visibleArea;
    QImage subtitles;
    QPoint subtitlesOrigin;
    /// What the player has been told since it opened the source.
    std::optional<bool> playerDrawsSubtitles;
    double coveredBottom = 0;
    std::optional<int> playerSubtitlePosition;
};

} // namespace Vistaloom
