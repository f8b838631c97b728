/*
 * Makes the bytes of image files in many formats, as input for decoders. Some formats come from
 * external converters, which Convert runs on files in a temporary folder; others are put together
 * here field by field. TIFF and DNG share TagsOf, which stores a page's data in a TiffBuilder and
 * returns the directory that describes it. The result is in each case the whole file as a string.
 */
#include "Support/Media/FormatFixtures.h"

#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

namespace Vistaloom::Testing {
namespace {

using B = TiffBuilder;

// Taking 64-bit values lets one list mix signed and unsigned numbers without narrowing errors.
// Each is cut to 32 bits, so -1 becomes 0xFFFFFFFF.
std::string Words(const std::vector<std::int64_t>& values) {
    return BytesOf(std::vector<std::uint32_t>(values.begin(), values.end()));
}

/// Runs a converter on a file of `content`; "IN" and "OUT" among the arguments stand for the two files.
std::string Convert(const QString& program, QStringList arguments, const std::string& from, const std::string& content,
                    const std::string& to) {
    const TemporaryFolder folder;
    // Both words must be in the list as whole arguments, as an index of -1 would be used
    // unchecked.
    arguments[arguments.indexOf("IN")] = QString::fromStdString(folder.Write("in" + from, content));
    arguments[arguments.indexOf("OUT")] = QString::fromStdString(folder / ("out" + to));
    RunTool(program, arguments);
    return folder.Read("out" + to);
}

// Adds the page's blocks and the directories of its reductions to the builder, but leaves the
// page's own directory to the caller, who may still add tags or link it to another.
B::Tags TagsOf(B& builder, const TiffPage& page) {
    std::vector<std::uint32_t> offsets, lengths;
    for (const std::string& block : page.Blocks) {
        offsets.push_back(builder.AddData(block));
        lengths.push_back(static_cast<std::uint32_t>(block.size()));
    }
    const auto number = [](int value) { return B::Longs({static_cast<std::uint32_t>(value)}); };
    // Tag 322 is the tile width. A tiled page lists its blocks under 324 and 325, a striped one
    // under 273 and 279.
    const bool isTiled = page.Tags.contains(322);
    B::Tags tags = page.Tags;
    // Inserting leaves tags that are already there, so a page's own values win over these
    // defaults: MakeDng's preview sets 259 to 7 and keeps it.
    tags.insert({{256, number(page.Size.width())},
                 {257, number(page.Size.height())},
                 {258, B::Shorts(std::vector(page.Samples, page.Bits))},
                 {259, B::Shorts({1})},
                 {262, B::Shorts({page.Photometric})},
                 {277, B::Shorts({page.Samples})},
                 {isTiled ? 324 : 273, B::Longs(offsets)},
                 {isTiled ? 325 : 279, B::Longs(lengths)}});
    // One strip holds all the rows, unless the page brings its own 278.
    if (!isTiled)
        tags.emplace(278, number(page.Size.height()));
    std::vector<std::uint32_t> reductions;
    for (const TiffPage& reduction : page.Reductions) {
        B::Tags own = TagsOf(builder, reduction);
        // Marks the directory as a reduced version of another image; the parent then points to it
        // through tag 330.
        own.emplace(254, B::Longs({1}));
        reductions.push_back(builder.AddDirectory(own));
    }
    if (!reductions.empty())
        tags.emplace(330, B::Longs(reductions));
    return tags;
}

} // namespace

std::string ConvertWithFfmpeg(const QImage& image, const std::string& extension, const QStringList& arguments) {
    // The picture is repeated without end, so it is the frame count that ends the run. The
    // caller's arguments stand just before the output and so apply to it.
    return Convert("ffmpeg",
                   QStringList{"-v", "error", "-loop", "1", "-i", "IN", "-frames:v", "1"} + arguments << "OUT", ".png",
                   MakePng(image), extension);
}

std::string ConvertWithImageMagick(const QImage& image, const QStringList& arguments) {
    return Convert("convert", QStringList{"IN"} + arguments << "OUT", ".png", MakePng(image), ".tiff");
}

std::string MakeJpegXr(const std::string& source, const std::string& extension, int pixelFormat) {
    return Convert("JxrEncApp", {"-i", "IN", "-o", "OUT", "-c", QString::number(pixelFormat)}, extension, source,
                   ".jxr");
}

std::string UnsupportedKindOfHeif() {
    // A box is its size in four bytes, highest first, then its type and body. The size counts its
    // own eight bytes of header, so an empty "ipco" says 8. A version of 0 or more puts four
    // bytes, the version and zero flags, before the content.
    const auto box = [](const std::string& type, const std::string& content, int version = -1) {
        const std::string body = (version >= 0 ? std::string{static_cast<char>(version), 0, 0, 0} : "") + content;
        const auto size = static_cast<std::uint32_t>(8 + body.size());
        return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                           static_cast<char>(size)} +
               type + body;
    };
    using namespace std::string_literals;
    // The literals need their `s` suffix, because a plain C string would end at the first zero
    // byte.
    return box("ftyp", "mif1\0\0\0\0mif1heic"s) +
           box("meta",
               box("hdlr", "\0\0\0\0pict"s + std::string(13, '\0'), 0) + box("pitm", "\0\1"s, 0) +
                   box("iloc", "\x44\0\0\0"s, 0) + box("iinf", "\0\1"s + box("infe", "\0\1\0\0unci\0"s, 2), 0) +
                   box("iprp", box("ipco", "") + box("ipma", "\0\0\0\0"s, 0)),
               0);
}

std::string MakeHeif(const std::string& source, const std::string& extension, const QStringList& arguments) {
    return Convert("heif-enc",
                   QStringList{"IN", "-o", "OUT", "-t", "64"} + arguments +
                       (extension == ".avif" ? QStringList{"-A"} : QStringList()),
                   source.starts_with("\xFF\xD8") ? ".jpg" : ".png", source, extension);
}

std::string MakeAvif(const std::string& source, const std::string& extension, const QStringList& arguments) {
    return Convert("avifenc", arguments + QStringList{"IN", "OUT"}, extension, source, ".avif");
}

std::string MakeTiff(const std::vector<TiffPage>& pages) {
    B builder;
    std::uint32_t next = 0;
    // Goes from the last page to the first, since a directory holds the offset of the one after
    // it, which must already be written. The last gets 0, which ends the chain.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        next = builder.AddDirectory(TagsOf(builder, *page), next);
    return builder.Finish(next);
}

TiffPage TestCardPage(QSize size, const B::Tags& tags) {
    const QImage card = TestCard(size).convertToFormat(QImage::Format_RGB888);
    std::string samples;
    // QImage pads rows to a multiple of four bytes, so only the pixels are copied: a width of 5
    // takes 15 of 16 bytes.
    for (int y = 0; y < size.height(); ++y)
        samples.append(reinterpret_cast<const char*>(card.scanLine(y)), std::size_t{3} * size.width());
    return {.Size = size, .Blocks = {samples}, .Tags = tags};
}

std::string MakeDng(int orientation, bool hasPreview) {
    const QImage card = TestCard({64, 48});
    std::vector<std::uint16_t> cells;
    for (int y = 0; y < card.height(); ++y) {
        // The shift picks one channel for each cell: red at (0, 0), green at (1, 0) and (0, 1),
        // blue at (1, 1), which agrees with the pattern in tag 33422. Times 200, the highest value
        // is 51000 and still fits 16 bits.
        for (int x = 0; x < card.width(); ++x)
            cells.push_back((card.pixel(x, y) >> (16 - 8 * (x % 2 + y % 2)) & 0xFF) * 200);
    }
    // The sensor sees sRGB's primaries.
    B::Value matrix = B::Rationals(
        {3241, 1000, -1537U, 1000, -499U, 1000, -969U, 1000, 1876, 1000, 42, 1000, 56, 1000, -204U, 1000, 1057, 1000});
    // Type 10 is the signed rational. The negative entries were written as wrapped unsigned
    // numbers, and this makes -1537U read as -1537 again.
    matrix.Type = 10;
    const B::Tags camera{{271, B::Text("Maker")},
                         {272, B::Text("Model")},
                         {274, B::Shorts({static_cast<std::uint16_t>(orientation)})},
                         {50706, B::Bytes({1, 4, 0, 0})},
                         {50721, matrix},
                         {50728, B::Rationals({1, 1, 1, 1, 1, 1})}};
    B builder;
    B::Tags tags =
        TagsOf(builder, {card.size(),
                         32803,
                         1,
                         16,
                         {BytesOf(cells)},
                         {{254, B::Longs({0})}, {33421, B::Shorts({2, 2})}, {33422, B::Bytes({0, 1, 1, 2})}}});
    if (hasPreview) {
        QImage preview = SolidImage({32, 24}, Qt::white);
        // Paints the left 16 of 32 columns magenta, so that the preview can be told from the raw
        // image.
        for (int y = 0; y < 24; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(preview.scanLine(y)), 16, 0xFFFF00FF);
        // The raw directory is written first because the preview's needs its offset. From here
        // `tags` means the preview, which becomes the file's first directory.
        const B::Tags own{{254, B::Longs({1})}, {259, B::Shorts({7})}, {330, B::Longs({builder.AddDirectory(tags)})}};
        tags = TagsOf(builder, {preview.size(), 6, 3, 8, {MakeJpeg(preview, {.Orientation = orientation})}, own});
    }
    // Added last, so the camera's tags go to the first directory, with or without a preview.
    tags.insert(camera.begin(), camera.end());
    return builder.Finish(builder.AddDirectory(tags));
}

std::string MakeBitmap(QSize size, int bits, int compression, int colors, const std::string& tail,
                       bool withFileHeader) {
    // The file header is 14 bytes with its size and data offset left at 0. The number of planes
    // and the bits share one word: 24 bits give 0x00180001.
    return (withFileHeader ? "BM" + Words({0, 0, 0}) : "") +
           Words({40, size.width(), size.height(), 1 | bits << 16, compression, 0, 0, 0, colors, 0}) + tail;
}

std::string MakeDds(QSize size, std::uint32_t dxgiFormat, const std::string& data, std::uint32_t levels,
                    std::uint32_t elements) {
    // The signature and header come to 128 bytes, and the five words after them add 20, so the
    // data starts at byte 148.
    return "DDS " + Words({124, 0x21007, size.height(), size.width(), 0, 0, levels}) + std::string(44, '\0') +
           Words({32, 4}) + "DX10" + std::string(40, '\0') + Words({dxgiFormat, 3, 0, elements, 0}) + data;
}

std::string MakeOlderDds(QSize size, std::uint32_t flags, std::uint32_t bits, const std::array<std::uint32_t, 4>& masks,
                         const std::string& data) {
    // With no additional header after the masks and padding, the data starts at byte 128.
    return "DDS " + Words({124, 0x1007, size.height(), size.width(), 0, 0, 1}) + std::string(44, '\0') +
           Words({32, flags, 0, bits, masks[0], masks[1], masks[2], masks[3]}) + std::string(20, '\0') + data;
}

} // namespace Vistaloom::Testing
