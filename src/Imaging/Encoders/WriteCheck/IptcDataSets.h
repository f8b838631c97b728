// The IPTC data sets that Photoshop's resources hold, and the names that the metadata write check gives them and the
// resources for the user. Any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Vistaloom {

/// The data sets of an IPTC block by record and number, each list in its order. Texts of a block that does not name
/// its character set are taken as readers take them: UTF-8 where they are, otherwise Latin-1.
using IptcDataSets = std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<QByteArray>>;
IptcDataSets ReadIptcDataSets(const QByteArray& iptc);

/// The data set of a place of the key table ("Iptc.Application2.ObjectName"); none for another place.
std::optional<std::pair<std::uint8_t, std::uint8_t>> IptcDataSetOf(std::string_view place);
/// IPTC's record 1:90, which names the character set of its texts.
inline constexpr std::pair<std::uint8_t, std::uint8_t> IptcCharacterSet{1, 90};

/// What a resource is, for the user: "its thumbnail" and so on.
QString PhotoshopResourceName(std::uint16_t number);

/// What a data set is, for the user: "the object name" and so on.
QString IptcDataSetName(std::pair<std::uint8_t, std::uint8_t> dataSet);

} // namespace Vistaloom
