/*
 * Splits a raw IPTC block into its data sets by record and number, and turns the numbers of data
 * sets and Photoshop resources into words for the user. One table serves both lookups: a key's
 * place gives its data set, and a data set gives its name, with a second table asked only when the
 * first has no match. The reader keeps what it parsed before the first header or value that does
 * not fit, then brings the application record to UTF-8 if the block names no character set.
 * Nothing is kept between calls.
 */
#include "Imaging/Encoders/WriteCheck/IptcDataSets.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/PhotoshopResources.h"

#include <QStringDecoder>

#include <array>

namespace Vistaloom {
namespace {

// One data set that a metadata key can reach: IptcDataSetOf matches Place, and IptcDataSetName
// matches DataSet and shows Name, which it reads as Latin-1.
struct IptcPlace {
    std::string_view Place;
    std::pair<std::uint8_t, std::uint8_t> DataSet;
    const char* Name;
};

// Both lookups scan from the front and stop at the first match, so a second row for the same place
// or data set would never be reached. The names here win over otherDataSets, and the two tables
// share no number.
constexpr std::array iptcPlaces{
    IptcPlace{"Iptc.Envelope.CharacterSet", {1, 90}, "character set"},
    IptcPlace{"Iptc.Application2.ObjectName", {2, 5}, "title"},
    IptcPlace{"Iptc.Application2.Keywords", {2, 25}, "keywords"},
    IptcPlace{"Iptc.Application2.DateCreated", {2, 55}, "date created"},
    IptcPlace{"Iptc.Application2.TimeCreated", {2, 60}, "time created"},
    IptcPlace{"Iptc.Application2.Byline", {2, 80}, "author"},
    IptcPlace{"Iptc.Application2.Copyright", {2, 116}, "copyright notice"},
};

/// The names of the other data sets of the envelope and application records, as the standard names them.
constexpr std::array<std::pair<std::pair<std::uint8_t, std::uint8_t>, const char*>, 70> otherDataSets{{
    {{1, 0}, "envelope record version"},
    {{1, 5}, "destination"},
    {{1, 20}, "file format"},
    {{1, 22}, "file format version"},
    {{1, 30}, "service identifier"},
    {{1, 40}, "envelope number"},
    {{1, 50}, "product identifier"},
    {{1, 60}, "envelope priority"},
    {{1, 70}, "date sent"},
    {{1, 80}, "time sent"},
    {{1, 100}, "unique name of the object"},
    {{1, 120}, "ARM identifier"},
    {{1, 122}, "ARM version"},
    {{2, 0}, "record version"},
    {{2, 3}, "object type reference"},
    {{2, 4}, "object attribute reference"},
    {{2, 7}, "edit status"},
    {{2, 8}, "editorial update"},
    {{2, 10}, "urgency"},
    {{2, 12}, "subject reference"},
    {{2, 15}, "category"},
    {{2, 20}, "supplemental category"},
    {{2, 22}, "fixture identifier"},
    {{2, 26}, "content location code"},
    {{2, 27}, "content location name"},
    {{2, 30}, "release date"},
    {{2, 35}, "release time"},
    {{2, 37}, "expiration date"},
    {{2, 38}, "expiration time"},
    {{2, 40}, "special instructions"},
    {{2, 42}, "action advised"},
    {{2, 45}, "reference service"},
    {{2, 47}, "reference date"},
    {{2, 50}, "reference number"},
    {{2, 62}, "digital creation date"},
    {{2, 63}, "digital creation time"},
    {{2, 65}, "originating program"},
    {{2, 70}, "program version"},
    {{2, 75}, "object cycle"},
    {{2, 85}, "author's title"},
    {{2, 90}, "city"},
    {{2, 92}, "sublocation"},
    {{2, 95}, "province or state"},
    {{2, 100}, "country code"},
    {{2, 101}, "country name"},
    {{2, 103}, "original transmission reference"},
    {{2, 105}, "headline"},
    {{2, 110}, "credit"},
    {{2, 115}, "source"},
    {{2, 118}, "contact"},
    {{2, 120}, "caption"},
    {{2, 121}, "local caption"},
    {{2, 122}, "caption writer"},
    {{2, 125}, "rasterized caption"},
    {{2, 130}, "image type"},
    {{2, 131}, "image orientation"},
    {{2, 135}, "language identifier"},
    {{2, 150}, "audio type"},
    {{2, 151}, "audio sampling rate"},
    {{2, 152}, "audio sampling resolution"},
    {{2, 153}, "audio duration"},
    {{2, 154}, "audio outcue"},
    {{2, 184}, "job identifier"},
    {{2, 185}, "master document identifier"},
    {{2, 186}, "short document identifier"},
    {{2, 187}, "unique document identifier"},
    {{2, 188}, "owner identifier"},
    {{2, 200}, "preview file format"},
    {{2, 201}, "preview file format version"},
    {{2, 202}, "preview"},
}};

// Stateless makes a sequence that the end of the value cuts off count as an error instead of being
// held back for a next call, so a lone E9 fails. Plain ASCII and an empty value pass.
bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a proxy that does its work only when it is turned into a QString; without
    // this variable hasError would have nothing to report.
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

// Each data set is the marker 0x1C, a record, a number, two length bytes and the data. Whatever
// does not fit ends the walk without an error, and the sets read so far are returned; an empty
// block gives an empty map. A repeated data set, such as the keywords, gathers in one list.
IptcDataSets ReadIptcDataSets(const QByteArray& iptc) {
    IptcDataSets sets;
    qsizetype at = 0;
    while (at + 5 <= iptc.size() && ByteAt(iptc, at) == 0x1C) {
        const std::pair<std::uint8_t, std::uint8_t> dataSet{ByteAt(iptc, at + 1), ByteAt(iptc, at + 2)};
        qsizetype size = BigEndian<std::uint16_t>(iptc, at + 3);
        qsizetype dataAt = at + 5;
        // Example: after 1C 02 78 the length bytes 80 04 say that four more bytes hold the length;
        // 00 01 00 00 then gives 65536, and the data starts nine bytes after the marker.
        if (size & 0x8000) {
            // An extended length: the number of bytes that hold it.
            const qsizetype lengthSize = size & 0x7FFF;
            if (lengthSize > 4 || !HasBytes(iptc, dataAt, static_cast<std::uint64_t>(lengthSize)))
                break;
            size = 0;
            for (qsizetype index = 0; index < lengthSize; ++index)
                size = size << 8 | ByteAt(iptc, dataAt + index);
            dataAt += lengthSize;
        }
        // Subtracting keeps the test from overflowing, and dataAt is at most the block's size
        // here. A value that ends exactly with the block is accepted.
        if (size > iptc.size() - dataAt)
            break;
        sets[dataSet].push_back(iptc.sliced(dataAt, size));
        at = dataAt + size;
    }
    // Texts that name no character set are read as UTF-8 where they are and as Latin-1 otherwise.
    if (!sets.contains(IptcCharacterSet)) {
        for (auto& [dataSet, values] : sets) {
            // Only record 2 is converted; the values of other records keep their bytes.
            if (dataSet.first != 2)
                continue;
            for (QByteArray& value : values) {
                // Decided for each value by itself, so one block may mix both: a lone E9 becomes
                // C3 A9, while a value that already holds C3 A9 stays.
                if (!IsUtf8(value))
                    value = QString::fromLatin1(value).toUtf8();
            }
        }
    }
    return sets;
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> IptcDataSetOf(std::string_view place) {
    for (const IptcPlace& known : iptcPlaces) {
        if (known.Place == place)
            return known.DataSet;
    }
    return std::nullopt;
}

// Both thumbnail resources get one name. A number not listed is shown in decimal: 0x0BB7 reads
// "resource 2999".
QString PhotoshopResourceName(std::uint16_t number) {
    switch (number) {
    case PhotoshopResourceId::ResolutionInfo: return QStringLiteral("resolution");
    case PhotoshopResourceId::IptcRecords: return QStringLiteral("IPTC block");
    case PhotoshopResourceId::OldThumbnail:
    case PhotoshopResourceId::Thumbnail: return QStringLiteral("thumbnail");
    case 0x040F: return QStringLiteral("color profile");
    case PhotoshopResourceId::IptcDigest: return QStringLiteral("IPTC digest");
    default: return QStringLiteral("resource %1").arg(number);
    }
}

QString IptcDataSetName(std::pair<std::uint8_t, std::uint8_t> dataSet) {
    for (const IptcPlace& known : iptcPlaces) {
        if (known.DataSet == dataSet)
            return QString::fromLatin1(known.Name);
    }
    for (const auto& [number, name] : otherDataSets) {
        if (number == dataSet)
            return QString::fromLatin1(name);
    }
    // A number in neither table is still described: {2, 221} reads "data set 221 of the
    // application record" and {3, 10} reads "data set 10 of record 3".
    return dataSet.first == 2 ? QStringLiteral("data set %1 of the application record").arg(dataSet.second)
                              : QStringLiteral("data set %1 of record %2").arg(dataSet.second).arg(dataSet.first);
}

} // namespace Vistaloom
