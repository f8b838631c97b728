// DirectDraw Surface textures. Every surface is a frame, in the file's order: for each element of an array or face of
// a cube, its mip levels from the largest down, and for each level of a volume, its slices.
#include "Imaging/Codecs/Formats/BlockCompression.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"

#include <bit>
#include <cstring>

namespace Vistaloom {
namespace {

using enum CustomPixelNumericRepresentation;

struct BlockLayout {
    int Number; ///< BC1 to BC7.
    bool IsSigned = false;
    bool IsPremultiplied = false;

    std::size_t BlockBytes() const { return Number == 1 || Number == 4 ? 8 : 16; }

    /// Of the expanded blocks.
    SampleLayout Samples() const {
        if (Number == 6)
            return {.UnusedSamples = 1, .Bits = 16, .Representation = Float};
        return {.ColorChannels = Number == 4 ? 1 : 3,
                .HasAlpha = Number != 4 && Number != 5,
                .UnusedSamples = Number == 4   ? 3
                                 : Number == 5 ? 1
                                               : 0,
                .IsPremultiplied = IsPremultiplied};
    }

    CustomPixelFormatInfo StoredFormat() const {
        CustomPixelFormatInfo info = Samples().StoredFormat();
        info.BitsPerPixel = static_cast<std::uint32_t>(BlockBytes() / 2);
        info.BitsPerChannel.clear();
        return info;
    }

    PixelBuffer MakeBuffer(QSize size) const { return Samples().MakeBuffer(size); }

    /// Writes a block's four rows, `stride` bytes apart.
    void Expand(const std::uint8_t* block, std::uint8_t* target, std::size_t stride) const {
        const auto store = [&](const auto& pixels) {
            for (std::size_t y = 0; y < 4; ++y)
                std::memcpy(target + y * stride, &pixels[4 * y], sizeof(pixels) / 4);
        };
        switch (Number) {
        case 1: return store(DecodeBc1(block));
        case 2: return store(DecodeBc2(block));
        case 3: return store(DecodeBc3(block));
        case 4: return store(DecodeBc4(block, IsSigned));
        case 5: return store(DecodeBc5(block, IsSigned));
        case 6: return store(DecodeBc6(block, IsSigned));
        default: return store(DecodeBc7(block));
        }
    }
};

/// Indices into the 256 colours that follow the header.
struct PaletteLayout {
    std::array<std::uint32_t, 256> Colors{}; ///< As `PixelFormat::Bgra8` holds them.
    bool HasAlpha = false;

    CustomPixelFormatInfo StoredFormat() const { return CustomPixelFormatInfo::Indexed(8, HasAlpha); }
    PixelBuffer MakeBuffer(QSize size) const {
        return {size, PixelFormat::Bgra8, HasAlpha ? AlphaMode::Straight : AlphaMode::Opaque};
    }
    void Unpack(const std::uint8_t* source, std::uint8_t* target, int width) const {
        auto* pixels = reinterpret_cast<std::uint32_t*>(target);
        for (int x = 0; x < width; ++x)
            pixels[x] = Colors[source[x]];
    }
};

using Layout = std::variant<BlockLayout, SampleLayout, MaskLayout, PaletteLayout>;

constexpr SampleLayout Channels(int count, int bits,
                                CustomPixelNumericRepresentation representation = UnsignedInteger) {
    return {.ColorChannels = std::min(count, 3),
            .HasAlpha = count == 4,
            .Bits = bits,
            .Representation = representation,
            .IsSignedAroundGrey = representation == SignedInteger};
}

constexpr std::uint32_t FourCC(const char (&text)[5]) {
    return static_cast<std::uint32_t>(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24);
}

/// A run of format numbers that are laid out alike: the typeless, normalised, integer and sRGB forms of one format.
struct FormatRow {
    std::uint32_t First, Last;
    Layout Pixels;
};

constexpr FormatRow dxgiFormats[] = {
    {1, 2, Channels(4, 32, Float)},
    {5, 6, Channels(3, 32, Float)},
    {9, 10, Channels(4, 16, Float)},
    {11, 12, Channels(4, 16)},
    {13, 14, Channels(4, 16, SignedInteger)},
    {15, 16, Channels(2, 32, Float)},
    {23, 25, MaskLayout{32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}}},
    {27, 30, Channels(4, 8)},
    {31, 32, Channels(4, 8, SignedInteger)},
    {33, 34, Channels(2, 16, Float)},
    {35, 36, Channels(2, 16)},
    {37, 38, Channels(2, 16, SignedInteger)},
    {39, 41, Channels(1, 32, Float)},
    {48, 50, Channels(2, 8)},
    {51, 52, Channels(2, 8, SignedInteger)},
    {53, 54, Channels(1, 16, Float)},
    {55, 57, Channels(1, 16)},
    {58, 59, Channels(1, 16, SignedInteger)},
    {60, 62, Channels(1, 8)},
    {63, 64, Channels(1, 8, SignedInteger)},
    {65, 65, MaskLayout{8, {0, 0, 0, 0xFF}}},
    {70, 72, BlockLayout{1}},
    {73, 75, BlockLayout{2}},
    {76, 78, BlockLayout{3}},
    {79, 80, BlockLayout{4}},
    {81, 81, BlockLayout{4, true}},
    {82, 83, BlockLayout{5}},
    {84, 84, BlockLayout{5, true}},
    {85, 85, MaskLayout{16, {0xF800, 0x7E0, 0x1F, 0}}},
    {86, 86, MaskLayout{16, {0x7C00, 0x3E0, 0x1F, 0x8000}}},
    {87, 87, MaskLayout{32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}},
    {88, 88, MaskLayout{32, {0xFF0000, 0xFF00, 0xFF, 0}}},
    {90, 91, MaskLayout{32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}},
    {92, 93, MaskLayout{32, {0xFF0000, 0xFF00, 0xFF, 0}}},
    {94, 95, BlockLayout{6}},
    {96, 96, BlockLayout{6, true}},
    {97, 99, BlockLayout{7}},
    {115, 115, MaskLayout{16, {0xF00, 0xF0, 0xF, 0xF000}}},
};

/// The codes of the older header, with the formats that they stand for.
constexpr std::pair<std::uint32_t, std::uint32_t> olderCodes[] = {
    {FourCC("DXT1"), 71},
    {FourCC("DXT2"), 74},
    {FourCC("DXT3"), 74},
    {FourCC("DXT4"), 77},
    {FourCC("DXT5"), 77},
    {FourCC("ATI1"), 80},
    {FourCC("BC4U"), 80},
    {FourCC("BC4S"), 81},
    {FourCC("ATI2"), 83},
    {FourCC("BC5U"), 83},
    {FourCC("BC5S"), 84},
    {36, 11},
    {110, 13},
    {111, 54},
    {112, 34},
    {113, 10},
    {114, 41},
    {115, 16},
    {116, 2},
};

MediaLoadError UnsupportedTexture() {
    return MediaLoadError::Unsupported("The texture's pixel format is not supported.");
}

Layout LayoutOf(std::uint32_t dxgiFormat, bool isPremultiplied) {
    const auto* row = std::ranges::find_if(dxgiFormats, [&](const FormatRow& candidate) {
        return dxgiFormat >= candidate.First && dxgiFormat <= candidate.Last;
    });
    if (row == std::end(dxgiFormats))
        throw UnsupportedTexture();
    Layout layout = row->Pixels;
    std::visit(
        [&](auto& pixels) {
            if constexpr (requires { pixels.IsPremultiplied; })
                pixels.IsPremultiplied = isPremultiplied;
        },
        layout);
    return layout;
}

class TextureDecoder final : public Decoder {
public:
    explicit TextureDecoder(const MediaInput& input)
        : Decoder(input, CustomImageContainerFormat::Dds), header(input.Read(0, 148)) {
        const bool isExtended = HasCode() && Field(84) == FourCC("DX10");
        layout = isExtended ? LayoutOf(Field(128), (Field(144) & 7) == 2) : OlderLayout();
        std::uint64_t dataOffset = isExtended ? 148 : 128;
        if (auto* palette = std::get_if<PaletteLayout>(&layout)) {
            const QByteArray colors = input.Read(dataOffset, 4 * palette->Colors.size());
            // Red, green, blue, and a fourth byte that is alpha only where the header says there is alpha.
            for (std::size_t index = 0; index < palette->Colors.size(); ++index) {
                const auto byte = [&](int channel) -> std::uint32_t { return ByteAt(colors, 4 * index + channel); };
                const std::uint32_t alpha = palette->HasAlpha ? byte(3) : 0xFF;
                palette->Colors[index] = qToLittleEndian(byte(2) | byte(1) << 8 | byte(0) << 16 | alpha << 24);
            }
            dataOffset += 4 * palette->Colors.size();
        }

        constexpr std::uint32_t cubeFlag = 0x200, faceFlags = 0xFC00, volumeFlag = 0x200000, extendedCubeFlag = 4;
        std::uint64_t elements = Field(112) & cubeFlag ? std::popcount(Field(112) & faceFlags) : 1;
        if (isExtended)
            elements = std::uint64_t{Field(140)} * (Field(136) & extendedCubeFlag ? 6 : 1);
        const bool isVolume = Field(112) & volumeFlag || (isExtended && Field(132) == 4);
        elementCount = std::max<std::uint64_t>(elements, 1);
        depth = isVolume ? Field(24) : 1;
        FindSurfaces(dataOffset);
        RefuseContradictingSize();
        RefuseBlocksUnderAnotherFormat();
    }

private:
    struct Surface {
        std::uint64_t Offset;
        QSize Size;
    };

    std::uint32_t Field(int offset) const { return LittleEndian<std::uint32_t>(header, offset); }
    bool HasCode() const { return Field(80) & 4; }

    Layout OlderLayout() const {
        if (HasCode()) {
            const auto* known =
                std::ranges::find(olderCodes, Field(84), &std::pair<std::uint32_t, std::uint32_t>::first);
            return LayoutOf(known == std::end(olderCodes) ? 0 : known->second,
                            Field(84) == FourCC("DXT2") || Field(84) == FourCC("DXT4"));
        }
        constexpr std::uint32_t alphaFlags = 3, rgbFlag = 0x40, luminanceFlag = 0x20000, paletteFlag = 0x20;
        // Palettes of 4 bits, YUV, and the signed bump maps, whose masks pick out U, V and W.
        constexpr std::uint32_t otherFlags = 0x8 | 0x200 | 0x40000 | 0x80000;
        const std::uint32_t flags = Field(80), bits = Field(88);
        // Indices are bytes whatever the bits that the header gives.
        if (flags & paletteFlag && !(flags & otherFlags))
            return PaletteLayout{.HasAlpha = (flags & alphaFlags) != 0};
        if (!(flags & (alphaFlags | rgbFlag | luminanceFlag)) || flags & (otherFlags | paletteFlag) || bits == 0 ||
            bits > 32 || bits % 8 != 0)
            throw UnsupportedTexture();
        const std::uint32_t alpha = flags & alphaFlags ? Field(104) : 0;
        const bool isGray = flags & luminanceFlag || (flags & rgbFlag && !Field(96) && !Field(100));
        if (isGray && !alpha && bits <= 16 && Field(92) == (1U << bits) - 1)
            return Channels(1, static_cast<int>(bits));
        const MaskLayout masks{static_cast<int>(bits),
                               {Field(92), Field(isGray ? 92 : 96), Field(isGray ? 92 : 100), alpha}};
        // Every mask is to lie within the pixel, and one at least to pick out something.
        const std::uint32_t within = bits == 32 ? ~0U : (1U << bits) - 1;
        if (std::ranges::any_of(masks.Masks, [&](std::uint32_t mask) { return mask & ~within; }) ||
            std::ranges::all_of(masks.Masks, [](std::uint32_t mask) { return mask == 0; }))
            throw UnsupportedTexture();
        return masks;
    }

    /// A header that gives the largest surface, or a row of it, fewer bytes than its format needs names a format
    /// that its pixels are not in. More is allowed: rows may be padded. After the size has been checked.
    void RefuseContradictingSize() const {
        constexpr std::uint32_t pitchFlag = 0x8, linearSizeFlag = 0x80000;
        const std::uint32_t flags = Field(8), given = Field(20);
        if (given == 0 || !(flags & (pitchFlag | linearSizeFlag)))
            return;
        const std::uint64_t row = BandBytes(Field(16));
        const std::uint64_t needed =
            flags & linearSizeFlag ? row * ((std::uint64_t{Field(12)} + BandHeight() - 1) / BandHeight()) : row;
        if (given < needed)
            throw UnsupportedTexture();
    }

    /// Data that falls short of the first surface in the header's format, yet fills the picture exactly as blocks
    /// of a compressed format do, with or without its smaller levels, is in that format whatever the header says:
    /// read as the header's, it would be noise. A file that is merely cut short is still read as far as it goes.
    void RefuseBlocksUnderAnotherFormat() const {
        if (std::holds_alternative<BlockLayout>(layout))
            return;
        const Surface& first = surfaces.front();
        const std::uint64_t available = Input().Size() - first.Offset;
        if (available >= BandBytes(first.Size.width()) * static_cast<std::uint64_t>(first.Size.height()))
            return;
        for (const std::uint64_t blockBytes : {8, 16}) {
            const auto blocksOf = [&](QSize size) {
                return (size.width() + 3ULL) / 4 * ((size.height() + 3ULL) / 4) * blockBytes;
            };
            std::uint64_t chain = 0;
            EachSurfaceSize([&](QSize size) {
                chain += blocksOf(size);
                return chain <= available;
            });
            if (available == blocksOf(first.Size) || available == chain)
                throw UnsupportedTexture();
        }
    }

    /// Calls `visit` with the size of each surface in the file's order, while it returns true.
    template <typename Visit>
    void EachSurfaceSize(Visit visit) const {
        const QSize size = CheckedSize(Field(16), Field(12), 2);
        const std::uint32_t levels =
            std::clamp<std::uint32_t>(Field(28), 1, std::bit_width(std::max({Field(16), Field(12), depth >> 1})));
        for (std::uint64_t element = 0; element < elementCount; ++element) {
            for (std::uint32_t level = 0; level < levels; ++level) {
                const QSize levelSize = QSize(size.width() >> level, size.height() >> level).expandedTo({1, 1});
                for (std::uint32_t slice = 0; slice < std::max(depth >> level, 1U); ++slice) {
                    if (!visit(levelSize))
                        return;
                }
            }
        }
    }

    /// The rows that are stored together.
    int BandHeight() const { return std::holds_alternative<BlockLayout>(layout) ? 4 : 1; }

    std::size_t BandBytes(std::size_t width) const {
        if (const auto* blocks = std::get_if<BlockLayout>(&layout))
            return (width + 3) / 4 * blocks->BlockBytes();
        if (const auto* samples = std::get_if<SampleLayout>(&layout))
            return samples->RowBytes(width);
        if (std::holds_alternative<PaletteLayout>(layout))
            return width;
        return width * std::get<MaskLayout>(layout).BitsPerPixel / 8;
    }

    /// Only those that begin within the file.
    void FindSurfaces(std::uint64_t offset) {
        constexpr std::size_t mostSurfaces = 1 << 16;
        CheckedSize(Field(16), Field(12), 2);
        if (offset >= Input().Size())
            throw MediaLoadError::Damaged("The file ends too early.");
        EachSurfaceSize([&](QSize size) {
            if (offset >= Input().Size() || surfaces.size() == mostSurfaces)
                return false;
            surfaces.push_back({offset, size});
            offset += BandBytes(size.width()) * ((size.height() + BandHeight() - 1) / BandHeight());
            return true;
        });
    }

    static void UnpackBand(const BlockLayout& blocks, const std::uint8_t* band, int top, PixelBuffer& pixels) {
        const SampleLayout samples = blocks.Samples();
        const std::size_t count = (pixels.Width() + 3) / 4;
        const std::size_t stride = samples.RowBytes(4 * count);
        std::vector<std::uint8_t> rows(4 * stride);
        for (std::size_t block = 0; block < count; ++block)
            blocks.Expand(band + block * blocks.BlockBytes(), rows.data() + samples.RowBytes(4 * block), stride);
        for (int y = top; y < std::min(top + 4, pixels.Height()); ++y)
            samples.Unpack(rows.data() + (y - top) * stride, pixels.Row(y), pixels.Width());
    }

    static void UnpackBand(const auto& rows, const std::uint8_t* band, int top, PixelBuffer& pixels) {
        rows.Unpack(band, pixels.Row(top), pixels.Width());
    }

    ImageInfo ReadInfo(const CancellationToken&) override {
        return {Format(), surfaces.front().Size, static_cast<std::uint32_t>(surfaces.size())};
    }

    FrameHeader ReadHeader(std::uint32_t index, bool, const CancellationToken&) override {
        return {.Size = surfaces[index].Size,
                .StoredFormat = std::visit([](const auto& pixels) { return pixels.StoredFormat(); }, layout)};
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        const Surface& surface = surfaces[options.FrameIndex];
        PixelBuffer pixels = std::visit([&](const auto& stored) { return stored.MakeBuffer(surface.Size); }, layout);
        InputStream stream(Input(), surface.Offset);
        std::vector<std::uint8_t> band(BandBytes(pixels.Width()));
        for (int top = 0; top < pixels.Height(); top += BandHeight()) {
            cancellation.ThrowIfCancellationRequested();
            if (stream.Read(band.data(), band.size()) != band.size()) {
                if (top == 0)
                    throw MediaLoadError::Damaged("The file ends too early.");
                MarkIncomplete(pixels);
                break;
            }
            std::visit([&](const auto& stored) { UnpackBand(stored, band.data(), top, pixels); }, layout);
        }
        return {std::move(pixels), {}, {}, ReadHeader(options.FrameIndex, true, cancellation).StoredFormat};
    }

    const QByteArray header;
    Layout layout;
    /// The elements of an array or the faces of a cube, and the slices of a volume's largest level.
    std::uint64_t elementCount = 1;
    std::uint32_t depth = 1;
    std::vector<Surface> surfaces;
};

} // namespace

std::unique_ptr<Decoder> OpenDds(const MediaInput& input) {
    return std::make_unique<TextureDecoder>(input);
}

} // namespace Vistaloom
