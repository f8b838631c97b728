// A GIF's write, block by block: the file's keys live in XMP, in its application extension, which is compared as
// readers take it; every other block, the images first of all, stands as it was, in its order.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t imageIntroducer = 0x2C;
constexpr std::uint8_t trailer = 0x3B;
constexpr std::uint8_t applicationLabel = 0xFF;
constexpr QByteArrayView xmpApplication = "XMP DataXMP";
/// The packet is followed by a tail that leads a reader of sub-blocks to the end: 1, 255 down to 0, and a 0.
constexpr qsizetype xmpTrailerSize = 258;
constexpr int mostBlocks = 1 << 22;

struct GifParts {
    /// The packet that readers take: the last whole one.
    std::optional<QByteArray> Xmp;
    std::vector<QByteArray> Others;

    explicit GifParts(const QByteArray& bytes) {
        const auto screenFlags = ByteAt(bytes, 10);
        qsizetype at = 13 + ((screenFlags & 0x80) ? 3 * (2 << (screenFlags & 7)) : 0);
        Others.push_back(bytes.left(at));
        const auto subBlocksEnd = [&](qsizetype from) {
            while (from < bytes.size() && ByteAt(bytes, from) != 0)
                from += 1 + ByteAt(bytes, from);
            return std::min(from + 1, bytes.size());
        };
        for (int count = 0; count < mostBlocks && at < bytes.size(); ++count) {
            const qsizetype start = at;
            const std::uint8_t introducer = ByteAt(bytes, at);
            if (introducer == extensionIntroducer) {
                const bool isXmp =
                    ByteAt(bytes, at + 1) == applicationLabel && ByteAt(bytes, at + 2) == xmpApplication.size() &&
                    QByteArrayView(bytes).sliced(std::min(at + 3, bytes.size())).startsWith(xmpApplication);
                at = subBlocksEnd(at + 2);
                if (isXmp) {
                    const qsizetype packet = start + 3 + xmpApplication.size();
                    if (at - packet >= xmpTrailerSize)
                        Xmp = bytes.sliced(packet, at - xmpTrailerSize - packet);
                    continue;
                }
            } else if (introducer == imageIntroducer) {
                const std::uint8_t flags = ByteAt(bytes, at + 9);
                at = subBlocksEnd(at + 10 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0) + 1);
            } else {
                // The trailer, and anything after it or a block of no kind.
                at = bytes.size();
            }
            Others.push_back(bytes.sliced(start, at - start));
            if (introducer == trailer)
                break;
        }
        if (at < bytes.size())
            Others.push_back(bytes.sliced(at));
    }
};

} // namespace

QString GifLoss(const MediaInput& beforeInput, const MediaInput& afterInput, const Allowed& allowed) {
    const QByteArray before = beforeInput.ReadAll(), after = afterInput.ReadAll();
    const GifParts old(before), now(after);
    if (const QString loss = OrderLoss(
            old.Others, now.Others, [](const QByteArray&) { return QStringLiteral("its pictures or their blocks"); });
        !loss.isEmpty())
        return Refusal(loss);
    if (const QString loss = XmpLoss(old.Xmp, now.Xmp, allowed); !loss.isEmpty())
        return Refusal(loss);
    return {};
}

} // namespace Vistaloom::WriteCheck
