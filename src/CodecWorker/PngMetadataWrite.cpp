// Our chunk editor for PNG: the XMP iTXt, eXIf and the text chunks of the key table are rebuilt; every other chunk,
// the image data first of all, is copied byte for byte.
#include "CodecWorker/Metadata/Walkers.h"
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QtEndian>

#include <zlib.h>

namespace Vistaloom {
namespace {

constexpr QByteArrayView xmpKeyword = "XML:com.adobe.xmp";
constexpr qsizetype signatureSize = 8;
/// More chunks than any real file has, so that a damaged one ends soon.
constexpr int mostChunks = 1 << 20;
constexpr qsizetype largestPacket = 64 << 20;

struct Chunk {
    qsizetype Offset = 0; ///< Of its length field.
    QByteArray Type;
    QByteArrayView Data;

    qsizetype End() const { return Offset + 12 + Data.size(); }
};

std::vector<Chunk> ReadChunks(const QByteArray& bytes) {
    std::vector<Chunk> chunks;
    for (qsizetype at = signatureSize; chunks.size() < mostChunks;) {
        if (!HasBytes(bytes, at, 12))
            throw MediaLoadError::Damaged("PNG without its end");
        const auto length = BigEndian<std::uint32_t>(bytes, at);
        if (length > 0x7FFFFFFF || !HasBytes(bytes, at + 8, std::uint64_t{length} + 4))
            throw MediaLoadError::Damaged("PNG chunk past the end");
        chunks.push_back({at, bytes.mid(at + 4, 4), QByteArrayView(bytes).sliced(at + 8, length)});
        at = chunks.back().End();
        if (chunks.back().Type == "IEND")
            return chunks;
    }
    throw MediaLoadError::Damaged("PNG without its end");
}

QByteArray MakeChunk(QByteArrayView type, QByteArrayView data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(static_cast<std::uint32_t>(data.size()), chunk.data());
    chunk += type;
    chunk += data;
    const uLong crc = crc32(crc32(0, nullptr, 0), UnsignedData(chunk) + 4, static_cast<uInt>(chunk.size() - 4));
    chunk.resize(chunk.size() + 4);
    qToBigEndian(static_cast<std::uint32_t>(crc), chunk.data() + chunk.size() - 4);
    return chunk;
}

/// Latin-1 without controls fits tEXt; anything else goes as uncompressed UTF-8 in iTXt.
QByteArray TextChunk(QByteArrayView keyword, const QString& text) {
    const bool isLatin1 =
        std::ranges::all_of(text, [](QChar c) { return c.unicode() < 256 && (c >= u' ' || c == u'\n'); });
    if (isLatin1)
        return MakeChunk("tEXt", keyword.toByteArray() + '\0' + text.toLatin1());
    return MakeChunk("iTXt", keyword.toByteArray() + QByteArray(5, '\0') + text.toUtf8());
}

/// The keyword of a text chunk, and its text when it is one the readers read (compressed ones they skip).
struct TextChunkParts {
    QByteArray Keyword;
    std::optional<QByteArray> Text;
    bool IsInternational = false;
};

TextChunkParts PartsOf(const Chunk& chunk) {
    const qsizetype end = chunk.Data.indexOf('\0');
    TextChunkParts parts{chunk.Data.first(end < 0 ? 0 : end).toByteArray(), {}, chunk.Type == "iTXt"};
    if (end < 0)
        return parts;
    if (chunk.Type == "tEXt") {
        parts.Text = chunk.Data.sliced(end + 1).toByteArray();
    } else if (chunk.Type == "iTXt" && end + 2 < chunk.Data.size()) {
        const bool isCompressed = chunk.Data[end + 1] != 0;
        const qsizetype language = chunk.Data.indexOf('\0', end + 3);
        const qsizetype translated = language < 0 ? -1 : chunk.Data.indexOf('\0', language + 1);
        if (translated >= 0) {
            const QByteArrayView text = chunk.Data.sliced(translated + 1);
            parts.Text = isCompressed ? Inflate(text, largestPacket) : std::optional(text.toByteArray());
        }
    }
    return parts;
}

bool IsTextChunk(const Chunk& chunk) {
    return chunk.Type == "tEXt" || chunk.Type == "iTXt" || chunk.Type == "zTXt";
}

/// What a text chunk of the key says after the edit; nothing removes it.
std::optional<QString> PngTextOf(const MetadataKeyCopies& copies, const PropertyValue& value) {
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* list = std::get_if<QStringList>(&value))
        return list->join(u"; ");
    if (const auto* date = std::get_if<DateTimeOffset>(&value); date && copies.Type == MetadataValueType::Date)
        return date->ToString();
    return {};
}

} // namespace

MetadataWriteResult WritePngMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes) {
    // It has no length-keeping writer: every change rebuilds a block.
    if (request.InPlaceOnly)
        return {};
    const std::vector<Chunk> chunks = ReadChunks(bytes);
    MetadataBlocks blocks;
    std::optional<Chunk> exifChunk, xmpChunk;
    QByteArrayView oldExif;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    for (const Chunk& chunk : chunks) {
        if (chunk.Type == "eXIf" && !exifChunk) {
            exifChunk = chunk;
            oldExif = chunk.Data;
            if (oldExif.startsWith(QByteArrayView("Exif\0\0", 6)))
                oldExif = oldExif.sliced(6);
            order = Exiv2::ExifParser::decode(blocks.Exif, UnsignedData(oldExif),
                                              static_cast<std::uint32_t>(oldExif.size()));
        } else if (chunk.Type == "iTXt" && !xmpChunk && PartsOf(chunk).Keyword == xmpKeyword) {
            xmpChunk = chunk;
            const std::optional<QByteArray> packet = PartsOf(chunk).Text;
            std::optional<Exiv2::XmpData> xmp = packet ? DecodeXmp(*packet) : std::nullopt;
            if (!xmp)
                throw MediaLoadError::Damaged("XMP that does not parse");
            blocks.Xmp = std::move(*xmp);
        }
    }
    const std::string oldXmp = EncodeXmp(blocks.Xmp);
    QSet<QString> done;
    EditMetadataBlocks(request, blocks, done);

    // The text chunks of each key done: a new value where the file has one, none of them for a removal.
    std::map<QByteArray, std::optional<QString>, std::less<>> texts;
    for (const auto& [key, value] : request.Set) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
        if (copies && !copies->PngText.empty() && done.contains(QString::fromStdString(key)))
            texts[QByteArray(copies->PngText.data(), copies->PngText.size())] = PngTextOf(*copies, value);
    }
    for (const QString& key : request.Remove) {
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key.toStdString());
        if (copies && !copies->PngText.empty() && done.contains(key))
            texts[QByteArray(copies->PngText.data(), copies->PngText.size())] = std::nullopt;
    }

    // Exiv2 changes the old block where it can, and otherwise gives a new one.
    QByteArray exif = oldExif.toByteArray();
    if (blocks.Exif.empty()) {
        exif.clear();
    } else if (Exiv2::Blob blob; Exiv2::ExifParser::encode(blob, reinterpret_cast<Exiv2::byte*>(exif.data()),
                                                           static_cast<std::uint32_t>(exif.size()), order,
                                                           blocks.Exif) == Exiv2::wmIntrusive) {
        exif = QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
    }
    const std::string newXmp = EncodeXmp(blocks.Xmp);
    const bool isExifChanged = !exifChunk ? !exif.isEmpty() : exif != oldExif;
    const bool isXmpChanged = newXmp != oldXmp;
    const auto xmpChunkBytes = [&] {
        return newXmp.empty() ? QByteArray()
                              : MakeChunk("iTXt", xmpKeyword.toByteArray() + QByteArray(5, '\0') +
                                                      QByteArray::fromStdString(newXmp));
    };

    QByteArray written = bytes.first(signatureSize);
    written.reserve(bytes.size() + exif.size() + static_cast<qsizetype>(newXmp.size()) + 1024);
    bool isBeforeData = true;
    std::set<QByteArray, std::less<>> textsWritten;
    for (const Chunk& chunk : chunks) {
        const QByteArrayView original = QByteArrayView(bytes).sliced(chunk.Offset, chunk.End() - chunk.Offset);
        if (chunk.Type == "IDAT" && std::exchange(isBeforeData, false)) {
            // What the file lacked goes before its image data.
            if (!exifChunk && isExifChanged)
                written += MakeChunk("eXIf", exif);
            if (!xmpChunk && isXmpChanged)
                written += xmpChunkBytes();
        }
        if (exifChunk && chunk.Offset == exifChunk->Offset) {
            if (!isExifChanged)
                written += original;
            else if (!exif.isEmpty())
                written += MakeChunk("eXIf", exif);
        } else if (xmpChunk && chunk.Offset == xmpChunk->Offset) {
            written += isXmpChanged ? xmpChunkBytes() : original.toByteArray();
        } else if (const auto text = IsTextChunk(chunk) ? texts.find(PartsOf(chunk).Keyword) : texts.end();
                   text != texts.end()) {
            // The first chunk of the keyword takes the new text; the others would be older copies.
            if (text->second && textsWritten.insert(text->first).second)
                written += TextChunk(text->first, *text->second);
        } else {
            written += original;
        }
    }
    written += QByteArrayView(bytes).sliced(chunks.back().End());
    return WriteResult(std::move(written), done);
}

} // namespace Vistaloom
