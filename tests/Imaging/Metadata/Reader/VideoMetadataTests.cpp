// The tracks of real videos, with FFmpeg's codes in those of the catalogue.
#include "Imaging/Metadata/Reader/VideoMetadataReader.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

namespace Keys = VideoAttributeKeys;

// The result points into the vector given, so that vector must outlive it; a missing key gives
// null, not an exception.
const MetadataValue* Find(const std::vector<VideoMetadataAttribute>& attributes, const QUuid& key) {
    const auto found = std::ranges::find(attributes, key, &VideoMetadataAttribute::Key);
    return found == attributes.end() ? nullptr : &found->Value;
}

TEST(VideoMetadataTest, GivesTheContainerAndEachTrack) {
    const TemporaryFolder folder;
    // Two seconds at ten frames each, so the 0.2 allowed on the duration below is two frames.
    const auto file = MakeVideo(folder / "a.mp4", {.Seconds = 2, .Rotation = 90, .HasSound = true});
    const VideoMetadataInfo video = ReadVideoMetadata(MediaInput::Open(file));
    EXPECT_EQ(video.ContainerType, "MPEG4");
    ASSERT_TRUE(video.Duration.has_value());
    EXPECT_NEAR(video.Duration->TotalSeconds(), 2, 0.2);

    // Tracks are found by kind rather than by index, so the test holds whichever of the two comes
    // first.
    const auto picture = std::ranges::find(video.Tracks, VideoTrackInfo::Kind::Video, &VideoTrackInfo::TrackKind);
    ASSERT_NE(picture, video.Tracks.end());
    EXPECT_EQ(picture->Width, 64U);
    // Two 32-bit numbers packed in one: width in the high half, height in the low. 64 by 48 is 64
    // * 2^32 + 48 = 274877906992. The frame rate below is packed likewise, with 10 over 1 as
    // numerator and denominator.
    EXPECT_EQ(*Find(picture->Attributes, Keys::FrameSize), MetadataValue(std::uint64_t{64} << 32 | 48));
    EXPECT_EQ(*Find(picture->Attributes, Keys::FrameRate), MetadataValue(std::uint64_t{10} << 32 | 1));
    EXPECT_EQ(*Find(picture->Attributes, Keys::Rotation), MetadataValue(std::uint32_t{90}));
    EXPECT_EQ(*Find(picture->Attributes, Keys::InterlaceMode), MetadataValue(std::uint32_t{2}));

    const auto sound = std::ranges::find(video.Tracks, VideoTrackInfo::Kind::Audio, &VideoTrackInfo::TrackKind);
    ASSERT_NE(sound, video.Tracks.end());
    EXPECT_EQ(sound->Subtype, "AAC");
    ASSERT_NE(Find(sound->Attributes, Keys::SamplesPerSecond), nullptr);
    ASSERT_NE(Find(sound->Attributes, Keys::ChannelCount), nullptr);
}

// The demuxer leaves an AAC track's speakers unknown; they are in the track's own header.
TEST(VideoMetadataTest, GivesTheSpeakersOfAnAacTrack) {
    const TemporaryFolder folder;
    // One bit for each speaker: front left 0x1, front right 0x2, centre 0x4, LFE 0x8. The last two
    // layouts ask FFmpeg for back speakers (0x10 and 0x20), but the side pair is expected, 0x200 +
    // 0x400, so five channels give 0x7 + 0x600 = 0x607, and LFE makes it 0x60F.
    for (const auto& [layout, mask] : {std::pair{"mono", 0x4U}, std::pair{"stereo", 0x3U},
                                       std::pair{"FL+FR+FC+BL+BR", 0x607U}, std::pair{"FL+FR+FC+LFE+BL+BR", 0x60FU}}) {
        SCOPED_TRACE(layout);
        const auto file = folder / "a.mp4";
        // Each round writes the same path, so -y is needed for FFmpeg to replace the file of the
        // round before.
        RunTool("ffmpeg",
                {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-af",
                 QString("aformat=channel_layouts=") + layout, "-c:a", "aac", QString::fromStdString(file.string())});
        const VideoMetadataInfo sound = ReadVideoMetadata(MediaInput::Open(file));
        // Fatal, because the next line indexes the first track.
        ASSERT_EQ(sound.Tracks.size(), 1U);
        const MetadataValue* found = Find(sound.Tracks[0].Attributes, Keys::ChannelMask);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, MetadataValue(mask));
    }
}

TEST(VideoMetadataTest, ReadsAFileWithoutAPicture) {
    const TemporaryFolder folder;
    const auto file = folder / "a.m4a";
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac",
                       QString::fromStdString(file.string())});
    const VideoMetadataInfo sound = ReadVideoMetadata(MediaInput::Open(file));
    ASSERT_EQ(sound.Tracks.size(), 1U);
    EXPECT_EQ(sound.Tracks[0].TrackKind, VideoTrackInfo::Kind::Audio);
    // A file that is no video must end in an exception, not in an info without tracks.
    EXPECT_THROW(ReadVideoMetadata(MediaInput::Open(folder.Write("b.mp4", "not a video"))), MediaLoadError);
}

} // namespace
} // namespace Vistaloom::Testing
