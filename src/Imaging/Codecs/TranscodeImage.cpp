/*
 * Decodes one frame and writes it as JPEG or PNG into memory. If the decoded pixels already have
 * the wanted size and the output can carry their format and colours, they go to Qt's writer as
 * they are; otherwise the renderer draws them at that size first. Cancellation reaches the writer
 * through its output buffer, which begins to refuse bytes.
 */
#include "Imaging/Codecs/TranscodeImage.h"

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Render/ImageRenderer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

namespace Vistaloom {
namespace {

constexpr int jpegQuality = 92;
/// Qt's number for zlib's first level, which is several times as quick as the default on a photo and hardly larger.
constexpr int quickPngCompression = 11;

/// Ends the writer by refusing its bytes.
class CancelableBuffer : public QBuffer {
public:
    explicit CancelableBuffer(CancellationToken cancellation) : cancellation(std::move(cancellation)) {}

protected:
    // A result of -1 is a failed write to Qt, so the writer gives up at the next bytes that it
    // hands over.
    qint64 writeData(const char* data, qint64 size) override {
        return cancellation.IsCancellationRequested() ? -1 : QBuffer::writeData(data, size);
    }

private:
    CancellationToken cancellation;
};

/// The frame's own pixels and profile, if the output can hold them as they are; otherwise null.
QImage ViewUnchanged(const ImageFrame& frame, bool isJpeg) {
    // The returned image only points at the frame's pixels, so the frame must outlive it.
    const PixelBuffer& pixels = frame.Pixels;
    const bool isOpaque = pixels.Alpha() == AlphaMode::Opaque;
    QImage::Format format = QImage::Format_Invalid;
    switch (pixels.Format()) {
    case PixelFormat::Gray8: format = QImage::Format_Grayscale8; break;
    case PixelFormat::Gray16: format = QImage::Format_Grayscale16; break;
    case PixelFormat::Bgra8: format = isOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32; break;
    case PixelFormat::Rgba16: format = isOpaque ? QImage::Format_RGBX64 : QImage::Format_RGBA64; break;
    default: return {};
    }
    // JPEG has no alpha, so anything not opaque goes to the renderer, which puts white behind it.
    // Code points other than the default ones also need the renderer, because only an ICC profile
    // is passed on here.
    if ((isJpeg && !isOpaque) || (frame.Color.CodePoints && *frame.Color.CodePoints != Cicp{}))
        return {};
    QImage image(pixels.Row(0), pixels.Width(), pixels.Height(), static_cast<qsizetype>(pixels.Stride()), format);
    if (!frame.Color.IccProfile.isEmpty()) {
        // Qt writes the profile's own bytes again, but only takes matrix profiles.
        const QColorSpace space = QColorSpace::fromIccProfile(frame.Color.IccProfile);
        // A profile is kept only if it is an RGB one on RGB pixels. A grey picture with a profile
        // is therefore rendered, while one without a profile can pass unchanged.
        if (!space.isValid() || frame.Color.Info->ColorSpaceType != ColorProfileColorSpaceType::Rgb ||
            ColorModelOf(pixels.Format()) != ColorModel::Rgb)
            return {};
        image.setColorSpace(space);
    }
    return image;
}

} // namespace

QByteArray TranscodeImage(const MediaInput& input, TranscodeFormat format, const DecodeOptions& options,
                          const CancellationToken& cancellation) {
    const DecodedImage decoded = DecodeImage(input, options, cancellation);
    // With MatchInput only a JPEG stays JPEG; every other format becomes PNG.
    const bool isJpeg =
        format == TranscodeFormat::Jpeg ||
        (format == TranscodeFormat::MatchInput && decoded.Info.ContainerFormat == CustomImageContainerFormat::Jpeg);
    const QSize size = options.WantedPixels(decoded.Frame->FullSize);
    // The decoder may return more pixels than were wanted, so the sizes are compared. A WebP
    // reduced by libwebp, for one, arrives at about twice the wanted size and has to be rendered.
    QImage image = size == decoded.Frame->Pixels.Size() ? ViewUnchanged(*decoded.Frame, isJpeg) : QImage();
    if (image.isNull()) {
        ImageCanvasProcessingOptions rendering;
        rendering.ImageBackgroundColor = isJpeg ? Colors::White : Colors::Transparent;
        image = RenderThumbnail(decoded.Frame, size, rendering, cancellation);
    }

    CancelableBuffer output(cancellation);
    QImageWriter writer(&output, isJpeg ? "jpeg" : "png");
    if (isJpeg)
        writer.setQuality(jpegQuality);
    else
        writer.setCompression(quickPngCompression);
    const bool isWritten = writer.write(image);
    // Comes before the check of the result, because a cancelled write fails too and would
    // otherwise be reported as a writing error. A cancellation that arrives just after a complete
    // write also throws.
    cancellation.ThrowIfCancellationRequested();
    if (!isWritten)
        throw MediaLoadError(CustomMediaIOError::Other, writer.errorString().toStdString());
    return output.data();
}

} // namespace Vistaloom
