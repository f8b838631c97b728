/*
 * Loads an image without a preview and passes the frame changes of its bitmap straight on as
 * `FrameChangedRaw`. Playing and stopping reach the bitmap only if it is animated, and do nothing
 * for a still image.
 */
#include "MediaSources/CustomBitmapImageSource.h"

#include "Imaging/Codecs/CustomMultiFrameBitmap.h"
#include "MediaSources/PreparedImage.h"

namespace Vistaloom {

Task<CustomBitmapImageSource::LoadResult> CustomBitmapImageSource::Load(StorageFilePtr file, LoadMediaOptions options,
                                                                        CancellationToken cancellation) {
    // Overrides whatever the caller chose, on this function's own copy of the options.
    options.PreviewOption = LoadPreviewOption::Never;
    const auto [image, result] = co_await LoadPreparedImage(file->Path(), options, 0, cancellation);
    co_return {image ? std::make_shared<CustomBitmapImageSource>(std::move(*image)) : nullptr, result};
}

CustomBitmapImageSource::CustomBitmapImageSource(PreparedImage image) : CustomImageSource(std::move(image)) {
    connect(&Bitmap(), &CustomMultiFrameBitmap::FrameChanged, this, &CustomImageSource::FrameChangedRaw);
}

bool CustomBitmapImageSource::IsAnimatedBitmap() const {
    return Bitmap().IsAnimated();
}

void CustomBitmapImageSource::Play() {
    if (IsAnimatedBitmap())
        Bitmap().Play();
}

void CustomBitmapImageSource::Stop() {
    if (!IsAnimatedBitmap())
        return;
    // Pauses before the reset, so that the animation is no longer running when it is sent back.
    Bitmap().Pause(true);
    Bitmap().Reset();
}

} // namespace Vistaloom
