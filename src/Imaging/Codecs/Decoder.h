// The one interface behind which every image format is read. An instance stands for one open file. Its public
// functions block and may be called from any thread; they take turns, so a format's own code need not lock.
#pragma once

#include "Imaging/Codecs/Formats/EmbeddedMetadata.h"
#include "Imaging/Core/ImageFrame.h"
#include "Imaging/Core/MediaLoadError.h"

#include <mutex>

namespace Vistaloom {

/// What is known of a frame without decoding it.
struct FrameHeader {
    QSize Size; ///< Upright.
    int Orientation = 1;
    CustomPixelFormatInfo StoredFormat;
    std::optional<ImageResolution> Dpi; ///< Along the stored axes.
};

class Decoder {
public:
    Decoder(MediaInput input, CustomImageContainerFormat format) : input(std::move(input)), format(format) {}
    virtual ~Decoder() = default;

    const MediaInput& Input() const { return input; }
    CustomImageContainerFormat Format() const { return format; }

    ImageInfo Info(const CancellationToken& cancellation);
    FrameHeader Header(std::uint32_t frameIndex, bool composed, const CancellationToken& cancellation);
    EmbeddedMetadata Metadata();
    /// The properties that need no metadata library: size, depth, orientation and the date taken.
    PropertyMap BasicProperties(std::uint32_t frameIndex, const CancellationToken& cancellation);
    ImageFrame Decode(const DecodeOptions& options, const CancellationToken& cancellation);

protected:
    // The frame index has been checked before these are called.

    /// By default, one frame.
    virtual ImageInfo ReadInfo(const CancellationToken& cancellation);
    virtual FrameHeader ReadHeader(std::uint32_t frameIndex, bool composed, const CancellationToken& cancellation) = 0;
    virtual EmbeddedMetadata ReadMetadata() { return {}; }
    /// `FullSize` may be left unset when it is the size of the pixels.
    virtual ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) = 0;

    /// Checks a size that the file claims, before anything is allocated for it. A very large picture is believed only
    /// if the file is long enough to hold it at `pixelsPerByte`, the best that the format's compression achieves.
    QSize CheckedSize(std::int64_t width, std::int64_t height, std::uint64_t pixelsPerByte) const;

private:
    const ImageInfo& CachedInfo(const CancellationToken& cancellation);
    void CheckFrameIndex(std::uint32_t frameIndex, const CancellationToken& cancellation);

    const MediaInput input;
    const CustomImageContainerFormat format;
    std::mutex turn;
    std::optional<ImageInfo> info;
};

/// Runs `decodeRows`, and tells whether it got to its end. A failure after `hasPixels` has come true is not an error:
/// the file gives what it had.
template <typename DecodeRows, typename HasPixels>
bool DecodeAsFarAsPossible(DecodeRows decodeRows, HasPixels hasPixels) {
    try {
        decodeRows();
        return true;
    } catch (const MediaLoadError& error) {
        // A failure of the disk is not the file's fault, and may not last.
        if (!hasPixels() || error.Code())
            throw;
        return false;
    }
}

/// For a picture that stopped short: the pixels that were never written are transparent, where the format allows.
void MarkIncomplete(PixelBuffer& pixels);

/// For a large picture that one thread is about to fill row by row: its pages are given memory first, on every core.
/// Giving a fresh buffer's pages memory at the decoder's first write to each took a third of a photo's decode on the
/// decoding thread.
void FaultInOnEveryCore(PixelBuffer& pixels, const CancellationToken& cancellation);

} // namespace Vistaloom
