// The properties of an XMP packet as readers take them, for the metadata write check: each top-level property by its
// namespace and name, with its value in one form whether the packet wrote it as an attribute or an element, so that
// a packet written again by another toolkit, padded otherwise or in another order compares equal. Any thread.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <map>
#include <optional>
#include <string_view>

namespace Vistaloom {

/// "{namespace}name" to the value's one form. Nothing for a packet that does not parse.
using XmpPropertyMap = std::map<QString, QString>;
std::optional<XmpPropertyMap> ReadXmpProperties(QByteArrayView packet);

/// The property that a place of the key table names ("Xmp.dc.title"), as the map above keys it; empty for a place
/// that is not XMP's or a prefix that the table does not use.
QString XmpPropertyOf(std::string_view place);

} // namespace Vistaloom
