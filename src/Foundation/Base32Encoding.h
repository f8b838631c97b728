// Bytes as text that is easy to read and to type.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace Vistaloom::Base32Encoding {

/// Five bits to a character, without padding, from an alphabet that has no I, O, U or 0.
QString ToFriendlyBase32String(QByteArrayView bytes);

} // namespace Vistaloom::Base32Encoding
