/*
 * Decodes one frame and writes it as JPEG or PNG, taking one of two ways to the encoder. A frame
 * that already has the wanted size is handed over with its own pixels and profile where the output
 * can hold them; otherwise it is rendered. Both ways fill the same struct, so one encoding step
 * serves them. The frame's own pixels are wrapped, not copied, so the decoded frame has to live
 * until the encoder is done.
 */
#include "Imaging/Encoders/TranscodeImage.h"

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Render/ImageRenderer.h"

namespace Vistaloom {
namespace {

constexpr float jpegQuality = 0.92F;

// Carries the rendered image too, with `IccProfile` left empty, when the frame's own pixels cannot
// be used.
struct Unchanged {
    QImage Image;
    CustomExportPixelFormat PixelFormat;
    QByteArray IccProfile;
};

/// The frame's own pixels and profile, if the output can hold them as they are.
std::optional<Unchanged> ViewUnchanged(const ImageFrame& frame, bool isJpeg) {
    using enum CustomExportPixelFormat;
    const PixelBuffer& pixels = frame.Pixels;
    const bool isOpaque = pixels.Alpha() == AlphaMode::Opaque;
    const auto stride = static_cast<qsizetype>(pixels.Stride());
    Unchanged unchanged;
    switch (pixels.Format()) {
    case PixelFormat::Gray8:
        // This `QImage` constructor borrows the memory it is given, so the view is valid only as
        // long as `frame`.
        unchanged = {QImage(pixels.Row(0), pixels.Width(), pixels.Height(), stride, QImage::Format_Grayscale8),
                     Gray8Bit};
        break;
    case PixelFormat::Gray16:
        // JPEG output takes 8 bits a sample, so only the output format drops to 8 bits here; the
        // view stays 16 bits deep.
        unchanged = {QImage(pixels.Row(0), pixels.Width(), pixels.Height(), stride, QImage::Format_Grayscale16),
                     isJpeg ? Gray8Bit : Gray16Bit};
        break;
    case PixelFormat::Bgra8:
        // `Format_RGB32` ignores the fourth byte, so an opaque frame needs nothing particular in
        // it.
        unchanged = {QImage(pixels.Row(0), pixels.Width(), pixels.Height(), stride,
                            isOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32),
                     isOpaque || isJpeg ? RGB24Bit : RGBA32Bit};
        break;
    case PixelFormat::Rgba16:
        unchanged = {QImage(pixels.Row(0), pixels.Width(), pixels.Height(), stride,
                            isOpaque ? QImage::Format_RGBX64 : QImage::Format_RGBA64),
                     isJpeg     ? RGB24Bit
                     : isOpaque ? RGB48Bit
                                : RGBA64Bit};
        break;
    default: return {};
    }
    // JPEG has no alpha, so such a frame must be rendered over a background. Code points other
    // than the default have no field in `Unchanged`, and dropping them would change how the
    // colours are read.
    if ((isJpeg && !isOpaque) || (frame.Color.CodePoints && *frame.Color.CodePoints != Cicp{}))
        return {};
    if (!frame.Color.IccProfile.isEmpty()) {
        const ColorProfilePtr profile = ColorProfile::LoadFromBuffer(frame.Color.IccProfile);
        // A profile for another colour model, such as a grey one on BGRA pixels, cannot describe
        // these samples, so the frame is rendered instead.
        if (!profile || profile->Model() != ColorModelOf(pixels.Format()))
            return {};
        unchanged.IccProfile = frame.Color.IccProfile;
    }
    return unchanged;
}

} // namespace

QByteArray TranscodeImage(const MediaInput& input, TranscodeFormat format, const DecodeOptions& options,
                          const CancellationToken& cancellation) {
    const DecodedImage decoded = DecodeImage(input, options, cancellation);
    const bool isJpeg =
        format == TranscodeFormat::Jpeg ||
        (format == TranscodeFormat::MatchInput && decoded.Info.ContainerFormat == CustomImageContainerFormat::Jpeg);
    const QSize size = options.WantedPixels(decoded.Frame->FullSize);
    std::optional<Unchanged> image;
    if (size == decoded.Frame->Pixels.Size())
        image = ViewUnchanged(*decoded.Frame, isJpeg);
    if (!image) {
        ImageCanvasProcessingOptions rendering;
        rendering.ImageBackgroundColor = isJpeg ? Colors::White : Colors::Transparent;
        image = Unchanged{RenderThumbnail(decoded.Frame, size, rendering, cancellation),
                          isJpeg ? CustomExportPixelFormat::RGB24Bit : CustomExportPixelFormat::RGBA32Bit};
    }

    const WholeImagePixelSource pixels(image->Image);
    const EncoderFrame frame{&pixels};
    ByteArrayEncoderOutput output;
    MakeInProcessEncoder(isJpeg ? CustomExportImageFormat::Jpeg : CustomExportImageFormat::Png)
        ->Encode({&frame, 1},
                 {.PixelFormat = image->PixelFormat, .Quality = jpegQuality, .IccProfile = image->IccProfile}, output,
                 cancellation);
    return std::move(output.Bytes());
}

} // namespace Vistaloom
