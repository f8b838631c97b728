// A photo's properties through Exiv2, by one table of where each is looked for.
#include "CodecWorker/Formats.h"
#include "CodecWorker/MappedInput.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

namespace Vistaloom {
namespace {

using namespace PropertyKeys;
using Sources = std::initializer_list<const char*>;
using Places = std::span<const std::string_view>;

/// EXIF and IPTC texts do not reliably name their encoding.
QString DecodeText(const std::string& bytes) {
    // Built from the C string, so the text ends at the first zero byte and whatever a field holds
    // after its terminator is dropped.
    const QByteArrayView text(bytes.c_str());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(text);
    // Latin-1 gives every byte a character, so this fallback cannot fail. An E9 followed by a
    // space breaks the rules of UTF-8 and comes out as "é" and a space.
    return (utf8.hasError() ? QString::fromLatin1(text) : decoded).trimmed();
}

// Gives nothing, rather than zero, for a value that is absent or not a finite number. `index`
// counts only for binary values; an XMP text is one number as a whole.
std::optional<double> NumberAt(const Exiv2::Metadatum& datum, long index) {
    if (datum.typeId() == Exiv2::xmpText) {
        const QStringList halves = QString::fromStdString(datum.toString()).split(u'/');
        bool isNumber = false;
        // XMP writes rationals as text: "28/10" gives 2.8, and "8" is divided by 1. A zero or
        // unreadable second half gives infinity or NaN, which the finite test below turns into
        // nothing.
        const double value = halves[0].toDouble(&isNumber) / (halves.size() > 1 ? halves[1].toDouble() : 1);
        return isNumber && std::isfinite(value) ? std::optional(value) : std::nullopt;
    }
    if (index >= datum.count())
        return {};
    const auto [numerator, denominator] = datum.toRational(index);
    // ok() tells how the latest conversion went, so it has to be asked after toRational. The zero
    // denominator is caught here, before either division.
    if (denominator == 0 || !datum.value().ok())
        return {};
    // Exiv2 hands out both halves as signed 32-bit numbers. For an unsigned rational, a half from
    // 2^31 up arrives negative, as 4294967295 does as -1, and the cast brings it back.
    if (datum.typeId() == Exiv2::unsignedRational)
        return static_cast<double>(static_cast<std::uint32_t>(numerator)) / static_cast<std::uint32_t>(denominator);
    return static_cast<double>(numerator) / denominator;
}

QStringList TextsOf(const Exiv2::Metadatum& datum) {
    // These tags hold UTF-16 as plain bytes, with semicolons between the entries of a list.
    if (datum.key().starts_with("Exif.Image.XP")) {
        QByteArray bytes(datum.size(), '\0');
        datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
        // Cut at the first UTF-16 zero, since the terminator is part of the tag's bytes.
        return {QString(QStringDecoder(QStringDecoder::Utf16LE)(bytes)).section(QChar(0), 0, 0).trimmed()};
    }
    // A text in several languages gives one entry: the default language's, or else the first in
    // the map's order. With no language at all the entry is empty, and Texts() drops it.
    if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&datum.value())) {
        const auto& texts = alternatives->value_;
        const auto preferred = texts.contains("x-default") ? texts.find("x-default") : texts.begin();
        return {preferred == texts.end() ? QString() : DecodeText(preferred->second)};
    }
    // Bags and sequences are read item by item, because toString() of the whole would join them
    // with commas and a comma inside an item could no longer be told apart.
    if (datum.typeId() != Exiv2::xmpBag && datum.typeId() != Exiv2::xmpSeq)
        return {DecodeText(datum.toString())};
    QStringList texts;
    for (long index = 0; index < datum.count(); ++index)
        texts << DecodeText(datum.toString(index));
    return texts;
}

/// The three kinds of metadata of one picture, looked up by Exiv2's keys.
class Tags {
public:
    /// `page` is a TIFF page's structure as if it were the first.
    Tags(Decoder& decoder, const EmbeddedMetadata& blocks, const TiffPageBytes* page) {
        using enum CustomImageContainerFormat;
        // One unreadable block does not spoil the others.
        const auto attempt = [](auto read) {
            try {
                read();
            } catch (const std::exception&) {
                return;
            }
        };
        // The page is tested before the format: a TIFF read as a whole would give the first
        // directory's tags, whichever page was asked for.
        if (page)
            attempt([&] { ReadExif(page->Bytes()); });
        else if (decoder.Format() == Tiff || decoder.Format() == Dng || decoder.Format() == Raw)
            attempt([&] { ReadFile(decoder.Input()); });
        else if (blocks.Exif)
            attempt([&] { ReadExif(blocks.Exif->ReadAll()); });
        // The reads above may already have found XMP inside the TIFF structure or the file. The
        // separate packet is only used when they did not.
        if (xmp.empty() && !blocks.Xmp.isEmpty())
            attempt([&] { Exiv2::XmpParser::decode(xmp, blocks.Xmp.constData()); });
        if (!blocks.PhotoshopResources.isEmpty())
            attempt([&] { ReadIptc(blocks.PhotoshopResources); });

        // A multimap keeps equal keys in the order they were added, so a repeated key, such as one
        // IPTC data set for each keyword, keeps the order of the file.
        const auto index = [this](const auto& data) {
            for (const Exiv2::Metadatum& datum : data)
                byKey.emplace(datum.key(), &datum);
        };
        index(exif);
        index(iptc);
        index(xmp);
    }

    const Exiv2::Metadatum* Find(const std::string& key) const {
        // lower_bound gives the first datum of a repeated key, where a multimap's find() may give
        // any of them.
        const auto found = byKey.lower_bound(key);
        return found != byKey.end() && found->first == key ? found->second : nullptr;
    }

    QStringList Texts(const std::string& key) const {
        QStringList texts;
        for (auto [entry, end] = byKey.equal_range(key); entry != end; ++entry)
            texts << TextsOf(*entry->second);
        // With the empty texts gone, value(0) in the callers is the first text that says
        // something, and a key with only empty texts counts as absent.
        texts.removeAll(QString());
        return texts;
    }

    std::optional<double> Number(const std::string& key) const {
        const Exiv2::Metadatum* datum = Find(key);
        return datum ? NumberAt(*datum, 0) : std::nullopt;
    }

    /// The names in the face regions of either of the two schemes in use.
    QStringList People() const {
        QStringList names = Texts("Xmp.iptcExt.PersonInImage");
        // The keys of face regions carry the position of each region in its list, so they cannot
        // be looked up by one fixed key; all of the XMP is searched by start and ending instead.
        for (const Exiv2::Xmpdatum& datum : xmp) {
            const std::string key = datum.key();
            if (key.ends_with(":PersonDisplayName") ||
                (key.starts_with("Xmp.mwg-rs.Regions") && key.ends_with(":Name")))
                names << TextsOf(datum);
        }
        // The same person may be named both in the list of people and in a face region.
        names.removeDuplicates();
        return names;
    }

    /// `name` is "GPSLatitude" or "GPSLongitude". XMP writes them as "51,30.5N" or "51,30,30N".
    std::optional<double> Coordinate(const std::string& name) const {
        std::vector<std::optional<double>> parts;
        QString side = Texts("Exif.GPSInfo." + name + "Ref").value(0);
        if (const Exiv2::Metadatum* datum = Find("Exif.GPSInfo." + name)) {
            parts = {NumberAt(*datum, 0), NumberAt(*datum, 1), NumberAt(*datum, 2)};
        } else if (const QString text = Texts("Xmp.exif." + name).value(0); !text.isEmpty()) {
            // The letter at the end is the side and the rest is split at commas: "51,30.5N" gives
            // N with 51 and 30.5.
            side = text.right(1);
            for (const QString& part : text.chopped(1).split(u','))
                parts.emplace_back(part.toDouble());
        }
        // Fills up to degrees, minutes and seconds, so that the sum below can index all three even
        // where the text had fewer.
        parts.resize(3);
        if (!parts[0])
            return {};
        // 51, 30, 30 gives 51 + 0.5 + 0.00833 = 51.50833, the same as 51, 30.5 without seconds.
        const double degrees = *parts[0] + parts[1].value_or(0) / 60 + parts[2].value_or(0) / 3600;
        // South and west are negative. Any other side, a missing one included, leaves the value
        // positive.
        return side.startsWith(u'S') || side.startsWith(u'W') ? -degrees : degrees;
    }

private:
    void ReadFile(const MediaInput& input) {
        const MappedInput bytes(input);
        const auto image = Exiv2::ImageFactory::open(bytes.Data(), static_cast<long>(bytes.Size()));
        image->readMetadata();
        // Copied out, as the image and the mapping it reads from both end with this method.
        exif = image->exifData();
        iptc = image->iptcData();
        xmp = image->xmpData();
    }

    // An EXIF block is a TIFF structure, which may hold IPTC and XMP in tags of its own, so one
    // decode can fill all three members.
    void ReadExif(QByteArrayView block) {
        Exiv2::TiffParser::decode(exif, iptc, xmp, UnsignedData(block), static_cast<std::uint32_t>(block.size()));
    }

    void ReadIptc(const QByteArray& resources) {
        const Exiv2::byte* record = nullptr;
        std::uint32_t headerSize = 0, size = 0;
        // Zero means that an IPTC resource was found. `record` then points at the resource's
        // header, so the data sets start `headerSize` bytes later.
        if (Exiv2::Photoshop::locateIptcIrb(UnsignedData(resources), resources.size(), &record, &headerSize, &size) ==
            0)
            Exiv2::IptcParser::decode(iptc, record + headerSize, size);
    }

    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    // Points into the three members above: they must not change once the constructor has indexed
    // them, and a copied Tags would still point into the original.
    std::multimap<std::string, const Exiv2::Metadatum*> byKey;
};

/// Takes a property from the first of its sources that has it.
template <typename T, typename Range>
void Take(const Tags& tags, PropertyMap& properties, PropertyKey<T> key, const Range& sources) {
    // There is no early exit. Every source is offered in turn, and that the first one wins rests
    // on the key's Offer.
    for (const std::string_view name : sources) {
        const std::string source(name);
        if constexpr (std::is_same_v<T, QString>) {
            key.Offer(properties, tags.Texts(source).value(0));
        } else if constexpr (std::is_same_v<T, QStringList>) {
            const QStringList texts = tags.Texts(source);
            // An EXIF list is one text with semicolons, so "sea;sand" becomes two entries. IPTC
            // and XMP lists already come as separate texts.
            key.Offer(properties, source.starts_with("Exif") && !texts.isEmpty() ? texts[0].split(u';') : texts);
        } else if (const auto number = tags.Number(source)) {
            using Limits = std::numeric_limits<T>;
            // Clamped before the cast, since converting a double outside the range of an integer
            // type is undefined. For a 16-bit unsigned type 70000 becomes 65535.
            key.Offer(properties, static_cast<T>(std::clamp<double>(*number, Limits::lowest(), Limits::max())));
        }
    }
}

void TakeAll(const Tags& tags, PropertyMap& properties) {
    const auto take = [&](auto key, Sources sources) { Take(tags, properties, key, sources); };
    // The edited keys, from every copy that the writers keep in line.
    const auto edited = [&](auto key) { Take(tags, properties, key, MetadataKeyTable::PhotoCopies(key)); };
    edited(Title);
    edited(Keywords);
    edited(SimpleRating);
    edited(Rating);
    edited(Author);
    edited(Copyright);
    // The table lists altitude and its reference in turn: places 0 and 2 hold the value, 1 and 3
    // the reference. A change of that order or number in the table has to be followed here.
    const Places altitude = MetadataKeyTable::PhotoCopies(Altitude);
    Take(tags, properties, Altitude, std::array{altitude[0], altitude[2]});
    Take(tags, properties, AltitudeRef, std::array{altitude[1], altitude[3]});
    take(CameraManufacturer, {"Exif.Image.Make", "Xmp.tiff.Make"});
    take(CameraModel, {"Exif.Image.Model", "Xmp.tiff.Model"});
    take(FNumber, {"Exif.Photo.FNumber", "Exif.Image.FNumber", "Xmp.exif.FNumber"});
    take(ExposureTime, {"Exif.Photo.ExposureTime", "Exif.Image.ExposureTime", "Xmp.exif.ExposureTime"});
    take(ExposureBias, {"Exif.Photo.ExposureBiasValue", "Exif.Image.ExposureBiasValue", "Xmp.exif.ExposureBiasValue"});
    take(FocalLength, {"Exif.Photo.FocalLength", "Exif.Image.FocalLength", "Xmp.exif.FocalLength"});
    take(IsoSpeed, {"Exif.Photo.ISOSpeedRatings", "Exif.Image.ISOSpeedRatings", "Xmp.exif.ISOSpeedRatings"});
    take(ColorSpace, {"Exif.Photo.ColorSpace", "Xmp.exif.ColorSpace"});
    PeopleNames.Offer(properties, tags.People());
    // The version is four separate byte values, packed here into four bytes: 2, 3, 0, 0 becomes 02
    // 03 00 00. A tag of another length is passed over.
    if (const Exiv2::Metadatum* version = tags.Find("Exif.GPSInfo.GPSVersionID"); version && version->count() == 4) {
        QByteArray bytes(4, '\0');
        for (qsizetype index = 0; index < 4; ++index)
            bytes[index] = static_cast<char>(version->toLong(static_cast<long>(index)));
        GpsVersion.Offer(properties, bytes);
    }
    Latitude.Offer(properties, tags.Coordinate("GPSLatitude"));
    Longitude.Offer(properties, tags.Coordinate("GPSLongitude"));
}

/// Cameras write zero for what they do not know, as with a manual lens.
void DropUnknownExposure(PropertyMap& properties) {
    // Exposure bias is not in this list, because zero is a real setting there.
    for (const auto& key : {FNumber, ExposureTime, FocalLength}) {
        if (key.Get(properties) == 0.0)
            properties.erase(std::string(key));
    }
    if (IsoSpeed.Get(properties) == 0)
        properties.erase(std::string(IsoSpeed));
}

} // namespace

PropertyMap ReadPhotoProperties(Decoder& decoder, std::uint32_t frameIndex) {
    // A local static is initialised once, on the first call, while other threads that arrive wait
    // for it. It stands ahead of everything below that has Exiv2 parse.
    [[maybe_unused]] static const bool isInitialized = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF();
#endif
        return Exiv2::XmpParser::initialize();
    }();

    PropertyMap properties = decoder.BasicProperties(frameIndex, {});
    EmbeddedMetadata blocks = decoder.Metadata();
    const auto page =
        decoder.Format() == CustomImageContainerFormat::Tiff ? TiffPageBytes::Of(decoder.Input(), frameIndex) : nullptr;
    if (page) {
        // The first directory's date is not this page's.
        blocks.Exif = MediaInput::FromBytes(page->Bytes());
        properties.erase(std::string(DateTaken));
        DateTaken.Offer(properties, blocks.DateTaken());
    }
    // The temporary Tags lives until the end of this statement, so the pointers in its index hold
    // for the whole of TakeAll.
    TakeAll(Tags(decoder, blocks, page.get()), properties);
    // merge() adds only the keys that are not there yet, so what the tags gave stays ahead of the
    // blocks' own properties.
    properties.merge(blocks.Properties);
    // Comes last, so that zeros from any of the steps above are dropped and no later step can put
    // one back.
    DropUnknownExposure(properties);
    return properties;
}

} // namespace Vistaloom
