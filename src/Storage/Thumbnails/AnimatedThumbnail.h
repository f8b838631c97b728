// Plays an animated image at the size of its thumbnail. The file is open only while it plays, so that a list can keep
// one of these for each of thousands of files. Interface thread.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Platform/CoalescingLoop.h"

#include <QImage>
#include <QObject>

#include <filesystem>

namespace Vistaloom {

class CustomMultiFrameBitmap;

class AnimatedThumbnail : public QObject {
    Q_OBJECT

public:
    AnimatedThumbnail(std::filesystem::path file, QImage firstFrame, ImageCanvasProcessingOptions options);
    ~AnimatedThumbnail() override;

    const QImage& CurrentImage() const { return current; }
    bool IsPlaying() const { return isPlaying; }
    /// A file that can no longer be read stays on its first frame.
    void Play();
    /// Returns to the first frame.
    void Stop();

Q_SIGNALS:
    void CurrentImageChanged();

private:
    Task<> Open(CancellationToken cancellation);
    Task<> RenderCurrentFrame();

    std::filesystem::path file;
    QImage firstFrame;
    QImage current;
    ImageCanvasProcessingOptions options;
    bool isPlaying = false;
    BasicCancellationObject playback;
    std::unique_ptr<CustomMultiFrameBitmap> bitmap;
    /// Frames that come faster than they can be scaled are skipped.
    CoalescingLoop rendering;
};

} // namespace Vistaloom
