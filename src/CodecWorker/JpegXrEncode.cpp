// JPEG XR through jxrlib, in any of the format's 22 pixel formats.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/Owned.h"

#include <cmath>

// It defines macros with everyday names, so it comes last.
#include <JXRGlue.h>
#undef min
#undef max

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

const PKPixelFormatGUID* JpegXrFormatOf(CustomExportPixelFormat format) {
    switch (format) {
    case Gray1Bit: return &GUID_PKPixelFormatBlackWhite;
    case Gray8Bit: return &GUID_PKPixelFormat8bppGray;
    case Gray16Bit: return &GUID_PKPixelFormat16bppGray;
    case Gray16BitFixedPoint: return &GUID_PKPixelFormat16bppGrayFixedPoint;
    case Gray16BitFloat: return &GUID_PKPixelFormat16bppGrayHalf;
    case RGB24Bit: return &GUID_PKPixelFormat24bppRGB;
    case RGB32Bit101010: return &GUID_PKPixelFormat32bppRGB101010;
    case RGB48Bit: return &GUID_PKPixelFormat48bppRGB;
    case RGB48BitFixedPoint: return &GUID_PKPixelFormat48bppRGBFixedPoint;
    case RGB48BitFloat: return &GUID_PKPixelFormat48bppRGBHalf;
    case RGB96BitFixedPoint: return &GUID_PKPixelFormat96bppRGBFixedPoint;
    case RGB128BitFloat: return &GUID_PKPixelFormat128bppRGBFloat;
    case RGBA32Bit: return &GUID_PKPixelFormat32bppRGBA;
    case RGBA64Bit: return &GUID_PKPixelFormat64bppRGBA;
    case RGBA64BitFixedPoint: return &GUID_PKPixelFormat64bppRGBAFixedPoint;
    case RGBA64BitFloat: return &GUID_PKPixelFormat64bppRGBAHalf;
    case RGBA128BitFixedPoint: return &GUID_PKPixelFormat128bppRGBAFixedPoint;
    case RGBA128BitFloat: return &GUID_PKPixelFormat128bppRGBAFloat;
    case CMYK32Bit: return &GUID_PKPixelFormat32bppCMYK;
    case CMYK64Bit: return &GUID_PKPixelFormat64bppCMYK;
    case CMYKA40Bit: return &GUID_PKPixelFormat40bppCMYKAlpha;
    case CMYKA80Bit: return &GUID_PKPixelFormat80bppCMYKAlpha;
    default: return nullptr;
    }
}

/// The end of what the library wrote into its memory stream. It moves back to fill in offsets, and closes the stream
/// itself when the encoder is released, so the furthest write is counted as it happens.
thread_local std::size_t jpegXrEnd = 0;
thread_local ERR (*memoryWrite)(WMPStream*, const void*, std::size_t) = nullptr;

ERR WriteAndCount(WMPStream* stream, const void* data, std::size_t size) {
    const ERR result = memoryWrite(stream, data, size);
    jpegXrEnd = std::max(jpegXrEnd, stream->state.buf.cbCur);
    return result;
}

void CheckJpegXr(ERR result) {
    if (Failed(result))
        throw MediaLoadError(CustomMediaIOError::Other, "The JPEG XR file could not be written.");
}

} // namespace

QByteArray WriteJpegXr(const WorkerEncodeRequest& request, EncodeFrames& frames) {
    const CustomExportPixelFormatInfo& info = frames.Info();
    const PKPixelFormatGUID* format = JpegXrFormatOf(info.PixelFormat);
    if (!format)
        throw MediaLoadError::Unsupported("JPEG XR cannot hold this pixel format.");
    const std::uint32_t width = frames.Width(0), height = frames.Height(0);
    QByteArray pixels = frames.NextRows(0, height);
    // The library writes into a block of its own size; a compressed picture is smaller than its samples.
    QByteArray buffer(static_cast<qsizetype>(pixels.size() + pixels.size() / 2 + (1 << 20)), '\0');
    WMPStream* stream = nullptr;
    CheckJpegXr(CreateWS_Memory(&stream, buffer.data(), static_cast<std::size_t>(buffer.size())));
    jpegXrEnd = 0;
    memoryWrite = stream->Write;
    stream->Write = WriteAndCount;
    PKImageEncode* encoder = nullptr;
    if (Failed(PKImageEncode_Create_WMP(&encoder))) {
        stream->Close(&stream);
        throw std::bad_alloc();
    }
    // Releasing the encoder finishes the file and closes the stream.
    Owned<PKImageEncode, [](PKImageEncode** e) { (*e)->Release(e); }> ownedEncoder(encoder);

    CWMIStrCodecParam parameters{};
    parameters.bVerbose = FALSE;
    parameters.cfColorFormat = info.ColorType == CustomExportPixelFormatColorType::Gray ? Y_ONLY
                               : info.IsCmyk()                                          ? CMYK
                                                                                        : YUV_444;
    parameters.bdBitDepth = BD_LONG;
    parameters.bfBitstreamFormat = FREQUENCY;
    parameters.bProgressiveMode = TRUE;
    parameters.olOverlap = OL_ONE;
    parameters.sbSubband = SB_ALL;
    parameters.uAlphaMode = info.HasAlpha() ? 2 : 0;
    // 1 is lossless; the scale of the rest follows the reference encoder's.
    const auto quantizer = static_cast<U8>(request.Quality >= 1 ? 1 : 1 + std::lround((1 - request.Quality) * 120));
    parameters.uiDefaultQPIndex = quantizer;
    CheckJpegXr(encoder->Initialize(encoder, stream, &parameters, sizeof parameters));
    if (info.HasAlpha())
        encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = quantizer;
    CheckJpegXr(encoder->SetPixelFormat(encoder, *format));
    CheckJpegXr(encoder->SetSize(encoder, static_cast<I32>(width), static_cast<I32>(height)));
    if (request.DpiX > 0 && request.DpiY > 0)
        CheckJpegXr(
            encoder->SetResolution(encoder, static_cast<Float>(request.DpiX), static_cast<Float>(request.DpiY)));
    if (!request.IccProfile.isEmpty())
        CheckJpegXr(encoder->SetColorContext(encoder, reinterpret_cast<const U8*>(request.IccProfile.constData()),
                                             static_cast<U32>(request.IccProfile.size())));
    const auto stride = static_cast<U32>(frames.RowBytes(0));
    CheckJpegXr(encoder->WritePixels(encoder, height, reinterpret_cast<U8*>(pixels.data()), stride));
    ownedEncoder.reset();
    buffer.truncate(static_cast<qsizetype>(jpegXrEnd));
    return buffer;
}

} // namespace Vistaloom
