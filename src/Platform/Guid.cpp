/*
 * Makes, reads and writes identifiers as 16 bytes in written order, using QUuid for new values and
 * for the text form. Parse() does its own checking, and the hash covers the same bytes that
 * equality compares.
 */
#include "Platform/Guid.h"

#include <QUuid>

#include <algorithm>
#include <string_view>

namespace Vistaloom {
namespace {

// Needs at most 16 bytes, as the copy does not check the array's end; Parse() makes sure of
// exactly 16 first.
Guid FromBytes(const QByteArray& bytes) {
    Guid guid;
    std::ranges::copy(bytes, guid.Bytes.begin());
    return guid;
}

} // namespace

Guid Guid::NewGuid() {
    return FromBytes(QUuid::createUuid().toRfc4122());
}

std::optional<Guid> Guid::Parse(QStringView text) {
    text = text.trimmed();
    if ((text.startsWith(u'{') && text.endsWith(u'}')) || (text.startsWith(u'(') && text.endsWith(u')')))
        text = text.sliced(1, text.size() - 2);

    // Lower case, because toHex() writes lower case and the comparison below is exact.
    QByteArray digits = text.toLatin1().toLower();
    if (digits.size() == 36 && digits[8] == '-' && digits[13] == '-' && digits[18] == '-' && digits[23] == '-')
        digits.replace("-", "");

    // fromHex skips what it does not understand, so only the way back shows that all of it was digits.
    const QByteArray bytes = QByteArray::fromHex(digits);
    // A hyphen in another place stays in the digits and fails here.
    if (bytes.size() != 16 || bytes.toHex() != digits)
        return std::nullopt;
    return FromBytes(bytes);
}

QString Guid::ToString() const {
    return QUuid::fromRfc4122(QByteArrayView(Bytes.data(), std::ssize(Bytes))).toString(QUuid::WithoutBraces);
}

} // namespace Vistaloom

std::size_t std::hash<Vistaloom::Guid>::operator()(const Vistaloom::Guid& guid) const noexcept {
    return std::hash<std::string_view>()({reinterpret_cast<const char*>(guid.Bytes.data()), guid.Bytes.size()});
}
