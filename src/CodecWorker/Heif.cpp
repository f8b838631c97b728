// HEIC, HEIF and AVIF through libheif. It applies the container's own rotation and mirroring; an EXIF orientation only
// repeats these, and is not applied again.
#include "CodecWorker/Av1Decoder.h"
#include "CodecWorker/DecodingThreads.h"
#include "CodecWorker/Formats.h"
#include "CodecWorker/HevcDecoder.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"
#include "Imaging/Color/TransferCurve.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemCores.h"

#include <QImage>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <libheif/heif.h>

namespace Vistaloom {
namespace {

using Handle = Owned<heif_image_handle, heif_image_handle_release>;

void Check(const heif_error& error) {
    if (error.code == heif_error_Unsupported_feature || error.code == heif_error_Unsupported_filetype)
        throw MediaLoadError::FromLibrary(error.message, true);
    if (error.code != heif_error_Ok)
        throw MediaLoadError::FromLibrary(error.message);
}

/// A box's type and where its content lies.
struct Box {
    QByteArrayView Type;
    QByteArrayView Content;
};

/// The boxes one after the other in `bytes`; a box cut short ends the list.
std::vector<Box> BoxesIn(QByteArrayView bytes) {
    std::vector<Box> boxes;
    for (std::uint64_t at = 0; HasBytes(bytes, at, 8);) {
        std::uint64_t size = BigEndian<std::uint32_t>(bytes, at), header = 8;
        if (size == 1) {
            size = BigEndian<std::uint64_t>(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        if (size < header || !HasBytes(bytes, at, size))
            break;
        boxes.push_back({bytes.sliced(at + 4, 4), bytes.sliced(at + header, size - header)});
        at += size;
    }
    return boxes;
}

QByteArrayView Find(const std::vector<Box>& boxes, QByteArrayView type) {
    const auto found = std::ranges::find(boxes, type, &Box::Type);
    return found == boxes.end() ? QByteArrayView() : found->Content;
}

/// A grid of HEVC tiles of one size, row by row, that the grid shows as they are: it neither turns, mirrors nor crops
/// them. A tile is decoded as the file's primary picture, which the reader is told it is, and that it is not hidden.
struct GridTiles {
    struct Tile {
        std::uint32_t Id = 0;
        std::uint64_t FlagsAt = 0; ///< The last byte of the flags of its 'infe' box.
        char Flags = 0;            ///< Those, less the one that hides it.
    };
    std::vector<Tile> Tiles;
    QSize TileSize;
    /// Where 'pitm' names the primary item, in `PrimaryIdBytes` bytes.
    std::uint64_t PrimaryIdAt = 0;
    int PrimaryIdBytes = 0;
};

/// What the file's 'meta' box says of its primary picture.
struct PrimaryItem {
    QByteArray Type;           ///< Empty when the box names none.
    bool IsMonochrome = false; ///< As its AV1 or HEVC configuration says.
    /// Where its code points of ITU-T H.273 begin in the file, if a 'colr' box gives them.
    std::optional<std::uint64_t> CodePointsAt;
    int Matrix = 0;
    bool IsFullRange = false;
    /// A picture of several AV1 layers whose operating point or layer the file chooses ('a1op', 'lsel').
    std::optional<Av1Layers> Layers;
    /// A grid that this decoder lays out itself.
    std::optional<GridTiles> Tiles;
    /// A grid whose tiles and sizes do not agree, which no decoder can show as it is.
    bool IsBrokenGrid = false;
};

/// An item's entry in 'iinf', of a version that gives its type, and that type.
std::pair<QByteArrayView, QByteArray> EntryOf(QByteArrayView items, std::uint32_t id) {
    for (const Box& entry : BoxesIn(items.sliced(ByteAt(items, 0) == 0 ? 6 : 8))) {
        const QByteArrayView info = entry.Content;
        const int version = ByteAt(info, 0);
        const std::uint32_t itemId =
            version == 2 ? BigEndian<std::uint16_t>(info, 4) : BigEndian<std::uint32_t>(info, 4);
        const std::uint64_t typeAt = version == 2 ? 8 : 10;
        if (entry.Type == "infe" && version >= 2 && itemId == id && HasBytes(info, typeAt, 4))
            return {info, info.sliced(typeAt, 4).toByteArray()};
    }
    return {};
}

/// An item's properties: its associations in 'ipma' count from 1 among the boxes of 'ipco'.
std::vector<Box> PropertiesOf(const std::vector<Box>& inMeta, std::uint32_t id) {
    const std::vector<Box> inProperties = BoxesIn(Find(inMeta, "iprp"));
    const std::vector<Box> properties = BoxesIn(Find(inProperties, "ipco"));
    const QByteArrayView associations = Find(inProperties, "ipma");
    const bool hasWideIds = ByteAt(associations, 0) >= 1, hasWideIndices = ByteAt(associations, 3) & 1;
    std::vector<Box> found;
    std::uint64_t at = 8;
    for (std::uint32_t entry = 0; entry < BigEndian<std::uint32_t>(associations, 4) && HasBytes(associations, at, 5);
         ++entry) {
        const std::uint32_t itemId =
            hasWideIds ? BigEndian<std::uint32_t>(associations, at) : BigEndian<std::uint16_t>(associations, at);
        at += hasWideIds ? 4 : 2;
        const int count = ByteAt(associations, at++);
        for (int association = 0; association < count; ++association, at += hasWideIndices ? 2 : 1) {
            const std::size_t index =
                hasWideIndices ? BigEndian<std::uint16_t>(associations, at) & 0x7FFF : ByteAt(associations, at) & 0x7F;
            if (itemId == id && index >= 1 && index <= properties.size())
                found.push_back(properties[index - 1]);
        }
    }
    return found;
}

/// Each tile's entry and properties are looked up one after the other: grids of more tiles than a photo has are left to
/// libheif.
constexpr std::uint16_t mostTiles = 2048;

/// The items that the grid `id` is made of, row by row, as its 'dimg' reference lists them; nothing when there are more
/// than `mostTiles` or the reference is cut short.
std::optional<std::vector<std::uint32_t>> TileIdsOf(const std::vector<Box>& inMeta, std::uint32_t id) {
    const QByteArrayView references = Find(inMeta, "iref");
    if (references.size() < 4)
        return {};
    const bool hasWideIds = ByteAt(references, 0) >= 1;
    const auto idAt = [&](QByteArrayView bytes, std::uint64_t at) {
        return hasWideIds ? BigEndian<std::uint32_t>(bytes, at) : std::uint32_t{BigEndian<std::uint16_t>(bytes, at)};
    };
    const std::uint64_t idBytes = hasWideIds ? 4 : 2;
    std::vector<std::uint32_t> ids;
    for (const auto& [type, content] : BoxesIn(references.sliced(4))) {
        if (type != "dimg" || !HasBytes(content, 0, idBytes + 2) || idAt(content, 0) != id)
            continue;
        const std::uint16_t count = BigEndian<std::uint16_t>(content, idBytes);
        if (count > mostTiles || !HasBytes(content, idBytes + 2, idBytes * count))
            return {};
        for (std::uint16_t tile = 0; tile < count; ++tile)
            ids.push_back(idAt(content, idBytes + 2 + idBytes * tile));
        break;
    }
    return ids;
}

/// The tiles of the grid `id`, row by row, as its 'dimg' reference lists them, each tile's entry placed by `placeOf`;
/// nothing where this decoder leaves the grid to libheif.
std::optional<GridTiles> ReadTiles(const std::vector<Box>& inMeta, QByteArrayView items, std::uint32_t id,
                                   const std::function<std::uint64_t(QByteArrayView)>& placeOf) {
    const std::optional<std::vector<std::uint32_t>> ids = TileIdsOf(inMeta, id);
    if (!ids)
        return {};
    GridTiles grid;
    for (const std::uint32_t tile : *ids) {
        const auto [entry, itemType] = EntryOf(items, tile);
        if (itemType != "hvc1")
            return {};
        grid.Tiles.push_back({tile, placeOf(entry) + 3, static_cast<char>(ByteAt(entry, 3) & ~1)});
        const std::vector<Box> properties = PropertiesOf(inMeta, tile);
        const QByteArrayView extent = Find(properties, "ispe"), configuration = Find(properties, "hvcC");
        const bool isTransformed = std::ranges::any_of(properties, [](const Box& property) {
            return property.Type == "irot" || property.Type == "imir" || property.Type == "clap";
        });
        if (extent.size() < 12 || configuration.size() <= 16 || (ByteAt(configuration, 16) & 3) == 0 || isTransformed)
            return {};
        const QSize size(static_cast<int>(BigEndian<std::uint32_t>(extent, 4)),
                         static_cast<int>(BigEndian<std::uint32_t>(extent, 8)));
        if (size.isEmpty() || (tile != ids->front() && size != grid.TileSize))
            return {};
        grid.TileSize = size;
    }
    return ids->empty() ? std::nullopt : std::optional(grid);
}

/// The data of the item `id` where 'iloc' places it in one extent, of the 'idat' box or of the file, and it is at most
/// `most` bytes long; nothing otherwise.
std::optional<QByteArray> ItemData(const std::vector<Box>& inMeta, std::uint32_t id, const MediaInput& input,
                                   std::uint64_t most) {
    const QByteArrayView locations = Find(inMeta, "iloc");
    const int version = ByteAt(locations, 0);
    if (locations.size() < 8 || version > 2)
        return {};
    const int offsetBytes = ByteAt(locations, 4) >> 4, lengthBytes = ByteAt(locations, 4) & 15,
              baseBytes = ByteAt(locations, 5) >> 4, indexBytes = version > 0 ? ByteAt(locations, 5) & 15 : 0;
    std::uint64_t at = 6;
    const auto number = [&](int bytes) {
        std::uint64_t value = 0;
        for (int byte = 0; byte < bytes; ++byte)
            value = value << 8 | ByteAt(locations, at++);
        return value;
    };
    const int idBytes = version < 2 ? 2 : 4;
    const std::uint64_t count = number(idBytes);
    for (std::uint64_t entry = 0; entry < count && at < std::uint64_t(locations.size()); ++entry) {
        const std::uint64_t item = number(idBytes);
        const std::uint64_t method = version > 0 ? number(2) & 15 : 0;
        at += 2; // The data reference: this file.
        const std::uint64_t base = number(baseBytes), extents = number(2);
        if (item != id) {
            at += extents * std::uint64_t(indexBytes + offsetBytes + lengthBytes);
            continue;
        }
        number(indexBytes);
        const std::uint64_t offset = number(offsetBytes), length = number(lengthBytes);
        if (extents != 1 || at > std::uint64_t(locations.size()) || length == 0 || length > most ||
            offset > std::numeric_limits<std::uint64_t>::max() - base)
            return {};
        if (method == 1) {
            const QByteArrayView data = Find(inMeta, "idat");
            return HasBytes(data, base + offset, length)
                       ? std::optional(data.sliced(base + offset, length).toByteArray())
                       : std::nullopt;
        }
        if (method != 0 || base + offset > input.Size() || length > input.Size() - (base + offset))
            return {};
        return input.Read(base + offset, length);
    }
    return {};
}

/// Whether the parts of the grid `id` agree, as they must for it to show its picture: as many tiles as the rows and
/// columns of its description, each of them as large as the first by its 'ispe', that together cover the picture of
/// the description's size, which the grid's own 'ispe' gives too. libheif draws a grid that does not as it finds it: a
/// corner of the picture with black past it, or the padding of the last tiles as rows of the picture. A grid that
/// cannot be told is left to libheif.
bool IsWholeGrid(const std::vector<Box>& inMeta, std::uint32_t id, const MediaInput& input) {
    const std::optional<QByteArray> description = ItemData(inMeta, id, input, 12);
    const std::optional<std::vector<std::uint32_t>> tiles = TileIdsOf(inMeta, id);
    if (!description || !tiles || description->size() < 8 || ByteAt(*description, 0) != 0)
        return true;
    const bool isWide = ByteAt(*description, 1) & 1;
    if (isWide && description->size() < 12)
        return true;
    const std::int64_t rows = ByteAt(*description, 2) + 1, columns = ByteAt(*description, 3) + 1;
    const std::int64_t width = isWide ? BigEndian<std::uint32_t>(*description, 4)
                                      : BigEndian<std::uint16_t>(*description, 4),
                       height = isWide ? BigEndian<std::uint32_t>(*description, 8)
                                       : BigEndian<std::uint16_t>(*description, 6);
    const auto sizeOf = [&](std::uint32_t item) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
        const QByteArrayView extent = Find(PropertiesOf(inMeta, item), "ispe");
        if (extent.size() < 12)
            return {};
        return std::pair<std::int64_t, std::int64_t>(BigEndian<std::uint32_t>(extent, 4),
                                                     BigEndian<std::uint32_t>(extent, 8));
    };
    if (const auto grid = sizeOf(id); grid && *grid != std::pair(width, height))
        return false;
    if (std::ssize(*tiles) != rows * columns)
        return false;
    const auto tile = sizeOf(tiles->front());
    if (!tile || tile->first <= 0 || tile->second <= 0 || columns * tile->first < width || rows * tile->second < height)
        return false;
    return std::ranges::all_of(*tiles, [&](std::uint32_t other) { return sizeOf(other) == tile; });
}

/// `start` is the 'meta' box, which begins at `offset` in the file.
PrimaryItem ReadPrimaryItem(const MediaInput& input, const QByteArray& start, std::uint64_t offset) {
    const QByteArrayView meta = Find(BoxesIn(start), "meta");
    if (meta.size() < 4)
        return {};
    const std::vector<Box> inMeta = BoxesIn(meta.sliced(4));
    const QByteArrayView primary = Find(inMeta, "pitm"), items = Find(inMeta, "iinf");
    if (primary.size() < 6 || items.size() < 6)
        return {};
    const bool isShort = ByteAt(primary, 0) == 0;
    const std::uint32_t id = isShort ? BigEndian<std::uint16_t>(primary, 4) : BigEndian<std::uint32_t>(primary, 4);
    const auto placeOf = [&](QByteArrayView content) {
        return offset + static_cast<std::uint64_t>(content.data() - start.data());
    };

    PrimaryItem item;
    item.Type = EntryOf(items, id).second;
    bool isTransformed = false;
    for (const auto& [type, content] : PropertiesOf(inMeta, id)) {
        if (type == "colr" && HasSignature(content, 0, "nclx") && content.size() >= 11) {
            item.CodePointsAt = placeOf(content);
            item.Matrix = BigEndian<std::uint16_t>(content, 8);
            item.IsFullRange = ByteAt(content, 10) & 0x80;
        } else if (type == "av1C") {
            item.IsMonochrome = ByteAt(content, 2) & 0x10;
        } else if (type == "a1op" && !content.isEmpty()) {
            item.Layers = item.Layers.value_or(Av1Layers());
            item.Layers->OperatingPoint = ByteAt(content, 0);
        } else if (type == "lsel" && content.size() >= 2) {
            // 0xFFFF leaves the choice to the reader: the operating point's highest layer.
            item.Layers = item.Layers.value_or(Av1Layers());
            if (const int layer = BigEndian<std::uint16_t>(content, 0); layer != 0xFFFF)
                item.Layers->Layer = layer;
        } else if (type == "hvcC") {
            item.IsMonochrome = (ByteAt(content, 16) & 3) == 0 && content.size() > 16;
        } else if (type == "irot" || type == "imir" || type == "clap") {
            isTransformed = true;
        }
    }
    item.IsBrokenGrid = item.Type == "grid" && !IsWholeGrid(inMeta, id, input);
    if (item.Type == "grid" && !isTransformed && !item.IsBrokenGrid) {
        item.Tiles = ReadTiles(inMeta, items, id, placeOf);
        // Each tile is named where the primary item is, in as many bytes.
        if (item.Tiles && isShort &&
            std::ranges::any_of(item.Tiles->Tiles, [](const auto& tile) { return tile.Id > 0xFFFF; }))
            item.Tiles.reset();
        if (item.Tiles) {
            item.Tiles->PrimaryIdAt = placeOf(primary) + 4;
            item.Tiles->PrimaryIdBytes = isShort ? 2 : 4;
        }
    }
    return item;
}

/// Where a top-level box begins and how long it is; it is among the first few.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FindTopLevelBox(const MediaInput& input, QByteArrayView type) {
    constexpr std::uint64_t mostBoxes = 8;
    std::uint64_t at = 0;
    for (std::uint64_t box = 0; box < mostBoxes && at < input.Size(); ++box) {
        const QByteArray header = input.Read(at, 16);
        std::uint64_t size = BigEndian<std::uint32_t>(header, 0);
        size = size == 1 ? BigEndian<std::uint64_t>(header, 8) : size == 0 ? input.Size() - at : size;
        if (size < 8)
            break;
        if (QByteArrayView(header).sliced(4, 4) == type)
            return std::pair{at, size};
        at += size;
    }
    return {};
}

PrimaryItem ReadPrimaryItem(const MediaInput& input) {
    // 'meta' is small.
    constexpr std::uint64_t mostMeta = 1 << 20;
    if (const auto meta = FindTopLevelBox(input, "meta"))
        return ReadPrimaryItem(input, input.Read(meta->first, std::min(meta->second, mostMeta)), meta->first);
    return {};
}

/// Whether the file is of a kind of HEIF that this libheif cannot read: a brand that it does not know, or a primary
/// picture coded in a way that it lacks, such as uncompressed or generically compressed items.
bool IsUnsupportedKind(const MediaInput& input) {
    const QByteArray start = input.Read(0, 64);
    const heif_filetype_result kind = heif_check_filetype(UnsignedData(start), static_cast<int>(start.size()));
    if (kind == heif_filetype_no || kind == heif_filetype_yes_unsupported)
        return true;
    static constexpr std::array<std::string_view, 5> decodable{"hvc1", "av01", "grid", "iden", "iovl"};
    const QByteArray type = ReadPrimaryItem(input).Type;
    return !type.isEmpty() && std::ranges::find(decodable, type.toStdString()) == decodable.end();
}

/// Reports a failure of libheif. Its text is kept where the file is damaged, not where it is of another kind.
void Check(const heif_error& error, const MediaInput& input) {
    if (error.code != heif_error_Ok && IsUnsupportedKind(input))
        throw MediaLoadError::Unsupported("This kind of HEIF file is not supported.");
    Check(error);
}

/// The file as libheif reads it, where a few of its bytes can differ from the file's.
struct PatchedStream {
    /// Bytes that libheif reads in place of the file's from `At` on.
    struct Patch {
        std::uint64_t At = 0;
        QByteArray Bytes;
    };

    /// An image sequence that also names a primary item is a still image as well, yet this libheif reads only files
    /// that say so by their brands: the sequence's structural brand is read as the image's.
    PatchedStream(const MediaInput& input, const PrimaryItem& item) : Stream(input) {
        const auto type = FindTopLevelBox(input, "ftyp");
        if (item.Type.isEmpty() || !type || type->second < 16)
            return;
        const QByteArray brands = input.Read(type->first + 16, std::min<std::uint64_t>(type->second, 256) - 16);
        const auto find = [&](QByteArrayView brand) -> std::optional<qsizetype> {
            for (qsizetype at = 0; at + 4 <= brands.size(); at += 4)
                if (QByteArrayView(brands).sliced(at, 4) == brand)
                    return at;
            return {};
        };
        if (const auto sequence = find("msf1"); sequence && !find("mif1"))
            Patches.push_back({type->first + 16 + *sequence, "mif1"});
    }

    InputStream Stream;
    std::vector<Patch> Patches;

    std::size_t Read(void* buffer, std::size_t count) {
        const std::uint64_t from = Stream.Position();
        const std::size_t read = Stream.Read(buffer, count);
        for (const auto& [patchAt, bytes] : Patches) {
            const std::uint64_t end = std::min<std::uint64_t>(from + read, patchAt + bytes.size());
            for (std::uint64_t at = std::max(from, patchAt); at < end; ++at)
                static_cast<std::uint8_t*>(buffer)[at - from] = bytes[static_cast<qsizetype>(at - patchAt)];
        }
        return read;
    }
};

PatchedStream& StreamOf(void* data) {
    return *static_cast<PatchedStream*>(data);
}

constexpr heif_reader streamReader{
    .reader_api_version = 1,
    .get_position = [](void* data) { return static_cast<std::int64_t>(StreamOf(data).Stream.Position()); },
    .read = [](void* buffer, std::size_t count,
               void* data) { return StreamOf(data).Read(buffer, count) == count ? 0 : 1; },
    .seek =
        [](std::int64_t position, void* data) {
            StreamOf(data).Stream.Seek(position, SEEK_SET);
            return 0;
        },
    .wait_for_file_size =
        [](std::int64_t size, void* data) {
            return static_cast<std::uint64_t>(size) <= StreamOf(data).Stream.Size()
                       ? heif_reader_grow_status_size_reached
                       : heif_reader_grow_status_size_beyond_eof;
        },
};

QSize SizeOf(const Handle& image) {
    return {heif_image_handle_get_width(image.get()), heif_image_handle_get_height(image.get())};
}

SampleLayout LayoutOf(const Handle& image, bool isMonochrome) {
    const int bits = heif_image_handle_get_luma_bits_per_pixel(image.get());
    return {.ColorChannels = isMonochrome ? 1 : 3,
            .HasAlpha = heif_image_handle_has_alpha_channel(image.get()) != 0,
            .Bits = bits > 8 ? 16 : 8,
            .SignificantBits = bits > 8 ? std::min(bits, 16) : 0,
            .IsPremultiplied = heif_image_handle_is_premultiplied_alpha(image.get()) != 0};
}

heif_chroma ChromaOf(const SampleLayout& layout) {
    if (layout.Bits == 8)
        return layout.HasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (std::endian::native == std::endian::little)
        return layout.HasAlpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
    return layout.HasAlpha ? heif_chroma_interleaved_RRGGBBAA_BE : heif_chroma_interleaved_RRGGBB_BE;
}

using Nclx = Owned<heif_color_profile_nclx, heif_nclx_color_profile_free>;

Nclx NclxOf(const heif_image_handle* handle) {
    heif_color_profile_nclx* found = nullptr;
    return Nclx(heif_image_handle_get_nclx_color_profile(handle, &found).code == heif_error_Ok ? found : nullptr);
}

Nclx NclxOf(const heif_image* image) {
    heif_color_profile_nclx* found = nullptr;
    return Nclx(heif_image_get_nclx_color_profile(image, &found).code == heif_error_Ok ? found : nullptr);
}

/// The samples of a plane of luma or alpha, from 0 to 1.
class Plane {
public:
    Plane(const heif_image* image, heif_channel channel, bool isFullRange) {
        // libheif asserts on questions about a channel that is missing.
        if (!heif_image_has_channel(image, channel))
            return;
        int stride = 0;
        samples = heif_image_get_plane_readonly(image, channel, &stride);
        this->stride = static_cast<std::size_t>(stride);
        width = heif_image_get_width(image, channel);
        height = heif_image_get_height(image, channel);
        isWide = heif_image_get_bits_per_pixel(image, channel) > 8;
        const int bits = heif_image_get_bits_per_pixel_range(image, channel);
        const double step = std::ldexp(1.0, bits - 8);
        // H.273's equations for the two ranges.
        scale = static_cast<float>(isFullRange ? 1 / (std::ldexp(1.0, bits) - 1) : 1 / (219 * step));
        offset = isFullRange ? 0 : static_cast<float>(-16 * step * scale);
    }

    bool IsThere() const { return samples && width > 0 && height > 0; }

    /// At the place in the plane of a pixel of a picture of `size`.
    float At(int x, int y, QSize size) const {
        const std::size_t column = static_cast<std::size_t>(x) * width / size.width();
        const std::uint8_t* row = samples + stride * (static_cast<std::size_t>(y) * height / size.height());
        const float value = isWide ? reinterpret_cast<const std::uint16_t*>(row)[column] : row[column];
        return value * scale + offset;
    }

private:
    const std::uint8_t* samples = nullptr;
    std::size_t stride = 0;
    int width = 0, height = 0;
    bool isWide = false;
    float scale = 1, offset = 0;
};

/// From the planes of a grey picture to grey of its depth, with alpha if it has that.
PixelBuffer ConvertGrayPlanes(const heif_image* image, const Nclx& given, const SampleLayout& stored) {
    // The container's word holds over the coded picture's.
    const Nclx coded = given ? nullptr : NclxOf(image);
    const heif_color_profile_nclx* nclx = given ? given.get() : coded.get();
    const Plane luma(image, heif_channel_Y, nclx && nclx->full_range_flag), alpha(image, heif_channel_Alpha, true);
    const QSize size(heif_image_get_primary_width(image), heif_image_get_primary_height(image));
    if (!luma.IsThere())
        throw MediaLoadError::Damaged();

    const SampleLayout layout{.ColorChannels = 1,
                              .HasAlpha = alpha.IsThere(),
                              .Bits = stored.Bits,
                              .IsPremultiplied = stored.IsPremultiplied};
    PixelBuffer pixels = layout.MakeBuffer(size);
    std::vector<std::uint8_t> row(layout.RowBytes(size.width()));
    const float full = layout.Bits == 8 ? 255 : 65535;
    for (int y = 0; y < size.height(); ++y) {
        std::uint8_t* sample = row.data();
        const auto store = [&](float value) {
            const auto stored = static_cast<std::uint16_t>(std::clamp(value, 0.0F, 1.0F) * full + 0.5F);
            std::memcpy(sample, &stored, layout.Bits / 8);
            sample += layout.Bits / 8;
        };
        for (int x = 0; x < size.width(); ++x) {
            store(luma.At(x, y, size));
            if (layout.HasAlpha)
                store(alpha.At(x, y, size));
        }
        layout.Unpack(row.data(), pixels.Row(y), size.width());
    }
    return pixels;
}

constexpr int constantLuminanceMatrix = 10;

/// A transfer function of ITU-T H.273, from linear light of 0 to 1 to its signal and back, in tables.
class SignalTables {
public:
    explicit SignalTables(int transfer) {
        const auto [toSignal, toLight] = FunctionsOf(transfer);
        for (std::size_t index = 0; index < size; ++index) {
            const double at = static_cast<double>(index) / (size - 1);
            // The light is looked up by its square root, for the steep start of the curves.
            signals[index] = static_cast<float>(toSignal(at * at));
            lights[index] = static_cast<float>(toLight(at));
        }
    }

    float Signal(float light) const { return signals[IndexOf(std::sqrt(std::max(light, 0.0F)))]; }
    float Light(float signal) const { return lights[IndexOf(signal)]; }

private:
    static constexpr std::size_t size = 1 << 16;
    using Function = double (*)(double);

    static std::pair<Function, Function> FunctionsOf(int transfer) {
        if (transfer == Cicp::PqTransfer) {
            return {[](double light) { return LinearToPq(light * PqToLinear(1)); },
                    [](double signal) { return PqToLinear(signal) / PqToLinear(1); }};
        }
        static constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
        if (transfer == Cicp::HlgTransfer) {
            return {[](double light) {
                        return light <= 1.0 / 12 ? std::sqrt(3 * light) : a * std::log(12 * light - b) + c;
                    },
                    [](double signal) {
                        return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
                    }};
        }
        // BT.709's and BT.2020's.
        static constexpr double alpha = 1.09929682680944, beta = 0.018053968510807;
        return {[](double light) { return light < beta ? 4.5 * light : alpha * std::pow(light, 0.45) - (alpha - 1); },
                [](double signal) {
                    return signal < 4.5 * beta ? signal / 4.5 : std::pow((signal + alpha - 1) / alpha, 1 / 0.45);
                }};
    }

    static std::size_t IndexOf(float value) {
        return static_cast<std::size_t>(std::clamp(value, 0.0F, 1.0F) * (size - 1) + 0.5F);
    }

    std::vector<float> signals = std::vector<float>(size), lights = std::vector<float>(size);
};

/// From BT.2020's constant-luminance Y'CbCr, which libheif has handed over as G, B and R samples, to R'G'B' in the
/// picture's own transfer function, by the equations of ITU-T H.273.
PixelBuffer ConvertConstantLuminance(const std::uint8_t* samples, int stride, QSize size, const SampleLayout& stored,
                                     bool isFullRange, int transfer) {
    const int bits = stored.SignificantBits ? stored.SignificantBits : stored.Bits;
    const double step = std::ldexp(1.0, bits - 8);
    const float full = static_cast<float>(std::ldexp(1.0, bits) - 1);
    const float lumaScale = isFullRange ? 1 / full : static_cast<float>(1 / (219 * step));
    const float lumaOffset = isFullRange ? 0 : static_cast<float>(16 * step);
    const float chromaScale = isFullRange ? 1 / full : static_cast<float>(1 / (224 * step));
    const float chromaOffset = static_cast<float>(128 * step);

    const SignalTables signals(transfer);
    constexpr float kr = 0.2627F, kb = 0.0593F;
    const float positiveBlue = 2 * (1 - signals.Signal(kb)), negativeBlue = 2 * signals.Signal(1 - kb);
    const float positiveRed = 2 * (1 - signals.Signal(kr)), negativeRed = 2 * signals.Signal(1 - kr);

    const SampleLayout layout{.HasAlpha = stored.HasAlpha, .Bits = 16, .IsPremultiplied = stored.IsPremultiplied};
    PixelBuffer pixels = layout.MakeBuffer(size);
    const std::size_t count = layout.SamplesPerPixel();
    std::vector<std::uint16_t> row(count * size.width());
    const auto load = [&](const std::uint8_t* from, std::size_t index) -> float {
        if (stored.Bits == 8)
            return from[index];
        std::uint16_t value;
        std::memcpy(&value, from + 2 * index, 2);
        return value;
    };
    const auto store = [](float value) {
        return static_cast<std::uint16_t>(std::clamp(value, 0.0F, 1.0F) * 65535 + 0.5F);
    };
    for (int y = 0; y < size.height(); ++y) {
        const std::uint8_t* source = samples + static_cast<std::size_t>(stride) * y;
        for (std::size_t x = 0; x < static_cast<std::size_t>(size.width()); ++x) {
            const float luma = (load(source, count * x + 1) - lumaOffset) * lumaScale;
            const float cb = (load(source, count * x + 2) - chromaOffset) * chromaScale;
            const float cr = (load(source, count * x) - chromaOffset) * chromaScale;
            const float blue = luma + cb * (cb <= 0 ? negativeBlue : positiveBlue);
            const float red = luma + cr * (cr <= 0 ? negativeRed : positiveRed);
            const float green = signals.Signal(
                (signals.Light(luma) - kr * signals.Light(red) - kb * signals.Light(blue)) / (1 - kr - kb));
            std::uint16_t* target = &row[count * x];
            target[0] = store(red);
            target[1] = store(green);
            target[2] = store(blue);
            if (layout.HasAlpha)
                target[3] = store(load(source, count * x + 3) / full);
        }
        layout.Unpack(reinterpret_cast<const std::uint8_t*>(row.data()), pixels.Row(y), size.width());
    }
    return pixels;
}

/// `rowOf(y)` for every row of a picture of `height`, in bands of rows on every core.
void ForEachRowOnEveryCore(int height, const CancellationToken& cancellation, const std::function<void(int y)>& rowOf) {
    constexpr int bandRows = 64;
    ParallelFor(static_cast<std::size_t>((height + bandRows - 1) / bandRows), cancellation, [&](std::size_t band) {
        const int first = static_cast<int>(band) * bandRows;
        for (int y = first; y < std::min(first + bandRows, height); ++y)
            rowOf(y);
    });
}

/// `SampleLayout::UnpackAll` on every core: on one, it adds a twentieth to a large picture's decode.
PixelBuffer UnpackOnEveryCore(const SampleLayout& layout, const std::uint8_t* samples, std::size_t stride, QSize size,
                              const CancellationToken& cancellation) {
    PixelBuffer pixels = layout.MakeBuffer(size);
    ForEachRowOnEveryCore(size.height(), cancellation,
                          [&](int y) { layout.Unpack(samples + stride * y, pixels.Row(y), size.width()); });
    return pixels;
}

/// The planes of R, G and B of an 8-bit picture of `size`.
class RgbPlanes {
public:
    RgbPlanes(const heif_image* image, QSize size) {
        constexpr std::array channels{heif_channel_R, heif_channel_G, heif_channel_B};
        for (std::size_t at = 0; at < channels.size(); ++at) {
            int stride = 0;
            planes[at] = heif_image_get_plane_readonly(image, channels[at], &stride);
            strides[at] = static_cast<std::size_t>(stride);
            if (!planes[at] || stride < size.width() || heif_image_get_width(image, channels[at]) != size.width() ||
                heif_image_get_height(image, channels[at]) != size.height() ||
                heif_image_get_bits_per_pixel(image, channels[at]) != 8)
                throw MediaLoadError::Damaged();
        }
    }

    /// The first `width` pixels of row `y`, interleaved into `target` as pixels of `layout`.
    void Interleave(int y, int width, const SampleLayout& layout, std::uint8_t* target) const {
        thread_local std::vector<std::uint8_t> row;
        row.resize(3 * static_cast<std::size_t>(width));
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const std::uint8_t* from = planes[channel] + strides[channel] * static_cast<std::size_t>(y);
            for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
                row[3 * x + channel] = from[x];
        }
        layout.Unpack(row.data(), target, width);
    }

private:
    std::array<const std::uint8_t*, 3> planes{};
    std::array<std::size_t, 3> strides{};
};

/// libheif's planes of R, G and B of an 8-bit picture, interleaved into pixels of `layout` on every core.
PixelBuffer InterleavePlanesOnEveryCore(const heif_image* image, const SampleLayout& layout, QSize size,
                                        const CancellationToken& cancellation) {
    const RgbPlanes planes(image, size);
    PixelBuffer pixels = layout.MakeBuffer(size);
    ForEachRowOnEveryCore(size.height(), cancellation,
                          [&](int y) { planes.Interleave(y, size.width(), layout, pixels.Row(y)); });
    return pixels;
}

class HeifDecoder final : public Decoder {
public:
    explicit HeifDecoder(const MediaInput& input)
        : Decoder(input, CustomImageContainerFormat::Heif), item(ReadPrimaryItem(input)), stream(input, item) {
        if (item.IsBrokenGrid)
            throw MediaLoadError::Damaged("The tiles of this picture do not fit together.");
        // libheif takes BT.2020's constant-luminance Y'CbCr for the ordinary kind. It is told that the samples are
        // full-range G, B and R instead, so that it hands them over untouched, and `ConvertConstantLuminance` does
        // the rest.
        // The 'colr' box holds "nclx", primaries, transfer, matrix and the range; the last two are patched.
        if (IsConstantLuminance())
            stream.Patches.push_back({*item.CodePointsAt + 8, QByteArray("\0\0\x80", 3)});
        heif_context_set_max_decoding_threads(context.get(), static_cast<int>(SystemCores::Usable()));
        Check(heif_context_read_from_reader(context.get(), &streamReader, &stream, nullptr), input);
        heif_image_handle* handle = nullptr;
        Check(heif_context_get_primary_image_handle(context.get(), &handle), input);
        primary.reset(handle);
        size = CheckedSize(SizeOf(primary).width(), SizeOf(primary).height(), 1 << 14);
    }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        const EmbeddedMetadata metadata = ReadMetadata();
        return {size, metadata.Orientation(), LayoutOf(primary, isMonochrome).StoredFormat(), metadata.Resolution()};
    }

    EmbeddedMetadata ReadMetadata() override {
        EmbeddedMetadata metadata;
        std::array<heif_item_id, 16> ids{};
        const int count =
            heif_image_handle_get_list_of_metadata_block_IDs(primary.get(), nullptr, ids.data(), ids.size());
        for (const heif_item_id id : std::span(ids).first(count)) {
            QByteArray block(static_cast<qsizetype>(heif_image_handle_get_metadata_size(primary.get(), id)), '\0');
            if (heif_image_handle_get_metadata(primary.get(), id, block.data()).code != heif_error_Ok)
                continue;
            // An EXIF block begins with the distance to its TIFF header.
            if (qstrcmp(heif_image_handle_get_metadata_type(primary.get(), id), "Exif") == 0)
                metadata.OfferExif(block.mid(qsizetype{4} + BigEndian<std::uint32_t>(block, 0)));
            else if (qstrcmp(heif_image_handle_get_metadata_content_type(primary.get(), id), "application/rdf+xml") ==
                     0)
                metadata.Xmp = block;
        }
        return metadata;
    }

    /// One that serves the wanted size and shows the same picture, or null.
    Handle FindThumbnail(const DecodeOptions& options) const {
        std::array<heif_item_id, 8> ids{};
        const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), ids.size());
        for (const heif_item_id id : std::span(ids).first(count)) {
            heif_image_handle* handle = nullptr;
            heif_image_handle_get_thumbnail(primary.get(), id, &handle);
            Handle thumbnail(handle);
            if (thumbnail && options.WantedScale(size) < 1 && options.IsServedBy(SizeOf(thumbnail), size) &&
                IsReductionOf(SizeOf(thumbnail), size) &&
                LayoutOf(thumbnail, isMonochrome).StoredFormat() == LayoutOf(primary, isMonochrome).StoredFormat())
                return thumbnail;
        }
        return nullptr;
    }

    /// The container's word holds over the coded picture's, which a grid laid out here does not give.
    ColorDescription ReadColor(const heif_image* image) const {
        if (const std::size_t length = heif_image_handle_get_raw_color_profile_size(primary.get())) {
            QByteArray profile(static_cast<qsizetype>(length), '\0');
            heif_image_handle_get_raw_color_profile(primary.get(), profile.data());
            return ColorDescription::FromIccProfile(profile);
        }
        heif_color_profile_nclx* found = nullptr;
        if (heif_image_handle_get_nclx_color_profile(primary.get(), &found).code != heif_error_Ok &&
            (!image || heif_image_get_nclx_color_profile(image, &found).code != heif_error_Ok))
            return {};
        const Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(found);
        return ColorDescription::FromCodePoints({static_cast<std::uint8_t>(nclx->color_primaries),
                                                 static_cast<std::uint8_t>(nclx->transfer_characteristics)});
    }

    /// libheif keeps the limited range of grey above 8 bits in its conversion to RGB, so grey is converted here. The
    /// thumbnail, whose coding may differ, is passed over then, and for constant luminance.
    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        const Handle thumbnail = isMonochrome || IsConstantLuminance() ? nullptr : FindThumbnail(options);
        const SampleLayout layout = LayoutOf(primary, isMonochrome);
        // dav1d, much the fastest for AVIF, at the layers that the picture chooses and on the threads that this decode
        // is given. For HEIC libheif chooses.
        const Owned<heif_decoding_options, heif_decoding_options_free> settings(heif_decoding_options_alloc());
        settings->decoder_id = LayeredAv1DecoderId;
        const Av1LayerSelection layers(item.Layers.value_or(Av1Layers()));
        // A whole picture is shared out over every core. A thumbnail is too small for that, and a grid's tiles are
        // decoded side by side, one to a thread, here or by libheif.
        const DecodingThreads threads(thumbnail || item.Type == "grid" ? 1 : static_cast<int>(SystemCores::Usable()));
        // libheif turns the decoded picture, or each of a grid's tiles side by side, into planes of R, G and B, which
        // it then interleaves on one core: for a large photo that took a fifth of the decode. The planes are taken
        // and interleaved here, on every core, and an ordinary grid is laid out here too.
        const bool isPlanar = !isMonochrome && !IsConstantLuminance() && layout.Bits == 8 && !layout.HasAlpha;
        if (isPlanar && !thumbnail && item.Tiles && HasTilesOf(*item.Tiles))
            return {DecodeTiles(*item.Tiles, layout, *settings, cancellation), size, ReadColor(nullptr),
                    layout.StoredFormat()};
        heif_image* decoded = nullptr;
        Check(heif_decode_image((thumbnail ? thumbnail : primary).get(), &decoded,
                                isMonochrome ? heif_colorspace_monochrome : heif_colorspace_RGB,
                                isMonochrome ? heif_chroma_monochrome
                                : isPlanar   ? heif_chroma_444
                                             : ChromaOf(layout),
                                settings.get()),
              Input());
        const Owned<heif_image, heif_image_release> image(decoded);
        if (isMonochrome) {
            PixelBuffer pixels = ConvertGrayPlanes(decoded, NclxOf(primary.get()), layout);
            const QSize decodedSize = pixels.Size();
            CheckSize(decodedSize, thumbnail);
            return {std::move(pixels), thumbnail ? size : decodedSize, ReadColor(decoded), layout.StoredFormat()};
        }

        if (isPlanar) {
            const QSize decodedSize(heif_image_get_width(decoded, heif_channel_R),
                                    heif_image_get_height(decoded, heif_channel_R));
            CheckSize(decodedSize, thumbnail);
            PixelBuffer pixels = InterleavePlanesOnEveryCore(decoded, layout, decodedSize, cancellation);
            return {std::move(pixels), thumbnail ? size : decodedSize, ReadColor(decoded), layout.StoredFormat()};
        }

        int stride = 0;
        const std::uint8_t* samples = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        const QSize decodedSize(heif_image_get_width(decoded, heif_channel_interleaved),
                                heif_image_get_height(decoded, heif_channel_interleaved));
        if (!samples || static_cast<std::size_t>(stride) < layout.RowBytes(decodedSize.width()))
            throw MediaLoadError::Damaged();
        CheckSize(decodedSize, thumbnail);
        PixelBuffer pixels = IsConstantLuminance()
                                 ? ConvertConstantLuminance(samples, stride, decodedSize, layout, item.IsFullRange,
                                                            NclxOf(primary.get())->transfer_characteristics)
                                 : UnpackOnEveryCore(layout, samples, stride, decodedSize, cancellation);
        return {std::move(pixels), thumbnail ? size : decodedSize, ReadColor(decoded), layout.StoredFormat()};
    }

    /// Whether the tiles cover the picture in as many rows and columns as it takes, as a grid must.
    bool HasTilesOf(const GridTiles& grid) const {
        const auto across = [](std::int64_t side, std::int64_t tile) { return (side + tile - 1) / tile; };
        return across(size.width(), grid.TileSize.width()) * across(size.height(), grid.TileSize.height()) ==
               std::ssize(grid.Tiles);
    }

    /// libheif's own grid clears a picture of planes on one core, decodes the tiles into it on threads of its own and
    /// interleaves it on one core. Here each tile is decoded, as the primary picture of a reader told that it is, and
    /// laid into the picture where it belongs, on every core.
    PixelBuffer DecodeTiles(const GridTiles& grid, const SampleLayout& layout, const heif_decoding_options& settings,
                            const CancellationToken& cancellation) const {
        const QSize tileSize = grid.TileSize;
        const int columns = (size.width() + tileSize.width() - 1) / tileSize.width();
        PixelBuffer pixels = layout.MakeBuffer(size);
        const auto pixelBytes = static_cast<std::size_t>(BytesPerPixel(pixels.Format()));
        ParallelFor(grid.Tiles.size(), cancellation, [&](std::size_t index) {
            const GridTiles::Tile& tile = grid.Tiles[index];
            PatchedStream tileStream(Input(), item);
            QByteArray id(grid.PrimaryIdBytes, '\0');
            for (int at = 0; at < grid.PrimaryIdBytes; ++at)
                id[at] = static_cast<char>(tile.Id >> (8 * (grid.PrimaryIdBytes - 1 - at)));
            tileStream.Patches.push_back({grid.PrimaryIdAt, id});
            tileStream.Patches.push_back({tile.FlagsAt, QByteArray(1, tile.Flags)});
            const Owned<heif_context, heif_context_free> tileContext(heif_context_alloc());
            Check(heif_context_read_from_reader(tileContext.get(), &streamReader, &tileStream, nullptr), Input());
            heif_image_handle* found = nullptr;
            Check(heif_context_get_primary_image_handle(tileContext.get(), &found), Input());
            const Handle handle(found);
            heif_image* decoded = nullptr;
            Check(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_444, &settings), Input());
            const Owned<heif_image, heif_image_release> image(decoded);
            const RgbPlanes planes(decoded, tileSize);
            // The last column and row stand over the picture's edge.
            const int left = static_cast<int>(index) % columns * tileSize.width();
            const int top = static_cast<int>(index) / columns * tileSize.height();
            const int width = std::min(tileSize.width(), size.width() - left);
            for (int y = 0; y < std::min(tileSize.height(), size.height() - top); ++y)
                planes.Interleave(y, width, layout, pixels.Row(top + y) + pixelBytes * left);
        });
        return pixels;
    }

    bool IsConstantLuminance() const { return item.CodePointsAt && item.Matrix == constantLuminanceMatrix; }

    /// The picture is laid out by the size that the container gives before it is decoded: one that the coded picture
    /// does not match, such as 1 x 1 over a whole photo, would show a corner of it as if it were all.
    void CheckSize(QSize decoded, const Handle& thumbnail) const {
        if (!thumbnail && decoded != size)
            throw MediaLoadError::Damaged("The picture is not of the size that the file gives.");
    }

    const PrimaryItem item;
    PatchedStream stream;
    const bool isMonochrome = item.IsMonochrome;
    Owned<heif_context, heif_context_free> context{heif_context_alloc()};
    Handle primary;
    QSize size;
};

/// A file opened for its primary image's extras alone.
struct PrimaryImage {
    explicit PrimaryImage(const MediaInput& input) : Stream(input, ReadPrimaryItem(input)) {
        [[maybe_unused]] static const heif_error initialized = heif_init(nullptr);
        RegisterThreadedHevcDecoder();
        Check(heif_context_read_from_reader(Context.get(), &streamReader, &Stream, nullptr));
        heif_image_handle* found = nullptr;
        Check(heif_context_get_primary_image_handle(Context.get(), &found));
        Primary.reset(found);
    }

    PatchedStream Stream; ///< Its colours are not read, so they are left as they are.
    Owned<heif_context, heif_context_free> Context{heif_context_alloc()};
    Handle Primary;
};

/// A sequence that is only a track has no items: no primary image, and so no thumbnail or profile of one.
bool IsTrackOnly(const MediaInput& input) {
    return !FindTopLevelBox(input, "meta") && FindTopLevelBox(input, "moov");
}

} // namespace

std::unique_ptr<Decoder> OpenHeif(const MediaInput& input) {
    if (IsTrackOnly(input))
        return OpenFirstFrameOfSequence(input);
    [[maybe_unused]] static const heif_error initialized = heif_init(nullptr);
    RegisterThreadedHevcDecoder();
    RegisterLayeredAv1Decoder();
    return std::make_unique<HeifDecoder>(input);
}

QByteArray ReadHeifThumbnail(const MediaInput& input) {
    if (IsTrackOnly(input))
        return {};
    const PrimaryImage file(input);
    RegisterLayeredAv1Decoder();
    const Handle& primary = file.Primary;
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1)
        return {};
    heif_image_handle* handle = nullptr;
    Check(heif_image_handle_get_thumbnail(primary.get(), id, &handle));
    const Handle thumbnail(handle);
    // On one thread, as any decode that is given no count.
    const Owned<heif_decoding_options, heif_decoding_options_free> settings(heif_decoding_options_alloc());
    settings->decoder_id = LayeredAv1DecoderId;
    heif_image* decoded = nullptr;
    Check(heif_decode_image(thumbnail.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                            settings.get()));
    const Owned<heif_image, heif_image_release> image(decoded);
    int stride = 0;
    const std::uint8_t* samples = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!samples || width <= 0 || height <= 0 || stride < 4 * width)
        throw MediaLoadError::Damaged();
    // PNG keeps every sample; the program makes a JPEG of it when one is wanted.
    return PngBytes(QImage(samples, width, height, stride, QImage::Format_RGBA8888));
}

HeifExtras ReadHeifExtras(const MediaInput& input) {
    if (IsTrackOnly(input))
        return {};
    const PrimaryImage file(input);
    const Handle& primary = file.Primary;
    HeifExtras extras;
    if (const std::size_t length = heif_image_handle_get_raw_color_profile_size(primary.get())) {
        extras.IccProfile.resize(static_cast<qsizetype>(length));
        heif_image_handle_get_raw_color_profile(primary.get(), extras.IccProfile.data());
    }
    heif_item_id thumbnailId = 0;
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &thumbnailId, 1) == 1) {
        heif_image_handle* handle = nullptr;
        heif_image_handle_get_thumbnail(primary.get(), thumbnailId, &handle);
        if (const Handle thumbnail(handle); thumbnail)
            extras.ThumbnailSize = SizeOf(thumbnail);
    }
    return extras;
}

} // namespace Vistaloom
