// Our block editor for GIF: the file's keys live in XMP, in its application extension; every other block, the images
// first of all, is copied byte for byte.
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

namespace Vistaloom {
namespace {

constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t imageIntroducer = 0x2C;
constexpr std::uint8_t trailer = 0x3B;
constexpr std::uint8_t applicationLabel = 0xFF;
constexpr QByteArrayView xmpApplication = "XMP DataXMP";
/// More blocks than any real file has, so that a damaged one ends soon.
constexpr int mostBlocks = 1 << 22;

/// The packet is not in sub-blocks: this tail leads a reader of sub-blocks from any of its bytes to the end.
QByteArray XmpTrailer() {
    QByteArray tail(1, '\x01');
    for (int value = 0xFF; value >= 0; --value)
        tail += static_cast<char>(value);
    return tail + '\0';
}

class GifBlocks {
public:
    explicit GifBlocks(const QByteArray& bytes) : bytes(bytes) {
        const auto screenFlags = ByteAt(bytes, 10);
        at = 13 + ((screenFlags & 0x80) ? 3 * (2 << (screenFlags & 7)) : 0);
        for (int count = 0; count < mostBlocks; ++count) {
            const std::uint8_t introducer = Byte();
            if (introducer == trailer) {
                trailerAt = at - 1;
                return;
            }
            if (introducer == extensionIntroducer)
                ReadExtension(at - 1);
            else if (introducer == imageIntroducer)
                ReadImage();
            else
                throw MediaLoadError::Damaged("GIF block of no kind");
        }
        throw MediaLoadError::Damaged("GIF without its end");
    }

    std::uint32_t ImageCount() const { return images; }
    qsizetype TrailerAt() const { return trailerAt; }
    /// Each XMP extension, from its introducer to past its terminator, in file order.
    const std::vector<std::pair<qsizetype, qsizetype>>& XmpExtensions() const { return xmpExtensions; }
    /// The packet that the reader takes: the last whole one.
    QByteArrayView XmpPacket() const { return xmpPacket; }

private:
    std::uint8_t Byte() {
        if (!HasBytes(bytes, at, 1))
            throw MediaLoadError::Damaged("GIF without its end");
        return ByteAt(bytes, at++);
    }

    void SkipSubBlocks() {
        while (const std::uint8_t size = Byte())
            at += size;
    }

    void ReadExtension(qsizetype start) {
        const std::uint8_t label = Byte();
        const qsizetype first = at;
        const std::uint8_t firstSize = Byte();
        const bool isXmp = label == applicationLabel && firstSize == xmpApplication.size() &&
                           HasBytes(bytes, at, firstSize) &&
                           QByteArrayView(bytes).sliced(at, firstSize) == xmpApplication;
        at = first;
        SkipSubBlocks();
        const qsizetype trailerSize = XmpTrailer().size();
        if (!isXmp)
            return;
        xmpExtensions.emplace_back(start, at);
        if (const qsizetype packet = first + 1 + xmpApplication.size(); at - packet >= trailerSize)
            xmpPacket = QByteArrayView(bytes).sliced(packet, at - trailerSize - packet);
    }

    void ReadImage() {
        if (!HasBytes(bytes, at, 9))
            throw MediaLoadError::Damaged("GIF image past the end");
        const std::uint8_t flags = ByteAt(bytes, at + 8);
        at += 9 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
        Byte(); // The LZW code size.
        SkipSubBlocks();
        ++images;
    }

    const QByteArray& bytes;
    qsizetype at = 0;
    qsizetype trailerAt = 0;
    std::uint32_t images = 0;
    std::vector<std::pair<qsizetype, qsizetype>> xmpExtensions;
    QByteArrayView xmpPacket;
};

} // namespace

MetadataWriteResult WriteGifMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes,
                                     std::uint32_t frameIndex) {
    const GifBlocks blocks(bytes);
    if (frameIndex >= blocks.ImageCount())
        throw MediaLoadError::FrameIndexOutOfRange(blocks.ImageCount());
    // It has no length-keeping writer: every change rebuilds the block.
    if (request.InPlaceOnly)
        return {};
    // Only XMP has a place here: a key whose first place is elsewhere is not done.
    WorkerMetadataWriteRequest held = request;
    std::erase_if(held.Set, [](const auto& entry) {
        const auto places = MetadataKeyTable::PhotoCopies(entry.first);
        return places.empty() || !places.front().starts_with("Xmp.");
    });
    MetadataBlocks edited;
    std::optional<Exiv2::XmpData> xmp = DecodeXmp(blocks.XmpPacket());
    if (!xmp)
        throw MediaLoadError::Damaged("XMP that does not parse");
    edited.Xmp = std::move(*xmp);
    const std::string before = EncodeXmp(edited.Xmp);
    QSet<QString> done;
    EditMetadataBlocks(held, edited, done);
    const std::string packet = EncodeXmp(edited.Xmp);
    if (packet == before || done.isEmpty())
        return WriteResult(std::move(bytes), done);

    QByteArray extension;
    if (!packet.empty()) {
        extension += static_cast<char>(extensionIntroducer);
        extension += static_cast<char>(applicationLabel);
        extension += static_cast<char>(xmpApplication.size());
        extension += xmpApplication;
        extension += QByteArray::fromStdString(packet);
        extension += XmpTrailer();
    }
    // The new packet takes the first one's place, and the others go, or an older one would be read back.
    const auto& extensions = blocks.XmpExtensions();
    for (std::size_t index = extensions.size(); index-- > 1;)
        bytes.remove(extensions[index].first, extensions[index].second - extensions[index].first);
    const auto [start, end] =
        extensions.empty() ? std::pair{blocks.TrailerAt(), blocks.TrailerAt()} : extensions.front();
    bytes.replace(start, end - start, extension);
    return WriteResult(std::move(bytes), done);
}

} // namespace Vistaloom
