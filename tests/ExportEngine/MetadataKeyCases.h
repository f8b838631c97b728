// The writable keys of photos with a value each, and how each reads back, for the tests of the metadata writers.
#pragma once

#include "Imaging/Metadata/PropertyMap.h"

#include <cmath>
#include <vector>

namespace Vistaloom::Testing {

inline DateTimeOffset Date(const char* text) {
    return DateTimeOffset::Parse(QString::fromLatin1(text)).value();
}

struct KeyCase {
    std::string_view key;
    PropertyValue value;
    /// What reads back, where the readers' type differs from the one written.
    PropertyValue expected = {};
};

/// Lists whose items hold the separator, GPS to a ten-millionth of a degree, an altitude below the sea, a date with
/// its hundredths and offset.
inline const std::vector<KeyCase>& PhotoKeyCases() {
    using namespace PropertyKeys;
    static const std::vector<KeyCase> cases{
        {Title, QString("Harbour at dawn")},
        {Author, QStringList{"Ana", "Ben; Jr."}},
        {Copyright, QString("© 2026 Ana")},
        {Keywords, QStringList{"sea", "boat; small", "dawn"}},
        {SimpleRating, std::uint32_t{5}},
        {Latitude, -33.8567844},
        {Longitude, 151.2152967},
        {Altitude, -12.5, 12.5},
        {DateTaken, Date("2024-05-06T07:08:09.25+09:30")},
    };
    return cases;
}

inline bool ReadsBack(const PropertyMap& properties, const KeyCase& test) {
    const auto found = properties.find(test.key);
    if (found == properties.end())
        return false;
    const PropertyValue& expected = std::holds_alternative<std::monostate>(test.expected) ? test.value : test.expected;
    if (const auto* number = std::get_if<double>(&expected))
        return std::holds_alternative<double>(found->second) &&
               std::abs(std::get<double>(found->second) - *number) < 5e-7;
    if (const auto* date = std::get_if<DateTimeOffset>(&expected)) {
        const auto* read = std::get_if<DateTimeOffset>(&found->second);
        return read && *read == *date && read->Offset() == date->Offset();
    }
    return found->second == expected;
}

} // namespace Vistaloom::Testing
