// A video's properties: those of its picture, and the container's tags by one table of where each is looked for.
#include "CodecWorker/DescriptorTagStream.h"
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"
#include "CodecWorker/VideoTags.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QRegularExpression>

#include <taglib/asffile.h>
#include <taglib/mp4file.h>

namespace Vistaloom {
namespace {

using namespace PropertyKeys;

/// Tags are matched in any letter case, in the key table's order.
QString FirstTag(const VideoFile& video, std::string_view key) {
    // A name whose text is missing or blank gives way to the next, so an empty tag cannot hide a
    // filled one under a later name.
    for (const std::string_view name : MetadataKeyTable::VideoCopies(key)) {
        // av_dict_get needs a null-terminated string, which a string_view does not promise.
        const std::string source(name);
        const AVDictionaryEntry* entry = av_dict_get(video.Container()->metadata, source.c_str(), nullptr, 0);
        if (const QString text = QString::fromUtf8(entry ? entry->value : "").trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

/// Leaves out what is zero or out of range.
void OfferCount(PropertyMap& properties, PropertyKey<std::uint32_t> key, double value) {
    // The range is tested before rounding, so the cast cannot overflow: 29970.03 is offered as
    // 29970, while 0.9 is left out, and so is NaN, which fails both comparisons.
    if (value >= 1 && value <= std::numeric_limits<std::uint32_t>::max())
        key.Offer(properties, static_cast<std::uint32_t>(std::nearbyint(value)));
}

/// ISO 6709 in decimal degrees: "+51.5007-000.1246+012.000/".
void TakeLocation(const QString& text, PropertyMap& properties) {
    // Only the start is anchored, so a closing slash is ignored. The example above gives 51.5007,
    // -0.1246 and 12; a text that runs minutes into the degrees, such as "+5130-00007/", does not
    // match and offers nothing.
    static const QRegularExpression pattern(R"(^([+-]\d{1,2}(?:\.\d+)?)([+-]\d{1,3}(?:\.\d+)?)([+-]\d+(?:\.\d+)?)?)");
    const QRegularExpressionMatch match = pattern.match(text);
    int group = 0;
    for (const auto& key : {Latitude, Longitude, Altitude}) {
        // Group 0 is the whole match, so the count is raised before its first use.
        if (match.hasCaptured(++group))
            key.Offer(properties, match.captured(group).toDouble());
    }
}

QStringList ItemsOf(const TagLib::StringList& texts) {
    QStringList items;
    for (const TagLib::String& text : texts)
        items << QString::fromStdString(text.to8Bit(true)).trimmed();
    // Blank items are empty once trimmed, and a default QString equals an empty one, so this drops
    // them.
    items.removeAll(QString());
    return items;
}

/// The lists of the container, item by item, where TagLib can read them: FFmpeg's dictionary joins the items.
void TakeLists(const MediaInput& input, const VideoFile& video, PropertyMap& properties) {
    // FFmpeg's demuxer for MP4 and QuickTime has a comma-separated list as its name, hence the
    // search within it below.
    const std::string_view format = video.Container()->iformat->name;
    const bool isAsf = format == "asf";
    if (!isAsf && format.find("mp4") == std::string_view::npos)
        return;
    // TagLib's file uses this stream without owning it, so the stream is declared first and
    // outlives the file.
    DescriptorTagStream stream(input.Descriptor());
    if (!stream.isOpen())
        return;
    std::unique_ptr<TagLib::File> file;
    if (isAsf)
        file = std::make_unique<TagLib::ASF::File>(&stream, false);
    else
        file = std::make_unique<TagLib::MP4::File>(&stream, false);
    if (!file->isValid())
        return;
    for (const MetadataKeyCopies& copies : MetadataKeyTable::Keys()) {
        if (copies.Type != MetadataValueType::TextList)
            continue;
        QStringList items;
        if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file.get()); mp4 && mp4->tag()) {
            for (const std::string_view name : copies.Video) {
                const std::optional<TagLib::String> item = VideoTags::Mp4Item(name);
                // The first name that yields any items wins; names that are not items of the list
                // come back empty and are skipped.
                if (items.isEmpty() && item && mp4->tag()->contains(*item))
                    items = ItemsOf(mp4->tag()->item(*item).toStringList());
            }
        } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file.get()); asf && asf->tag()) {
            for (const TagLib::String& name : VideoTags::AsfAttributes(copies)) {
                if (!items.isEmpty() || !asf->tag()->contains(name))
                    continue;
                // An ASF attribute can occur several times under one name, once for each item.
                TagLib::StringList texts;
                for (const TagLib::ASF::Attribute& attribute : asf->tag()->attribute(name))
                    texts.append(attribute.toString());
                items = ItemsOf(texts);
            }
        }
        // One text that other writers joined reads as its parts, as FFmpeg's would.
        if (items.size() == 1 && items[0].contains(u';'))
            items = items[0].split(u';', Qt::SkipEmptyParts);
        // "sea; sky" splits into "sea" and " sky", whose space goes here.
        for (QString& item : items)
            item = item.trimmed();
        PropertyKey<QStringList>(copies.Key.data(), copies.Key.size()).Offer(properties, items);
    }
}

void TakeTags(const VideoFile& video, PropertyMap& properties) {
    const auto text = [&](PropertyKey<QString> key) { key.Offer(properties, FirstTag(video, key)); };
    const auto list = [&](PropertyKey<QStringList> key, const char* separators = ";") {
        key.Offer(properties, FirstTag(video, key).split(QRegularExpression(separators), Qt::SkipEmptyParts));
    };
    text(Title);
    text(SubTitle);
    text(Copyright);
    text(Publisher);
    // Keywords also split at commas, so "sea,sky;sun" gives three. The lists of people below split
    // at semicolons alone, which keeps a comma within a name.
    list(Keywords, "[;,]");
    list(Author);
    list(Producer);
    list(Writer);
    list(Director);
    // A date such as "2021-05-04" gives 2021. Text that is no number becomes 0, which OfferCount
    // drops.
    OfferCount(properties, Year, FirstTag(video, Year).left(4).toInt());
    OfferCount(properties, Rating, FirstTag(video, Rating).toInt());
    OfferCount(properties, SimpleRating, FirstTag(video, SimpleRating).toDouble());
    // One tag holds the whole position, so the latitude's names find all three values.
    TakeLocation(FirstTag(video, Latitude), properties);
}

/// The same code for a codec in every container, as far as there is one.
std::uint32_t CodeOf(const AVCodecParameters& codec) {
    if (codec.codec_id == AV_CODEC_ID_HEVC)
        return MKTAG('H', 'E', 'V', 'C');
    const std::array<const AVCodecTag*, 2> tables{avformat_get_riff_video_tags(), nullptr};
    // The container's own code is kept if the RIFF table gives it to the same codec. H.264 has
    // several codes there and takes the table's first instead, so "avc1" becomes "H264".
    const bool isOwnCodeUsual =
        av_codec_get_id(tables.data(), codec.codec_tag) == codec.codec_id && codec.codec_id != AV_CODEC_ID_H264;
    // This is 0 when the table has no code for the codec; the container's code then stays.
    const std::uint32_t usual = av_codec_get_tag(tables.data(), codec.codec_id);
    return isOwnCodeUsual || usual == 0 ? codec.codec_tag : usual;
}

} // namespace

PropertyMap ReadVideoProperties(const MediaInput& input) {
    const VideoFile video(input);
    PropertyMap properties;
    OfferCount(properties, FrameWidth, video.DisplaySize().width());
    OfferCount(properties, FrameHeight, video.DisplaySize().height());
    static constexpr std::array<std::uint32_t, 8> degreesOfOrientation{0, 0, 180, 180, 90, 270, 270, 90};
    // The orientation must lie from 1 to 8: 6 reads the entry at index 5, which is 270.
    // Orientations 1 and 2 share an angle, as do 3 and 4.
    VideoOrientation.Offer(properties, degreesOfOrientation[video.Orientation() - 1]);
    if (const std::int64_t ticks = video.Duration().Ticks(); ticks > 0)
        Duration.Offer(properties, ticks);
    // Counted per thousand seconds, so that 29.97 survives in a whole number as 29970.
    OfferCount(properties, FrameRate, video.FrameRate() * 1000);
    OfferCount(properties, TotalBitrate, static_cast<double>(video.Container()->bit_rate));
    OfferCount(properties, FourCC, CodeOf(*video.Picture()->codecpar));
    TakeLists(input, video, properties);
    TakeTags(video, properties);
    return properties;
}

} // namespace Vistaloom
