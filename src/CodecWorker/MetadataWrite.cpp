// Metadata writing for the program: the keys of the key table, set in their first place and brought in line in every
// other place the file holds, or removed from all of them, on a memory copy, never on the user's path. Each format's
// editor puts the blocks back.
#include "CodecWorker/MetadataWrite.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Platform/File.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

#include <unistd.h>

namespace Vistaloom {
namespace {

using enum MetadataValueType;

constexpr std::string_view orientationKey = "System.Photo.Orientation";
constexpr std::string_view gpsPrefix = "System.GPS.";
/// An IPTC text is limited by its data set; longer ones are left out, never cut.
qsizetype IptcTextLimit(std::string_view place) {
    return place == "Iptc.Application2.Byline" ? 32 : place == "Iptc.Application2.Copyright" ? 128 : 64;
}

/// IPTC's record 1:90 names the character set of its texts; without it readers take them for Latin-1.
constexpr std::string_view iptcCharacterSetPlace = "Iptc.Envelope.CharacterSet";
constexpr std::string_view iptcUtf8Escape = "\x1B%G";

bool IsAscii(std::string_view bytes) {
    return std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

bool IsGpsBlock(std::string_view key) {
    return key == "/app1/ifd/gps" || key == "/ifd/gps";
}

/// XML 1.0 cannot hold most control characters, so such a text would break the packet.
bool IsXmlText(const QString& text) {
    return std::ranges::none_of(text, [](QChar c) { return c < u' ' && c != u'\t' && c != u'\n' && c != u'\r'; });
}

/// What the XP tags hold: UTF-16LE with its closing zero.
Exiv2::DataValue Utf16Bytes(const QString& text) {
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(UnsignedData(bytes), static_cast<long>(bytes.size()), Exiv2::littleEndian);
    return value;
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QStringList TextsOf(const PropertyValue& value) {
    if (const auto* text = std::get_if<QString>(&value))
        return {*text};
    if (const auto* list = std::get_if<QStringList>(&value))
        return *list;
    return {};
}

std::optional<double> NumberOf(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(held)>>)
                return static_cast<double>(held);
            else
                return std::nullopt;
        },
        value);
}

/// Whole degrees, whole minutes and seconds to a ten-thousandth: within 3e-8 degrees.
Exiv2::URationalValue DegreesMinutesSeconds(double degrees) {
    const double magnitude = std::abs(degrees);
    auto whole = static_cast<std::uint32_t>(magnitude);
    const double minutesWithFraction = (magnitude - whole) * 60;
    auto minutes = static_cast<std::uint32_t>(minutesWithFraction);
    auto tenThousandths = static_cast<std::uint32_t>(std::llround((minutesWithFraction - minutes) * 60 * 10000));
    if (tenThousandths >= 600000) {
        tenThousandths -= 600000;
        if (++minutes == 60) {
            minutes = 0;
            ++whole;
        }
    }
    Exiv2::URationalValue value;
    value.value_ = {{whole, 1}, {minutes, 1}, {tenThousandths, 10000}};
    return value;
}

/// XMP's form: degrees, then minutes with their fraction, then the side.
std::string XmpCoordinate(double degrees, bool isLatitude) {
    const double magnitude = std::abs(degrees);
    const auto whole = static_cast<int>(magnitude);
    const char side = isLatitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E');
    return QStringLiteral("%1,%2%3").arg(whole).arg((magnitude - whole) * 60, 0, 'f', 8).arg(QChar(side)).toStdString();
}

/// The changes of one request on one file's three kinds of metadata.
class MetadataEdit {
public:
    explicit MetadataEdit(MetadataBlocks& blocks)
        : exif(blocks.Exif), xmp(blocks.Xmp), iptc(blocks.Iptc), originalIptc(blocks.Iptc) {}

    bool Set(std::string_view key, const PropertyValue& value) {
        if (key == PropertyKeys::GpsVersion)
            return SetGpsVersion(value);
        const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
        if (!copies || copies->Photo.empty())
            return false;
        switch (copies->Type) {
        case Text: return SetTexts(*copies, TextsOf(value).mid(0, 1));
        case TextList: return SetTexts(*copies, TextsOf(value));
        case Count: return SetCount(*copies, NumberOf(value));
        case Coordinate: return SetCoordinate(*copies, NumberOf(value));
        case Altitude: return SetAltitude(*copies, NumberOf(value));
        case Date: {
            const auto* date = std::get_if<DateTimeOffset>(&value);
            return date && SetDate(*copies, *date);
        }
        case Orientation: {
            const std::optional<double> number = NumberOf(value);
            return number && *number >= 1 && *number <= 8 && SetCount(*copies, number);
        }
        }
        return false;
    }

    bool Remove(std::string_view key) {
        if (IsGpsBlock(key)) {
            EraseIf(exif, [](const std::string& name) { return name.starts_with("Exif.GPSInfo."); });
            EraseIf(xmp, [](const std::string& name) { return name.starts_with("Xmp.exif.GPS"); });
            return true;
        }
        if (const MetadataKeyCopies* copies = MetadataKeyTable::Find(key); copies && !copies->Photo.empty()) {
            for (const std::string_view place : copies->Photo)
                Erase(place);
            return true;
        }
        if (key.starts_with(gpsPrefix)) {
            const std::string tag = GpsTagName(key.substr(gpsPrefix.size()));
            Erase("Exif.GPSInfo." + tag);
            Erase("Xmp.exif." + tag);
            return true;
        }
        return false;
    }

    /// A text beyond ASCII is written to IPTC in UTF-8, so the block has to say so. The texts it had under no named
    /// set are converted: valid UTF-8 stays, anything else is taken for Latin-1, as readers took it. A block that
    /// names another set is left as it was, since its texts cannot be mixed with ours.
    void FinishIptc() {
        if (!wroteTextBeyondAscii)
            return;
        const auto named = iptc.findKey(Exiv2::IptcKey(std::string(iptcCharacterSetPlace)));
        if (named != iptc.end()) {
            if (named->toString() != iptcUtf8Escape)
                iptc = originalIptc;
            return;
        }
        for (Exiv2::Iptcdatum& datum : iptc) {
            const std::string bytes = datum.toString();
            if (datum.typeId() == Exiv2::string && !IsUtf8(bytes))
                datum.setValue(Utf8(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))));
        }
        Exiv2::Iptcdatum characterSet{Exiv2::IptcKey(std::string(iptcCharacterSetPlace))};
        characterSet.setValue(std::string(iptcUtf8Escape));
        iptc.add(characterSet);
    }

private:
    /// "LatitudeNumerator" and "LatitudeDenominator" name the one rational tag "GPSLatitude".
    static std::string GpsTagName(std::string_view name) {
        for (const std::string_view half : {std::string_view("Numerator"), std::string_view("Denominator")}) {
            if (name.ends_with(half))
                name.remove_suffix(half.size());
        }
        return name == "Date" ? "GPSDateStamp" : "GPS" + std::string(name);
    }

    template <typename Data, typename Test>
    static void EraseIf(Data& data, Test test) {
        for (auto datum = data.begin(); datum != data.end();)
            datum = test(datum->key()) ? data.erase(datum) : std::next(datum);
    }

    void Erase(std::string_view place) {
        const std::string name(place);
        if (name.starts_with("Exif."))
            EraseIf(exif, [&](const std::string& key) { return key == name; });
        else if (name.starts_with("Xmp."))
            EraseIf(xmp, [&](const std::string& key) { return key == name || key.starts_with(name + "["); });
        else
            EraseIf(iptc, [&](const std::string& key) { return key == name; });
    }

    bool Holds(std::string_view place) const {
        const std::string name(place);
        if (name.starts_with("Exif."))
            return exif.findKey(Exiv2::ExifKey(name)) != exif.end();
        if (name.starts_with("Xmp."))
            return xmp.findKey(Exiv2::XmpKey(name)) != xmp.end();
        return iptc.findKey(Exiv2::IptcKey(name)) != iptc.end();
    }

    /// The first place is always written; the others only where the file has them already.
    template <typename Write>
    void EachPlace(std::span<const std::string_view> places, Write write) {
        bool isFirst = true;
        for (const std::string_view place : places) {
            if (std::exchange(isFirst, false) || Holds(place)) {
                Erase(place);
                write(std::string(place));
            }
        }
    }

    bool SetTexts(const MetadataKeyCopies& copies, QStringList texts) {
        texts.removeAll(QString());
        if (texts.isEmpty() || !std::ranges::all_of(texts, IsXmlText))
            return false;
        const QString joined = texts.join(u"; ");
        const bool isList = copies.Type == TextList;
        EachPlace(copies.Photo, [&](const std::string& place) {
            if (place.starts_with("Exif.Image.XP")) {
                const Exiv2::DataValue bytes = Utf16Bytes(isList ? texts.join(u';') : joined);
                exif[place].setValue(&bytes);
            } else if (place.starts_with("Exif.")) {
                exif[place] = Utf8(joined);
            } else if (place.starts_with("Iptc.")) {
                for (const QString& text : isList ? texts : QStringList{joined}) {
                    if (text.toUtf8().size() > IptcTextLimit(place))
                        continue;
                    Exiv2::Iptcdatum datum{Exiv2::IptcKey(place)};
                    datum.setValue(Utf8(text));
                    iptc.add(datum);
                    wroteTextBeyondAscii = wroteTextBeyondAscii || !IsAscii(Utf8(text));
                }
            } else if (place == "Xmp.dc.title" || place == "Xmp.dc.rights") {
                Exiv2::LangAltValue value;
                value.read("lang=x-default " + Utf8(joined));
                xmp.add(Exiv2::XmpKey(place), &value);
            } else {
                Exiv2::XmpArrayValue value(place == "Xmp.dc.creator" ? Exiv2::xmpSeq : Exiv2::xmpBag);
                for (const QString& text : texts)
                    value.read(Utf8(text));
                xmp.add(Exiv2::XmpKey(place), &value);
            }
        });
        return true;
    }

    bool SetCount(const MetadataKeyCopies& copies, std::optional<double> number) {
        if (!number || *number < 0 || *number > 65535)
            return false;
        const auto count = static_cast<std::uint16_t>(std::lround(*number));
        EachPlace(copies.Photo, [&](const std::string& place) {
            if (place.starts_with("Exif."))
                exif[place] = count;
            else
                xmp[place] = std::to_string(count);
        });
        return true;
    }

    /// Four bytes, and XMP's dotted form where the file has it.
    bool SetGpsVersion(const PropertyValue& value) {
        const auto* bytes = std::get_if<QByteArray>(&value);
        if (!bytes || bytes->size() != 4)
            return false;
        Exiv2::DataValue version(Exiv2::unsignedByte);
        version.read(UnsignedData(*bytes), 4);
        exif["Exif.GPSInfo.GPSVersionID"].setValue(&version);
        if (Holds("Xmp.exif.GPSVersionID")) {
            xmp["Xmp.exif.GPSVersionID"] = QStringLiteral("%1.%2.%3.%4")
                                               .arg(ByteAt(*bytes, 0))
                                               .arg(ByteAt(*bytes, 1))
                                               .arg(ByteAt(*bytes, 2))
                                               .arg(ByteAt(*bytes, 3))
                                               .toStdString();
        }
        return true;
    }

    void SetGpsVersion() {
        if (exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSVersionID")) == exif.end())
            exif["Exif.GPSInfo.GPSVersionID"] = std::string("2 3 0 0");
    }

    bool SetCoordinate(const MetadataKeyCopies& copies, std::optional<double> degrees) {
        const bool isLatitude = copies.Key == "System.GPS.LatitudeDecimal";
        if (!degrees || !std::isfinite(*degrees) || std::abs(*degrees) > (isLatitude ? 90 : 180))
            return false;
        // The rational and its Ref are one place, written together; XMP's form holds both.
        const std::string tag(copies.Photo[0]), ref(copies.Photo[1]), xmpPlace(copies.Photo[2]);
        SetGpsVersion();
        const Exiv2::URationalValue parts = DegreesMinutesSeconds(*degrees);
        exif[tag].setValue(&parts);
        exif[ref] = std::string(isLatitude ? (*degrees < 0 ? "S" : "N") : (*degrees < 0 ? "W" : "E"));
        if (Holds(xmpPlace))
            xmp[xmpPlace] = XmpCoordinate(*degrees, isLatitude);
        return true;
    }

    bool SetAltitude(const MetadataKeyCopies& copies, std::optional<double> metres) {
        if (!metres || !std::isfinite(*metres) || std::abs(*metres) > 1e6)
            return false;
        const auto thousandths = static_cast<std::uint32_t>(std::llround(std::abs(*metres) * 1000));
        const std::uint16_t below = *metres < 0 ? 1 : 0;
        SetGpsVersion();
        Exiv2::URationalValue magnitude;
        magnitude.value_ = {{thousandths, 1000}};
        exif[std::string(copies.Photo[0])].setValue(&magnitude);
        Exiv2::DataValue ref(Exiv2::unsignedByte);
        const Exiv2::byte refByte = static_cast<Exiv2::byte>(below);
        ref.read(&refByte, 1);
        exif[std::string(copies.Photo[1])].setValue(&ref);
        if (Holds(copies.Photo[2]) || Holds(copies.Photo[3])) {
            xmp[std::string(copies.Photo[2])] = std::to_string(thousandths) + "/1000";
            xmp[std::string(copies.Photo[3])] = std::to_string(below);
        }
        return true;
    }

    bool SetDate(const MetadataKeyCopies& copies, const DateTimeOffset& date) {
        const DateTimeParts parts = date.Parts();
        if (parts.Year < 1 || parts.Year > 9999)
            return false;
        const qint64 offsetMinutes = date.Offset().Ticks() / TimeSpan::TicksPerMinute;
        const QString offset = QStringLiteral("%1%2:%3")
                                   .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
                                   .arg(std::abs(offsetMinutes) / 60, 2, 10, QChar(u'0'))
                                   .arg(std::abs(offsetMinutes) % 60, 2, 10, QChar(u'0'));
        const int hundredths = parts.Ticks / (TimeSpan::TicksPerMillisecond * 10);
        const auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QChar(u'0')); };
        const QString day =
            QStringLiteral("%1-%2-%3").arg(parts.Year, 4, 10, QChar(u'0')).arg(two(parts.Month), two(parts.Day));
        const QString clock = QStringLiteral("%1:%2:%3").arg(two(parts.Hour), two(parts.Minute), two(parts.Second));
        const QString iso = day + u'T' + clock + u'.' + two(hundredths) + offset;
        for (const std::string_view view : copies.Photo) {
            const std::string place(view);
            if (place == "Exif.Photo.DateTimeOriginal")
                exif[place] = Utf8(QString(day).replace(u'-', u':') + u' ' + clock);
            else if (place == "Exif.Photo.SubSecTimeOriginal")
                exif[place] = Utf8(two(hundredths));
            else if (place == "Exif.Photo.OffsetTimeOriginal")
                exif[place] = Utf8(offset);
            else if (place == "Xmp.exif.DateTimeOriginal" || Holds(place)) {
                Erase(place);
                if (place.starts_with("Xmp."))
                    xmp[place] = Utf8(iso);
                else if (place == "Iptc.Application2.DateCreated")
                    iptc[place] = Utf8(day);
                else
                    iptc[place] = Utf8(clock + offset);
            }
        }
        return true;
    }

    Exiv2::ExifData& exif;
    Exiv2::XmpData& xmp;
    Exiv2::IptcData& iptc;
    const Exiv2::IptcData originalIptc;
    bool wroteTextBeyondAscii = false;
};

} // namespace

QSet<QString> RequestedKeys(const WorkerMetadataWriteRequest& request) {
    QSet<QString> keys(request.Remove.begin(), request.Remove.end());
    for (const auto& [key, value] : request.Set)
        keys.insert(QString::fromStdString(key));
    return keys;
}

bool LeaveOutLongestText(WorkerMetadataWriteRequest& request) {
    auto longest = request.Set.end();
    qsizetype longestSize = 0;
    for (auto entry = request.Set.begin(); entry != request.Set.end(); ++entry) {
        const qsizetype size = TextsOf(entry->second).join(QString()).size();
        if (size > longestSize) {
            longest = entry;
            longestSize = size;
        }
    }
    if (longest == request.Set.end())
        return false;
    request.Set.erase(longest);
    return true;
}

void EditMetadataBlocks(const WorkerMetadataWriteRequest& request, MetadataBlocks& blocks, QSet<QString>& done) {
    MetadataEdit edit(blocks);
    for (const auto& [key, value] : request.Set) {
        if (!done.contains(QString::fromStdString(key)) && edit.Set(key, value))
            done.insert(QString::fromStdString(key));
    }
    for (const QString& key : request.Remove) {
        if (!done.contains(key) && edit.Remove(key.toStdString()))
            done.insert(key);
    }
    edit.FinishIptc();
}

std::optional<std::uint16_t> OrientationOnly(const WorkerMetadataWriteRequest& request) {
    if (!request.AllowInPlace || !request.Remove.isEmpty() || request.Set.size() != 1 ||
        request.Set.begin()->first != orientationKey)
        return {};
    const auto orientation = NumberOf(request.Set.begin()->second);
    if (!orientation || *orientation < 1 || *orientation > 8)
        return {};
    return static_cast<std::uint16_t>(*orientation);
}

std::string EncodeXmp(const Exiv2::XmpData& xmp) {
    std::string packet;
    if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp, Exiv2::XmpParser::useCompactFormat) != 0)
        throw MediaLoadError::Damaged("XMP that cannot be written");
    // Exiv2 gives the namespace of the rating in per cent a closing slash, and registering it again adds one back; the
    // desktop's readers and other tools know it without, and tools that rewrite the packet mend it to that. Reading
    // takes either, so that packets written before read as they always did.
    constexpr std::string_view written = "=\"http://ns.microsoft.com/photo/1.0/\"";
    for (std::size_t at = packet.find(written); at != std::string::npos; at = packet.find(written, at + 1)) {
        const std::size_t name = packet.find_last_of(" \t\r\n", at) + 1;
        if (std::string_view(packet).substr(name, at - name).starts_with("xmlns:"))
            packet.erase(at + written.size() - 2, 1);
    }
    return packet;
}

std::string EncodeXmpInPlaceOf(const Exiv2::XmpData& xmp, QByteArrayView old) {
    std::string packet = EncodeXmp(xmp);
    if (packet.empty())
        return packet;
    // The toolkit that wrote the packet stays its name: the properties are all that an edit changes.
    static const QRegularExpression toolkit(R"(x:xmptk=(["'])(.*?)\1)");
    const QRegularExpressionMatch oldToolkit = toolkit.match(QString::fromLatin1(old));
    const QRegularExpressionMatch newToolkit = toolkit.match(QString::fromLatin1(packet));
    if (oldToolkit.hasMatch() && newToolkit.hasMatch()) {
        const std::string name =
            oldToolkit.captured(2).replace(u'"', QStringLiteral("&quot;")).toLatin1().toStdString();
        packet.replace(newToolkit.capturedStart(2), newToolkit.capturedLength(2), name);
    }
    // So does what it is about, a phone's "uuid:" among them, which Exiv2 writes empty.
    static const QRegularExpression about(R"(rdf:about=(["'])(.*?)\1)");
    const QRegularExpressionMatch oldAbout = about.match(QString::fromLatin1(old));
    if (oldAbout.hasMatch() && !oldAbout.captured(2).isEmpty()) {
        const std::string value = oldAbout.captured(2).replace(u'"', QStringLiteral("&quot;")).toLatin1().toStdString();
        const QRegularExpressionMatch newAbout = about.match(QString::fromLatin1(packet));
        if (newAbout.hasMatch() && newAbout.capturedLength(2) == 0)
            packet.insert(static_cast<std::size_t>(newAbout.capturedStart(2)), value);
    }
    // The padding is there so that an edit fits in the packet's own length; only a packet that outgrows it grows.
    constexpr std::string_view contentEnd = "</x:xmpmeta>", trailerStart = "<?xpacket end=";
    const std::size_t trailerAt = packet.rfind(trailerStart);
    const std::size_t contentAt = packet.rfind(contentEnd, trailerAt);
    if (trailerAt == std::string::npos || contentAt == std::string::npos)
        return packet;
    const std::size_t paddingAt = contentAt + contentEnd.size();
    const std::size_t unpadded = packet.size() - (trailerAt - paddingAt);
    if (unpadded > static_cast<std::size_t>(old.size()))
        return packet;
    std::string padding(static_cast<std::size_t>(old.size()) - unpadded, ' ');
    for (std::size_t at = 0; at < padding.size(); at += 100)
        padding[at] = '\n';
    return packet.replace(paddingAt, trailerAt - paddingAt, padding);
}

std::optional<Exiv2::XmpData> DecodeXmp(QByteArrayView packet) {
    Exiv2::XmpData xmp;
    const std::string text(packet.data(), static_cast<std::size_t>(packet.size()));
    if (!packet.isEmpty() && Exiv2::XmpParser::decode(xmp, text) != 0)
        return {};
    // Exiv2 takes the "uuid:" that an older packet is about, as phones write it, for an instance ID: a property that
    // the packet does not hold, and that would be written as one.
    if (text.find("InstanceID") == std::string::npos)
        if (const auto id = xmp.findKey(Exiv2::XmpKey("Xmp.xmpMM.InstanceID")); id != xmp.end())
            xmp.erase(id);
    return xmp;
}

Exiv2::IptcData DecodeIptc(QByteArrayView block) {
    // Exiv2 reads a data set only where at least one byte follows its header, and would drop an empty last one, as
    // cameras write their templates: one byte more lets it read the block whole.
    QByteArray padded = block.toByteArray();
    padded.append('\0');
    Exiv2::IptcData iptc;
    if (!block.isEmpty())
        Exiv2::IptcParser::decode(iptc, UnsignedData(padded), static_cast<std::uint32_t>(padded.size()));
    return iptc;
}

MetadataWriteResult WriteResult(QByteArray bytes, const QSet<QString>& done) {
    MetadataWriteResult result;
    result.Done = QStringList(done.begin(), done.end());
    result.Done.sort();
    if (!result.Done.isEmpty())
        result.Bytes = std::move(bytes);
    return result;
}

void PrepareExiv2() {
    [[maybe_unused]] static const bool isInitialized = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return Exiv2::XmpParser::initialize();
    }();
}

MetadataWriteResult WriteMetadataInWorker(const WorkerMetadataWriteRequest& request, std::uint32_t frameIndex,
                                          const MediaInput& input) {
    PrepareExiv2();
    // Room for what the editors append, so that a large file is not moved again to grow it.
    QByteArray bytes;
    const auto size = static_cast<qsizetype>(input.Size());
    bytes.reserve(size + (size >> 6) + (1 << 20));
    bytes.resize(size);
    bytes.resize(static_cast<qsizetype>(
        input.ReadAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())})));
    const QByteArrayView head(bytes.constData(), std::min<qsizetype>(bytes.size(), 16));
    const bool isTiffStructure = head.startsWith("II*\0") || head.startsWith("MM\0*") || head.startsWith("II\xBC\x01");
    if (isTiffStructure)
        return WriteTiffMetadata(request, std::move(bytes), frameIndex);
    // The other formats hold one picture, or keep their keys for the whole file.
    if (frameIndex > 0 && !head.startsWith("GIF8"))
        throw MediaLoadError::FrameIndexOutOfRange(1);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return WriteJpegMetadata(request, std::move(bytes));
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return WritePngMetadata(request, std::move(bytes));
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return WriteGifMetadata(request, std::move(bytes), frameIndex);
    if (HasSignature(head, 4, "ftyp"))
        return WriteHeifMetadata(request, std::move(bytes));
    throw MediaLoadError::Unsupported();
}

MetadataWriteResult WriteMetadataInCopy(const WorkerMetadataWriteRequest& request, std::uint32_t frameIndex,
                                        const FileDescriptor& copy) {
    PrepareExiv2();
    std::array<char, 4> head{};
    if (pread(copy.Get(), head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
        throw MediaLoadError::Damaged("too short for a picture or a video");
    const QByteArrayView start(head.data(), head.size());
    if (start == QByteArrayView("II*\0", 4) || start == QByteArrayView("MM\0*", 4) ||
        start == QByteArrayView("II\xBC\x01", 4)) {
        // The descriptor, open for writing, is the program's commit's own copy beside the target, never the user's
        // file: the commit renames it into place once this write has finished, or drops it, so a failure or a kill
        // here leaves the user's file whole.
        return WriteTiffMetadataInCopy(request, copy.Get(), frameIndex);
    }
    return {.Done = WriteVideoMetadataInWorker(request, copy)};
}

} // namespace Vistaloom
