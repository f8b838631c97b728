// The frames of a request to write a file, as the worker's writers read them: their sizes, and their packed pixels
// one row after another.
#pragma once

#include "Imaging/Codecs/Worker/Protocol.h"
#include "Imaging/Encoders/ExportFormats.h"

namespace Vistaloom {

/// The bytes of one frame after another.
class EncodeFrames {
public:
    EncodeFrames(const WorkerEncodeRequest& request, const MediaInput& pixels)
        : request(request),
          pixels(pixels),
          info(ExportImageFormatHelper::GetExportPixelFormatInfo(
              static_cast<CustomExportPixelFormat>(request.PixelFormat))) {
        if (!info || request.FrameWidths.empty() || request.FrameWidths.size() != request.FrameHeights.size())
            throw MediaLoadError(CustomMediaIOError::Other, "The frames to write are not described.");
        std::uint64_t total = 0;
        for (std::size_t at = 0; at < request.FrameWidths.size(); ++at)
            total += RowBytes(at) * request.FrameHeights[at];
        if (total != pixels.Size())
            throw MediaLoadError(CustomMediaIOError::Other, "The pixels to write are not those described.");
    }

    std::size_t Count() const { return request.FrameWidths.size(); }
    std::uint32_t Width(std::size_t frame) const { return request.FrameWidths[frame]; }
    std::uint32_t Height(std::size_t frame) const { return request.FrameHeights[frame]; }
    std::uint64_t RowBytes(std::size_t frame) const {
        return (std::uint64_t{Width(frame)} * info->BitsPerPixel + 7) / 8;
    }
    const CustomExportPixelFormatInfo& Info() const { return *info; }

    /// That frame's rows from `first` on, in any order and from any thread.
    QByteArray RowsAt(std::size_t frame, std::uint32_t first, std::uint32_t count) const {
        std::uint64_t at = 0;
        for (std::size_t before = 0; before < frame; ++before)
            at += RowBytes(before) * Height(before);
        return pixels.Read(at + RowBytes(frame) * first, RowBytes(frame) * count);
    }

    /// Reads the frames' rows in order.
    QByteArray NextRows(std::size_t frame, std::uint32_t count) {
        const std::uint64_t size = RowBytes(frame) * count;
        QByteArray rows = pixels.Read(offset, size);
        offset += size;
        return rows;
    }

private:
    const WorkerEncodeRequest& request;
    const MediaInput& pixels;
    const CustomExportPixelFormatInfo* info;
    std::uint64_t offset = 0;
};

QByteArray WriteTiff(const WorkerEncodeRequest& request, EncodeFrames& frames);
QByteArray WriteHeic(const WorkerEncodeRequest& request, EncodeFrames& frames);
QByteArray WriteJpegXr(const WorkerEncodeRequest& request, EncodeFrames& frames);

} // namespace Vistaloom
