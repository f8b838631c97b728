// A PNG's write, chunk by chunk: every chunk but eXIf, the XMP iTXt and the text chunks of the asked keys stands as it
// was, in its order, the image data first of all; eXIf and XMP are compared as readers take them.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

constexpr QByteArrayView xmpKeyword = "XML:com.adobe.xmp";
constexpr qsizetype signatureSize = 8;
constexpr std::size_t mostChunks = 1 << 20;

struct PngParts {
    std::optional<QByteArray> Exif, Xmp;
    /// Every other chunk whole, in its order, and what follows the last.
    std::vector<QByteArray> Others;
    bool IsWhole = false;

    PngParts(const QByteArray& bytes, const Allowed& allowed) {
        qsizetype at = signatureSize;
        for (std::size_t count = 0; count < mostChunks && HasBytes(bytes, at, 12); ++count) {
            const auto length = BigEndian<std::uint32_t>(bytes, at);
            if (length > 0x7FFFFFFF || !HasBytes(bytes, at + 8, std::uint64_t{length} + 4))
                break;
            const QByteArray type = bytes.sliced(at + 4, 4);
            const QByteArray data = bytes.sliced(at + 8, length);
            const qsizetype end = at + 12 + length;
            const QByteArray keyword = data.left(std::max<qsizetype>(data.indexOf('\0'), 0));
            if (type == "eXIf" && !Exif) {
                Exif = data.startsWith(QByteArrayView("Exif\0\0", 6)) ? data.sliced(6) : data;
            } else if (type == "iTXt" && !Xmp && keyword == xmpKeyword) {
                // Past the keyword: the compression's flag and method, then the language and the translated keyword.
                const qsizetype language = keyword.size() + 3;
                const qsizetype translated = data.indexOf('\0', language);
                const qsizetype text = translated < 0 ? -1 : data.indexOf('\0', translated + 1);
                Xmp = text < 0 ? data : data.sliced(text + 1);
            } else if ((type == "tEXt" || type == "iTXt" || type == "zTXt") &&
                       allowed.PngTexts.contains(QString::fromLatin1(keyword))) {
                // The asked keys' own texts.
            } else {
                Others.push_back(bytes.sliced(at, end - at));
            }
            at = end;
            if (type == "IEND") {
                IsWhole = true;
                break;
            }
        }
        Others.push_back(bytes.sliced(std::min(at, bytes.size())));
    }
};

QString ChunkName(const QByteArray& chunk) {
    const QByteArray type = chunk.mid(4, 4);
    if (type == "IDAT" || type == "IHDR" || type == "PLTE")
        return QStringLiteral("its picture");
    if (type == "iCCP")
        return QStringLiteral("its color profile");
    if (type == "tEXt" || type == "iTXt" || type == "zTXt")
        return QStringLiteral("its text \"%1\"")
            .arg(QString::fromLatin1(chunk.mid(8).left(chunk.mid(8).indexOf('\0'))));
    if (chunk.size() < 12)
        return QStringLiteral("what follows its end");
    return QStringLiteral("its %1 chunk").arg(QString::fromLatin1(type));
}

} // namespace

QString PngLoss(const MediaInput& beforeInput, const MediaInput& afterInput, const Allowed& allowed) {
    const QByteArray before = beforeInput.ReadAll(), after = afterInput.ReadAll();
    const PngParts old(before, allowed), now(after, allowed);
    if (!now.IsWhole && old.IsWhole)
        return Refusal(QStringLiteral("its end, which readers would no longer find"));
    if (const QString loss = OrderLoss(old.Others, now.Others, ChunkName); !loss.isEmpty())
        return Refusal(loss);
    OldCopies copies;
    if (const QString loss = ExifAndXmpLoss(old.Exif, now.Exif, old.Xmp, now.Xmp, allowed, copies); !loss.isEmpty())
        return Refusal(loss);
    return OldCopiesLoss(beforeInput, afterInput, copies);
}

} // namespace Vistaloom::WriteCheck
