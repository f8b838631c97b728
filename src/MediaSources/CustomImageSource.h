// What the two kinds of image source share: the frame to draw, and decoding more of its pixels when zoom calls for
// them. Interface thread. A frame is an immutable pyramid, which any thread may keep for as long as it likes.
#pragma once

#include "Imaging/Render/ImagePyramid.h"
#include "MediaSources/CustomMediaSource.h"
#include "Platform/Task.h"

namespace Vistaloom {

class CustomMultiFrameBitmap;
struct PreparedImage;

class CustomImageSource : public CustomMediaSource {
    Q_OBJECT

public:
    ~CustomImageSource() override;

    std::optional<Size> Dimensions() const override;
    std::int64_t MemoryUsage() const override;
    CustomMediaSourcePreviewType PreviewType() const override;

    /// Null only after a page that failed to decode. It may have fewer pixels than its `FullSize`.
    virtual ImagePyramidPtr CurrentFrameForDisplay() const;

    /// Says that the image is shown with `scale` physical pixels to each of its own. If it was decoded smaller than
    /// that, a sharper frame follows through `FrameChangedRaw`. Cheap enough to call with every change of layout.
    void EnsureDetail(double scale);
    /// The current frame with every pixel, for work that reads them. The frame at hand if no better one can be had.
    Task<ImagePyramidPtr> GetFullFrame();
    /// Stops and forgets what those two have decoded, for a source that is kept but no longer shown.
    void ReleaseDetail();

Q_SIGNALS:
    /// `CurrentFrameForDisplay` has changed: another page, the next frame of an animation, or more detail.
    void FrameChangedRaw();

protected:
    explicit CustomImageSource(PreparedImage image);

    CustomMultiFrameBitmap& Bitmap() const { return *bitmap; }

private:
    struct Detail;

    Task<> DecodeDetail(double scale, CancellationToken cancellation);

    std::unique_ptr<CustomMultiFrameBitmap> bitmap;
    /// Null when the first decode gave all that there is.
    std::unique_ptr<Detail> detail;
    CustomMediaSourcePreviewType previewType;
};

} // namespace Vistaloom
