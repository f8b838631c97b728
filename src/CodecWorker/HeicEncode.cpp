// HEIC through libheif, with HEVC by its x265, a thumbnail item and the EXIF and XMP blocks. A picture larger than one
// tile is written as cameras write it: a grid of tiles, each coded alone as an HEVC picture of its own, all of them
// side by side on every core, where x265 would code one picture on a few. This libheif writes no grids, so the file is
// put together here, from tiles that libheif codes one to a file. The tiles' encoder sets x265 up as libheif's own
// does, but codes the blocks along the edges where tiles meet finer at low quality, as no decoder smooths those edges.
// At the lowest qualities the tiles' own costs outweigh the picture's, and a picture that one HEVC picture holds is
// coded whole.
//
// Each tile is coded in wavefronts, its rows of blocks a little behind the row above, on a pool of threads of its own:
// one thread while the tiles that wait fill every lane, and more for the last ones, so that the cores of the lanes
// that finish first are not idle at the end. x265 writes the same picture on any number of threads, so the file does
// not depend on the cores; wavefronts cost less than a byte in a thousand.
#include "CodecWorker/EncodeFrames.h"
#include "CodecWorker/HevcTileEncoder.h"
#include "CodecWorker/Metadata/Walkers.h"
#include "CodecWorker/Owned.h"
#include "Platform/SystemCores.h"

#include <QRect>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>

#include <libheif/heif.h>
#include <oneapi/tbb/parallel_for.h>

namespace Vistaloom {
namespace {

/// As a phone's tiles; a picture of more than 256 in a row has larger ones, as the grid counts them in a byte.
constexpr int tileSide = 512;
constexpr int mostTilesInARow = 256;
/// Of the thumbnail's longer side.
constexpr int thumbnailSide = 160;

void Check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw MediaLoadError(CustomMediaIOError::Other, error.message);
}

Owned<heif_image, heif_image_release> MakeImage(int width, int height) {
    heif_image* image = nullptr;
    Check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image));
    Owned<heif_image, heif_image_release> owned(image);
    Check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8));
    return owned;
}

/// The picture as three bytes a pixel, rows without padding.
struct RgbPicture {
    int Width = 0;
    int Height = 0;
    QByteArray Samples;

    const std::uint8_t* At(int x, int y) const {
        return reinterpret_cast<const std::uint8_t*>(Samples.constData()) + (std::ptrdiff_t{y} * Width + x) * 3;
    }

    /// That area of it; past the picture's edge, its last pixels repeat.
    Owned<heif_image, heif_image_release> Area(QRect area) const {
        auto image = MakeImage(area.width(), area.height());
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        for (int y = 0; y < area.height(); ++y) {
            std::uint8_t* row = plane + std::ptrdiff_t{y} * stride;
            const int sourceY = std::min(area.y() + y, Height - 1);
            const int inside = std::clamp(Width - area.x(), 0, area.width());
            std::memcpy(row, At(area.x(), sourceY), std::size_t{3} * inside);
            for (int x = inside; x < area.width(); ++x)
                std::memcpy(row + 3 * x, At(Width - 1, sourceY), 3);
        }
        return image;
    }

    /// Shrunk to fit within `side`, each pixel the mean of those it covers, at even sides: libheif wraps a picture
    /// of an odd side, which 4:2:0 chroma cannot code, in a derived item of its own.
    Owned<heif_image, heif_image_release> Reduced(int side) const {
        const double scale = std::min(1.0, double(side) / std::max(Width, Height));
        const auto even = [](double length) { return std::max(2, 2 * int(std::lround(length / 2))); };
        const int width = even(Width * scale), height = even(Height * scale);
        auto image = MakeImage(width, height);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        for (int y = 0; y < height; ++y) {
            const int top = y * Height / height, bottom = std::max(top + 1, (y + 1) * Height / height);
            for (int x = 0; x < width; ++x) {
                const int left = x * Width / width, right = std::max(left + 1, (x + 1) * Width / width);
                std::array<std::uint64_t, 3> sums{};
                for (int sourceY = top; sourceY < bottom; ++sourceY)
                    for (int sourceX = left; sourceX < right; ++sourceX)
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] += At(sourceX, sourceY)[channel];
                const std::uint64_t count = std::uint64_t(bottom - top) * (right - left);
                for (int channel = 0; channel < 3; ++channel)
                    plane[std::ptrdiff_t{y} * stride + 3 * x + channel] =
                        std::uint8_t((sums[channel] + count / 2) / count);
            }
        }
        return image;
    }
};

/// Read in bands on every core.
RgbPicture ReadPicture(const EncodeFrames& frames) {
    RgbPicture picture{static_cast<int>(frames.Width(0)), static_cast<int>(frames.Height(0)), {}};
    picture.Samples.resize(qsizetype{3} * picture.Width * picture.Height);
    auto* samples = reinterpret_cast<std::uint8_t*>(picture.Samples.data());
    constexpr int bandRows = 64;
    tbb::parallel_for(0, (picture.Height + bandRows - 1) / bandRows, [&](int band) {
        const int top = band * bandRows, count = std::min(bandRows, picture.Height - top);
        // Four bytes to a pixel come in; three go to the library.
        const QByteArray rows = frames.RowsAt(0, std::uint32_t(top), std::uint32_t(count));
        const char* source = rows.constData();
        std::uint8_t* target = samples + std::ptrdiff_t{top} * picture.Width * 3;
        for (std::ptrdiff_t pixel = 0; pixel < std::ptrdiff_t{count} * picture.Width; ++pixel)
            std::memcpy(target + 3 * pixel, source + 4 * pixel, 3);
    });
    return picture;
}

/// Of libheif's quality, from 0 to 100.
constexpr int highQuality = 90;

int PercentOf(float quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
}

/// Below this a picture is coded whole, as libheif's own x265 encoder codes it. There each tile's stream costs some 120
/// bytes more than the same area of one picture, as its coder starts afresh with no neighbours to predict from: at
/// quality 20 a grainy 24-megapixel photo took 2.9 times heif-enc's bytes in 96 tiles, and 1.04 times coded whole;
/// camera photos at 20 and 30 took 1.03 to 1.15 times in tiles, and 0.99 to 1.02 whole.
constexpr int lowQuality = 40;

/// The most luma samples of one HEVC picture, at its highest level.
constexpr std::int64_t mostPictureSamples = 35'651'584;

/// x265's largest block, of which a wavefront keeps a row going for every two across.
constexpr int blockSide = 32;

/// The largest block that x265 is given. At high quality the blocks of 32 are seldom chosen in a busy picture, and
/// weighing them is a sixth of the work; without them a picture comes 0.2 dB further from the photo in 0.9 percent more
/// bytes, and adaptive quantization a tenth stronger brings that back for 0.4 percent more. A smooth picture codes its
/// flat stretches in them.
int BlockSide(int percent, bool isSmooth) {
    return percent >= highQuality && !isSmooth ? blockSide / 2 : blockSide;
}

/// The mean step between neighbouring greens below which a picture is smooth, as a clear sky or a wall: the grainy
/// 24-megapixel photo steps by 7, the busy tiles of a phone's photo by 3 to 11 and a sky by less than 1. There the
/// shortcuts that save work on a busy picture spend bytes instead: shallower transform trees, blocks of 16 and the
/// quantization weighed for the chosen mode alone took the tiles of a sky at quality 90 to 1.15 times the bytes of the
/// same tiles coded with libheif's own settings, at 0.5 dB more.
constexpr double smoothDetail = 2;

/// Coding with a pool of that many threads, in wavefronts, or with none on one thread. x265 would otherwise make a pool
/// of a thread for each core of the machine, past those that the process may use.
/// A tile of a grid, with its `TileSeam`s, is coded by the tiles' encoder.
Owned<heif_encoder, heif_encoder_release> MakeEncoder(heif_context* context, float quality, int poolThreads,
                                                      bool isSmooth, std::optional<int> seams = {}) {
    Owned<heif_encoder, heif_encoder_release> owned;
    if (seams) {
        owned = MakeTileEncoder(context, *seams);
    } else {
        heif_encoder* made = nullptr;
        Check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &made));
        owned.reset(made);
    }
    heif_encoder* encoder = owned.get();
    const int percent = PercentOf(quality);
    Check(heif_encoder_set_lossy_quality(encoder, percent));
    // For a still picture, some two fifths less work for as good a picture at the same size: the rates and distortions
    // of fewer candidate modes, blocks of at most 32 pixels (16 at high quality) and, but in a smooth picture,
    // transform trees a level shallower. At low quality, where a picture is a few bytes for each block, those cost 8 to
    // 18 percent more bytes.
    if (percent >= lowQuality) {
        if (!isSmooth)
            Check(heif_encoder_set_parameter_integer(encoder, "tu-intra-depth", 1));
        Check(heif_encoder_set_parameter_string(encoder, "x265:rd", "1"));
        Check(heif_encoder_set_parameter_string(encoder, "x265:ctu",
                                                std::to_string(BlockSide(percent, isSmooth)).c_str()));
    }
    // At high quality the quantization of a busy picture is weighed for the chosen mode alone, for as good a picture at
    // the same size with less work. Below, weighing it for every candidate takes 3 to 7 percent fewer bytes at the same
    // error, and so it does in a smooth picture at any quality.
    if (percent >= highQuality && !isSmooth) {
        Check(heif_encoder_set_parameter_string(encoder, "x265:rdoq-level", "1"));
        Check(heif_encoder_set_parameter_string(encoder, "x265:aq-strength", "1.1"));
    }
    // With no pool, x265 codes no wavefronts.
    Check(heif_encoder_set_parameter_string(encoder, "x265:pools",
                                            poolThreads > 0 ? std::to_string(poolThreads).c_str() : "none"));
    return owned;
}

QByteArray Write(heif_context* context) {
    QByteArray bytes;
    heif_writer writer{
        .writer_api_version = 1, .write = [](heif_context*, const void* data, std::size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        }};
    Check(heif_context_write(context, &writer, &bytes));
    return bytes;
}

/// Fields of boxes, big-endian.
class BoxWriter {
public:
    BoxWriter& U8(std::uint32_t value) { return Number(value, 1); }
    BoxWriter& U16(std::uint32_t value) { return Number(value, 2); }
    BoxWriter& U32(std::uint64_t value) { return Number(value, 4); }
    BoxWriter& Bytes(QByteArrayView bytes) {
        content += bytes;
        return *this;
    }
    /// What was written, as a box of that type; a `version` makes it a full box.
    QByteArray Finish(QByteArrayView type, int version = -1, std::uint32_t flags = 0) const {
        BoxWriter box;
        const qsizetype size = 8 + (version >= 0 ? 4 : 0) + content.size();
        if (size > std::numeric_limits<std::uint32_t>::max())
            throw MediaLoadError::TooLarge();
        box.U32(static_cast<std::uint64_t>(size)).Bytes(type);
        if (version >= 0)
            box.U8(static_cast<std::uint32_t>(version)).Number(flags, 3);
        return box.content + content;
    }
    const QByteArray& Content() const { return content; }

private:
    BoxWriter& Number(std::uint64_t value, int size) {
        for (int byte = size - 1; byte >= 0; --byte)
            content += static_cast<char>(value >> (8 * byte));
        return *this;
    }

    QByteArray content;
};

/// A picture that libheif coded alone: the properties of its item but its size, each whole and with whether it is
/// essential, and its coded data.
struct CodedPicture {
    std::vector<std::pair<QByteArray, bool>> Properties;
    QByteArray Data;
};

std::uint64_t NumberAt(QByteArrayView bytes, qsizetype at, int size) {
    if (at < 0 || at + size > bytes.size())
        throw MediaLoadError(CustomMediaIOError::Other, "The coded tile could not be read back.");
    std::uint64_t value = 0;
    for (int byte = 0; byte < size; ++byte)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + byte]);
    return value;
}

const IsoBox& Only(const std::vector<IsoBox>& boxes, QByteArrayView type) {
    const auto found = std::ranges::find(boxes, type, &IsoBox::Type);
    if (found == boxes.end())
        throw MediaLoadError(CustomMediaIOError::Other, "The coded tile could not be read back.");
    return *found;
}

/// The file holds this one picture and nothing else, so its media data box is the coded picture alone.
CodedPicture ReadBack(const QByteArray& file) {
    const std::vector<IsoBox> top = ReadIsoBoxes(file, 0, file.size());
    const IsoBox& meta = Only(top, "meta");
    const std::vector<IsoBox> items = ReadIsoBoxes(file, meta.Start + 4, meta.End);
    const IsoBox& properties = Only(items, "iprp");
    const std::vector<IsoBox> inProperties = ReadIsoBoxes(file, properties.Start, properties.End);
    const IsoBox& container = Only(inProperties, "ipco");
    const std::vector<IsoBox> boxes = ReadIsoBoxes(file, container.Start, container.End);
    const IsoBox& associations = Only(inProperties, "ipma");

    CodedPicture coded;
    const QByteArrayView bytes(file);
    const auto version = NumberAt(bytes, associations.Start, 1);
    const bool isWide = NumberAt(bytes, associations.Start + 1, 3) & 1;
    qsizetype at = associations.Start + 8;
    if (NumberAt(bytes, associations.Start + 4, 4) != 1)
        throw MediaLoadError(CustomMediaIOError::Other, "The coded tile could not be read back.");
    at += version < 1 ? 2 : 4;
    const auto count = NumberAt(bytes, at++, 1);
    for (std::uint64_t association = 0; association < count; ++association) {
        const auto entry = NumberAt(bytes, at, isWide ? 2 : 1);
        at += isWide ? 2 : 1;
        const auto index = entry & (isWide ? 0x7FFF : 0x7F);
        if (index == 0 || index > boxes.size())
            throw MediaLoadError(CustomMediaIOError::Other, "The coded tile could not be read back.");
        const IsoBox& box = boxes[index - 1];
        if (box.Type != "ispe")
            coded.Properties.emplace_back(file.mid(box.Offset, box.End - box.Offset),
                                          (entry >> (isWide ? 15 : 7)) != 0);
    }
    const IsoBox& data = Only(top, "mdat");
    coded.Data = file.mid(data.Start, data.End - data.Start);
    return coded;
}

CodedPicture CodeAlone(const heif_image* image, float quality, int poolThreads, bool isSmooth,
                       std::optional<int> seams = {}) {
    const Owned<heif_context, heif_context_free> context(heif_context_alloc());
    const auto encoder = MakeEncoder(context.get(), quality, poolThreads, isSmooth, seams);
    Check(heif_context_encode_image(context.get(), image, encoder.get(), nullptr, nullptr));
    return ReadBack(Write(context.get()));
}

/// The HEIF file of a grid of those tiles, row by row, with the thumbnail, EXIF and XMP where given.
class GridFile {
public:
    GridFile(QSize picture, int side) : picture(picture), side(side) {}

    QByteArray Assemble(const WorkerEncodeRequest& request, const std::vector<CodedPicture>& tiles,
                        const std::optional<CodedPicture>& thumbnail) {
        // Properties, counted from 1: the picture's size and its profile, the tiles' size, then those of each tile.
        const std::uint16_t pictureSize = Property(Ispe(picture));
        std::vector<std::pair<std::uint16_t, bool>> gridProperties{{pictureSize, false}};
        if (!request.IccProfile.isEmpty())
            gridProperties.emplace_back(Property(BoxWriter().Bytes("prof").Bytes(request.IccProfile).Finish("colr")),
                                        false);
        const std::uint16_t tileSize = Property(Ispe({side, side}));

        Item(1, "grid", gridProperties);
        const auto gridDescription = GridDescription(tiles.size());
        locations.push_back({1, 1, 0, static_cast<std::uint64_t>(gridDescription.size())});
        std::vector<std::uint16_t> tileIds;
        for (const CodedPicture& tile : tiles) {
            const auto id = NextId();
            tileIds.push_back(id);
            Coded(id, tile, tileSize, true);
        }
        references.push_back({"dimg", 1, tileIds});
        // Inherit the tiles' colours where no profile is given: libheif describes them in each tile's own box.
        if (request.IccProfile.isEmpty())
            for (const auto& [box, isEssential] : tiles.front().Properties)
                if (box.mid(4, 4) == "colr")
                    associations[0].second.emplace_back(Property(box), isEssential);
        if (thumbnail) {
            const auto id = NextId();
            Coded(id, *thumbnail, Property(Ispe(thumbnailSize)), false);
            references.push_back({"thmb", id, {1}});
        }
        if (!request.Exif.isEmpty()) {
            // The EXIF item begins with the offset of its TIFF header.
            const QByteArrayView exif(request.Exif);
            qsizetype header = 0;
            while (header + 4 <= exif.size() && exif.sliced(header, 4) != QByteArrayView("II*\0", 4) &&
                   exif.sliced(header, 4) != QByteArrayView("MM\0*", 4))
                ++header;
            if (header + 4 <= exif.size()) {
                const auto id = NextId();
                infos.Bytes(ItemInfo(id, "Exif", false, {}));
                Data(id, BoxWriter().U32(static_cast<std::uint64_t>(header)).Bytes(exif).Content());
                references.push_back({"cdsc", id, {1}});
            }
        }
        if (!request.Xmp.isEmpty()) {
            const auto id = NextId();
            infos.Bytes(ItemInfo(id, "mime", false, "application/rdf+xml"));
            Data(id, request.Xmp);
            references.push_back({"cdsc", id, {1}});
        }
        return File(gridDescription);
    }

    void SetThumbnailSize(QSize size) { thumbnailSize = size; }

private:
    struct Location {
        std::uint16_t Id;
        std::uint8_t Construction; ///< 0 in the media data, 1 in the item data box.
        std::uint64_t Offset;
        std::uint64_t Length;
    };
    struct Reference {
        QByteArray Type;
        std::uint16_t From;
        std::vector<std::uint16_t> To;
    };

    static QByteArray Ispe(QSize size) {
        return BoxWriter().U32(std::uint64_t(size.width())).U32(std::uint64_t(size.height())).Finish("ispe", 0);
    }

    static QByteArray ItemInfo(std::uint16_t id, QByteArrayView type, bool isHidden, QByteArrayView contentType) {
        BoxWriter info;
        info.U16(id).U16(0).Bytes(type).U8(0);
        if (!contentType.isEmpty())
            info.Bytes(contentType).U8(0);
        return info.Finish("infe", 2, isHidden ? 1 : 0);
    }

    std::uint16_t NextId() {
        if (nextId == std::numeric_limits<std::uint16_t>::max())
            throw MediaLoadError::TooLarge();
        return nextId++;
    }

    /// Its number, the same for the same box.
    std::uint16_t Property(const QByteArray& box) {
        const auto found = std::ranges::find(properties, box);
        if (found != properties.end())
            return static_cast<std::uint16_t>(found - properties.begin() + 1);
        if (properties.size() >= 0x7FFF)
            throw MediaLoadError::TooLarge();
        properties.push_back(box);
        return static_cast<std::uint16_t>(properties.size());
    }

    void Item(std::uint16_t id, QByteArrayView type, std::vector<std::pair<std::uint16_t, bool>> with,
              bool isHidden = false) {
        infos.Bytes(ItemInfo(id, type, isHidden, {}));
        associations.emplace_back(id, std::move(with));
    }

    void Coded(std::uint16_t id, const CodedPicture& coded, std::uint16_t size, bool isHidden) {
        std::vector<std::pair<std::uint16_t, bool>> with{{size, false}};
        for (const auto& [box, isEssential] : coded.Properties)
            with.emplace_back(Property(box), isEssential);
        Item(id, "hvc1", std::move(with), isHidden);
        Data(id, coded.Data);
    }

    void Data(std::uint16_t id, const QByteArray& bytes) {
        locations.push_back({id, 0, static_cast<std::uint64_t>(mediaSize), static_cast<std::uint64_t>(bytes.size())});
        media.push_back(bytes);
        mediaSize += bytes.size();
    }

    QByteArray GridDescription(std::size_t count) const {
        const int columns = (picture.width() + side - 1) / side, rows = (picture.height() + side - 1) / side;
        if (std::size_t(columns) * rows != count)
            throw MediaLoadError(CustomMediaIOError::Other, "The tiles do not fill the grid.");
        const bool isWide = picture.width() > 0xFFFF || picture.height() > 0xFFFF;
        BoxWriter description;
        description.U8(0).U8(isWide ? 1 : 0).U8(std::uint32_t(rows - 1)).U8(std::uint32_t(columns - 1));
        if (isWide)
            description.U32(std::uint64_t(picture.width())).U32(std::uint64_t(picture.height()));
        else
            description.U16(std::uint32_t(picture.width())).U16(std::uint32_t(picture.height()));
        return description.Content();
    }

    QByteArray Meta(const QByteArray& gridDescription, std::uint64_t mediaAt) const {
        BoxWriter references;
        for (const Reference& reference : this->references) {
            BoxWriter entry;
            entry.U16(reference.From).U16(std::uint32_t(reference.To.size()));
            for (const std::uint16_t to : reference.To)
                entry.U16(to);
            references.Bytes(entry.Finish(reference.Type));
        }
        BoxWriter boxes;
        for (const QByteArray& property : properties)
            boxes.Bytes(property);
        // Indices of 15 bits.
        BoxWriter association;
        association.U32(associations.size());
        for (const auto& [id, with] : associations) {
            association.U16(id).U8(std::uint32_t(with.size()));
            for (const auto& [index, isEssential] : with)
                association.U16((isEssential ? 0x8000U : 0U) | index);
        }
        // Version 1, for the grid's description in its item data box; offsets and lengths of 4 bytes.
        BoxWriter location;
        location.U8(0x44).U8(0x00).U16(std::uint32_t(locations.size()));
        for (const Location& item : locations) {
            const std::uint64_t offset = item.Construction == 0 ? mediaAt + item.Offset : item.Offset;
            if (offset > std::numeric_limits<std::uint32_t>::max())
                throw MediaLoadError::TooLarge();
            location.U16(item.Id).U16(item.Construction).U16(0).U16(1).U32(offset).U32(item.Length);
        }
        BoxWriter infoList;
        infoList.U16(std::uint32_t(nextId - 1)).Bytes(infos.Content());
        return BoxWriter()
            .Bytes(BoxWriter().U32(0).Bytes("pict").U32(0).U32(0).U32(0).U8(0).Finish("hdlr", 0))
            .Bytes(BoxWriter().U16(1).Finish("pitm", 0))
            .Bytes(location.Finish("iloc", 1))
            .Bytes(infoList.Finish("iinf", 0))
            .Bytes(references.Finish("iref", 0))
            .Bytes(BoxWriter().Bytes(boxes.Finish("ipco")).Bytes(association.Finish("ipma", 0, 1)).Finish("iprp"))
            .Bytes(BoxWriter().Bytes(gridDescription).Finish("idat"))
            .Finish("meta", 0);
    }

    QByteArray File(const QByteArray& gridDescription) const {
        const QByteArray type = BoxWriter().Bytes("heic").U32(0).Bytes("mif1heic").Finish("ftyp");
        // The media data's place depends on the metadata's size, which does not depend on it.
        const qsizetype metaSize = Meta(gridDescription, 0).size();
        const QByteArray meta = Meta(gridDescription, std::uint64_t(type.size() + metaSize + 8));
        // Some megabytes of media data, copied once, from each picture's own.
        const qsizetype mediaBoxSize = 8 + mediaSize;
        if (mediaBoxSize > std::numeric_limits<std::uint32_t>::max())
            throw MediaLoadError::TooLarge();
        QByteArray file;
        file.reserve(type.size() + meta.size() + mediaBoxSize);
        file.append(type).append(meta).append(BoxWriter().U32(std::uint64_t(mediaBoxSize)).Bytes("mdat").Content());
        for (const QByteArray& part : media)
            file.append(part);
        return file;
    }

    QSize picture;
    int side;
    QSize thumbnailSize;
    std::uint16_t nextId = 2;
    std::vector<QByteArray> properties;
    std::vector<std::pair<std::uint16_t, std::vector<std::pair<std::uint16_t, bool>>>> associations;
    BoxWriter infos;
    std::vector<Location> locations;
    std::vector<Reference> references;
    /// The media data, in the parts that it is made of.
    std::vector<QByteArray> media;
    qsizetype mediaSize = 0;
};

/// How much a tile will cost to code, relative to the others: x265 takes longest over fine detail, which this counts as
/// the steps between neighbouring greens of every other pixel of every other row.
std::uint64_t DetailIn(const RgbPicture& picture, QRect area) {
    area &= QRect(0, 0, picture.Width, picture.Height);
    std::uint64_t detail = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2) {
            const int green = picture.At(x, y)[1];
            detail +=
                std::uint64_t(std::abs(green - picture.At(x + 1, y)[1]) + std::abs(green - picture.At(x, y + 1)[1]));
        }
    return detail;
}

/// Whether that area of the picture is smooth, by the mean step that `DetailIn` counts.
bool IsSmooth(std::uint64_t detail, QRect area) {
    const std::uint64_t samples = std::uint64_t((area.width() + 1) / 2) * ((area.height() + 1) / 2);
    return samples > 0 && double(detail) / double(samples) < 2 * smoothDetail;
}

QByteArray WriteGrid(const WorkerEncodeRequest& request, const RgbPicture& picture, int side) {
    const int columns = (picture.Width + side - 1) / side, rows = (picture.Height + side - 1) / side;
    std::vector<CodedPicture> tiles(std::size_t(columns) * rows);
    const auto areaOf = [&](std::size_t tile) {
        return QRect(int(tile % columns) * side, int(tile / columns) * side, side, side);
    };
    const auto seamsOf = [&](std::size_t tile) {
        const auto column = int(tile % columns), row = int(tile / columns);
        return (column > 0 ? LeftSeam : 0) | (row > 0 ? TopSeam : 0) | (column < columns - 1 ? RightSeam : 0) |
               (row < rows - 1 ? BottomSeam : 0);
    };
    // The thumbnail, then the tiles that cost most, so that no core is left with a costly one when the others are done.
    std::vector<std::uint64_t> detail(tiles.size());
    tbb::parallel_for(std::size_t{0}, tiles.size(),
                      [&](std::size_t tile) { detail[tile] = DetailIn(picture, areaOf(tile)); });
    std::vector<std::size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, std::greater{}, [&](std::size_t tile) { return detail[tile]; });
    GridFile file({picture.Width, picture.Height}, side);
    std::optional<CodedPicture> thumbnail;
    std::atomic<std::size_t> next = 0;
    const int lanes = static_cast<int>(SystemCores::Usable());
    // Before the thumbnail's lane looks up libheif's own encoder, and before the lanes open x265's encoders together.
    RegisterTileEncoder();
    FillX265Tables();
    // A tile taken while fewer wait than there are lanes has more threads the fewer are left, up to as many as its
    // rows keep busy: its share of the cores that the lanes without a tile leave. The pools hold some two and a half
    // threads a lane at the most, as each thread's stack counts against the worker's memory limit.
    const auto poolThreadsFor = [&, mostThreads = std::max(1, side / (2 * blockSide))](std::size_t waiting) {
        return std::clamp(lanes / static_cast<int>(std::min(waiting + 1, std::size_t(lanes))), 1, mostThreads);
    };
    // Each lane takes the next task in that order when it is free.
    tbb::parallel_for(
        0, lanes,
        [&](int) {
            for (std::size_t task; (task = next++) < tiles.size() + 1;) {
                try {
                    if (task > 0) {
                        const std::size_t tile = order[task - 1];
                        const QRect area = areaOf(tile) & QRect(0, 0, picture.Width, picture.Height);
                        tiles[tile] =
                            CodeAlone(picture.Area(areaOf(tile)).get(), request.Quality,
                                      poolThreadsFor(tiles.size() - task), IsSmooth(detail[tile], area), seamsOf(tile));
                    } else if (request.EmbedThumbnail) {
                        const auto reduced = picture.Reduced(thumbnailSide);
                        file.SetThumbnailSize({heif_image_get_width(reduced.get(), heif_channel_interleaved),
                                               heif_image_get_height(reduced.get(), heif_channel_interleaved)});
                        thumbnail = CodeAlone(reduced.get(), request.Quality, 0, false);
                    }
                } catch (...) {
                    // The others take no more.
                    next = tiles.size() + 1;
                    throw;
                }
            }
        },
        tbb::simple_partitioner());
    return file.Assemble(request, tiles, thumbnail);
}

QByteArray WriteOnePicture(const WorkerEncodeRequest& request, const RgbPicture& picture) {
    const Owned<heif_context, heif_context_free> context(heif_context_alloc());
    // The settings below `lowQuality` do not depend on it, so a large picture there is not looked over.
    const QRect whole(0, 0, picture.Width, picture.Height);
    const bool isSmooth = PercentOf(request.Quality) >= lowQuality && IsSmooth(DetailIn(picture, whole), whole);
    const auto encoder = MakeEncoder(context.get(), request.Quality, static_cast<int>(SystemCores::Usable()), isSmooth);
    const auto image = picture.Area({0, 0, picture.Width, picture.Height});
    if (!request.IccProfile.isEmpty())
        Check(heif_image_set_raw_color_profile(image.get(), "prof", request.IccProfile.constData(),
                                               static_cast<std::size_t>(request.IccProfile.size())));
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle));
    const Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    if (request.EmbedThumbnail) {
        heif_image_handle* thumbnail = nullptr;
        const heif_error error = heif_context_encode_thumbnail(context.get(), image.get(), handle.get(), encoder.get(),
                                                               nullptr, thumbnailSide, &thumbnail);
        // A picture no larger than a thumbnail is its own. libheif's header promises neither a thumbnail nor an error
        // for one, but this libheif refuses a thumbnail that would not be smaller, which failed the whole export.
        if (error.code != heif_error_Usage_error || error.subcode != heif_suberror_Invalid_parameter_value)
            Check(error);
        if (thumbnail)
            heif_image_handle_release(thumbnail);
    }
    if (!request.Exif.isEmpty())
        Check(heif_context_add_exif_metadata(context.get(), handle.get(), request.Exif.constData(),
                                             static_cast<int>(request.Exif.size())));
    if (!request.Xmp.isEmpty())
        Check(heif_context_add_XMP_metadata(context.get(), handle.get(), request.Xmp.constData(),
                                            static_cast<int>(request.Xmp.size())));
    return Write(context.get());
}

} // namespace

QByteArray WriteHeic(const WorkerEncodeRequest& request, EncodeFrames& frames) {
    const RgbPicture picture = ReadPicture(frames);
    const int longer = std::max(picture.Width, picture.Height);
    const int percent = PercentOf(request.Quality);
    if (longer <= tileSide ||
        (percent < lowQuality && std::int64_t{picture.Width} * picture.Height <= mostPictureSamples))
        return WriteOnePicture(request, picture);
    // Sides that are a multiple of 64, x265's largest block.
    const int side = std::max(tileSide, (longer / mostTilesInARow + 64) / 64 * 64);
    return WriteGrid(request, picture, side);
}

} // namespace Vistaloom
