/*
 * Wraps tiles that libheif codes one at a time in a HEIC container written by hand. MakeGridHeic
 * has worker threads run EncodeTile, which codes each tile into a small file in memory and lifts
 * its configuration and coded data out with FindBox. BoxWriter then builds the lists of
 * properties, items, references and locations, and the coded data follows them in one 'mdat'. The
 * lists refer to each other by position: a property's index is its place in `properties`, and a
 * coded picture's item number is its place in `stored` plus 2, so a change of order in one must be
 * made in the others.
 */
#include "Support/Media/GridHeic.h"

#include <QColorSpace>
#include <QtEndian>

#include <array>
#include <atomic>
#include <map>
#include <thread>

#include <libheif/heif.h>

namespace Vistaloom::Testing {
namespace {

void Check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw std::runtime_error(error.message);
}

/// Boxes of ISO/IEC 14496-12, written a field at a time.
class BoxWriter {
public:
    // The parameter's type fixes how many bytes are written, so a wider argument is cut to that
    // width without notice. Returning the writer lets fields be chained in file order.
    BoxWriter& U8(std::uint8_t value) { return Add(value); }
    BoxWriter& U16(std::uint16_t value) { return Add(value); }
    BoxWriter& U32(std::uint32_t value) { return Add(value); }
    BoxWriter& Bytes(std::string_view bytes) {
        content += bytes;
        return *this;
    }
    /// The content so far, as a box of that type; `version` makes it a full box.
    std::string Finish(std::string_view type, int version = -1) const {
        // A full box starts with one byte of version and three of flags, here zero; the default of
        // -1 leaves all four out.
        const std::string header = version >= 0 ? std::string{static_cast<char>(version), 0, 0, 0} : std::string();
        BoxWriter box;
        // A box's size counts its own 8 bytes of size and type: 'pitm', with version 0 and one
        // 16-bit number, comes to 8 + 4 + 2 = 14.
        box.U32(static_cast<std::uint32_t>(8 + header.size() + content.size())).Bytes(type).Bytes(header);
        return box.content + content;
    }

private:
    template <typename Number>
    BoxWriter& Add(Number value) {
        const Number big = qToBigEndian(value);
        content.append(reinterpret_cast<const char*>(&big), sizeof(big));
        return *this;
    }

    // Finish copies this and leaves it as it is, so one writer can be finished more than once;
    // `metaWith` depends on that.
    std::string content;
};

/// The content of the first box of that type among the boxes of `bytes`, searched to any depth through those that
/// hold boxes.
std::string_view FindBox(std::string_view bytes, std::string_view type) {
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const auto size = qFromBigEndian<std::uint32_t>(bytes.data() + at);
        // A size below 8 cannot cover the box's own header, and a size of 0 would keep the loop in
        // place for good. Such a box, or one that runs past the end, stops the search at this
        // level.
        if (size < 8 || at + size > bytes.size())
            break;
        // Both are views into `bytes`, so whatever the search returns is valid only as long as the
        // caller's buffer.
        const std::string_view boxType = bytes.substr(at + 4, 4), content = bytes.substr(at + 8, size - 8);
        if (boxType == type)
            return content;
        // 'meta' is a full box; 'iprp' and 'ipco' hold boxes alone.
        if (boxType == "meta" || boxType == "iprp" || boxType == "ipco") {
            // Four bytes of version and flags stand before the boxes inside 'meta' and would be
            // misread as a size. An empty result counts as not found, and the search goes on with
            // the next box.
            if (const auto found = FindBox(boxType == "meta" ? content.substr(4) : content, type); !found.empty())
                return found;
        }
        at += size;
    }
    return {};
}

/// One tile as libheif codes it alone: its configuration box, whole, and its coded picture.
struct CodedTile {
    // Also the key by which MakeGridHeic lets tiles with equal configurations share one property.
    std::string Configuration;
    std::string Data;
};

/// `area` of `pixels`, in colour or, for a grey picture, as luma alone.
CodedTile EncodeTile(const QImage& pixels, QRect area) {
    // The pixel format alone decides this, so a caller that wants luma only must convert the
    // picture first.
    const bool isGrey = pixels.format() == QImage::Format_Grayscale8;
    heif_image* made = nullptr;
    Check(heif_image_create(area.width(), area.height(), isGrey ? heif_colorspace_monochrome : heif_colorspace_RGB,
                            isGrey ? heif_chroma_monochrome : heif_chroma_interleaved_RGB, &made));
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(made, heif_image_release);
    const heif_channel channel = isGrey ? heif_channel_Y : heif_channel_interleaved;
    Check(heif_image_add_plane(made, channel, area.width(), area.height(), 8));
    int stride = 0;
    std::uint8_t* samples = heif_image_get_plane(made, channel, &stride);
    // Past the picture's edge, a tile repeats the picture's last pixels.
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // With tiles of 64 and a picture 100 wide, the second tile starts at 64, and its
            // columns from 35 on all read pixel 99.
            const QRgb pixel =
                pixels.pixel(std::min(area.x() + x, pixels.width() - 1), std::min(area.y() + y, pixels.height() - 1));
            // Rows are stepped by libheif's stride, which may be larger than the row's pixels
            // need. The cast makes the product wide before it can overflow an int.
            std::uint8_t* sample = samples + static_cast<std::ptrdiff_t>(y) * stride + (isGrey ? 1 : 3) * x;
            sample[0] = qRed(pixel);
            if (!isGrey) {
                sample[1] = qGreen(pixel);
                sample[2] = qBlue(pixel);
            }
        }
    }

    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* found = nullptr;
    Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &found));
    // Declared after the context, so it is released before it.
    const std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(found, heif_encoder_release);
    // heif-enc's own quality.
    Check(heif_encoder_set_lossy_quality(found, 50));
    Check(heif_context_encode_image(context.get(), made, found, nullptr, nullptr));
    std::string file;
    // libheif passes `&file` back as `into`. Appending gives the right result whether the file
    // arrives in one call or in several.
    heif_writer writer{.writer_api_version = 1,
                       .write = [](heif_context*, const void* data, std::size_t size, void* into) {
                           static_cast<std::string*>(into)->append(static_cast<const char*>(data), size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    Check(heif_context_write(context.get(), &writer, &file));

    // The file holds this one picture: its 'mdat' is the coded picture alone.
    const std::string_view configuration = FindBox(file, "hvcC");
    const std::string_view data = FindBox(file, "mdat");
    if (configuration.empty() || data.empty())
        throw std::runtime_error("libheif wrote no coded tile");
    // The configuration gets its box header back so that it can stand among the properties as it
    // is. Both parts are copied here because the views point into `file`, which ends with this
    // function.
    return {BoxWriter().Bytes(configuration).Finish("hvcC"), std::string(data)};
}

} // namespace

std::string MakeGridHeic(const QImage& pixels, int tileSize, const GridExtras& extras) {
    // Rounded up, so that a partly filled tile still counts: 100 pixels in tiles of 64 give (100 +
    // 63) / 64 = 2.
    const int columns = (pixels.width() + tileSize - 1) / tileSize, rows = (pixels.height() + tileSize - 1) / tileSize;
    std::vector<CodedTile> tiles(static_cast<std::size_t>(columns) * rows);
    {
        // Declared before the threads and so destroyed after them. The threads join at the end of
        // this block, which is why `tiles` may be read without a lock below it.
        std::atomic<std::size_t> next = 0;
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 3; ++thread)
            threads.emplace_back([&] {
                // The atomic increment hands each index to one thread only, so no two write the
                // same element. Tile 3 of a grid with 2 columns lies at column 1, row 1.
                for (std::size_t tile; (tile = next++) < tiles.size();)
                    tiles[tile] = EncodeTile(pixels, {static_cast<int>(tile % columns) * tileSize,
                                                      static_cast<int>(tile / columns) * tileSize, tileSize, tileSize});
            });
    }
    // Each auxiliary picture, coded whole, and the kind that its 'auxC' names.
    std::vector<std::pair<std::string, CodedTile>> auxiliaries;
    for (const auto& [picture, kind] : {std::pair{&extras.Alpha, "urn:mpeg:hevc:2015:auxid:1"},
                                        std::pair{&extras.Depth, "urn:mpeg:hevc:2015:auxid:2"}}) {
        if (picture->isNull())
            continue;
        if (picture->size() != pixels.size())
            throw std::runtime_error("an auxiliary picture is not of the grid's size");
        // The conversion to grey makes EncodeTile code luma alone. The area is the full picture,
        // so nothing is repeated past an edge.
        auxiliaries.emplace_back(
            kind, EncodeTile(picture->convertToFormat(QImage::Format_Grayscale8), QRect(QPoint(), pixels.size())));
    }

    // Properties, counted from 1: the picture's size and colours, the tile's size, then each distinct configuration.
    std::vector<std::string> properties{
        BoxWriter().U32(pixels.width()).U32(pixels.height()).Finish("ispe", 0),
        // Display P3, as a phone's profile.
        BoxWriter().Bytes("prof").Bytes(QColorSpace(QColorSpace::DisplayP3).iccProfile().toStdString()).Finish("colr"),
        BoxWriter().U32(tileSize).U32(tileSize).Finish("ispe", 0),
    };
    // The size after the push is the new property's index counted from 1. Three properties stand
    // there already, so the first one added gets 4.
    const auto added = [&](std::string property) {
        properties.push_back(std::move(property));
        return static_cast<std::uint8_t>(properties.size());
    };
    std::map<std::string, std::uint8_t> configurations;
    for (const CodedTile& tile : tiles) {
        if (!configurations.contains(tile.Configuration))
            configurations[tile.Configuration] = added(tile.Configuration);
    }
    // The grid's own: its size, its colours, then its transforms in the order in which they apply.
    std::vector<std::uint8_t> gridProperties{1, 2};
    if (!extras.Crop.isNull()) {
        // The cut's centre as an offset from the picture's, in halves of a pixel.
        const QRect& crop = extras.Crop;
        // For a picture 100 wide cut to 40 pixels from x = 10, the offset is 2 * 10 + 40 - 100 =
        // -40 halves: the cut's centre is at 30, the picture's at 50. The cast stores a negative
        // offset in two's complement. The 0x80 bit marks the property as essential, one that a
        // reader may not ignore.
        gridProperties.push_back(
            0x80 | added(BoxWriter()
                             .U32(crop.width())
                             .U32(1)
                             .U32(crop.height())
                             .U32(1)
                             .U32(static_cast<std::uint32_t>(2 * crop.x() + crop.width() - pixels.width()))
                             .U32(2)
                             .U32(static_cast<std::uint32_t>(2 * crop.y() + crop.height() - pixels.height()))
                             .U32(2)
                             .Finish("clap")));
    }
    // The mask keeps the two bits that the box has for the angle: 5 turns become 1, and -1 becomes
    // 3. Being added after the cut, the turn applies to the picture already cut.
    if (extras.QuarterTurns != 0)
        gridProperties.push_back(0x80 | added(BoxWriter().U8(extras.QuarterTurns & 3).Finish("irot")));
    // For each auxiliary picture, at the same index as in `auxiliaries`: its configuration, marked
    // essential, the full picture's size, which is property 1, and its kind.
    std::vector<std::array<std::uint8_t, 3>> auxiliaryProperties;
    for (const auto& [kind, coded] : auxiliaries)
        auxiliaryProperties.push_back({static_cast<std::uint8_t>(0x80 | added(coded.Configuration)), 1,
                                       added(BoxWriter().Bytes(kind).U8(0).Finish("auxC", 0))});
    // An association keeps 7 bits for the index beside the essential bit, so 127 is the last
    // property that can be named.
    if (properties.size() > 127)
        throw std::runtime_error("too many distinct tile configurations");

    // Item 1 is the grid, the tiles follow it, row by row, and then the auxiliary pictures; all but the grid hidden.
    const auto count = static_cast<std::uint16_t>(tiles.size());
    const auto auxiliaryCount = static_cast<std::uint16_t>(auxiliaries.size());
    // Byte 11 is the last of the three flag bytes, after 4 of size, 4 of type and 1 of version;
    // its lowest bit marks the item as hidden.
    const auto hiddenEntry = [](std::uint16_t id) {
        std::string entry = BoxWriter().U16(id).U16(0).Bytes("hvc1").U8(0).Finish("infe", 2);
        entry[11] = 1;
        return entry;
    };
    BoxWriter items, references, associations;
    items.U16(count + 1 + auxiliaryCount).Bytes(BoxWriter().U16(1).U16(0).Bytes("grid").U8(0).Finish("infe", 2));
    // One reference leads from item 1 to all tiles. Their order here is the order in which a
    // reader fills the grid.
    references.U16(1).U16(count);
    associations.U32(count + 1 + auxiliaryCount).U16(1).U8(static_cast<std::uint8_t>(gridProperties.size()));
    for (const std::uint8_t property : gridProperties)
        associations.U8(property);
    for (std::uint16_t tile = 0; tile < count; ++tile) {
        items.Bytes(hiddenEntry(tile + 2));
        references.U16(tile + 2);
        // Two properties: the tile's configuration, essential, and number 3, the tile's size.
        associations.U16(tile + 2).U8(2).U8(0x80 | configurations.at(tiles[tile].Configuration)).U8(3);
    }
    std::string auxiliaryReferences;
    for (std::uint16_t auxiliary = 0; auxiliary < auxiliaryCount; ++auxiliary) {
        // With 4 tiles the first auxiliary is item 6. The locations arrive at the same number,
        // since it is entry 4 of `stored` and they add 2.
        const auto id = static_cast<std::uint16_t>(count + 2 + auxiliary);
        items.Bytes(hiddenEntry(id));
        auxiliaryReferences += BoxWriter().U16(id).U16(1).U16(1).Finish("auxl");
        associations.U16(id).U8(3);
        for (const std::uint8_t property : auxiliaryProperties[auxiliary])
            associations.U8(property);
    }
    BoxWriter boxes;
    for (const std::string& property : properties)
        boxes.Bytes(property);
    // Version 0 of the grid's description, with sizes of 16 bits.
    const std::string grid =
        BoxWriter().U8(0).U8(0).U8(rows - 1).U8(columns - 1).U16(pixels.width()).U16(pixels.height()).Finish("idat");

    // Pointers into `tiles` and `auxiliaries`, neither of which may grow or move from here on.
    std::vector<const CodedTile*> stored;
    for (const CodedTile& tile : tiles)
        stored.push_back(&tile);
    for (const auto& [kind, coded] : auxiliaries)
        stored.push_back(&coded);
    // `dataAt` is where the first coded picture starts in the finished file; as a parameter by
    // value it is free to advance through the loop.
    const auto metaWith = [&](std::uint32_t dataAt) {
        // Version 1, for the grid's description in 'idat'; offsets and lengths of 4 bytes.
        BoxWriter locations;
        locations.U8(0x44).U8(0x00).U16(static_cast<std::uint16_t>(stored.size() + 1));
        // Item 1 lies in 'idat' (the second field, 1) at offset 0. Its 8 bytes are the four single
        // bytes and two 16-bit sizes of `grid`.
        locations.U16(1).U16(1).U16(0).U16(1).U32(0).U32(8);
        for (std::size_t at = 0; at < stored.size(); ++at) {
            locations.U16(static_cast<std::uint16_t>(at + 2))
                .U16(0)
                .U16(0)
                .U16(1)
                .U32(dataAt)
                .U32(stored[at]->Data.size());
            // The next picture starts where this one ends, so the data must be joined below in the
            // order of `stored`, with nothing between.
            dataAt += static_cast<std::uint32_t>(stored[at]->Data.size());
        }
        return BoxWriter()
            .Bytes(BoxWriter().U32(0).Bytes("pict").U32(0).U32(0).U32(0).U8(0).Finish("hdlr", 0))
            .Bytes(BoxWriter().U16(1).Finish("pitm", 0))
            .Bytes(items.Finish("iinf", 0))
            .Bytes(BoxWriter().Bytes(references.Finish("dimg")).Bytes(auxiliaryReferences).Finish("iref", 0))
            .Bytes(BoxWriter().Bytes(boxes.Finish("ipco")).Bytes(associations.Finish("ipma", 0)).Finish("iprp"))
            .Bytes(grid)
            .Bytes(locations.Finish("iloc", 1))
            .Finish("meta", 0);
    };
    const std::string type = BoxWriter().Bytes("heic").U32(0).Bytes("mif1heic").Finish("ftyp");
    // The offsets depend on the size of 'meta', which contains them. Each takes 4 bytes whatever
    // its value, so a first pass with 0 already gives the final size.
    const std::size_t metaSize = metaWith(0).size();
    // The 8 skips the size and type of 'mdat'. With 24 bytes of 'ftyp' and a 'meta' of 1000, the
    // first coded picture is at 1032.
    std::string file = type + metaWith(static_cast<std::uint32_t>(type.size() + metaSize + 8));
    BoxWriter data;
    for (const CodedTile* tile : stored)
        data.Bytes(tile->Data);
    return file + data.Finish("mdat");
}

} // namespace Vistaloom::Testing
