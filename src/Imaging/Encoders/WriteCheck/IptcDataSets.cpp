#include "Imaging/Encoders/WriteCheck/IptcDataSets.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/PhotoshopResources.h"

#include <QStringDecoder>

#include <array>

namespace Vistaloom {
namespace {

struct IptcPlace {
    std::string_view Place;
    std::pair<std::uint8_t, std::uint8_t> DataSet;
    const char* Name;
};

constexpr std::array iptcPlaces{
    IptcPlace{"Iptc.Envelope.CharacterSet", {1, 90}, "character set"},
    IptcPlace{"Iptc.Application2.ObjectName", {2, 5}, "title"},
    IptcPlace{"Iptc.Application2.Keywords", {2, 25}, "keywords"},
    IptcPlace{"Iptc.Application2.DateCreated", {2, 55}, "date created"},
    IptcPlace{"Iptc.Application2.TimeCreated", {2, 60}, "time created"},
    IptcPlace{"Iptc.Application2.Byline", {2, 80}, "author"},
    IptcPlace{"Iptc.Application2.Copyright", {2, 116}, "copyright notice"},
};

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

IptcDataSets ReadIptcDataSets(const QByteArray& iptc) {
    IptcDataSets sets;
    qsizetype at = 0;
    while (at + 5 <= iptc.size() && ByteAt(iptc, at) == 0x1C) {
        const std::pair<std::uint8_t, std::uint8_t> dataSet{ByteAt(iptc, at + 1), ByteAt(iptc, at + 2)};
        qsizetype size = BigEndian<std::uint16_t>(iptc, at + 3);
        qsizetype dataAt = at + 5;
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
        if (size > iptc.size() - dataAt)
            break;
        sets[dataSet].push_back(iptc.sliced(dataAt, size));
        at = dataAt + size;
    }
    // Texts that name no character set are read as UTF-8 where they are and as Latin-1 otherwise.
    if (!sets.contains(IptcCharacterSet)) {
        for (auto& [dataSet, values] : sets) {
            if (dataSet.first != 2)
                continue;
            for (QByteArray& value : values) {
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
    return QStringLiteral("entry %1:%2").arg(dataSet.first).arg(dataSet.second);
}

} // namespace Vistaloom
