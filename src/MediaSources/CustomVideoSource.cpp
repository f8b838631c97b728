/*
 * Opens a video on the pool to prove it readable, finds its picture size and wraps both in a
 * source. `Load` turns whatever is thrown there into a result without a source, while a size that
 * cannot be read is no failure. The size then drives the memory estimate until `SetDimensions`
 * replaces it.
 */
#include "MediaSources/CustomVideoSource.h"

#include "Imaging/Codecs/ReadProperties.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

std::optional<Size> ReadDimensions(const std::filesystem::path& path, const CancellationToken& cancellation) {
    // Only `MediaLoadError` is absorbed here; anything else thrown reaches the catch-all in `Load`
    // and ends the load.
    try {
        const auto properties =
            ReadMediaProperties(path, {PropertyKeys::FrameWidth, PropertyKeys::FrameHeight}, cancellation);
        const auto width = PropertyKeys::FrameWidth.Get(properties).value_or(0);
        const auto height = PropertyKeys::FrameHeight.Get(properties).value_or(0);
        // A missing side counts as 0, so a width without a height gives no size at all.
        return width && height ? std::optional(Size(width, height)) : std::nullopt;
    } catch (const MediaLoadError&) {
        // The player may still manage, and then tells the size.
        return std::nullopt;
    }
}

} // namespace

Task<CustomVideoSource::LoadResult> CustomVideoSource::Load(StorageFilePtr file, std::optional<Size> knownDimensions,
                                                            CancellationToken cancellation) {
    try {
        const auto dimensions = co_await RunOnPool([path = file->Path(), knownDimensions, cancellation] {
            MediaInput::Open(path); // A file that is gone or unreadable fails here, and not in the player.
            return knownDimensions ? knownDimensions : ReadDimensions(path, cancellation);
        });
        // NOLINTNEXTLINE(bugprone-throw-keyword-missing): no error is returned here.
        co_return {std::make_shared<CustomVideoSource>(std::move(file), dimensions)};
    } catch (...) {
        co_return {nullptr, CustomMediaLoadResult::FromException(std::current_exception())};
    }
}

CustomVideoSource::CustomVideoSource(StorageFilePtr file, std::optional<Size> dimensions)
    : file(std::move(file)), dimensions(dimensions) {}

void CustomVideoSource::SetDimensions(Size size) {
    dimensions = size;
    // The estimate is computed from the size, so a new size changes it too.
    Q_EMIT MemoryUsageChanged();
}

std::int64_t CustomVideoSource::MemoryUsage() const {
    // One uncompressed frame at four bytes a pixel: 1920 x 1080 gives 8,294,400 bytes. An unknown
    // size counts as 0.
    constexpr double bytesPerPixel = 4;
    return dimensions ? static_cast<std::int64_t>(bytesPerPixel * dimensions->Width * dimensions->Height) : 0;
}

} // namespace Vistaloom
