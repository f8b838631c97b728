// Icons and cursors: a directory of bitmaps and PNG pictures. The frames are ordered from the best to the worst, so
// that the first is the one to show; a cursor has only that one.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"

namespace Vistaloom {
namespace {

class IconDecoder final : public Decoder {
public:
    explicit IconDecoder(const MediaInput& input) : Decoder(input, CustomImageContainerFormat::Ico) {
        constexpr std::uint64_t headerSize = 6;
        constexpr std::uint64_t entrySize = 16;
        const QByteArray header = input.Read(0, headerSize);
        const bool isCursor = ByteAt(header, 2) == 2;
        const QByteArray directory = input.Read(headerSize, entrySize * LittleEndian<std::uint16_t>(header, 4));
        for (std::uint64_t at = 0; HasBytes(directory, at, entrySize); at += entrySize) {
            const auto side = [&](int offset) {
                return ByteAt(directory, at + offset) ? ByteAt(directory, at + offset) : 256;
            };
            const Entry entry{
                .Offset = LittleEndian<std::uint32_t>(directory, at + 12),
                .Length = LittleEndian<std::uint32_t>(directory, at + 8),
                // A cursor keeps its hot spot where an icon keeps its depth.
                .Quality = {side(0) * side(1), isCursor ? 0 : LittleEndian<std::uint16_t>(directory, at + 6)}};
            if (entry.Offset < input.Size())
                entries.push_back(entry);
        }
        if (entries.empty())
            throw MediaLoadError::Damaged();
        std::ranges::stable_sort(entries, std::greater(),
                                 [](const Entry& entry) { return std::pair(entry.Quality, entry.Length); });
        if (isCursor)
            entries.resize(1);
    }

private:
    struct Entry {
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
        std::pair<int, int> Quality; ///< Area, then depth.
    };

    std::unique_ptr<Decoder> OpenEntry(std::uint32_t index) const {
        const QByteArray bytes = Input().Read(entries[index].Offset, entries[index].Length);
        return (bytes.startsWith("\x89PNG") ? OpenPng : OpenIconBitmap)(MediaInput::FromBytes(bytes));
    }

    ImageInfo ReadInfo(const CancellationToken& cancellation) override {
        return {Format(), ReadHeader(0, true, cancellation).Size, static_cast<std::uint32_t>(entries.size())};
    }

    FrameHeader ReadHeader(std::uint32_t index, bool, const CancellationToken& cancellation) override {
        return OpenEntry(index)->Header(0, true, cancellation);
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        return OpenEntry(options.FrameIndex)->Decode({}, cancellation);
    }

    std::vector<Entry> entries;
};

} // namespace

std::unique_ptr<Decoder> OpenIco(const MediaInput& input) {
    return std::make_unique<IconDecoder>(input);
}

} // namespace Vistaloom
