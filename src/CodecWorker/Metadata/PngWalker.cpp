/*
 * Turns a PNG's descriptive chunks and palette into metadata without decoding pixels. WalkPng
 * steps from chunk to chunk and hands the content to Chunk, which returns a block for the types it
 * knows and puts the palette and colour profile straight into the shared result. Compressed text
 * and profiles pass through Inflate, which limits their size. A chunk that fails to parse is left
 * out and the walk goes on; a length that does not fit the file ends it.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

#include <zlib.h>

namespace Vistaloom {
namespace {

constexpr int mostChunks = 1 << 16;
/// A chunk's text or profile, once inflated, is cut off here.
constexpr qsizetype largestInflated = 16 << 20;

QString Latin1(QByteArrayView bytes) {
    return QString::fromLatin1(bytes);
}

/// The text up to the next zero byte, and the position after it.
std::pair<QByteArrayView, qsizetype> Field(QByteArrayView data, qsizetype from) {
    // With "Title", a zero and "Hi", the field is "Title" and the position 6. When no zero is
    // left, the rest is the field and the position is the end, so a later slice from there is
    // empty and not out of range. The view points into `data`, which must outlive it.
    const qsizetype end = data.indexOf('\0', from);
    if (end < 0)
        return {data.sliced(std::min(from, data.size())), data.size()};
    return {data.sliced(from, end - from), end + 1};
}

// No value means no block: the type is not handled, the data is too short or does not unpack, or,
// as with PLTE, the content went to `result` alone.
std::optional<MetadataBlock> Chunk(QByteArrayView type, const QByteArray& chunk, PngMetadata& result) {
    const QByteArrayView data = chunk;
    const auto text = [](QStringView name, QString value) { return Item(name.toString(), std::move(value)); };
    if (type == "tEXt") {
        const auto [keyword, rest] = Field(data, 0);
        return MetadataBlock{Format::ChunktEXt,
                             {text(u"Keyword", Latin1(keyword)), text(u"Text", Latin1(data.sliced(rest)))}};
    }
    if (type == "iTXt") {
        const auto [keyword, afterKeyword] = Field(data, 0);
        // The flag and method bytes sit between the keyword and the language tag; a chunk without
        // both is dropped.
        if (!HasBytes(data, afterKeyword, 2))
            return {};
        const bool isCompressed = ByteAt(data, afterKeyword) != 0;
        const auto [language, afterLanguage] = Field(data, afterKeyword + 2);
        const auto [translated, afterTranslated] = Field(data, afterLanguage);
        QByteArray body = data.sliced(afterTranslated).toByteArray();
        if (isCompressed) {
            std::optional<QByteArray> inflated = Inflate(body, largestInflated);
            if (!inflated)
                return {};
            body = std::move(*inflated);
        }
        // XMP travels in an ordinary text chunk under this reserved keyword, so its body is parsed
        // and not listed as text.
        if (keyword == "XML:com.adobe.xmp")
            return ParseXmp(body);
        return MetadataBlock{Format::ChunkiTXt,
                             {text(u"Keyword", Latin1(keyword)), Item(QStringLiteral("CompressionFlag"), isCompressed),
                              Item(QStringLiteral("CompressionMethod"), ByteAt(data, afterKeyword + 1)),
                              text(u"LanguageTag", Latin1(language)),
                              text(u"TranslatedKeyword", QString::fromUtf8(translated)),
                              text(u"Text", QString::fromUtf8(body))}};
    }
    if (type == "gAMA" && data.size() >= 4)
        return MetadataBlock{Format::ChunkgAMA,
                             {Item(QStringLiteral("ImageGamma"), BigEndian<std::uint32_t>(data, 0))}};
    if (type == "cHRM" && data.size() >= 32) {
        MetadataBlock block{Format::ChunkcHRM};
        const char* names[] = {"WhitePointX", "WhitePointY", "RedX", "RedY", "GreenX", "GreenY", "BlueX", "BlueY"};
        for (int index = 0; index < 8; ++index)
            block.Items.push_back(Item(QString::fromLatin1(names[index]), BigEndian<std::uint32_t>(data, 4 * index)));
        return block;
    }
    if (type == "bKGD") {
        // The length alone tells the forms apart: a palette index, a 16-bit grey or three 16-bit
        // colours.
        if (data.size() == 1)
            return MetadataBlock{Format::ChunkbKGD, {Item(QStringLiteral("BackgroundIndex"), ByteAt(data, 0))}};
        if (data.size() == 2)
            return MetadataBlock{Format::ChunkbKGD,
                                 {Item(QStringLiteral("BackgroundGray"), BigEndian<std::uint16_t>(data, 0))}};
        if (data.size() == 6)
            return MetadataBlock{Format::ChunkbKGD,
                                 {Item(QStringLiteral("BackgroundRed"), BigEndian<std::uint16_t>(data, 0)),
                                  Item(QStringLiteral("BackgroundGreen"), BigEndian<std::uint16_t>(data, 2)),
                                  Item(QStringLiteral("BackgroundBlue"), BigEndian<std::uint16_t>(data, 4))}};
        return {};
    }
    if (type == "hIST") {
        std::vector<std::uint16_t> frequencies(static_cast<std::size_t>(data.size() / 2));
        for (std::size_t index = 0; index < frequencies.size(); ++index)
            frequencies[index] = BigEndian<std::uint16_t>(data, 2 * index);
        return MetadataBlock{Format::ChunkhIST, {Item(QStringLiteral("Frequencies"), std::move(frequencies))}};
    }
    if (type == "iCCP") {
        const auto [name, rest] = Field(data, 0);
        // The stream starts after the method byte. The clamp covers a name without a closing zero,
        // where `rest` is already the end and `rest + 1` would lie outside.
        std::optional<QByteArray> profile = Inflate(data.sliced(std::min(rest + 1, data.size())), largestInflated);
        if (!profile)
            return {};
        // The first profile found is kept for the image. This copy has to come before
        // `ProfileData` takes the bytes by move.
        if (result.IccProfile.isEmpty())
            result.IccProfile = *profile;
        return MetadataBlock{Format::ChunkiCCP,
                             {text(u"ProfileName", Latin1(name)),
                              Item(QStringLiteral("CompressionMethod"), ByteAt(data, rest)),
                              Item(QStringLiteral("ProfileData"), std::move(*profile))}};
    }
    if (type == "sRGB" && data.size() >= 1)
        return MetadataBlock{Format::ChunksRGB, {Item(QStringLiteral("RenderingIntent"), ByteAt(data, 0))}};
    if (type == "tIME" && data.size() >= 7)
        return MetadataBlock{
            Format::ChunktIME,
            {Item(QStringLiteral("Year"), BigEndian<std::uint16_t>(data, 0)),
             Item(QStringLiteral("Month"), ByteAt(data, 2)), Item(QStringLiteral("Day"), ByteAt(data, 3)),
             Item(QStringLiteral("Hour"), ByteAt(data, 4)), Item(QStringLiteral("Minute"), ByteAt(data, 5)),
             Item(QStringLiteral("Second"), ByteAt(data, 6))}};
    if (type == "eXIf") {
        // The chunk holds a bare TIFF structure, without the prefix that JPEG puts before it. Just
        // the first block is returned.
        std::vector<MetadataBlock> blocks = TiffWalker(MediaInput::FromBytes(chunk)).ReadExifBlock();
        if (!blocks.empty())
            return std::move(blocks.front());
        return {};
    }
    if (type == "PLTE") {
        std::vector<MetadataColor> palette;
        for (qsizetype at = 0; at + 3 <= data.size(); at += 3)
            palette.push_back({0xFF, ByteAt(data, at), ByteAt(data, at + 1), ByteAt(data, at + 2)});
        result.Palette = std::move(palette);
    }
    return {};
}

} // namespace

// Unpacks a zlib stream of unknown size in steps of up to 64 KiB. The result is all or nothing: a
// damaged or cut-off stream, or output above `limit`, gives no value and not a part.
std::optional<QByteArray> Inflate(QByteArrayView compressed, qsizetype limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    QByteArray out;
    std::array<char, 64 * 1024> buffer{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    // When the input runs out early, inflate can make no progress and reports Z_BUF_ERROR, which
    // ends the loop too.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = buffer.size();
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = static_cast<qsizetype>(buffer.size() - stream.avail_out);
        // Checked before appending, so `out` never exceeds `limit`. The status is overwritten
        // because this step may have returned Z_STREAM_END, which would pass as success below.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(buffer.data(), produced);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    return out;
}

PngMetadata WalkPng(const MediaInput& input) {
    PngMetadata result;
    std::uint64_t at = 8;
    // A chunk has 12 bytes besides its data: length, type and checksum, four each. This test also
    // keeps the subtraction below from wrapping.
    for (int index = 0; index < mostChunks && at + 12 <= input.Size(); ++index) {
        const QByteArray head = input.Read(at, 8);
        const std::uint64_t length = BigEndian<std::uint32_t>(head, 0);
        const QByteArrayView type = QByteArrayView(head).sliced(4, 4);
        if (length > input.Size() - at - 12)
            break;
        if (type == "IEND")
            break;
        // Image and animation frame data are stepped over without being read, as they tend to be
        // the bulk of the file.
        if (type != "IDAT" && type != "fdAT") {
            if (std::optional<MetadataBlock> block = Chunk(type, input.Read(at + 8, length), result))
                result.Blocks.push_back(std::move(*block));
        }
        // An IHDR chunk of 13 data bytes at 8 puts the next chunk at 33.
        at += 12 + length;
    }
    return result;
}

} // namespace Vistaloom
