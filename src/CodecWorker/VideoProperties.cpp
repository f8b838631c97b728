// A video's properties: those of its picture, and the container's tags by one table of where each is looked for.
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QRegularExpression>

namespace Vistaloom {
namespace {

using namespace PropertyKeys;

/// Tags are matched in any letter case, in the key table's order.
QString FirstTag(const VideoFile& video, std::string_view key) {
    for (const std::string_view name : MetadataKeyTable::VideoCopies(key)) {
        const std::string source(name);
        const AVDictionaryEntry* entry = av_dict_get(video.Container()->metadata, source.c_str(), nullptr, 0);
        if (const QString text = QString::fromUtf8(entry ? entry->value : "").trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

/// Leaves out what is zero or out of range.
void OfferCount(PropertyMap& properties, PropertyKey<std::uint32_t> key, double value) {
    if (value >= 1 && value <= std::numeric_limits<std::uint32_t>::max())
        key.Offer(properties, static_cast<std::uint32_t>(std::nearbyint(value)));
}

/// ISO 6709 in decimal degrees: "+51.5007-000.1246+012.000/".
void TakeLocation(const QString& text, PropertyMap& properties) {
    static const QRegularExpression pattern(R"(^([+-]\d{1,2}(?:\.\d+)?)([+-]\d{1,3}(?:\.\d+)?)([+-]\d+(?:\.\d+)?)?)");
    const QRegularExpressionMatch match = pattern.match(text);
    int group = 0;
    for (const auto& key : {Latitude, Longitude, Altitude}) {
        if (match.hasCaptured(++group))
            key.Offer(properties, match.captured(group).toDouble());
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
    list(Keywords, "[;,]");
    list(Author);
    list(Producer);
    list(Writer);
    list(Director);
    OfferCount(properties, Year, FirstTag(video, Year).left(4).toInt());
    OfferCount(properties, Rating, FirstTag(video, Rating).toInt());
    OfferCount(properties, SimpleRating, FirstTag(video, SimpleRating).toDouble());
    TakeLocation(FirstTag(video, Latitude), properties);
}

/// The same code for a codec in every container, as far as there is one.
std::uint32_t CodeOf(const AVCodecParameters& codec) {
    if (codec.codec_id == AV_CODEC_ID_HEVC)
        return MKTAG('H', 'E', 'V', 'C');
    const std::array<const AVCodecTag*, 2> tables{avformat_get_riff_video_tags(), nullptr};
    const bool isOwnCodeUsual =
        av_codec_get_id(tables.data(), codec.codec_tag) == codec.codec_id && codec.codec_id != AV_CODEC_ID_H264;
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
    VideoOrientation.Offer(properties, degreesOfOrientation[video.Orientation() - 1]);
    if (const std::int64_t ticks = video.Duration().Ticks(); ticks > 0)
        Duration.Offer(properties, ticks);
    OfferCount(properties, FrameRate, video.FrameRate() * 1000);
    OfferCount(properties, TotalBitrate, static_cast<double>(video.Container()->bit_rate));
    OfferCount(properties, FourCC, CodeOf(*video.Picture()->codecpar));
    TakeTags(video, properties);
    return properties;
}

} // namespace Vistaloom
