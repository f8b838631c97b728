// JPEG XR through jxrlib, whose samples are taken as stored and converted by us.
#include "CodecWorker/Formats.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"

#include <cstring>

// It defines macros with everyday names, so it comes last.
#include <JXRGlue.h>
#undef min
#undef max

namespace Vistaloom {
namespace {

// jxrlib counts an unsupported format among its failures too, so that code is told apart before
// the general test, which would otherwise report it as damage.
void Check(ERR result) {
    if (result == WMP_errUnsupportedFormat)
        throw MediaLoadError::Unsupported();
    if (Failed(result))
        throw MediaLoadError::Damaged();
}

/// Shared-exponent pixels become floats where they lie, so each row must have room for them.
void ExpandSharedExponents(std::uint8_t* row, int width) {
    // From the last pixel to the first, as 12 bytes replace 4: pixel 1 is written over bytes 12 to
    // 23, where the packed pixels 3 to 5 stood, and those have been read by then.
    for (int x = width - 1; x >= 0; --x) {
        const std::uint8_t* packed = row + 4 * x;
        // An exponent of 0 means black. Otherwise the bytes 128, 0, 0, 129 give a scale of 2^-7,
        // and so a first sample of 1.0.
        const float scale = packed[3] ? std::ldexp(1.0F, packed[3] - 128 - 8) : 0;
        const std::array color{packed[0] * scale, packed[1] * scale, packed[2] * scale};
        std::memcpy(row + sizeof(color) * x, color.data(), sizeof(color));
    }
}

// The constructor opens the container and settles size and orientation; the pixels are decoded
// only in ReadFrame, from the same open stream and image.
class JpegXrDecoder final : public Decoder {
public:
    explicit JpegXrDecoder(const MediaInput& input)
        : Decoder(input, CustomImageContainerFormat::JpegXr), bytes(input.ReadAll()) {
        WMPStream* opened = nullptr;
        Check(CreateWS_Memory(&opened, bytes.data(), static_cast<std::size_t>(bytes.size())));
        // Each handle gets its owner before the next call that can throw, so a failure further
        // down still releases it.
        stream.reset(opened);
        PKImageDecode* created = nullptr;
        Check(PKImageDecode_Create_WMP(&created));
        image.reset(created);
        Check(image->Initialize(created, opened));

        stored.pGUIDPixFmt = &image->guidPixFormat;
        Check(PixelFormatLookup(&stored, LOOKUP_FORWARD));
        size = CheckedSize(static_cast<std::int64_t>(image->WMP.wmiI.cWidth),
                           static_cast<std::int64_t>(image->WMP.wmiI.cHeight), 1 << 12);

        // The turning is left to the code that does it for every format.
        static constexpr std::array exifCodes{1, 4, 2, 3, 6, 7, 5, 8};
        const ORIENTATION turn =
            image->WMP.fOrientationFromContainer ? image->WMP.oOrientationFromContainer : image->WMP.wmiI.oOrientation;
        // jxrlib's codes are turned into EXIF's by position: its 4, a clockwise quarter turn,
        // becomes 6. The mask keeps the index within the eight entries.
        orientation = exifCodes[turn & 7];
        // Cleared only after it was read above; left set, jxrlib would turn the picture as well
        // and it would be turned twice.
        image->WMP.wmiI.oOrientation = O_NONE;
        // 2 asks for colour and alpha together, where 1 would give alpha alone.
        image->WMP.wmiSCP.uAlphaMode = stored.grBit & PK_pixfmtHasAlpha ? 2 : 0;
    }

private:
    // Both ReadHeader and ReadFrame ask here, so the format announced and the unpacking of the
    // samples cannot differ.
    std::variant<SampleLayout, MaskLayout> Layout() const {
        using enum CustomPixelNumericRepresentation;
        // This describes the pixels as ExpandSharedExponents leaves them, not the four bytes that
        // are stored.
        if (stored.cfColorFormat == CF_RGBE)
            return SampleLayout{.Bits = 32, .Representation = Float};
        SampleLayout layout{.ColorChannels = stored.cfColorFormat == Y_ONLY ? 1
                                             : stored.cfColorFormat == CMYK ? 4
                                                                            : 3,
                            .HasAlpha = (stored.grBit & PK_pixfmtHasAlpha) != 0,
                            .IsBgr = (stored.grBit & PK_pixfmtBGR) != 0,
                            .IsPremultiplied = (stored.grBit & PK_pixfmtPreMul) != 0};
        switch (stored.bdBitDepth) {
        case BD_5: return MaskLayout{16, {0x7C00, 0x3E0, 0x1F, 0}};
        case BD_565: return MaskLayout{16, {0xF800, 0x7E0, 0x1F, 0}};
        case BD_10: return MaskLayout{32, {0x3FF00000, 0xFFC00, 0x3FF, 0}};
        case BD_1: layout.Bits = 1; break;
        case BD_8: layout.Bits = 8; break;
        case BD_16:
        case BD_16S:
        case BD_16F: layout.Bits = 16; break;
        default: layout.Bits = 32; break;
        }
        if (stored.bdBitDepth == BD_16S || stored.bdBitDepth == BD_32S)
            layout.Representation = Fixed;
        if (stored.bdBitDepth == BD_16F || stored.bdBitDepth == BD_32F)
            layout.Representation = Float;
        // What the pixel holds beyond its colour and alpha samples is padding: 32 bits in samples
        // of 8 make 4, less 3 for RGB leaves 1. Bits must be set by now.
        layout.UnusedSamples = static_cast<int>(stored.cbitUnit) / layout.Bits - layout.SamplesPerPixel();

        const bool isKnownModel =
            stored.cfColorFormat == Y_ONLY || stored.cfColorFormat == CF_RGB || stored.cfColorFormat == CMYK;
        if (!isKnownModel || !layout.IsSupported())
            throw MediaLoadError::Unsupported("The image's pixel format is not supported.");
        return layout;
    }

    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        auto format = std::visit([](const auto& layout) { return layout.StoredFormat(); }, Layout());
        // The file's own count, which includes padding, and is 32 for shared exponents although
        // they are unpacked as three floats.
        format.BitsPerPixel = stored.cbitUnit;
        return {Oriented(size, orientation), orientation, format, ResolutionFromUnit(image->fResX, image->fResY, 2)};
    }

    // The edit is made on a copy, since the open stream still reads from the original bytes. Two
    // bytes replace two, so every offset in the structure stays right.
    EmbeddedMetadata ReadMetadata() override {
        // But for its magic number, the container is a TIFF structure.
        return {.Exif = MediaInput::FromBytes(QByteArray(bytes).replace(2, 2, "*\0", 2))};
    }

    /// The format keeps a sixteenth and a quarter of the picture apart from the rest, so that either can be decoded
    /// alone; the other reductions are resampled from these, and would cost as much.
    /// Only for grey and RGB of 8 or 16 bits: jxrlib scales the reductions of high dynamic range pixels wrongly, and
    /// those of black and white lose thin lines.
    QSize DecodedSize(const DecodeOptions& options) const {
        // The request is compared with upright sizes, but the size returned is in the stored
        // orientation, which is what jxrlib decodes.
        const QSize upright = Oriented(size, orientation);
        const bool canReduce = (stored.bdBitDepth == BD_8 || stored.bdBitDepth == BD_16) &&
                               (stored.cfColorFormat == Y_ONLY || stored.cfColorFormat == CF_RGB);
        if (!canReduce)
            return size;
        // The smaller reduction is tried first, so the least work that serves the request wins.
        for (const int divisor : {16, 4}) {
            // Rounded up, so that a partial block at the edge still gives a pixel: a width of 1001
            // becomes 63 or 251.
            const QSize reduced((size.width() + divisor - 1) / divisor, (size.height() + divisor - 1) / divisor);
            if (options.IsServedBy(Oriented(reduced, orientation), upright))
                return reduced;
        }
        return size;
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        const auto layout = Layout();
        const QSize decoded = DecodedSize(options);
        // The thumbnail size is how jxrlib is told the reduction; the full size means none. It has
        // to be set before Copy.
        image->WMP.wmiI.cThumbnailWidth = static_cast<std::size_t>(decoded.width());
        image->WMP.wmiI.cThumbnailHeight = static_cast<std::size_t>(decoded.height());

        const bool sharesExponents = stored.cfColorFormat == CF_RGBE;
        // jxrlib works in whole macroblocks, and wants aligned rows.
        const auto roundUp = [](std::size_t value, std::size_t step) { return (value + step - 1) / step * step; };
        // For 100 pixels of 24 bits, the width becomes 112, which takes 336 bytes, and the stride
        // 384. Shared exponents are given 96 bits a pixel, the room that their expansion in place
        // needs.
        const std::size_t stride =
            roundUp(roundUp(decoded.width(), 16) * (sharesExponents ? 96 : stored.cbitUnit) / 8, 128);
        PixelBuffer pixels = std::visit([&](const auto& samples) { return samples.MakeBuffer(decoded); }, layout);
        // The height is rounded up to whole macroblocks too, while the buffer above has only the
        // rows and columns that are kept.
        std::vector<std::uint8_t> rows(stride * roundUp(decoded.height(), 16));
        const PKRect area{0, 0, decoded.width(), decoded.height()};
        Check(image->Copy(image.get(), &area, rows.data(), static_cast<U32>(stride)));
        for (int y = 0; y < decoded.height(); ++y) {
            // Expanded before unpacking, as the layout expects floats.
            if (sharesExponents)
                ExpandSharedExponents(&rows[stride * y], decoded.width());
            std::visit([&](const auto& samples) { samples.Unpack(&rows[stride * y], pixels.Row(y), decoded.width()); },
                       layout);
        }

        const WmpDEMisc& places = image->WMP.wmiDEMisc;
        // The size given beside the pixels is that of the whole picture, upright, even where the
        // pixels were reduced.
        return {
            TurnUpright(std::move(pixels), orientation, cancellation), Oriented(size, orientation),
            ColorDescription::FromIccProfile(Input().Read(places.uColorProfileOffset, places.uColorProfileByteCount)),
            ReadHeader(0, true, cancellation).StoredFormat};
    }

    // The memory stream reads from these bytes without copying them, so they are declared first
    // and thus destroyed last, after the image and the stream.
    QByteArray bytes;
    std::unique_ptr<WMPStream, void (*)(WMPStream*)> stream{nullptr, [](WMPStream* open) { open->Close(&open); }};
    std::unique_ptr<PKImageDecode, void (*)(PKImageDecode*)> image{nullptr,
                                                                   [](PKImageDecode* open) { open->Release(&open); }};
    PKPixelInfo stored{};
    // As stored, before any turning.
    QSize size;
    int orientation = 1;
};

} // namespace

// A container that cannot be opened throws here; a colour model that Layout refuses throws only
// when the header or frame is read.
std::unique_ptr<Decoder> OpenJpegXr(const MediaInput& input) {
    return std::make_unique<JpegXrDecoder>(input);
}

} // namespace Vistaloom
