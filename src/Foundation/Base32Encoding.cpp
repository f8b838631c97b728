#include "Foundation/Base32Encoding.h"

namespace Vistaloom::Base32Encoding {

// Slides a 16-bit window over the bytes, five bits at a time, reading zeros past the end: the
// single byte 0xFF gives 31 and 28, so "96".
QString ToFriendlyBase32String(QByteArrayView bytes) {
    constexpr QStringView alphabet = u"ABCDEFGHJKLMNPQRSTVWXYZ123456789";
    const auto byteAt = [&](qsizetype index) { return index < bytes.size() ? static_cast<uchar>(bytes[index]) : 0; };

    QString text;
    for (qsizetype bit = 0; bit < bytes.size() * 8; bit += 5) {
        const int window = byteAt(bit / 8) << 8 | byteAt(bit / 8 + 1);
        text += alphabet[window >> (11 - bit % 8) & 31];
    }
    return text;
}

} // namespace Vistaloom::Base32Encoding
