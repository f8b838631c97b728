// The video controller: its sections from what the worker reads, track selection, the time it waits, and the export.
#include "MetadataDetailsPanelComponents/VideoMetadataDetailsController.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <future>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using Kind = VideoMetadataViewModelUpdateType;
namespace Keys = VideoAttributeKeys;

// The texts are taken by value and moved in. Without a subtype the field is an empty string.
VideoTrackInfo Track(VideoTrackKind kind, QString name, QString subtype = {}) {
    VideoTrackInfo track;
    track.TrackKind = kind;
    track.Name = std::move(name);
    track.Subtype = std::move(subtype);
    return track;
}

/// A video of two audio tracks, one of them named, and a subtitle.
VideoMetadataInfo TwoAudioTracks() {
    VideoMetadataInfo info;
    info.ContainerType = "MPEG4";
    // More than a day on purpose: a formatter that splits off whole days would show 01:03:04 here,
    // where 25:03:04 is wanted.
    info.Duration = TimeSpan::FromHours(25) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4);
    info.ContainerAttributes = {{Keys::Bitrate, std::uint32_t(1'200'000)}};
    VideoTrackInfo video = Track(VideoTrackKind::Video, "", "H264");
    video.Width = 640;
    video.Height = 360;
    // Two 32-bit numbers share one 64-bit value: the width 640 in the upper half and the height
    // 360 in the lower. The cast has to come before the shift, since shifting a 32-bit number by
    // 32 is undefined. The frame rate is packed the same way, as 25 over 1.
    video.Attributes = {{Keys::FrameSize, std::uint64_t(640) << 32 | 360},
                        {Keys::MajorType, QString("Video")},
                        {Keys::FrameRate, std::uint64_t(25) << 32 | 1}};
    info.Tracks.push_back(video);
    VideoTrackInfo english = Track(VideoTrackKind::Audio, "English", "AAC");
    english.Language = "eng";
    // The rate is given in bytes, 16,000 a second, and the row is expected in bits: 16,000 × 8 =
    // 128,000.
    english.Attributes = {{Keys::AverageBytesPerSecond, std::uint32_t(16'000)}, {Keys::ChannelCount, 2U}};
    info.Tracks.push_back(english);
    // This track has neither a name nor attributes, which makes it the one counted as unnamed.
    info.Tracks.push_back(Track(VideoTrackKind::Audio, "", "OPUS"));
    VideoTrackInfo subtitle = Track(VideoTrackKind::TimedMetadata, "", "SUBRIP");
    subtitle.TimedMetadataKind = "Subtitle";
    subtitle.DispatchType = "SUBRIP";
    info.Tracks.push_back(subtitle);
    return info;
}

// Turns the end of a task into a flag that a test can poll. The flag is set after the await, so a
// task that ends with an exception would leave it false.
Task<> MarkWhenDone(Task<> run, bool& done) {
    co_await run;
    done = true;
}

// Members are built in the order written: the file needs the folder, and the controller's reader
// calls answer, which must exist by then and is destroyed after the controller.
struct VideoFixture : ::testing::Test {
    TemporaryFolder folder;
    // The content is not a video and need not be one, because the reader handed to the controller
    // ignores the path.
    CustomFilePtr file = std::make_shared<CustomFile>(StorageFile::FromPath(folder.Write("clip.mp4", "not read")));
    // What the next read returns. The default suits most tests; others assign a new function
    // before they update.
    std::function<VideoMetadataInfo(const CancellationToken&)> answer = [](const CancellationToken&) {
        return TwoAudioTracks();
    };
    // The lambda captures the fixture and looks up answer at each call. Passing answer itself
    // would copy it, and later assignments in a test would have no effect.
    VideoMetadataDetailsController controller{
        Dispatcher::Application(), nullptr,
        [this](const std::filesystem::path&, const CancellationToken& token) { return answer(token); }};
    const VideoMetadataDetailsViewModel& vm = controller.ViewModel();

    // Runs one update to its end, so a test can look at the view model straight afterwards. A
    // failed ASSERT leaves this helper, not the test that called it.
    void Update(VideoMetadataDetailsController::Kinds kinds) {
        bool done = false;
        MarkWhenDone(controller.UpdateViewModel(kinds), done);
        ASSERT_TRUE(WaitUntil([&] { return done; }));
    }
};

TEST_F(VideoFixture, BuildsTheContainerAndTheCurrentTrackOfEachKind) {
    controller.SetCurrentFile(file);
    Update({Kind::Full});
    ASSERT_TRUE(vm.ContainerMetadata);
    const auto& c = *vm.ContainerMetadata;
    EXPECT_EQ(vm.Error, "");
    EXPECT_EQ(c.ContainerType, "MPEG4");
    EXPECT_EQ(c.Duration, "25:03:04") << "whole days are hours too";
    EXPECT_EQ(c.TracksString(VideoTrackKind::Video), "1");
    // With at least one name the count is followed by the names in brackets. The single video
    // track has no name, so its text is the bare "1".
    EXPECT_EQ(c.TracksString(VideoTrackKind::Audio), "2  (English + 1 unnamed)");
    EXPECT_EQ(c.TracksString(VideoTrackKind::TimedMetadata), "1");

    const auto& video = vm.Group(VideoTrackKind::Video);
    ASSERT_TRUE(video.Current);
    EXPECT_EQ(video.Current->Dimensions, "640 by 360 pixels");
    EXPECT_FALSE(video.HasMultiple());
    EXPECT_EQ(vm.TrackMetadataTitle(VideoTrackKind::Video), "Video track metadata");
    // Neither the frame size, which the dimensions say, nor the major type is a row.
    ASSERT_TRUE(video.Current->MetadataSubBlocks);
    const auto& videoRows = *video.Current->MetadataSubBlocks->front()->MetadataItems();
    EXPECT_EQ(videoRows.size(), 1u);
    EXPECT_EQ(videoRows[0]->Id(), "") << "a named attribute shows no key";

    const auto& audio = vm.Group(VideoTrackKind::Audio);
    EXPECT_TRUE(audio.HasMultiple());
    EXPECT_FALSE(audio.CanGoToPrevious());
    EXPECT_TRUE(audio.CanGoToNext());
    // The title has a number because there are two audio tracks; the single video track above goes
    // without one.
    EXPECT_EQ(vm.TrackMetadataTitle(VideoTrackKind::Audio), "Audio track 1 metadata");
    ASSERT_TRUE(audio.Current);
    EXPECT_EQ(audio.Current->Language, "eng");
    const auto& rows = *audio.Current->MetadataSubBlocks->front()->MetadataItems();
    // Named attributes have an empty id, so the row has to be found by its friendly name.
    const auto bitrate = std::ranges::find_if(rows, [](const auto& row) { return row->FriendlyName() == "Bitrate"; });
    ASSERT_NE(bitrate, rows.end());
    EXPECT_EQ((*bitrate)->Value(), "128,000");
    EXPECT_EQ((*bitrate)->Units(), "bps");
    EXPECT_EQ((*bitrate)->Id(), "");

    const auto& timed = vm.Group(VideoTrackKind::TimedMetadata);
    ASSERT_TRUE(timed.Current);
    EXPECT_EQ(timed.Current->Type, "Subtitle");
    EXPECT_EQ(timed.Current->DispatchType, "SUBRIP");

    // The second audio track; one past the last shows none, and the index stays.
    controller.SetCurrentTrackIndex(VideoTrackKind::Audio, 1);
    // The index set before is zero-based, so 1 is the track titled "Audio track 2". An update of
    // this kind alone rebuilds the audio group.
    Update({Kind::AudioTrack});
    EXPECT_EQ(vm.Group(VideoTrackKind::Audio).Current->Type, MetadataDisplayHelper::GetMediaTypeName("OPUS"));
    EXPECT_EQ(vm.TrackMetadataTitle(VideoTrackKind::Audio), "Audio track 2 metadata");
    EXPECT_FALSE(vm.Group(VideoTrackKind::Audio).CanGoToNext());
    controller.SetCurrentTrackIndex(VideoTrackKind::Audio, 5);
    Update({Kind::AudioTrack});
    // There are two audio tracks, so index 5 points at nothing. Current becomes null while
    // CurrentIndexRaw keeps the 5 that was asked for.
    EXPECT_FALSE(vm.Group(VideoTrackKind::Audio).Current);
    EXPECT_EQ(vm.Group(VideoTrackKind::Audio).CurrentIndexRaw, 5u);
    EXPECT_TRUE(vm.Group(VideoTrackKind::Video).Current) << "the other kinds stay";
}

TEST_F(VideoFixture, CutsTheTrackTextsThatTheFileNamesAtTheRowLimit) {
    answer = [](const CancellationToken&) {
        VideoMetadataInfo info = TwoAudioTracks();
        // The numbers follow the order in which TwoAudioTracks adds them: 0 is the video, 1 the
        // English audio, 2 the unnamed audio and 3 the subtitle.
        VideoTrackInfo& english = info.Tracks[1];
        english.Name = QString(100'000, u'n');
        english.Language = QString(100'000, u'l');
        info.Tracks[3].DispatchType = QString(100'000, u'd');
        return info;
    };
    controller.SetCurrentFile(file);
    Update({Kind::Full});
    const auto& audio = vm.Group(VideoTrackKind::Audio);
    ASSERT_TRUE(audio.Current);
    // The same limit as for the values of metadata rows. It is an optional, and the dereference
    // relies on it being set.
    const qsizetype limit = *MetadataDetailsControllerSharedHelper::DefaultMetadataValueToStringOptions.MaxStringLength;
    // The dots count towards the limit: the whole text, ending in "...", is exactly that long.
    EXPECT_EQ(audio.Current->Name.size(), limit);
    EXPECT_TRUE(audio.Current->Name.endsWith("..."));
    EXPECT_EQ(audio.Current->Language.size(), limit);
    const auto& timed = vm.Group(VideoTrackKind::TimedMetadata);
    ASSERT_TRUE(timed.Current);
    EXPECT_EQ(timed.Current->DispatchType.size(), limit);
    ASSERT_TRUE(vm.ContainerMetadata);
    // The summary adds the count and "+ 1 unnamed" to the name, so it may pass the limit a little.
    // Built from the full name it would hold 100,000 characters and more.
    EXPECT_LT(vm.ContainerMetadata->TracksString(VideoTrackKind::Audio).size(), 2 * limit);
}

TEST(VideoTrackNamesTest, NamesTheNamedAndCountsTheRest) {
    struct Case {
        std::vector<QString> Names;
        QString Expected;
    };
    const std::vector<Case> cases{
        {{}, ""},
        {{"", ""}, ""},
        {{"A", "B"}, "A, B"},
        {{"A", "B", "", "", ""}, "A, B + 3 unnamed"},
        {{"", "Commentary"}, "Commentary + 1 unnamed"},
    };
    // The names come first wherever they stand in the list, then the number of tracks without one.
    // If no track has a name the text is empty, not a count, so the caller can leave out the
    // brackets.
    for (const auto& c : cases) {
        VideoTrackList tracks;
        for (const auto& name : c.Names) {
            tracks.push_back(std::make_shared<VideoTrackMetadataDetailsViewModel>());
            tracks.back()->Name = name;
        }
        EXPECT_EQ(VideoMetadataDetailsController::TrackNamesText(tracks), c.Expected);
    }
}

TEST_F(VideoFixture, AFailedReadLeavesTheContainerAndAFullCancelEndsAWaitingRead) {
    controller.SetCurrentFile(file);
    // The return type must be spelled out. A lambda that does nothing but throw is deduced to
    // return void, which does not fit the type of answer.
    answer = [](const CancellationToken&) -> VideoMetadataInfo { throw std::runtime_error("no media"); };
    Update({Kind::Full});
    EXPECT_EQ(vm.Error, VideoMetadataDetailsController::FailedText);
    ASSERT_TRUE(vm.ContainerMetadata);
    // The container section is still built after a failure, from no data: zero tracks and an empty
    // type.
    EXPECT_EQ(vm.ContainerMetadata->TracksString(VideoTrackKind::Audio), "0");
    EXPECT_EQ(vm.ContainerMetadata->ContainerType, "");
    EXPECT_FALSE(vm.Group(VideoTrackKind::Video).Current);

    // A read that never ends by itself: a new file's update stops it, and the new one follows.
    std::atomic<int> reads = 0;
    // Atomic, like the counter, because the read runs on another thread while the test polls both.
    std::atomic<bool> stopped = false;
    answer = [&](const CancellationToken& token) {
        // The first read waits to be cancelled, and a later one answers normally. One function can
        // so serve both updates.
        if (++reads == 1) {
            while (!token.IsCancellationRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Set before the exception is thrown, so the flag shows that this read saw its token
            // cancelled and left the loop.
            stopped = true;
            throw OperationCanceled();
        }
        return TwoAudioTracks();
    };
    controller.UpdateViewModel({Kind::Full});
    // Wait until the first read is really running. If the second update came sooner, the first
    // might be cancelled before it began, and the count of two would not hold.
    ASSERT_TRUE(WaitUntil([&] { return reads == 1; }));
    Update({Kind::Full});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(reads, 2);
    // The cancelled read must not report an error, and the text of the failure before it must be
    // gone.
    EXPECT_EQ(vm.Error, "");
    EXPECT_TRUE(vm.Group(VideoTrackKind::Video).Current);
}

TEST_F(VideoFixture, ExportsTheContainerAndTheCurrentTracksUnfiltered) {
    controller.SetCurrentFile(file);
    Update({Kind::Full});
    // A filter that matches no row would empty the table if the export went by the visible rows.
    controller.ApplyFilterToViewModel("no such row");
    const MetadataStringTable table = controller.GetAllMetadataAsStringTableDirect();
    // Rows are read by index up to 4 below, so a shorter table ends the test.
    ASSERT_GE(table.size(), 6u);
    EXPECT_EQ(table[0], QStringList{"Container metadata"});
    EXPECT_EQ(table[1], (QStringList{"Container type:", "MPEG4"}));
    EXPECT_EQ(table[2], (QStringList{"Duration:", "25:03:04"}));
    // The export puts the count and the names into separate cells, where the view model joins them
    // as "2  (English + 1 unnamed)".
    EXPECT_EQ(table[4], (QStringList{"Audio tracks:", "2", "English + 1 unnamed"}));
    // A row matches as a whole, so the number of cells and the empty ones count too.
    const auto has = [&](const QStringList& row) { return std::ranges::find(table, row) != table.end(); };
    EXPECT_TRUE(has({"Encoding properties"}));
    EXPECT_TRUE(has({"Id", "Friendly name", "Units", "Value", "Raw value"}));
    EXPECT_TRUE(has({"Audio track 1 metadata"}));
    EXPECT_TRUE(has({"Dimensions:", "640 by 360 pixels"}));
    EXPECT_TRUE(has({"Type:", "Subtitle"}));
    EXPECT_TRUE(has({"Dispatch type:", "SUBRIP"}));
    // The cells follow the header row: no id, the name, the unit, the value and no raw value.
    EXPECT_TRUE(has({"", "Bitrate", "bps", "128,000", ""})) << "the search does not reach the export";
}

TEST(VideoSelectedMetadataTest, ShowsWhatTheFileSaysInOrderByName) {
    ExtraVideoProperties properties;
    properties.Title = "Harbour";
    properties.Latitude = 52.5;
    properties.Rating = 0;
    properties.Year = 2024;
    properties.Directors = {"Ann", "Bo"};
    properties.Writers = {"not shown"};
    // This is called without a controller, so it works from the properties alone and needs neither
    // a file nor an update.
    const auto rows = VideoMetadataDetailsController::SelectedMetadataRows(properties);
    QStringList names;
    for (const auto& row : rows) {
        names << row->FriendlyName();
        EXPECT_EQ(row->Id(), "");
    }
    // Six properties are set and four rows come back, so two of them, the writers among them, give
    // no row.
    EXPECT_EQ(names.size(), 4);
    // The tests look for a word within the name and ignore case, so the exact label may change
    // without breaking them; the order may not.
    EXPECT_TRUE(names[0].contains("Latitude", Qt::CaseInsensitive));
    EXPECT_EQ(rows[0]->Units(), "°");
    EXPECT_TRUE(names[1].contains("Title", Qt::CaseInsensitive));
    EXPECT_TRUE(names[3].contains("Director", Qt::CaseInsensitive));
}

} // namespace
} // namespace Vistaloom::Testing
