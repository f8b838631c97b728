/*
 * Compares a file's metadata before and after a write and names the first thing found that changed
 * without being asked for. `AllowedBy` turns the asked keys into what may differ. The loss
 * functions go through what stands on either side, pass what is equal or allowed, and return a
 * phrase for the user, empty when nothing is lost. On the way, the TIFF, IPTC and Photoshop
 * comparisons add replaced values to the caller's `OldCopies`, so `OldCopiesLoss` has to run after
 * them, to search both files' bytes for values left behind. `Refusal` makes a phrase into the full
 * message; `OldCopiesLoss` returns a full message itself.
 */
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

#include "Imaging/Codecs/Formats/PhotoshopResources.h"
#include "Imaging/Encoders/WriteCheck/IptcDataSets.h"
#include "Imaging/Encoders/WriteCheck/XmpProperties.h"
#include "Imaging/Metadata/Display/MetadataItemTable.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QByteArrayMatcher>

#include <algorithm>
#include <map>
#include <optional>

namespace Vistaloom::WriteCheck {
namespace {

constexpr std::uint16_t makerNote = 0x927C;
constexpr std::uint16_t jpegXrTransformation = 0xBC02;
/// Old values shorter than this are left to the directories that hold them.
constexpr qsizetype shortestCopy = 4;

/// The kind of a directory by its name: "IFD" for one of the chain, else what it is ("Exif", "GPS", "Interop").
QString KindOf(const QString& directory) {
    // Only the last part counts: "IFD1" has no dot and gives "IFD", while "IFD0.Exif.Interop"
    // gives "Interop".
    const qsizetype dot = directory.lastIndexOf(u'.');
    if (dot < 0)
        return QStringLiteral("IFD");
    const QString kind = directory.sliced(dot + 1);
    // The number is dropped, so "IFD0.SubIFD0" and "IFD0.SubIFD1" are one kind. It stays apart
    // from "IFD", so that a tag allowed in a page's own directory is not thereby allowed in a
    // directory below it.
    return kind.startsWith(u"SubIFD") ? QStringLiteral("SubIFD") : kind;
}

// The directory of the chain that a name hangs from: "IFD0.Exif.Interop" gives "IFD0", and a name
// without a dot gives itself.
QString RootOf(const QString& directory) {
    return directory.section(u'.', 0, 0);
}

/// "SensingMethod" as a person writes it: "Sensing method"; "GPSLatitude" as "GPS latitude".
QString InWords(const QString& name) {
    QStringList words;
    QString word;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const QChar c = name[at];
        // A capital starts a word after a small letter or a digit, or when a small letter follows
        // it. The second case splits an acronym from the word behind it: in "XPTitle" the P is
        // followed by a capital and stays with the X, while the T is followed by "i" and starts
        // "Title", which gives "XP title".
        const bool startsWord =
            !word.isEmpty() && c.isUpper() &&
            (word.back().isLower() || word.back().isDigit() || (at + 1 < name.size() && name[at + 1].isLower()));
        if (startsWord || c == u'_') {
            words << word;
            word.clear();
        }
        if (c != u'_')
            word += c;
    }
    if (!word.isEmpty())
        words << word;
    for (qsizetype index = 0; index < words.size(); ++index) {
        QString& each = words[index];
        // A lone capital is no acronym, so it is put in small letters unless it opens the name.
        const bool isAcronym = each.size() > 1 && std::ranges::all_of(each, [](QChar c) { return !c.isLower(); });
        if (!isAcronym)
            each = index == 0 ? each.left(1).toUpper() + each.mid(1).toLower() : each.toLower();
    }
    return words.join(u' ');
}

/// The catalogue's name of a tag, as the metadata panel names it; empty for a tag that it does not know.
QString TagName(CustomMetadataSubBlockFormat format, std::uint16_t tag) {
    const QByteArray key = QByteArray::number(tag);
    // Rows hold the tag's number as decimal text, so the number is compared as text. Rows without
    // a friendly name are passed over, and the first match wins.
    for (const MetadataItemRow& row : MetadataItemRows()) {
        if (row.Format == format && row.FriendlyName && key == row.Key)
            return QString::fromLatin1(row.FriendlyName);
    }
    return {};
}

/// The number of a tag by the catalogue's name, for the key table's places; none for a name that it does not know.
std::vector<std::uint16_t> TagNumbers(CustomMetadataSubBlockFormat format, std::string_view name) {
    std::vector<std::uint16_t> numbers;
    // Every row of that name is taken, since nothing here makes a name stand for one number only.
    for (const MetadataItemRow& row : MetadataItemRows()) {
        if (row.Format == format && row.FriendlyName && name == row.FriendlyName)
            numbers.push_back(static_cast<std::uint16_t>(QByteArray(row.Key).toUInt()));
    }
    return numbers;
}

/// An EXIF place of the key table ("Exif.Image.XPTitle") as the directory kind and numbers that hold it.
void AddExifPlace(std::string_view place, std::set<std::pair<QString, std::uint16_t>>& tags) {
    static constexpr std::pair<std::string_view, std::string_view> groups[] = {
        {"Exif.Image.", "IFD"}, {"Exif.Photo.", "Exif"}, {"Exif.GPSInfo.", "GPS"}};
    // A place with none of these prefixes, such as an XMP one, adds nothing, so callers may pass
    // any place. "IFD" and "Exif" tags are looked up in the same part of the catalogue; only the
    // kind stored with the number keeps them apart. A name that the catalogue lacks also adds
    // nothing, and a change to that tag is then reported as a loss.
    for (const auto& [prefix, kind] : groups) {
        if (!place.starts_with(prefix))
            continue;
        const auto format = kind == "GPS" ? CustomMetadataSubBlockFormat::Gps : CustomMetadataSubBlockFormat::Exif;
        for (const std::uint16_t number : TagNumbers(format, place.substr(prefix.size())))
            tags.emplace(QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())), number);
    }
}

// Offers one place of the key table to each of the three families; those that it does not belong
// to leave their set as it was.
void AddPlace(std::string_view place, Allowed& allowed) {
    AddExifPlace(place, allowed.ExifTags);
    if (const QString xmp = XmpPropertyOf(place); !xmp.isEmpty())
        allowed.XmpProperties.insert(xmp);
    if (const auto dataSet = IptcDataSetOf(place))
        allowed.IptcDataSets.insert(*dataSet);
}

/// "LatitudeNumerator" and "LatitudeDenominator" name the one rational tag "GPSLatitude"; "Date" is "GPSDateStamp".
std::string GpsTagName(std::string_view name) {
    // Both halves end at the same name: "LatitudeNumerator" loses its ending to become "Latitude",
    // and then "GPSLatitude" below.
    for (const std::string_view half : {std::string_view("Numerator"), std::string_view("Denominator")}) {
        if (name.ends_with(half))
            name.remove_suffix(half.size());
    }
    return name == "Date" ? "GPSDateStamp" : "GPS" + std::string(name);
}

/// Where a directory stands, for the user.
QString DirectoryWords(const QString& directory, TiffHome home) {
    const QString kind = KindOf(directory);
    if (kind == u"GPS")
        return home == TiffHome::File ? QStringLiteral("its location tags") : QStringLiteral("its location tags");
    if (home == TiffHome::File) {
        // Directories count from 0 and pages, for the user, from 1: "IFD2.Exif" has the root
        // "IFD2", whose number 2 gives page 3.
        const int page = RootOf(directory).mid(3).toInt() + 1;
        return QStringLiteral("the tags of its page %1").arg(page);
    }
    if (RootOf(directory) == u"IFD1")
        return QStringLiteral("its thumbnail's tags");
    return QStringLiteral("its EXIF tags");
}

// The phrase for one changed place. The whole-directory mark is handled first because it is no
// real tag number, and must not be looked up or shown as one. A tag that the catalogue does not
// name is given by its number.
QString TagWords(const TiffTagPlace& place, TiffHome home) {
    const QString kind = KindOf(place.first);
    if (place.second == WholeDirectory)
        return DirectoryWords(place.first, home) + QStringLiteral(", part of which lie past the end of their block");
    if (place.second == makerNote)
        return QStringLiteral("the camera's maker note");
    const auto format = kind == u"GPS"       ? CustomMetadataSubBlockFormat::Gps
                        : kind == u"Interop" ? CustomMetadataSubBlockFormat::Interop
                                             : CustomMetadataSubBlockFormat::Exif;
    const QString name = TagName(format, place.second);
    if (name.isEmpty())
        return QStringLiteral("the tag numbered %1 of %2").arg(place.second).arg(DirectoryWords(place.first, home));
    return QStringLiteral("the \"%1\" of %2").arg(InWords(name), DirectoryWords(place.first, home));
}

/// A structure whose directories point at each other, whose pointers an edit did not all follow.
QString LoopWords(TiffHome home) {
    return QStringLiteral("what readers see in %1: its directories point back at each other, and one of them would "
                          "have pointed at an old copy")
        .arg(home == TiffHome::File ? QStringLiteral("its pages") : QStringLiteral("its EXIF tags"));
}

// A property passes by its exact name or by an allowed prefix; the prefix is how a write to the
// whole GPS directory covers all the XMP properties whose names begin with it.
bool IsXmpAllowed(const QString& property, const Allowed& allowed) {
    return allowed.XmpProperties.contains(property) ||
           std::ranges::any_of(allowed.XmpPrefixes, [&](const QString& prefix) { return property.startsWith(prefix); });
}

/// "{http://purl.org/dc/elements/1.1}rights" as "Rights".
QString XmpWords(const QString& property) {
    return InWords(property.section(u'}', 1));
}

/// How often each needle stands in the input, read a piece at a time, once for all of them.
std::vector<qsizetype> CountIn(const MediaInput& input, const std::vector<QByteArray>& needles) {
    constexpr std::uint64_t piece = 1 << 22;
    std::vector<QByteArrayMatcher> matchers;
    qsizetype longest = 0;
    for (const QByteArray& needle : needles) {
        matchers.emplace_back(needle);
        longest = std::max(longest, needle.size());
    }
    std::vector<qsizetype> counts(needles.size(), 0);
    for (std::uint64_t at = 0; at < input.Size(); at += piece) {
        // Each piece reaches into the next by less than the longest needle, so that no copy is counted twice.
        const QByteArray bytes = input.Read(at, piece + static_cast<std::uint64_t>(longest));
        for (std::size_t index = 0; index < matchers.size(); ++index) {
            for (qsizetype found = matchers[index].indexIn(bytes);
                 found >= 0 && static_cast<std::uint64_t>(found) < piece;
                 found = matchers[index].indexIn(bytes, found + 1))
                ++counts[index];
        }
    }
    return counts;
}

// How often the needle stands inside the values themselves, longer values that contain it
// included.
qsizetype CountIn(const std::vector<QByteArray>& values, const QByteArray& needle) {
    qsizetype count = 0;
    for (const QByteArray& value : values)
        count += value.count(needle);
    return count;
}

/// Each record of a block of Photoshop resources by its id, as its name and data, in its order; what follows the last
/// whole one under no id, so that it too is compared.
std::multimap<std::optional<std::uint16_t>, QByteArray> RecordsOf(const QByteArray& block) {
    std::multimap<std::optional<std::uint16_t>, QByteArray> records;
    qsizetype end = 0;
    for (const PhotoshopResource& resource : PhotoshopResourcesOf(block)) {
        // The first 6 bytes, the signature and the id, are left out, so a record starts at its
        // name's length byte. A multimap keeps records of equal id in the order they were added,
        // so a swap between two of the same id shows as a change.
        records.emplace(resource.Id,
                        block.sliced(resource.At + 6, resource.DataAt + resource.DataSize - resource.At - 6));
        end = resource.End;
    }
    // With no whole record `end` is still 0, and the entire block is kept under no id.
    if (end < block.size())
        records.emplace(std::nullopt, block.sliced(end));
    return records;
}

/// The data of a record as `RecordsOf` holds it: after its name and size.
QByteArray DataOf(const QByteArray& record) {
    // The name is a length byte and its characters, padded to an even size: length 0 takes 2
    // bytes, 3 takes 4 and 4 takes 6. The data follows the 4 bytes of its size, so for an empty
    // name it starts at 6. The record must not be empty.
    const qsizetype sizeAt = (static_cast<unsigned char>(record.front()) + 2) & ~1;
    return record.sliced(sizeAt + 4);
}

} // namespace

// Builds the exceptions that the loss functions consult. A key that matches none of the branches
// adds nothing, so whatever it changes is reported as a loss: a new kind of key has to be made
// known here.
Allowed AllowedBy(const MetadataWriteAsked& asked) {
    Allowed allowed{.Page = asked.Page, .IsThumbnailNew = asked.IsThumbnailNew};
    for (const std::string& key : asked.Keys) {
        if (const MetadataKeyCopies* copies = MetadataKeyTable::Find(key)) {
            for (const std::string_view place : copies->Photo)
                AddPlace(place, allowed);
            if (!copies->PngText.empty())
                allowed.PngTexts.insert(
                    QString::fromLatin1(copies->PngText.data(), static_cast<qsizetype>(copies->PngText.size())));
            // A location set gives the GPS directory its version where it has none.
            if (copies->Type == MetadataValueType::Coordinate || copies->Type == MetadataValueType::Altitude)
                AddPlace("Exif.GPSInfo.GPSVersionID", allowed);
            if (copies->Type == MetadataValueType::Orientation) {
                // JPEG XR keeps it as its transformation, in the page's directory.
                allowed.ExifTags.emplace(QStringLiteral("IFD"), jpegXrTransformation);
                allowed.IsOrientation = true;
            }
        } else if (key == "/app1/ifd/gps" || key == "/ifd/gps") {
            // The whole directory was asked for, so any tag in it may change, even where the
            // directory is cut short, and so may the XMP properties that mirror it.
            allowed.IsGpsDirectory = true;
            allowed.XmpPrefixes << XmpPropertyOf("Xmp.exif.GPS");
        } else if (constexpr std::string_view gps = "System.GPS."; key.starts_with(gps)) {
            // "System.GPS.LatitudeNumerator" becomes "GPSLatitude", which is then allowed both as
            // an EXIF tag and as an XMP property.
            const std::string tag = GpsTagName(std::string_view(key).substr(gps.size()));
            AddPlace("Exif.GPSInfo." + tag, allowed);
            AddPlace("Xmp.exif." + tag, allowed);
        }
    }
    // These may appear in a block that the write had to create, whatever keys were asked. They are
    // kept apart from `ExifTags` because `TiffStructureLoss` accepts them only when there was no
    // block before; in an existing block a change to one is still a loss.
    for (const std::string_view place :
         {"Exif.Image.XResolution", "Exif.Image.YResolution", "Exif.Image.ResolutionUnit",
          "Exif.Image.YCbCrPositioning", "Exif.Photo.ExifVersion", "Exif.Photo.ComponentsConfiguration",
          "Exif.Photo.FlashpixVersion", "Exif.Photo.ColorSpace", "Exif.Photo.PixelXDimension",
          "Exif.Photo.PixelYDimension"})
        AddExifPlace(place, allowed.MadeBlockTags);
    return allowed;
}

// `what` has to be a noun phrase that fits into the middle of the sentence, as the loss functions
// return it.
QString Refusal(const QString& what) {
    return QStringLiteral("The change was not saved: it would also have changed %1. The file is as it was.").arg(what);
}

QString OrderLoss(const std::vector<QByteArray>& before, const std::vector<QByteArray>& after,
                  const std::function<QString(const QByteArray& part)>& name) {
    for (std::size_t index = 0; index < std::max(before.size(), after.size()); ++index) {
        if (index < before.size() && index < after.size() && before[index] == after[index])
            continue;
        if (index >= after.size() || std::ranges::find(after, before[index]) == after.end())
            return name(before[index]);
        if (index >= before.size() || std::ranges::find(before, after[index]) == before.end())
            return name(after[index]);
        // Both parts stand on both sides, so it is the order that is named: with A, B, C before
        // and A, C, B after, the first difference is at index 1 and B is named.
        return QStringLiteral("the place of ") + name(before[index]);
    }
    return {};
}

// Compares two TIFF structures tag by tag. An empty `before` means that the write made the block.
// `skipped` holds tags of the chain's directories that the caller compares in its own way.
// Replaced values and directories are only added to `copies`; whether they are really gone is for
// `OldCopiesLoss` to find out.
QString TiffStructureLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed, TiffHome home,
                          OldCopies& copies, const std::set<std::uint16_t>& skipped) {
    const bool isMade = before.Size() == 0;
    const TiffStructureTags old(before);
    const TiffStructureTags now(after);
    if (!isMade && old.IsTiff() && !now.IsTiff())
        return QStringLiteral("its EXIF tags, which would no longer read");
    // In a TIFF file the asked page decides, and no page means all of them: page 1 admits "IFD1"
    // and "IFD1.Exif". In an embedded block only "IFD0" and what hangs from it count, so an asked
    // tag never excuses a change to the thumbnail's directory.
    const auto isAskedPage = [&](const QString& directory) {
        const QString root = RootOf(directory);
        return home == TiffHome::File ? !allowed.Page || root == QStringLiteral("IFD%1").arg(*allowed.Page)
                                      : root == u"IFD0";
    };
    // Places from both sides are needed: the old ones to notice a tag that is gone, the new ones
    // to notice one that was added.
    std::set<TiffTagPlace> places;
    for (const auto& [place, value] : old.Tags())
        places.insert(place);
    for (const auto& [place, value] : now.Tags())
        places.insert(place);
    for (const TiffTagPlace& place : places) {
        const auto was = old.Tags().find(place), is = now.Tags().find(place);
        const bool wasThere = was != old.Tags().end(), isThere = is != now.Tags().end();
        if (wasThere && isThere && TiffStructureTags::IsKept(was->second, before, is->second, after))
            continue;
        const QString kind = KindOf(place.first);
        const std::pair<QString, std::uint16_t> tag{kind, place.second};
        // The mark of a cut directory never passes as an asked tag; only a write to the whole GPS
        // directory lets it through.
        const bool isAsked = isAskedPage(place.first) && kind != u"SubIFD" &&
                             ((place.second != WholeDirectory && allowed.ExifTags.contains(tag)) ||
                              (kind == u"GPS" && allowed.IsGpsDirectory));
        if (isAsked || (isMade && allowed.MadeBlockTags.contains(tag))) {
            // A value inside its entry needs no record here, since it goes with the directory's
            // entries, which are recorded below. A value that stands apart could stay in the file
            // after its entry is rewritten.
            if (wasThere && was->second.IsApart && was->second.Bytes.size() >= shortestCopy)
                copies.Old.push_back(was->second.Bytes);
            if (isThere)
                copies.Now.push_back(is->second.Bytes);
            continue;
        }
        if (home == TiffHome::Embedded && allowed.IsThumbnailNew && RootOf(place.first) == u"IFD1")
            continue;
        // Only the chain's directories are skipped: the same number in an Exif or GPS directory is
        // still compared.
        if (kind == u"IFD" && skipped.contains(place.second))
            continue;
        // A directory that the old structure reached only as a loop: a pointer now leads to an old copy of it.
        if (!old.Directories().contains(place.first) && !old.Loops().empty())
            return LoopWords(home);
        if (home == TiffHome::Embedded && RootOf(place.first) == u"IFD1" && place.second != WholeDirectory)
            return QStringLiteral("its thumbnail");
        return TagWords(place, home);
    }
    // Reached only when each differing tag was excused. The tags can agree while a pointer that
    // closes a loop leads to another directory, so the loops are compared by themselves.
    if (old.Loops() != now.Loops())
        return LoopWords(home);
    // Every directory that changed or moved leaves no copy of its old entries behind.
    for (const auto& [name, directory] : old.Directories()) {
        const auto current = now.Directories().find(name);
        const bool isSame = current != now.Directories().end() && current->second.Offset == directory.Offset &&
                            current->second.Entries == directory.Entries;
        // A TIFF entry takes 12 bytes, so fewer hold no whole entry to search for.
        if (isSame || directory.Entries.size() < 12)
            continue;
        // The new entries are recorded as well, so that a directory that moved unchanged is not
        // taken for its own old copy: found once after the write and once in `Now`, it leaves 0;
        // had the old one stayed, 2 less 1 would leave 1.
        copies.Old.push_back(directory.Entries);
        if (current != now.Directories().end())
            copies.Now.push_back(current->second.Entries);
    }
    return {};
}

QString XmpLoss(const std::optional<QByteArray>& before, const std::optional<QByteArray>& after,
                const Allowed& allowed) {
    // Equal bytes pass before any parsing, so XMP that cannot be read is no obstacle as long as
    // the write left it alone.
    if (before == after)
        return {};
    const auto trimmed = [](const QByteArray& packet) {
        // Zero bytes after the packet are padding and not part of the XML, so they are cut off
        // before it is read. The view borrows the packet's bytes, which must outlive it.
        QByteArrayView view(packet);
        while (view.endsWith('\0'))
            view.chop(1);
        return view;
    };
    // A missing packet counts as one without properties, so adding or removing a whole packet is
    // judged property by property.
    const std::optional<XmpPropertyMap> old = before ? ReadXmpProperties(trimmed(*before)) : XmpPropertyMap();
    const std::optional<XmpPropertyMap> now = after ? ReadXmpProperties(trimmed(*after)) : XmpPropertyMap();
    if (!old)
        return QStringLiteral("its XMP, which cannot be read");
    if (!now)
        return QStringLiteral("its XMP, which would no longer read");
    std::set<QString> properties;
    for (const auto& [name, value] : *old)
        properties.insert(name);
    for (const auto& [name, value] : *now)
        properties.insert(name);
    for (const QString& property : properties) {
        const auto was = old->find(property), is = now->find(property);
        const bool wasThere = was != old->end(), isThere = is != now->end();
        if (wasThere && isThere && was->second == is->second)
            continue;
        if (!IsXmpAllowed(property, allowed))
            return QStringLiteral("the \"%1\" of its XMP").arg(XmpWords(property));
    }
    return {};
}

QString ExifAndXmpLoss(const std::optional<QByteArray>& beforeExif, const std::optional<QByteArray>& afterExif,
                       const std::optional<QByteArray>& beforeXmp, const std::optional<QByteArray>& afterXmp,
                       const Allowed& allowed, OldCopies& copies) {
    // Losing the whole block is refused even if each tag in it was allowed to change.
    if (beforeExif && !afterExif)
        return QStringLiteral("its EXIF block");
    // A missing block becomes an empty input, which `TiffStructureLoss` takes as a block made by
    // this write.
    if (const QString loss = TiffStructureLoss(MediaInput::FromBytes(beforeExif.value_or(QByteArray())),
                                               MediaInput::FromBytes(afterExif.value_or(QByteArray())), allowed,
                                               TiffHome::Embedded, copies);
        !loss.isEmpty())
        return loss;
    return XmpLoss(beforeXmp, afterXmp, allowed);
}

// Compares two IPTC blocks by data set, where an empty block stands for a missing one. The values
// of an allowed data set that changed go into `copies`: old ones only from 4 bytes on, new ones of
// any length.
QString IptcLoss(const QByteArray& before, const QByteArray& after, const Allowed& allowed, OldCopies& copies) {
    const IptcDataSets old = ReadIptcDataSets(before), now = ReadIptcDataSets(after);
    std::set<std::pair<std::uint8_t, std::uint8_t>> dataSets;
    for (const auto& [dataSet, values] : old)
        dataSets.insert(dataSet);
    for (const auto& [dataSet, values] : now)
        dataSets.insert(dataSet);
    for (const auto& dataSet : dataSets) {
        const auto was = old.find(dataSet), is = now.find(dataSet);
        const bool wasThere = was != old.end(), isThere = is != now.end();
        if (wasThere && isThere && was->second == is->second)
            continue;
        // A text beyond ASCII names the character set that it is written in.
        if (allowed.IptcDataSets.contains(dataSet) || (dataSet == IptcCharacterSet && !allowed.IptcDataSets.empty())) {
            if (wasThere)
                for (const QByteArray& value : was->second)
                    if (value.size() >= shortestCopy)
                        copies.Old.push_back(value);
            if (isThere)
                copies.Now.insert(copies.Now.end(), is->second.begin(), is->second.end());
            continue;
        }
        return QStringLiteral("the %1 of its IPTC block").arg(IptcDataSetName(dataSet));
    }
    return {};
}

// Compares two blocks of Photoshop resources id by id, over the ids of both sides. For one id the
// records must agree in number, order, name and data.
QString PhotoshopLoss(const QByteArray& before, const QByteArray& after, const Allowed& allowed, OldCopies& copies) {
    if (before == after)
        return {};
    const auto old = RecordsOf(before), now = RecordsOf(after);
    std::set<std::optional<std::uint16_t>> ids;
    for (const auto& [id, record] : old)
        ids.insert(id);
    for (const auto& [id, record] : now)
        ids.insert(id);
    const bool isIptcAsked = !allowed.IptcDataSets.empty();
    for (const auto& id : ids) {
        const auto [oldFirst, oldEnd] = old.equal_range(id);
        const auto [nowFirst, nowEnd] = now.equal_range(id);
        std::vector<QByteArray> was, is;
        for (auto each = oldFirst; each != oldEnd; ++each)
            was.push_back(each->second);
        for (auto each = nowFirst; each != nowEnd; ++each)
            is.push_back(each->second);
        if (was == is)
            continue;
        // A single IPTC record is compared by its data sets, so that an asked one may change
        // inside it; a record on one side only is compared with an empty block. With several on
        // either side there is no telling which belongs to which, and the change is reported as a
        // whole.
        if (id == PhotoshopResourceId::IptcRecords && was.size() <= 1 && is.size() <= 1) {
            const QString loss = IptcLoss(was.empty() ? QByteArray() : DataOf(was.front()),
                                          is.empty() ? QByteArray() : DataOf(is.front()), allowed, copies);
            if (!loss.isEmpty())
                return loss;
            continue;
        }
        // The digest of the IPTC block follows it.
        if (id == PhotoshopResourceId::IptcDigest && isIptcAsked)
            continue;
        // No id sorts before every number, so a change in the bytes after the last whole record is
        // reported ahead of the others.
        return id ? QStringLiteral("the %1 of its Photoshop resources").arg(PhotoshopResourceName(*id))
                  : QStringLiteral("the end of its Photoshop resources");
    }
    return {};
}

QString OldCopiesLoss(const MediaInput& before, const MediaInput& after, const OldCopies& copies) {
    std::set<QByteArray> distinct;
    for (const QByteArray& old : copies.Old) {
        // Very short values and runs of zeros turn up in unrelated bytes, where a match would say
        // nothing about an old copy.
        if (old.size() >= shortestCopy && !std::ranges::all_of(old, [](char c) { return c == '\0'; }))
            distinct.insert(old);
    }
    // Without anything to look for, neither file is read.
    if (distinct.empty())
        return {};
    const std::vector<QByteArray> needles(distinct.begin(), distinct.end());
    const std::set<QByteArray> distinctNow(copies.Now.begin(), copies.Now.end());
    const std::vector<QByteArray> nowValues(distinctNow.begin(), distinctNow.end());
    const std::vector<qsizetype> inBefore = CountIn(before, needles), inAfter = CountIn(after, needles);
    // A new value stands in every place that holds it, XMP's as well as the block's whose copies were counted: an old
    // one that it contains, such as a title that a longer one begins with, is no old copy there.
    const std::vector<qsizetype> nowInAfter = CountIn(after, nowValues);
    for (std::size_t index = 0; index < needles.size(); ++index) {
        // What remains are copies that stood outside the replaced values before the write; those
        // may stay.
        const qsizetype elsewhereBefore = inBefore[index] - CountIn(copies.Old, needles[index]);
        qsizetype inNewValues = 0;
        // Each place of a new value accounts for the old values inside it. Say "Lake" stood once
        // and becomes "Lake view", written in the block and in XMP: "Lake" is found 2 times after,
        // and 2 places with 1 each take both off. Had the old block stayed, 3 less 2 would leave
        // 1, which is refused.
        for (std::size_t now = 0; now < nowValues.size(); ++now)
            inNewValues += nowInAfter[now] * nowValues[now].count(needles[index]);
        const qsizetype elsewhereAfter = inAfter[index] - std::max(inNewValues, CountIn(copies.Now, needles[index]));
        // Two tags can share the same bytes, so that a value found once was recorded twice and
        // `elsewhereBefore` is -1. It is raised to 0, or a write that left no copy would be
        // refused.
        if (elsewhereAfter > std::max<qsizetype>(elsewhereBefore, 0))
            return QStringLiteral("The change was not saved: an old copy of what it changes or removes would have "
                                  "stayed in the file's bytes, where other programs could still read it. The file is "
                                  "as it was.");
    }
    return {};
}

} // namespace Vistaloom::WriteCheck
