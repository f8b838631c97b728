#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MainImageComponent/MediaLoadErrorMessageElement.h"
#include "MediaPlayback/Bars/CustomMediaControls.h"
#include "MediaPlayback/Video/LanguageName.h"
#include "MediaPlayback/Video/SubtitleCue.h"
#include "Platform/SystemCores.h"
#include "Platform/UnhandledException.h"
#include "PlaybackFixture.h"
#include "Support/Threads.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>

#include <sched.h>

namespace Vistaloom::Testing {
namespace {

using enum MediaKnownSeekPosition;
using VideoPlayback = PlaybackFixture;

TEST_F(VideoPlayback, EveryTypePlaysToItsEnd) {
    const QStringList types{"avi", "m4v", "mkv", "mov", "mp4", "mpg", "mts", "webm", "wmv"};
    for (const QString& type : types)
        MakeVideo(Folder / ("clip." + type.toStdString()), {.Seconds = 1.4, .FramesPerSecond = 25, .HasSound = true});
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.PlaybackRate = 8; });
    OpenFolder();
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        Show("clip." + type);
        ASSERT_TRUE(ShowsColor(Qt::red));
        EXPECT_FALSE(Video().IsPlaying());
        EXPECT_EQ(Video().Player().Status().Tracks.size(), 1U);
        Workspace.Playback().TogglePlayMedia();
        ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));
        EXPECT_TRUE(ShowsColor(Qt::green));
    }
}

TEST_F(VideoPlayback, SoundReachesTheDeviceAtTheChosenAmplitude) {
    const auto sound = UseSoundDevice();
    MakeNumberedClip("a.mkv", 1, {"-c:a", "pcm_s16le"});
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.Volume = 0.5; });
    OpenFolder();
    Workspace.Playback().TogglePlayMedia();
    ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));

    // The clip's tone has an eighth of the full amplitude.
    const std::string recorded = Folder.Read("sound.raw");
    std::vector<std::int16_t> samples(recorded.size() / 2);
    ASSERT_FALSE(samples.empty());
    std::memcpy(samples.data(), recorded.data(), samples.size() * 2);
    EXPECT_NEAR(std::ranges::max(samples), 32768 / 8 / 2, 50);
}

TEST_F(VideoPlayback, TheEndComesAfterTheLastFrameWithOrWithoutSound) {
    const auto sound = UseSoundDevice();
    MakeNumberedClip("a.mkv", 1, {"-c:a", "pcm_s16le"});
    MakeNumberedClip("b.mkv", 1, {"-an"});
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.LoopVideo = true; });
    OpenFolder();
    for (const char* name : {"a.mkv", "b.mkv"}) {
        SCOPED_TRACE(name);
        Show(name);
        ASSERT_TRUE(ShowsFrame(0));
        // The end that the bar shows, and that loops the clip or moves a slideshow on.
        std::vector<std::pair<int, bool>> ends;
        QObject scope;
        QObject::connect(&Video().Player(), &MediaPlayer::StateChanged, &scope, [&] {
            const VideoStatus& status = Video().Player().Status();
            if (status.IsAtEnd)
                ends.emplace_back(ShownFrame(), status.Position == status.Duration);
        });
        Workspace.Playback().TogglePlayMedia();
        ASSERT_TRUE(WaitUntil([&] { return ends.size() == 2; }));
        EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>(2, {9, true})));

        ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.LoopVideo = false; });
        ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));
        EXPECT_EQ(ShownFrame(), 9);
        EXPECT_FALSE(Video().IsPlaying());
        Seek(PreviousFrame);
        EXPECT_TRUE(ShowsFrame(8));
        ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.LoopVideo = true; });
    }
}

TEST_F(VideoPlayback, StepsSkipsAndTypedTimesAreExact) {
    MakeNumberedClip("a.mp4", 25);
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    Seek(SkipForward);
    ASSERT_TRUE(ShowsFrame(100));
    Seek(NextFrame, false);
    ASSERT_TRUE(ShowsFrame(101));
    Seek(PreviousFrame, false);
    ASSERT_TRUE(ShowsFrame(100));
    for (const auto position : {NextFrame, NextFrame, NextFrame, PreviousFrame})
        Seek(position, false);
    ASSERT_TRUE(WaitUntil([&] { return std::abs(Video().Player().Status().Position.TotalSeconds() - 10.2) < 0.01; }));
    ASSERT_TRUE(ShowsFrame(102));
    Seek(SkipBackward);
    ASSERT_TRUE(ShowsFrame(2));

    const std::tuple<QString, QString, int> typed[] = {
        {"Time elapsed", "0:00:07", 70},    {"Time elapsed", "1:30", 249},        {"Time elapsed", "-0:00:03", 0},
        {"Time remaining", "0:00:10", 150}, {"Time elapsed", "99999999999", 249}, {"Time elapsed", "soon", 249}};
    for (const auto& [readout, text, frame] : typed) {
        EnterInReadout(readout, text);
        EXPECT_TRUE(ShowsFrame(frame)) << text.toStdString();
        EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::CoreKeyPressEvents));
    }
    Seek(PreviousFrame, false);
    EXPECT_TRUE(ShowsFrame(248));
}

TEST_F(VideoPlayback, ASkipPastTheEndEndsThereExactlyWithOrWithoutSound) {
    MakeNumberedClip("sound.mp4", 120);
    MakeNumberedClip("silent.mp4", 120, {"-an"});
    OpenFolder();
    constexpr int lastFrame = 1199 % (1 << FrameBits);
    for (const char* name : {"silent.mp4", "sound.mp4"}) {
        SCOPED_TRACE(name);
        Show(name);
        ASSERT_TRUE(ShowsFrame(0));
        EnterInReadout("Time elapsed", "0:01:55");
        ASSERT_TRUE(ShowsFrame(1150 % (1 << FrameBits)));
        Seek(SkipForward);
        // Without sound the core stops on the last frame, which begins a tenth of a second before the end.
        ASSERT_TRUE(ShowsFrame(lastFrame));
        Settle();
        EXPECT_EQ(Video().Player().Status().Position, TimeSpan(std::chrono::minutes(2)));
        EXPECT_EQ(ReadoutText("Time elapsed"), "00:02:00");
        EXPECT_EQ(ReadoutText("Time remaining"), "00:00:00");
        Seek(PreviousFrame);
        EXPECT_TRUE(ShowsFrame(lastFrame - 1));
    }
}

/// What the program keeps of the player's own words, for the error log.
class PlayerDiagnostics {
public:
    PlayerDiagnostics() {
        SetDiagnosticHandler([this](const std::string& source, const std::string& text) {
            const std::lock_guard lock(mutex);
            if (source == "video")
                texts.push_back(text);
        });
    }
    ~PlayerDiagnostics() { SetDiagnosticHandler({}); }

    std::vector<std::string> Take() {
        const std::lock_guard lock(mutex);
        return std::exchange(texts, {});
    }

private:
    std::mutex mutex;
    std::vector<std::string> texts;
};

TEST_F(VideoPlayback, AVideoThatCannotBeDecodedSaysSoWhereItStopped) {
    // Clips with their index at the front, so that any damage leaves them ones that open.
    MakeNumberedClip("whole.mp4", 8, {"-movflags", "+faststart"});
    const std::string clip = Folder.Read("whole.mp4");
    for (const char* name : {"cut.mp4", "cut-seek.mp4"})
        Folder.Write(name, std::string_view(clip).substr(0, clip.size() / 2));
    // The frames' data from a fraction of it on overwritten, pictures and sound alike, the boxes that hold them left
    // as they were.
    const auto garbled = [&](double from) {
        std::string damaged = clip;
        for (std::size_t box = 0, size = 0; box + 8 <= damaged.size(); box += size) {
            size = qFromBigEndian<quint32>(damaged.data() + box);
            if (size < 8)
                throw std::runtime_error("The clip's boxes are not as written.");
            if (damaged.compare(box + 4, 4, "mdat") == 0) {
                const std::size_t end = std::min(box + size, damaged.size());
                for (auto at = box + 8 + static_cast<std::size_t>(from * (end - box - 8)); at < end; ++at)
                    damaged[at] = char(at * 2654435761U >> 13);
            }
        }
        return damaged;
    };
    Folder.Write("garbled.mp4", garbled(0));
    // Its last third, read as ever: its pictures and sound stop at 5.3 s, and the core at once calls it the end.
    for (const char* name : {"late.mp4", "late-seek.mp4"})
        Folder.Write(name, garbled(2 / 3.0));
    RunTool("ffmpeg", {"-v", "quiet", "-i", QString::fromStdString(Folder / "late.mp4"), "-c", "copy",
                       QString::fromStdString(Folder / "late.mkv")});
    // Its last frames alone, which a player passes over as a file a few frames short of its length.
    Folder.Write("nearly.mp4", garbled(0.97));
    // A silent MKV whose last third is garbage, its container's own data as well: a seek into that part comes to rest
    // on the last picture before it, short of where it was sent and not at the end.
    MakeNumberedClip("silent.mp4", 8, {"-an"});
    RunTool("ffmpeg", {"-v", "quiet", "-i", QString::fromStdString(Folder / "silent.mp4"), "-c", "copy",
                       QString::fromStdString(Folder / "silent.mkv")});
    std::string tail = Folder.Read("silent.mkv");
    for (const char* made : {"silent.mp4", "silent.mkv"})
        std::filesystem::remove(Folder / made);
    for (std::size_t at = tail.size() * 2 / 3; at < tail.size(); ++at)
        tail[at] = char(at * 2654435761U >> 13);
    Folder.Write("tail-seek.mkv", tail);
    // A stream that begins after its first key frame, as a recording that was cut may: its decoder complains of the
    // frames before the next one.
    MakeNumberedClip("whole.mts", 8, {"-g", "30", "-bf", "0"});
    const std::string stream = Folder.Read("whole.mts");
    constexpr std::size_t packet = 188;
    Folder.Write("late.mts", std::string_view(stream).substr(stream.size() / 10 / packet * packet));
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.PlaybackRate = 8; });
    PlayerDiagnostics log;
    OpenFolder();

    // The whole clip plays to its end and has nothing to report; the late stream plays from its first key frame on,
    // and the clip that lost its last frames to its end.
    for (const auto& [name, firstFrame, isWhole] :
         {std::tuple{"whole.mp4", 0, true}, {"late.mts", 30, false}, {"nearly.mp4", 0, false}}) {
        SCOPED_TRACE(name);
        Show(name);
        ASSERT_TRUE(WaitUntil([&] { return ShownFrame() >= firstFrame; }));
        Workspace.Playback().TogglePlayMedia();
        ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));
        EXPECT_FALSE(Video().Player().Status().Failure);
        EXPECT_EQ(log.Take().empty(), isWhole);
    }

    int ends = 0;
    QObject scope;
    QObject::connect(&Video().Player(), &MediaPlayer::MediaEnded, &scope, [&] { ++ends; });
    enum class Use { Play, SeekPastWhatIsLeft, Open };
    // It stops where the pictures did, or where it was sent.
    const struct {
        const char* Name;
        Use Use;
        double StopsAt;
    } cases[] = {
        {"cut.mp4", Use::Play, 4},
        {"cut-seek.mp4", Use::SeekPastWhatIsLeft, 6},
        {"garbled.mp4", Use::Open, 0},
        {"late.mp4", Use::Play, 5.3},
        {"late.mkv", Use::Play, 5.3},
        {"late-seek.mp4", Use::SeekPastWhatIsLeft, 6.5},
        {"tail-seek.mkv", Use::SeekPastWhatIsLeft, 7},
    };
    for (const auto& [name, use, stopsAt] : cases) {
        SCOPED_TRACE(name);
        Show(name);
        if (use == Use::Play) {
            ASSERT_TRUE(ShowsFrame(0));
            Workspace.Playback().TogglePlayMedia();
        } else if (use == Use::SeekPastWhatIsLeft) {
            ASSERT_TRUE(ShowsFrame(0));
            Video().Player().Seek(TimeSpan::FromSeconds(stopsAt));
        }
        ASSERT_TRUE(WaitUntil([&] { return Video().Player().Status().Failure.has_value(); }));
        EXPECT_EQ(Video().Player().Status().Failure->Error, MediaPlayerError::DecodingError);
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(Image, "Error - failed to decode the video."); }));
        EXPECT_TRUE(Image.IsShowingErrorMessage());
        EXPECT_FALSE(Video().IsPlaying());

        const VideoStatus& status = Video().Player().Status();
        EXPECT_NEAR(status.Duration.TotalSeconds(), 8, 0.05);
        if (use == Use::Play)
            EXPECT_NEAR(status.Position.TotalSeconds(), stopsAt, 1.5);
        else
            EXPECT_EQ(status.Position, TimeSpan::FromSeconds(stopsAt));
        EXPECT_FALSE(status.IsAtEnd);
        EXPECT_NE(ReadoutText("Time remaining"), "00:00:00");

        // The player's words go to the error log alone.
        const std::vector<std::string> reported = log.Take();
        ASSERT_FALSE(reported.empty());
        EXPECT_LE(reported.size(), 3U) << "A damaged file may complain of every frame";
        for (const std::string& text : reported) {
            const QString words = QString::fromStdString(text.substr(text.rfind(": ") + 2));
            for (const QLabel* label : Window.findChildren<QLabel*>())
                EXPECT_FALSE(label->text().contains(words)) << text;
        }
    }
    EXPECT_EQ(ends, 0);
    Screenshot(Window, "video-undecodable");
}

struct Packet {
    double Time = 0;
    std::size_t Offset = 0;
    std::size_t Size = 0;
};

/// Where the packets of a clip's stream lie in its file, in the order of the file.
std::vector<Packet> PacketsOf(const std::filesystem::path& clip, const char* stream) {
    const std::string listed =
        RunTool("ffprobe",
                {"-v", "error", "-select_streams", stream, "-show_entries", "packet=pts_time,pos,size", "-of",
                 "compact=p=0:nk=0", QString::fromStdString(clip)},
                {});
    std::vector<Packet> packets;
    for (const QString& line : QString::fromStdString(listed).split('\n', Qt::SkipEmptyParts)) {
        Packet& packet = packets.emplace_back();
        for (const QString& field : line.split('|')) {
            const QString value = field.section('=', 1);
            if (field.startsWith("pts_time="))
                packet.Time = value.toDouble();
            else if (field.startsWith("pos="))
                packet.Offset = value.toULongLong();
            else if (field.startsWith("size="))
                packet.Size = value.toULongLong();
        }
    }
    std::ranges::sort(packets, {}, &Packet::Offset);
    return packets;
}

void Garble(std::string& data, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < std::min(to, data.size()); ++at)
        data[at] = char(at * 2654435761U >> 13);
}

// A clip cut anywhere before its end, however little is lost, fails where its pictures stopped, an MP4 saying that it
// is incomplete, whereas the whole clip ends at its length. Each is cut in the middle of the picture at that fraction
// of its length, and just before it; with sound, and an MP4 without, whose index alone tells where its pictures were to
// go on.
TEST_F(VideoPlayback, AVideoCutInItsLastSecondFailsWhereItStopped) {
    struct Cut {
        std::string Name;
        double Fraction;
    };
    std::vector<Cut> cuts;
    const std::tuple<std::string, const char*, QStringList> sources[] = {
        {"", "mp4", {}}, {"", "webm", {}}, {"", "mkv", {}}, {"silent-", "mp4", {"-an"}}};
    for (const auto& [prefix, type, more] : sources) {
        const std::string whole = prefix + "whole." + type;
        MakeNumberedClip(whole, 20, QStringList{"-movflags", "+faststart"} << more);
        const std::string clip = Folder.Read(whole);
        const std::vector<Packet> pictures = PacketsOf(Folder / whole, "v");
        cuts.push_back({whole, 1});
        for (const double fraction : {0.7, 0.9, 0.95, 0.99}) {
            const auto cut = std::ranges::find_if(
                pictures, [&](const Packet& picture) { return picture.Time >= fraction * 20 - 0.001; });
            ASSERT_NE(cut, pictures.end());
            const std::string name = prefix + std::to_string(std::lround(fraction * 100)) + '.' + type;
            Folder.Write(name, std::string_view(clip).substr(0, cut->Offset + cut->Size / 2));
            cuts.push_back({name, fraction});
            // Between two packets, where an MP4 reads to the cut without a word.
            const std::string between = prefix + std::to_string(std::lround(fraction * 100)) + "-between." + type;
            Folder.Write(between, std::string_view(clip).substr(0, cut->Offset));
            cuts.push_back({between, fraction});
        }
    }
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.PlaybackRate = 8; });
    OpenFolder();
    for (const auto& [name, fraction] : cuts) {
        SCOPED_TRACE(name);
        Show(QString::fromStdString(name));
        ASSERT_TRUE(ShowsFrame(0));
        // From two seconds before the cut.
        Video().Player().Seek(TimeSpan::FromSeconds(std::max(0.0, fraction * 20 - 2)));
        Workspace.Playback().TogglePlayMedia();
        ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded() || Video().Player().Status().Failure; }));
        const VideoStatus& status = Video().Player().Status();
        EXPECT_NEAR(status.Duration.TotalSeconds(), 20, 0.1);
        if (fraction == 1) {
            EXPECT_FALSE(status.Failure);
            EXPECT_EQ(ReadoutText("Time remaining"), "00:00:00");
            continue;
        }
        ASSERT_TRUE(status.Failure);
        EXPECT_EQ(status.Failure->Error, MediaPlayerError::DecodingError);
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(Image, "Error - failed to decode the video."); }));
        // An MP4's index, at its front, tells that the file was to go on.
        if (name.ends_with(".mp4"))
            EXPECT_EQ(Find<MediaLoadErrorMessageElement>(Image).Message().Details,
                      "The file is incomplete: it was cut off before its end.");
        EXPECT_FALSE(status.IsAtEnd);
        EXPECT_LT(status.Position.TotalSeconds(), 20 - 0.05);
        EXPECT_NEAR(status.Position.TotalSeconds(), fraction * 20, 1.5);
        EXPECT_NE(ReadoutText("Time elapsed"), "00:00:20");
    }
}

// An MP4 or MOV whose index comes after its pictures, cut anywhere before it, cannot be opened: it says that the file
// is incomplete, where a file of a kind that cannot be played says that its kind is not supported.
TEST_F(VideoPlayback, AVideoCutBeforeItsIndexAtTheEndSaysItIsIncomplete) {
    std::vector<std::string> names;
    for (const char* type : {"mp4", "mov"}) {
        const std::string whole = std::string("whole.") + type;
        MakeNumberedClip(whole, 5, {"-an"});
        const std::string clip = Folder.Read(whole);
        // Inside the pictures, and just before the index.
        const std::size_t index = clip.rfind("moov") - 4;
        for (const std::size_t cut : {index / 10, index / 2, index}) {
            names.push_back(std::to_string(cut) + '.' + type);
            Folder.Write(names.back(), std::string_view(clip).substr(0, cut));
        }
    }
    OpenFolder();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Show(QString::fromStdString(name));
        ASSERT_TRUE(WaitUntil([&] { return Image.IsShowingErrorMessage(); }));
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(Window, "Error - failed to decode the video."); }));
        const MediaLoadErrorMessage& shown = Find<MediaLoadErrorMessageElement>(Image).Message();
        EXPECT_EQ(shown.Text, "Failed to decode the video.");
        EXPECT_EQ(shown.Details, "The file is incomplete: it was cut off before its index.");
    }
    Show("whole.mov");
    EXPECT_TRUE(ShowsFrame(0));
    EXPECT_FALSE(Image.IsShowingErrorMessage());
}

// Frames far apart, as a screencast of a still screen has them, in a file whose first frame is damaged: a seek to any
// time comes to rest on a frame, and the bar tells the time of the frame shown.
TEST_F(VideoPlayback, ASeekIntoAVideoWithFewFramesRestsOnAFrame) {
    // A frame each three seconds, each a key frame, numbered 0 to 6; the last lasts to 21 s.
    const QString picture = QString("color=size=%1x2:rate=1/3,format=gray,geq=lum='255*gt(bitand(N,pow(2,X)),0)',"
                                    "scale=%2:96:flags=neighbor,setsar=1")
                                .arg(FrameBits)
                                .arg(FrameBits * 16);
    const std::filesystem::path made = Folder / "made.mkv";
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", picture, "-t", "21", "-g", "1", "-pix_fmt", "yuv420p",
                       QString::fromStdString(made)});
    std::string clip = Folder.Read("made.mkv");
    const Packet first = std::ranges::min(PacketsOf(made, "v"), {}, &Packet::Time);
    Garble(clip, first.Offset + 8, first.Offset + first.Size);
    std::filesystem::remove(made);
    Folder.Write("sparse.mkv", clip);
    PlayerDiagnostics log;
    OpenFolder();
    ASSERT_TRUE(WaitUntil([&] { return !Video().Player().Frame().isNull(); }));
    ASSERT_FALSE(log.Take().empty()) << "The first frame has to be damaged.";

    for (int point = 1; point <= 30; ++point) {
        const double target = 21.0 * point / 31;
        SCOPED_TRACE(testing::Message() << "at " << target << " s");
        Video().Player().Seek(TimeSpan::FromSeconds(target));
        ASSERT_TRUE(WaitUntil([&] {
            const VideoStatus& status = Video().Player().Status();
            return status.Failure || (ShownFrame() > 0 && status.Position == TimeSpan::FromSeconds(3 * ShownFrame()));
        })) << "the bar says "
            << Video().Player().Status().Position.TotalSeconds() << " s and the picture shows frame " << ShownFrame();
        EXPECT_FALSE(Video().Player().Status().Failure);
        EXPECT_EQ(ReadoutText("Time remaining"), QString("00:00:%1").arg(21 - 3 * ShownFrame(), 2, 10, QChar('0')));
    }
}

// Pictures that are whole, and sound that is garbage from 0.4 s on: it plays to its end, and its bar says why it is
// silent, until a whole sound track is chosen.
TEST_F(VideoPlayback, AVideoWhoseSoundFailsSaysSoAndPlaysOn) {
    RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=6", "-c:a", "aac",
                       QString::fromStdString(Folder / "sound.aac")});
    std::string sound = Folder.Read("sound.aac");
    // Each frame has a header of 7 bytes, which holds its length; a frame is 1024 samples of 44.1 kHz.
    int frame = 0;
    for (std::size_t at = 0, length = 0; at + 7 <= sound.size(); at += length, ++frame) {
        const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(sound[at + index]); };
        ASSERT_EQ(byte(0), 0xff) << "Not a frame header";
        length = (byte(3) & 3U) << 11 | byte(4) << 3 | byte(5) >> 5;
        if (frame * 1024 / 44100.0 >= 0.4)
            Garble(sound, at + 7, at + length);
    }
    Folder.Write("garbled.aac", sound);
    MakeNumberedClip("pictures.mkv", 6, {"-an"});
    RunTool("ffmpeg",
            {"-v", "error", "-i", QString::fromStdString(Folder / "pictures.mkv"), "-i",
             QString::fromStdString(Folder / "garbled.aac"), "-i", QString::fromStdString(Folder / "sound.aac"), "-map",
             "0:v", "-map", "1:a", "-map", "2:a", "-c", "copy", QString::fromStdString(Folder / "a.mkv")});
    for (const char* made : {"sound.aac", "garbled.aac", "pictures.mkv"})
        std::filesystem::remove(Folder / made);
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.PlaybackRate = 4; });
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    EXPECT_FALSE(ShowsText(Image, "Error - failed to decode the sound."));
    Workspace.Playback().TogglePlayMedia();
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Image, "Error - failed to decode the sound."); }));
    EXPECT_LT(ShownFrame(), 50);
    // The bar stays to be read, as after a move of the pointer.
    const int toldAt = ShownFrame();
    ASSERT_TRUE(WaitUntil([&] { return ShownFrame() >= toldAt + 6; }));
    EXPECT_TRUE(IsBarShown());
    EXPECT_TRUE(Video().IsPlaying());
    EXPECT_FALSE(Image.IsShowingErrorMessage());
    ASSERT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));
    EXPECT_EQ(ShownFrame(), 59);
    EXPECT_FALSE(Video().Player().Status().Failure);
    Screenshot(Window, "video-sound-failed");

    const std::vector<MediaTrack>& tracks = Video().Player().Status().Tracks;
    const auto whole = std::ranges::find_if(
        tracks, [](const MediaTrack& track) { return track.Type == CustomTrackType::Audio && !track.IsSelected; });
    ASSERT_NE(whole, tracks.end());
    Video().Player().SelectTrack(CustomTrackType::Audio, whole->Id);
    EXPECT_TRUE(WaitUntil([&] { return !Video().Player().Status().HasSoundFailed; }));
    EXPECT_FALSE(ShowsText(Image, "Error - failed to decode the sound."));
}

TEST_F(VideoPlayback, DraggingPausesSeeksAndPlaysOn) {
    MakeNumberedClip("a.mkv", 60);
    ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    OpenFolder();
    Click(Image, "Play");
    ASSERT_TRUE(WaitUntil([&] { return Video().IsPlaying(); }));

    auto& slider = Find<CustomSlider>(Image);
    Press(slider, slider.PositionOf(20).toPoint());
    MoveTo(slider, slider.PositionOf(50).toPoint());
    EXPECT_TRUE(Video().IsPausedByProgram());
    EXPECT_TRUE(WaitUntil([&] { return std::abs(ShownFrame() - 300) <= 2; }));
    Screenshot(Window, "video-bar");
    Release(slider, slider.PositionOf(50).toPoint());
    EXPECT_TRUE(WaitUntil([&] { return ShownFrame() > 303; }));
}

TEST_F(VideoPlayback, APortraitClipIsUprightAndFollowsTheLayout) {
    const auto path = [&](const char* name) { return QString::fromStdString(Folder / name); };
    Folder.Write("card.dat", MakePng(TestCard({160, 96})));
    RunTool("ffmpeg", {"-v", "error", "-f", "png_pipe", "-i", path("card.dat"), "-pix_fmt", "yuv420p", "-f", "mp4",
                       path("plain.dat")});
    RunTool("ffmpeg",
            {"-v", "error", "-i", path("plain.dat"), "-c", "copy", "-metadata:s:v", "rotate=90", path("a.mp4")});
    OpenFolder();

    // A quarter turn anticlockwise brings the card's top right corner to the top left.
    ASSERT_TRUE(ShowsColor(Qt::green, 0.25, 0.25));
    EXPECT_TRUE(ShowsColor(Qt::blue, 0.75, 0.75));
    EXPECT_EQ(Image.CurrentMediaSource()->Dimensions(), Size(96, 160));

    Workspace.Layout().Edit()->SetRotation({.Rotation = 90}, false);
    EXPECT_TRUE(ShowsColor(Qt::red, 0.25, 0.25));
    Workspace.Layout().Edit()->SetRotation({.Flip = CustomFlip::Horizontal}, false);
    Workspace.Layout().Edit()->SetScale(40);
    EXPECT_TRUE(ShowsColor(Qt::yellow, 0.1, 0.1));
    EXPECT_TRUE(ShowsColor(Qt::red, 0.9, 0.9));
}

TEST_F(VideoPlayback, TracksSwitchAndBothRenderersShowSubtitles) {
    const auto subtitles =
        Folder.Write("a.srt", "1\n00:00:01,000 --> 00:00:30,000\n<font color=\"#ff0000\">Hello <i>there</i></font>\n");
    MakeNumberedClip("a.mkv", 5,
                     {"-i", QString::fromStdString(subtitles), "-map", "0", "-map", "1", "-map", "1", "-map", "2",
                      "-metadata:s:a:0", "language=fre", "-metadata:s:a:1", "title=Commentary", "-g", "10"});
    /// The lowest row of the image that shows the red text, or -1.
    const auto lowestRedRow = [&] {
        const QImage picture = Painted();
        for (int y = picture.height() - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (std::any_of(row, row + picture.width(), [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 120; }))
                return y;
        }
        return -1;
    };
    const auto showsRedText = [&] { return lowestRedRow() >= 0; };
    const auto choose = [&](const QString& track) {
        Click(Image, "Subtitles and audio tracks");
        Screenshot(Window, "tracks");
        Click(Window, track);
    };
    OpenFolder();
    Workspace.Layout().Edit()->SetScale(5);
    ASSERT_TRUE(ShowsFrame(0));
    Video().Player().Seek(std::chrono::seconds(4)); // Several key frames after the line began.
    ASSERT_TRUE(ShowsFrame(40));
    EXPECT_EQ(Video().Player().Status().Tracks.size(), 3U) << "The file beside it is not loaded.";

    Click(Image, "Subtitles and audio tracks");
    // Each group under its heading, from the top down.
    QWidgetList lines = CustomFlyout::Containing(&Find(Window, "Subtitles off"))->Content()->findChildren<QWidget*>();
    lines.removeIf([](const QWidget* line) {
        return !line->isVisible() ||
               (!qobject_cast<const QLabel*>(line) && !qobject_cast<const QAbstractButton*>(line));
    });
    std::ranges::sort(lines, {}, [&](const QWidget* line) { return line->mapTo(&Window, QPoint()).y(); });
    QStringList texts;
    for (const QWidget* line : lines)
        texts << NameOf(*line);
    EXPECT_EQ(texts, QStringList({"Subtitles", "Subtitles off", "Subtitle track 1", "Audio", "French", "Commentary"}))
        << texts.join(", ").toStdString() << "; a track without a title is named by its language";
    Click(Window, "Commentary");
    EXPECT_TRUE(WaitUntil([&] { return Video().Player().Status().Tracks[1].IsSelected; }));
    for (const auto method : {CustomVideoRenderingMethod::MediaElement, CustomVideoRenderingMethod::SwapChain}) {
        ChangeSettings([&](SessionSettings& settings) { settings.VideoSettings.VideoRenderingMethod = method; });
        EXPECT_FALSE(showsRedText());
        choose("Subtitle track 1");
        EXPECT_TRUE(WaitUntil(showsRedText));
        EXPECT_EQ(ShownFrame(), 40);
        // The bar is shown, since its menu was used, and the text stands above it.
        const auto& bar = Find<CustomMediaControls>(Window);
        EXPECT_TRUE(WaitUntil([&] { return lowestRedRow() < bar.mapTo(&Image, QPoint()).y(); }))
            << lowestRedRow() << " " << bar.mapTo(&Image, QPoint()).y();
        Screenshot(Window, "subtitles" + QString::number(static_cast<int>(method)));
        choose("Subtitles off");
        EXPECT_TRUE(WaitUntil([&] { return !showsRedText(); }));
    }
}

// Choosing a track, again and again at known times, paused or playing, neither moves the video nor delays its lines.
TEST_F(VideoPlayback, ChoosingASubtitleTrackLeavesTheVideoWhereItIs) {
    const auto subtitles = Folder.Write("a.srt", "1\n00:00:00,500 --> 00:00:30,000\nHello\n");
    MakeNumberedClip("a.mkv", 30, {"-i", QString::fromStdString(subtitles), "-map", "0", "-map", "1", "-map", "2"});
    ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    const auto choose = [&](const QString& track) {
        Click(Image, "Subtitles and audio tracks");
        Click(Window, track);
    };
    const auto position = [&] { return Video().Player().Status().Position.TotalSeconds(); };
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int second = 1 + attempt % 3 * 2;
        const bool isPlaying = attempt % 2 == 1;
        SCOPED_TRACE(testing::Message() << "at " << second << (isPlaying ? " s, playing" : " s, paused"));
        Video().Player().Pause();
        Video().Player().Seek(std::chrono::seconds(second));
        ASSERT_TRUE(ShowsFrame(second * 10));
        if (isPlaying)
            Video().Player().Play();
        choose("Subtitle track 1");
        ASSERT_TRUE(WaitUntil([&] { return !Video().Player().Status().SubtitleText.isEmpty(); }));
        if (isPlaying) {
            EXPECT_LT(position(), second + 2);
            Video().Player().Pause();
        } else {
            Settle();
            EXPECT_EQ(ShownFrame(), second * 10);
            EXPECT_NEAR(position(), second, 0.05);
        }
        EXPECT_FALSE(Video().Player().Status().IsAtEnd);
        choose("Subtitles off");
        EXPECT_TRUE(WaitUntil([&] { return Video().Player().Status().SubtitleText.isEmpty(); }));
        EXPECT_LT(position(), second + 3);
    }
}

// Twenty switches between two subtitle tracks while the video plays, quicker than the player carries them out, then a
// seek back while it is paused and switches while it catches up: the track that the menu ticks is the one whose lines
// are drawn, by either renderer. The line that is on where the seek lands began before the key frame there, and before
// where the track chosen last was first read.
TEST_F(VideoPlayback, TheTickedSubtitleTrackIsTheOneDrawnAfterSwitchesAndSeeks) {
    // A line from 6 s to 11 s, and from 22 s on a line every 3 s, for as long as a busy machine may play on.
    const auto lines = [&](const char* name, const char* colour) {
        std::vector<std::pair<double, double>> times{{6, 11}};
        for (double from = 22; from < 58; from += 3)
            times.emplace_back(from, from + 2.5);
        QString text;
        for (int number = 1; const auto& [from, to] : times) {
            text += QString("%1\n%2 --> %3\n<font color=\"%4\">Line %1</font>\n\n")
                        .arg(number++)
                        .arg(QTime(0, 0).addMSecs(static_cast<int>(from * 1000)).toString("hh:mm:ss,zzz"),
                             QTime(0, 0).addMSecs(static_cast<int>(to * 1000)).toString("hh:mm:ss,zzz"), colour);
        }
        return QString::fromStdString(Folder.Write(name, text.toStdString()));
    };
    MakeNumberedClip("a.mkv", 60,
                     {"-i", lines("red.srt", "#ff0000"), "-i", lines("blue.srt", "#0000ff"), "-map", "0", "-map", "1",
                      "-map", "2", "-map", "3", "-g", "50"});
    ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));

    /// Which tracks' lines are drawn, by their colours: red for the first, blue for the second.
    const auto drawn = [&] {
        const QImage picture = Painted();
        std::pair<bool, bool> colours;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            colours.first |=
                std::any_of(row, row + picture.width(), [](QRgb pixel) { return qRed(pixel) > qGreen(pixel) + 120; });
            colours.second |=
                std::any_of(row, row + picture.width(), [](QRgb pixel) { return qBlue(pixel) > qGreen(pixel) + 120; });
        }
        return colours;
    };
    const auto openMenu = [&] {
        Click(Image, "Subtitles and audio tracks");
        return CustomFlyout::Containing(&Find(Window, "Subtitles off"));
    };
    /// The rows that the menu ticks.
    const auto ticked = [&] {
        CustomFlyout* menu = openMenu();
        QStringList names;
        for (const MenuRow* row : menu->Content()->findChildren<MenuRow*>()) {
            if (row->isChecked())
                names << NameOf(*row);
        }
        menu->Hide();
        return names;
    };
    for (const auto method : {CustomVideoRenderingMethod::MediaElement, CustomVideoRenderingMethod::SwapChain}) {
        SCOPED_TRACE(static_cast<int>(method));
        ChangeSettings([&](SessionSettings& settings) { settings.VideoSettings.VideoRenderingMethod = method; });
        Video().Player().Seek(std::chrono::seconds(22));
        ASSERT_TRUE(ShowsFrame(220));
        Video().Player().Play();
        for (int choice = 0; choice < 20; ++choice) {
            openMenu();
            Click(Window, choice % 2 == 0 ? "Subtitle track 1" : "Subtitle track 2");
        }
        EXPECT_EQ(ticked(), QStringList{"Subtitle track 2"});
        EXPECT_TRUE(WaitUntil([&] { return drawn() == std::pair(false, true); }))
            << "at " << Video().Player().Status().Position.TotalSeconds() << " s";

        // Key frames come every 5 s, and the line from 6 s to 11 s has not been read since the track was chosen.
        Video().Player().Pause();
        Video().Player().Seek(std::chrono::milliseconds(10500));
        ASSERT_TRUE(ShowsFrame(105));
        EXPECT_EQ(ticked(), QStringList{"Subtitle track 2"});
        EXPECT_TRUE(WaitUntil([&] { return drawn() == std::pair(false, true); }));
        for (int choice = 0; choice < 5; ++choice) {
            openMenu();
            Click(Window, choice % 2 == 0 ? "Subtitle track 1" : "Subtitle track 2");
        }
        EXPECT_EQ(ticked(), QStringList{"Subtitle track 1"});
        EXPECT_TRUE(WaitUntil([&] { return drawn() == std::pair(true, false); }));
        EXPECT_EQ(ShownFrame(), 105);

        openMenu();
        Click(Window, "Subtitles off");
        EXPECT_TRUE(WaitUntil([&] { return drawn() == std::pair(false, false); }));
    }
}

// Skips, frame steps, switches of the sound track and pauses, quick or slow, in any order: the bar's clock and the
// picture tell the same time.
TEST_F(VideoPlayback, TheBarAndThePictureAgreeAfterAnyMoves) {
    // The sound goes to a device, as a user's does, rather than to none.
    const auto sound = UseSoundDevice();
    MakeNumberedClip("a.mkv", 60, {"-map", "0", "-map", "1", "-map", "1"});
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    const auto soundTracks = [&] {
        std::vector<MediaTrack> tracks = Video().Player().Status().Tracks;
        std::erase_if(tracks, [](const MediaTrack& track) { return track.Type != CustomTrackType::Audio; });
        return tracks;
    };
    ASSERT_EQ(soundTracks().size(), 2U);
    const auto wait = [](int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        (void)WaitUntil([&] { return timer.elapsed() >= milliseconds; });
    };
    /// While it plays, the picture may be drawn a little after the clock has moved on.
    const auto agree = [&] {
        return WaitUntil(
            [&] {
                const VideoStatus& status = Video().Player().Status();
                const int clock = std::min<int>(std::lround(status.Position.TotalSeconds() * 10), 599);
                const int shown = ShownFrame();
                return Video().IsPlaying() ? std::abs(shown - clock) <= 3 : shown == clock;
            },
            std::chrono::seconds(3));
    };
    const auto describe = [&] {
        return testing::Message() << "the bar says " << Video().Player().Status().Position.TotalSeconds()
                                  << " s and the picture " << ShownFrame() / 10.0 << " s";
    };

    // Three seconds in, forward and twice back.
    Workspace.Playback().TogglePlayMedia();
    ASSERT_TRUE(WaitUntil([&] { return ShownFrame() >= 30; }));
    for (const auto position : {SkipForward, SkipBackward, SkipBackward})
        Seek(position);
    ASSERT_TRUE(agree()) << describe();

    std::mt19937 random(89);
    std::string moves;
    for (int move = 1; move <= 50; ++move) {
        switch (random() % 6) {
        case 0: Seek(SkipForward), moves += " skip"; break;
        case 1: Seek(SkipBackward), moves += " back"; break;
        case 2: Seek(NextFrame), moves += " next"; break;
        case 3: Seek(PreviousFrame), moves += " previous"; break;
        case 4: {
            const std::vector<MediaTrack> tracks = soundTracks();
            const auto chosen = std::ranges::find_if(tracks, [](const MediaTrack& track) { return !track.IsSelected; });
            if (chosen != tracks.end())
                Video().Player().SelectTrack(CustomTrackType::Audio, chosen->Id);
            moves += " sound";
            break;
        }
        default: Workspace.Playback().TogglePlayMedia(), moves += " play/pause";
        }
        if (random() % 2 == 0)
            wait(static_cast<int>(random() % 300));
        if (move % 5 == 0)
            ASSERT_TRUE(agree()) << describe() << " after" << moves;
    }
}

// Moves that come faster than the player can carry them out, paused so that each lands where the moves say: skips,
// frame steps and switches of the sound and subtitle tracks in bursts, in a file with two sound tracks, subtitles and
// a key frame every 10 s, so that a seek from a stale base or one that slips to a key frame shows.
TEST_F(VideoPlayback, MovesInQuickSuccessionLandWhereTheySay) {
    const auto sound = UseSoundDevice();
    const auto subtitles = Folder.Write("subs.srt", "1\n00:00:00,500 --> 00:00:15,000\nOne\n\n"
                                                    "2\n00:00:15,000 --> 00:00:30,000\nTwo\n");
    MakeNumberedClip(
        "subs.mkv", 30,
        {"-i", QString::fromStdString(subtitles), "-map", "0", "-map", "1", "-map", "1", "-map", "2", "-g", "100"});
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    const auto trackOf = [&](CustomTrackType type, bool isSelected) -> std::optional<int> {
        for (const MediaTrack& track : Video().Player().Status().Tracks) {
            if (track.Type == type && track.IsSelected == isSelected)
                return track.Id;
        }
        return std::nullopt;
    };
    /// Where the core has come to once it has carried out every move, in frames, or -1.
    const auto reachedFrame = [&] {
        auto reached = Video().Player().ReadOption("time-pos");
        if (!WaitUntil([&] { return reached.wait_for(std::chrono::seconds()) == std::future_status::ready; }))
            return -1L;
        return std::lround(std::stod(reached.get()) * 10);
    };

    const auto barFrame = [&] { return std::lround(Video().Player().Status().Position.TotalSeconds() * 10); };

    // Three seconds in, or wherever a busy machine lets the pause land, forward and twice back, as quickly as keys are
    // pressed: forward stops at the end.
    Workspace.Playback().TogglePlayMedia();
    ASSERT_TRUE(WaitUntil([&] { return ShownFrame() >= 30; }));
    Workspace.Playback().TogglePlayMedia();
    long frame = reachedFrame();
    ASSERT_TRUE(ShowsFrame(static_cast<int>(frame)));
    ASSERT_TRUE(WaitUntil([&] { return barFrame() == frame; }));
    const long end = std::lround(Video().Player().Status().Duration.TotalSeconds() * 10);
    for (const auto position : {SkipForward, SkipBackward, SkipBackward})
        Seek(position);
    ASSERT_TRUE(ShowsFrame(static_cast<int>(std::max(0L, std::min(frame + 100, end) - 200)))) << "from " << frame;
    Video().Player().Seek(std::chrono::milliseconds(13300));
    frame = 133;

    std::mt19937 random(89);
    std::string moves;
    for (int burst = 1; burst <= 20; ++burst) {
        for (int move = 0, count = 1 + static_cast<int>(random() % 4); move < count; ++move) {
            switch (random() % 5) {
            case 0: {
                // Skips that stay within the file, so that each lands on a frame of its own.
                const bool forward = frame < 150;
                Seek(forward ? SkipForward : SkipBackward);
                frame += forward ? 100 : -100;
                moves += forward ? " skip" : " back";
                break;
            }
            case 1: Seek(NextFrame), ++frame, moves += " next"; break;
            case 2: Seek(PreviousFrame), --frame, moves += " previous"; break;
            case 3:
                if (const auto other = trackOf(CustomTrackType::Audio, false))
                    Video().Player().SelectTrack(CustomTrackType::Audio, other);
                moves += " sound";
                break;
            default:
                Video().Player().SelectTrack(CustomTrackType::Caption,
                                             trackOf(CustomTrackType::Caption, true) ? std::nullopt : std::optional(1));
                moves += " subtitles";
            }
        }
        // Where the core has come to, then what the window shows of it and what the bar says.
        ASSERT_EQ(reachedFrame(), frame) << "after" << moves;
        ASSERT_TRUE(ShowsFrame(static_cast<int>(frame))) << "after" << moves;
        ASSERT_TRUE(WaitUntil([&] { return barFrame() == frame; }))
            << "the bar says " << Video().Player().Status().Position.TotalSeconds() << " s after" << moves;
    }
}

// Frame steps stop at the frames that they go to even where the core's reading falls behind, as on a busy machine or
// a slow disk: here its reading thread is held back while a change of sound track has it read afresh.
TEST_F(VideoPlayback, StepsStopAtTheirFramesWhileTheReadingFallsBehind) {
    const auto sound = UseSoundDevice();
    MakeNumberedClip("a.mkv", 30, {"-map", "0", "-map", "1", "-map", "1", "-g", "100"});
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    Video().Player().Seek(std::chrono::milliseconds(23400));
    ASSERT_TRUE(ShowsFrame(234));
    const pid_t reader = ThreadNamed("mpv/demux");
    ASSERT_NE(reader, 0);

    {
        // The reading thread shares one core with a thread that never sleeps, and runs only when that core is idle.
        cpu_set_t cores;
        ASSERT_EQ(sched_getaffinity(reader, sizeof cores, &cores), 0);
        cpu_set_t core;
        CPU_ZERO(&core);
        CPU_SET(sched_getcpu(), &core);
        std::atomic<bool> isHolding = true;
        std::jthread holder([&] {
            sched_setaffinity(0, sizeof core, &core);
            while (isHolding) {
            }
        });
        const sched_param none{};
        const auto letGo = qScopeGuard([&] {
            isHolding = false;
            sched_setscheduler(reader, SCHED_OTHER, &none);
            sched_setaffinity(reader, sizeof cores, &cores);
        });
        ASSERT_EQ(sched_setaffinity(reader, sizeof core, &core), 0);
        ASSERT_EQ(sched_setscheduler(reader, SCHED_IDLE, &none), 0);

        for (const MediaTrack& track : Video().Player().Status().Tracks) {
            if (track.Type == CustomTrackType::Audio && !track.IsSelected)
                Video().Player().SelectTrack(CustomTrackType::Audio, track.Id);
        }
        for (int step = 0; step < 3; ++step)
            Seek(NextFrame);
        ASSERT_TRUE(ShowsFrame(237));
    }
    auto reached = Video().Player().ReadOption("time-pos");
    ASSERT_TRUE(WaitUntil([&] { return reached.wait_for(std::chrono::seconds()) == std::future_status::ready; }));
    EXPECT_EQ(std::lround(std::stod(reached.get()) * 10), 237);
    EXPECT_TRUE(WaitUntil([&] { return std::lround(Video().Player().Status().Position.TotalSeconds() * 10) == 237; }));
    EXPECT_FALSE(Video().Player().Status().IsAtEnd);
}

TEST(LanguageName, NamesTwoAndThreeLetterCodesAndKeepsAnUnknownOne) {
    const struct {
        const char* Code;
        const char* Name;
    } cases[] = {{"en", "English"},       {"eng", "English"}, {"fra", "French"}, {"fre", "French"},
                 {"pt-BR", "Portuguese"}, {"qaa", "qaa"},     {"", ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(LanguageName(code), name) << code;
}

TEST(SubtitleCue, TagsBecomeStyledRuns) {
    const auto cue = SubtitleCue::Parse(R"({\pos(1,2)\blur3\clip(0,0,1,1)}a\N{\b1\c&H0000FF&}b{\r}c{\p1}m 0 0{\p0})"
                                        "\n"
                                        R"({\i1}d)");
    EXPECT_EQ(cue.Text, QString("a\u2028bc\u2028d"));
    ASSERT_EQ(cue.Runs.size(), 4);
    EXPECT_TRUE(cue.Runs[0].format.properties().isEmpty());
    EXPECT_EQ(cue.Runs[1].start, 2);
    EXPECT_EQ(cue.Runs[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(cue.Runs[1].format.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(cue.Runs[2].format.properties().isEmpty());
    EXPECT_TRUE(cue.Runs[3].format.fontItalic());
}

TEST_F(VideoPlayback, TextAndPlaylistsNamedAsVideosOpenNothing) {
    const std::string real = MakeVideo(Folder / "z.mp4");
    const std::pair<QString, std::string> impostors[] = {
        {"a.mp4", "Only words."},
        {"b.mp4", "#EXTM3U\n" + real + '\n'},
        {"c.mp4", "ffconcat version 1.0\nfile z.mp4\n"},
        {"d.mp4", "# mpv EDL v0\nz.mp4\n"},
        {"e.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nz.mp4\n#EXT-X-ENDLIST\n"}};
    for (const auto& [name, content] : impostors)
        Folder.Write(name.toStdString(), content);
    OpenFolder();
    for (const auto& [name, content] : impostors) {
        Show(name);
        ASSERT_TRUE(WaitUntil([&] { return Image.IsShowingErrorMessage(); })) << name.toStdString();
        // In the program's words alone: the bar's short line and the message's longer one. The player's own go to
        // the error log.
        EXPECT_TRUE(WaitUntil([&] {
            return ShowsText(Window, "Error - the video format is not supported or the file path is invalid.");
        }));
        const auto labels = Window.findChildren<QLabel*>();
        EXPECT_FALSE(std::ranges::any_of(
            labels, [](const QLabel* label) { return label->text().contains("unrecognized", Qt::CaseInsensitive); }));
        const MediaLoadErrorMessage& shown = Find<MediaLoadErrorMessageElement>(Image).Message();
        EXPECT_EQ(shown.Text,
                  "Failed to load the video. The video encoding is not supported or the file path is invalid.");
        EXPECT_EQ(shown.Details, "");
    }
    Settle();
    Screenshot(Window, "video-error");
    Show("z.mp4");
    EXPECT_TRUE(ShowsColor(Qt::red));
    EXPECT_FALSE(Image.IsShowingErrorMessage());
}

TEST_F(VideoPlayback, SteppingQuicklyEndsOnTheRightVideo) {
    MakeVideo(Folder / "0.mp4", {.Size = {320, 180}, .HasSound = true});
    for (int index = 1; index < 20; ++index)
        std::filesystem::copy_file(Folder / "0.mp4", Folder / (std::to_string(index) + ".mp4"));
    MakeNumberedClip("20.mp4", 30);
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.AutoPlay = VideoAutoPlayOption::Always; });
    OpenFolder();
    for (int index = 1; index <= 20; ++index) {
        ChangeSettings(
            [&](SessionSettings& settings) { settings.VideoSettings.NewMediaPlayerPerVideo = index % 4 == 0; });
        Show(QString("%1.mp4").arg(index));
        if (index % 3 == 0)
            ASSERT_TRUE(WaitUntil([&] { return !Video().Player().Frame().isNull(); }));
    }
    Seek(Start, false);
    Seek(NextFrame);
    EXPECT_TRUE(ShowsFrame(1));
}

// The decoder's threads are the cores that the process may use, within its control group's quota, and not the core's
// own count of every core of the affinity.
TEST_F(VideoPlayback, ALargeVideoDecodesOnAsManyThreadsAsTheProcessMayUse) {
    MakeVideo(Folder / "large.mp4", {.Size = {2048, 1536}, .Seconds = 0.5});
    OpenFolder();
    ASSERT_TRUE(ShowsColor(Qt::red));
    auto threads = Video().Player().ReadOption("vd-lavc-threads");
    ASSERT_TRUE(WaitUntil([&] { return threads.wait_for(std::chrono::seconds()) == std::future_status::ready; }));
    EXPECT_EQ(threads.get(), std::to_string(SystemCores::Usable()));
}

TEST_F(VideoPlayback, PositionsAreRememberedAndPausesOfTheProgramAreTakenBack) {
    MakeNumberedClip("a.mp4", 60);
    Folder.Write("b.jpg", MakeJpeg());
    ChangeSettings([](SessionSettings& settings) { settings.VideoSettings.RememberPlaybackPosition = true; });
    OpenFolder();
    ASSERT_TRUE(ShowsFrame(0));
    Seek(SkipForward);
    Show("b.jpg");
    Show("a.mp4");
    ASSERT_TRUE(WaitUntil([&] { return ShownFrame() >= 0; }));
    EXPECT_EQ(ShownFrame(), 100);

    Image.EnterBackgroundState({.PauseMedia = true});
    Workspace.Playback().TogglePlayMedia(true);
    EXPECT_FALSE(Video().IsUnpaused());
    Image.LeaveBackgroundState();
    EXPECT_TRUE(Video().IsPlaying());

    Q_EMIT Workspace.WindowVisibilityChanged(false);
    Q_EMIT Workspace.WindowVisibilityChanged(true);
    EXPECT_FALSE(Video().IsUnpaused());
}

TEST_F(VideoPlayback, OptionsOfTheBarReachTheSettingsAndTheDefaults) {
    MakeVideo(Folder / "a.mp4", {.Seconds = 1, .HasSound = true});
    ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    OpenFolder();
    Click(Image, "1×");
    Screenshot(Window, "speed");
    Enter(Find<NumberBox>(Window), "20");
    Click(Image, "More playback options");
    Screenshot(Window, "video-menu");
    Click(Window, "Loop");
    const VideoSettings& saved = Session.SavedAppSettings().SavedSessionSettings.VideoSettings;
    ASSERT_TRUE(WaitUntil([&] { return Workspace.Settings().VideoSettings.LoopVideo; }));
    EXPECT_EQ(Workspace.Settings().VideoSettings.PlaybackRate, 8);
    EXPECT_FALSE(saved.LoopVideo);

    int ends = 0;
    QObject scope;
    QObject::connect(&Video().Player(), &MediaPlayer::MediaEnded, &scope, [&] { ++ends; });
    Click(Image, "Play");
    EXPECT_TRUE(WaitUntil([&] { return ends >= 3; }));
    Click(Image, "More playback options");
    Click(Window, "Make these options the default");
    EXPECT_TRUE(saved.LoopVideo);

    // Two options that change at once both arrive, and neither is written back stale.
    ChangeSettings([](SessionSettings& settings) {
        settings.VideoSettings.LoopVideo = false;
        settings.VideoSettings.SkipAmount = 2.5;
    });
    EXPECT_TRUE(ShowsText(Image, "2.5"));
    EXPECT_EQ(Workspace.Settings().VideoSettings.SkipAmount, 2.5);
    EXPECT_TRUE(WaitUntil([&] { return Video().HasMediaEnded(); }));

    // The times and the buttons beside the rate keep their places through its changes.
    const auto places = [&] {
        Settle();
        QList<QPoint> at;
        for (const EditableReadout* readout : Image.findChildren<EditableReadout*>())
            at.append(readout->mapTo(&Image, QPoint()));
        for (const QString name : {"Next frame", "More playback options"})
            at.append(Find(Image, name).mapTo(&Image, QPoint()));
        return at;
    };
    const QList<QPoint> atFastest = places();
    Click(Image, "8×");
    Enter(Find<NumberBox>(Window, "Playback speed"), "0.01");
    EXPECT_TRUE(ShowsText(Image, "0.125×"));
    EXPECT_EQ(places(), atFastest);
    EXPECT_TRUE(WaitUntil([&] { return Workspace.Settings().VideoSettings.PlaybackRate == 0.125; }));
    // The box gives the rate that is played as the bar does, not one rounded to "0.13".
    Click(Image, "0.125×");
    EXPECT_EQ(Find<NumberBox>(Window, "Playback speed").text(), "0.125");

    Image.resize(336, 250);
    Settle();
    EXPECT_FALSE(TryFind(Image, "Next frame"));
    Screenshot(Image, "video-narrow");
    Click(Image, "More playback options");
    EXPECT_TRUE(TryFind(Window, "Next frame"));
}

} // namespace
} // namespace Vistaloom::Testing
