// The container and every track of a video, for the metadata panel, with FFmpeg's codes translated into those of the
// media-type attributes that the item catalogue describes.
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/display.h>
#include <libavutil/mastering_display_metadata.h>
}

namespace Vistaloom {
namespace {

namespace Keys = VideoAttributeKeys;

/// Longer than this, and the file is taken for one that cannot be opened.
constexpr auto openingTimeLimit = std::chrono::seconds(15);

// With no flags the key has to match in full, though not in case. A missing tag and a blank one
// both come out as an empty string.
QString Tag(const AVDictionary* tags, const char* key) {
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value).trimmed() : QString();
}

// Puts two 32-bit numbers into one attribute value, `high` in the upper half: 1920 and 1080 give
// 0x0000078000000438. Both are cut to 32 unsigned bits before they are joined, so that the sign of
// `low` cannot spill into the upper half.
std::uint64_t Packed(std::int64_t high, std::int64_t low) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 | static_cast<std::uint32_t>(low);
}

QString SubtypeOf(AVCodecID codec) {
    // Several codecs may share a name: 16-bit and 24-bit PCM are both "PCM", and the sample size
    // is told by an attribute of its own.
    static const std::map<AVCodecID, const char*> names{
        {AV_CODEC_ID_H264, "H264"},        {AV_CODEC_ID_HEVC, "HEVC"},     {AV_CODEC_ID_VP8, "VP8"},
        {AV_CODEC_ID_VP9, "VP9"},          {AV_CODEC_ID_AV1, "AV1"},       {AV_CODEC_ID_MPEG1VIDEO, "MPEG1"},
        {AV_CODEC_ID_MPEG2VIDEO, "MPEG2"}, {AV_CODEC_ID_MPEG4, "MP4V"},    {AV_CODEC_ID_H263, "H263"},
        {AV_CODEC_ID_MJPEG, "MJPG"},       {AV_CODEC_ID_WMV1, "WMV1"},     {AV_CODEC_ID_WMV2, "WMV2"},
        {AV_CODEC_ID_WMV3, "WMV3"},        {AV_CODEC_ID_VC1, "WVC1"},      {AV_CODEC_ID_AAC, "AAC"},
        {AV_CODEC_ID_MP3, "MP3"},          {AV_CODEC_ID_MP2, "MPEG"},      {AV_CODEC_ID_AC3, "AC3"},
        {AV_CODEC_ID_EAC3, "EAC3"},        {AV_CODEC_ID_FLAC, "FLAC"},     {AV_CODEC_ID_OPUS, "OPUS"},
        {AV_CODEC_ID_VORBIS, "VORBIS"},    {AV_CODEC_ID_ALAC, "ALAC"},     {AV_CODEC_ID_WMAV2, "WMAUDIOV8"},
        {AV_CODEC_ID_PCM_S16LE, "PCM"},    {AV_CODEC_ID_PCM_S24LE, "PCM"}, {AV_CODEC_ID_PCM_F32LE, "FLOAT"},
    };
    // A codec outside the table still gets a name, FFmpeg's own in capitals, so that ProRes
    // becomes "PRORES".
    const auto found = names.find(codec);
    return found != names.end() ? QString::fromLatin1(found->second)
                                : QString::fromLatin1(avcodec_get_name(codec)).toUpper();
}

QString ContainerTypeOf(const AVFormatContext& context) {
    // FFmpeg's demuxer name can be a comma-separated list of the formats it reads. The one for MP4
    // and MOV begins with "mov,", and the one for Matroska also covers WebM, so the members of a
    // family are reported alike.
    const std::string_view name = context.iformat->name;
    if (name.starts_with("mov,"))
        return QStringLiteral("MPEG4");
    if (name.starts_with("matroska,"))
        return QStringLiteral("MKV");
    static const std::map<std::string_view, const char*> names{
        {"avi", "AVI"}, {"asf", "ASF"}, {"mpegts", "MPEG2TS"}, {"mpeg", "MPEG2PS"}, {"flv", "FLV"}, {"ogg", "OGG"}};
    // Only the first name of the list is looked up. Without a comma `find` gives `npos`, and
    // `substr` then takes the whole name, as for "avi".
    const auto found = names.find(name.substr(0, name.find(',')));
    return found != names.end() ? QString::fromLatin1(found->second)
                                : QString::fromLatin1(name.substr(0, name.find(','))).toUpper();
}

/// The media-type codes of profiles and levels, by codec.
std::optional<std::uint32_t> ProfileOf(const AVCodecParameters& codec) {
    const int profile = codec.profile;
    // FFmpeg uses a negative number for an unknown profile, and the attribute is then left out. A
    // 0 returned further down is a value like the others, and the caller does store it.
    if (profile < 0)
        return {};
    switch (codec.codec_id) {
    case AV_CODEC_ID_H264:
        // FFmpeg marks constrained and intra profiles with flag bits above the profile number.
        return profile == (66 | 1 << 9) ? 256U : static_cast<std::uint32_t>(profile & 0xFF);
    // Main and Main 10 have the same numbers on both sides; the other HEVC profiles become 0.
    case AV_CODEC_ID_HEVC: return profile == 1 || profile == 2 ? static_cast<std::uint32_t>(profile) : 0U;
    case AV_CODEC_ID_VP9:
        if (profile == 0)
            return 1U;
        // FFmpeg's profile 2 covers both 10 and 12 bits, which have separate codes here: 12 bits
        // give 3, while 10 bits or an unknown depth give 2.
        if (profile == 2)
            return codec.bits_per_raw_sample > 10 ? 3U : 2U;
        return 0U;
    case AV_CODEC_ID_MPEG2VIDEO: {
        // FFmpeg numbers these profiles the other way round: Simple is 5 and becomes 1, Main is 4
        // and becomes 2.
        static const std::map<int, std::uint32_t> codes{{5, 1}, {4, 2}, {1, 3}, {0, 4}};
        const auto found = codes.find(profile);
        return found != codes.end() ? found->second : 0U;
    }
    default: return static_cast<std::uint32_t>(profile);
    }
}

// Most codecs keep FFmpeg's number, so H.264 level 4.1 stays 41. MPEG-2 goes through a table, and
// there an unlisted level gives nothing at all, where `ProfileOf` would give 0.
std::optional<std::uint32_t> LevelOf(const AVCodecParameters& codec) {
    if (codec.level < 0)
        return {};
    if (codec.codec_id == AV_CODEC_ID_MPEG2VIDEO) {
        static const std::map<int, std::uint32_t> codes{{10, 1}, {8, 2}, {6, 3}, {4, 4}};
        const auto found = codes.find(codec.level);
        return found != codes.end() ? std::optional(found->second) : std::nullopt;
    }
    return static_cast<std::uint32_t>(codec.level);
}

// Top field first gives 3 and bottom field first 4. The two orders in which the fields are coded
// one way and shown the other share 7, and an unknown order gives 0.
std::uint32_t InterlaceOf(AVFieldOrder order) {
    switch (order) {
    case AV_FIELD_PROGRESSIVE: return 2;
    case AV_FIELD_TT: return 3;
    case AV_FIELD_BB: return 4;
    case AV_FIELD_TB:
    case AV_FIELD_BT: return 7;
    default: return 0;
    }
}

// Looks one of FFmpeg's codes up in a short list of pairs. The callers take 0 as "not listed" and
// leave the attribute out, so no pair may translate to 0. That is also how a colour property that
// FFmpeg calls unspecified drops out.
std::uint32_t Translated(int code, std::initializer_list<std::pair<int, std::uint32_t>> codes) {
    for (const auto& [theirs, ours] : codes)
        if (theirs == code)
            return ours;
    return 0;
}

// Fills in the size and the attributes of a video track. Frame size and interlace mode are stored
// for every video track, even as zeros; the others are added only when the stream gives a usable
// value, so a missing key means that it is not known.
void AddVideoAttributes(const AVFormatContext& container, AVStream& stream, VideoTrackInfo& track) {
    const AVCodecParameters& codec = *stream.codecpar;
    auto& attributes = track.Attributes;
    const auto add = [&](const QUuid& key, MetadataValue value) { attributes.push_back({key, std::move(value)}); };
    // A negative size would turn into a huge number in the unsigned fields, so it is raised to 0
    // first.
    track.Width = static_cast<std::uint32_t>(std::max(codec.width, 0));
    track.Height = static_cast<std::uint32_t>(std::max(codec.height, 0));
    add(Keys::FrameSize, Packed(track.Width, track.Height));
    // The average rate is preferred, and FFmpeg's base rate stands in when there is none. The
    // fraction is stored as it is, 30000 over 1001 for instance, so no precision is lost to
    // rounding.
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        add(Keys::FrameRate, Packed(rate.num, rate.den));
    // The cast is there because FFmpeg's C function takes a pointer that is not const. An unknown
    // aspect has 0 as its numerator and is skipped.
    const AVRational aspect = av_guess_sample_aspect_ratio(const_cast<AVFormatContext*>(&container), &stream, nullptr);
    if (aspect.num > 0 && aspect.den > 0)
        add(Keys::PixelAspectRatio, Packed(aspect.num, aspect.den));
    // A rate too large for 32 bits is held at the maximum, because a plain cast would wrap it to a
    // small number.
    if (codec.bit_rate > 0)
        add(Keys::Bitrate, static_cast<std::uint32_t>(std::min<std::int64_t>(codec.bit_rate, UINT32_MAX)));
    if (const auto profile = ProfileOf(codec))
        add(Keys::Profile, *profile);
    if (const auto level = LevelOf(codec))
        add(Keys::Level, *level);
    // Receives the length of the side data in each of the lookups below. The length is compared
    // with the structure before the bytes are read as one.
    std::size_t size = 0;
    if (const auto* matrix =
            reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
        matrix && size >= 9 * sizeof(std::int32_t)) {
        // FFmpeg gives the angle counterclockwise, between -180 and 180, or NaN for a matrix that
        // cannot be inverted, which must not reach `lround`. The sum below brings the angle into 0
        // to 359: -90 becomes (-90 + 360) % 360 = 270.
        const double degrees = av_display_rotation_get(matrix);
        if (std::isfinite(degrees))
            add(Keys::Rotation, static_cast<std::uint32_t>((static_cast<int>(std::lround(degrees)) % 360 + 360) % 360));
    }
    add(Keys::InterlaceMode, InterlaceOf(codec.field_order));
    if (const std::uint32_t primaries = Translated(codec.color_primaries, {{AVCOL_PRI_BT709, 2},
                                                                           {AVCOL_PRI_BT470M, 3},
                                                                           {AVCOL_PRI_BT470BG, 4},
                                                                           {AVCOL_PRI_SMPTE170M, 5},
                                                                           {AVCOL_PRI_SMPTE240M, 6},
                                                                           {AVCOL_PRI_EBU3213, 7},
                                                                           {AVCOL_PRI_BT2020, 9},
                                                                           {AVCOL_PRI_SMPTE428, 10},
                                                                           {AVCOL_PRI_SMPTE431, 11}}))
        add(Keys::Primaries, primaries);
    // Curves that share a code are listed once for each of FFmpeg's names: BT.709 and SMPTE 170M
    // both give 5, and the 10-bit and 12-bit BT.2020 curves both give 13.
    if (const std::uint32_t transfer = Translated(codec.color_trc, {{AVCOL_TRC_LINEAR, 1},
                                                                    {AVCOL_TRC_GAMMA22, 4},
                                                                    {AVCOL_TRC_BT709, 5},
                                                                    {AVCOL_TRC_SMPTE170M, 5},
                                                                    {AVCOL_TRC_SMPTE240M, 6},
                                                                    {AVCOL_TRC_IEC61966_2_1, 7},
                                                                    {AVCOL_TRC_GAMMA28, 8},
                                                                    {AVCOL_TRC_LOG, 9},
                                                                    {AVCOL_TRC_LOG_SQRT, 10},
                                                                    {AVCOL_TRC_BT2020_10, 13},
                                                                    {AVCOL_TRC_BT2020_12, 13},
                                                                    {AVCOL_TRC_SMPTE2084, 15},
                                                                    {AVCOL_TRC_ARIB_STD_B67, 16}}))
        add(Keys::Transfer, transfer);
    if (const std::uint32_t matrix = Translated(codec.color_space, {{AVCOL_SPC_BT709, 1},
                                                                    {AVCOL_SPC_BT470BG, 2},
                                                                    {AVCOL_SPC_SMPTE170M, 2},
                                                                    {AVCOL_SPC_SMPTE240M, 3},
                                                                    {AVCOL_SPC_BT2020_NCL, 4},
                                                                    {AVCOL_SPC_BT2020_CL, 4}}))
        add(Keys::Matrix, matrix);
    // Full range is 1 and limited range 2, the reverse of FFmpeg's own numbers, so the code cannot
    // be passed on untranslated.
    if (const std::uint32_t range = Translated(codec.color_range, {{AVCOL_RANGE_JPEG, 1}, {AVCOL_RANGE_MPEG, 2}}))
        add(Keys::Range, range);
    if (const auto* light = reinterpret_cast<const AVContentLightMetadata*>(
            av_stream_get_side_data(&stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &size));
        light && size >= sizeof(AVContentLightMetadata)) {
        add(Keys::MaxLuminanceLevel, static_cast<std::uint32_t>(light->MaxCLL));
        add(Keys::MaxFrameAverageLuminanceLevel, static_cast<std::uint32_t>(light->MaxFALL));
    }
    // The structure can be present with only the colour primaries filled in; `has_luminance` tells
    // whether its two luminances mean anything.
    if (const auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(
            av_stream_get_side_data(&stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &size));
        mastering && size >= sizeof(AVMasteringDisplayMetadata) && mastering->has_luminance) {
        add(Keys::MaxMasteringLuminance, static_cast<std::uint32_t>(std::lround(av_q2d(mastering->max_luminance))));
        // The minimum is stored in ten-thousandths, since whole units would round it to 0: a
        // minimum of 0.005 becomes 50. The maximum above is stored in whole units.
        add(Keys::MinMasteringLuminance,
            static_cast<std::uint32_t>(std::lround(av_q2d(mastering->min_luminance) * 10000)));
    }
}

/// The speakers of an AAC stream by the channel configuration of its AudioSpecificConfig, in the bits of the mask,
/// named as FFmpeg's decoder names them. The codecs are never opened for the properties, so the demuxer leaves the
/// layout unknown. None for a layout given by a program element, or for a header that ends too soon.
std::optional<std::uint32_t> AacChannelMask(const AVCodecParameters& codec) {
    // The fields read below take 5 + 4 + 4 = 13 bits at the least, so fewer than two bytes cannot
    // hold them.
    if (codec.codec_id != AV_CODEC_ID_AAC || !codec.extradata || codec.extradata_size < 2)
        return {};
    const std::span<const std::uint8_t> header(codec.extradata, static_cast<std::size_t>(codec.extradata_size));
    std::size_t at = 0;
    bool isShort = false;
    // Reads the next `count` bits, highest bit first, and moves `at` past them. Running over the
    // end sets `isShort`, which stays set, so the reads can follow one another and the check is
    // made once at the end.
    const auto take = [&](int count) {
        std::uint32_t value = 0;
        for (; count > 0; --count, ++at) {
            if (at / 8 >= header.size()) {
                isShort = true;
                return 0U;
            }
            value = value << 1 | ((header[at / 8] >> (7 - at % 8)) & 1U);
        }
        return value;
    };
    // The object type and the sampling rate are read only to reach the channel configuration
    // behind them. The bytes 12 10 (hex) hold the bits 00010 0100 0010: type 2, rate index 4,
    // configuration 2, which gives the mask 0x3, front left and right.
    if (take(5) == 31) // An escaped object type.
        take(6);
    if (take(4) == 15) // A sampling rate given in full.
        take(24);
    const std::uint32_t configuration = take(4);
    // Configuration 0, where a program element describes the layout, is absent on purpose of the
    // lookup, and so are the numbers without a mask here; they end as no mask.
    static const std::map<std::uint32_t, std::uint32_t> masks{{1, 0x4},    {2, 0x3},    {3, 0x7},   {4, 0x107},
                                                              {5, 0x607},  {6, 0x60F},  {7, 0x6CF}, {11, 0x70F},
                                                              {12, 0x63F}, {14, 0x560F}};
    const auto found = masks.find(configuration);
    if (isShort || found == masks.end())
        return {};
    return found->second;
}

// Adds what the stream tells of its sound and leaves out what is zero or unknown. The channel
// count and the mask are independent: FFmpeg can know the number of channels without their
// positions, and then `AacChannelMask` is asked for the mask.
void AddAudioAttributes(const AVStream& stream, VideoTrackInfo& track) {
    const AVCodecParameters& codec = *stream.codecpar;
    const auto add = [&](const QUuid& key, MetadataValue value) {
        track.Attributes.push_back({key, std::move(value)});
    };
    const int channels = codec.ch_layout.nb_channels;
    if (channels > 0)
        add(Keys::ChannelCount, static_cast<std::uint32_t>(channels));
    // The first eighteen speaker positions have the same bits in both.
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        add(Keys::ChannelMask, static_cast<std::uint32_t>(codec.ch_layout.u.mask & 0x3FFFF));
    else if (const std::optional<std::uint32_t> mask = AacChannelMask(codec))
        add(Keys::ChannelMask, *mask);
    if (codec.sample_rate > 0)
        add(Keys::SamplesPerSecond, static_cast<std::uint32_t>(codec.sample_rate));
    // The count of meaningful bits comes first, and the size of a coded sample is the fallback.
    // When both are 0, no sample size is reported.
    if (const int bits = codec.bits_per_raw_sample > 0 ? codec.bits_per_raw_sample : codec.bits_per_coded_sample;
        bits > 0)
        add(Keys::BitsPerSample, static_cast<std::uint32_t>(bits));
    // FFmpeg counts bits a second and this attribute bytes: 128000 becomes 16000.
    if (codec.bit_rate > 0)
        add(Keys::AverageBytesPerSecond,
            static_cast<std::uint32_t>(std::min<std::int64_t>(codec.bit_rate / 8, UINT32_MAX)));
    if (codec.block_align > 0)
        add(Keys::BlockAlignment, static_cast<std::uint32_t>(codec.block_align));
}

} // namespace

// Opens the file, describes the container, then adds a track for each video, audio and subtitle
// stream in the order of the file, and last one for the chapters. Errors from opening are passed
// on to the caller.
VideoMetadataInfo ReadVideoMetadata(const MediaInput& input) {
    // A file with sound alone is accepted too, so `Picture` may be null, and nothing below relies
    // on it. The time limit counts from this moment.
    const VideoFile file(input, false, std::chrono::steady_clock::now() + openingTimeLimit);
    const AVFormatContext& container = *file.Container();
    VideoMetadataInfo info;
    info.ContainerType = ContainerTypeOf(container);
    // An unknown duration is negative in FFmpeg and leaves the field untouched. Known ones are in
    // millionths of a second: 5000000 gives 5 seconds.
    if (container.duration > 0)
        info.Duration = TimeSpan::FromSeconds(static_cast<double>(container.duration) / AV_TIME_BASE);
    if (container.bit_rate > 0)
        info.ContainerAttributes.push_back(
            {Keys::Bitrate, static_cast<std::uint32_t>(std::min<std::int64_t>(container.bit_rate, UINT32_MAX))});

    for (AVStream* stream : std::span(container.streams, container.nb_streams)) {
        const AVCodecParameters& codec = *stream->codecpar;
        VideoTrackInfo track;
        track.Name = Tag(stream->metadata, "title");
        track.Language = Tag(stream->metadata, "language");
        // Set before the kind is looked at, because a subtitle track copies it into
        // `DispatchType`.
        track.Subtype = SubtypeOf(codec.codec_id);
        // Cover art is stored as a video stream with the attached-picture flag. It fails this test
        // and the two after it, so it reaches `continue` and is not listed as a track.
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            AddVideoAttributes(container, *stream, track);
        } else if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
            track.TrackKind = VideoTrackInfo::Kind::Audio;
            AddAudioAttributes(*stream, track);
        } else if (codec.codec_type == AVMEDIA_TYPE_SUBTITLE) {
            track.TrackKind = VideoTrackInfo::Kind::TimedMetadata;
            track.TimedMetadataKind = QStringLiteral("Subtitle");
            track.DispatchType = track.Subtype;
        } else {
            continue;
        }
        info.Tracks.push_back(std::move(track));
    }
    // However many chapters there are, they are represented by a single track without a name or a
    // language. The list can therefore be longer than the number of streams, and its positions are
    // not stream indexes.
    if (container.nb_chapters > 0) {
        VideoTrackInfo chapters;
        chapters.TrackKind = VideoTrackInfo::Kind::TimedMetadata;
        chapters.TimedMetadataKind = QStringLiteral("Chapter");
        info.Tracks.push_back(std::move(chapters));
    }
    return info;
}

} // namespace Vistaloom
