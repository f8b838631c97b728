/*
 * Tests that load pictures, animations and videos from real files and check what the sources
 * report: size, frame, memory use, errors and signals. The tests write their files into the
 * fixture's folder, await a static Load and work on what it returns. Decoding may finish after the
 * call that asks for it, so a check that depends on it first waits for a task, a signal or the
 * pool. Two sizes must be kept apart: Dimensions belongs to the picture, while level 0 of a frame
 * shows how much of it is decoded.
 */
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "MediaSources/EarlyImageDecode.h"
#include "Platform/Pool.h"
#include "Support/Media/CachedThumbnail.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

namespace Vistaloom {
namespace {

using namespace Testing;
using Canvas = CustomCanvasBitmapSource;

class MediaSource : public testing::Test {
protected:
    StorageFilePtr Write(const std::string& name, std::string_view content) {
        return StorageFile::FromPath(folder.Write(name, content));
    }

    // Throws when the load gives no source, so a test stops with the load's own message instead of
    // going on with a null pointer. Tests that expect a failure call Load themselves.
    std::shared_ptr<Canvas> Open(const StorageFilePtr& file, const LoadMediaOptions& options = {}, int frame = 0) {
        const auto [source, result] = Await(Canvas::Load(file, options, frame));
        if (!source)
            throw std::runtime_error(result.DetailedException.value().Message.toStdString());
        return source;
    }

    static QSize DecodedSize(const CustomImageSource& source) { return source.CurrentFrameForDisplay()->LevelSize(0); }

    TemporaryFolder folder;
};

TEST_F(MediaSource, DecodesSmallFirstAndMoreOnlyWhenZoomNeedsIt) {
    const auto file = Write("a.jpg", MakeJpeg({.Size = {800, 400}}));
    const auto source = Open(file, {.DecodePixelHeight = 50});
    const auto smallUsage = source->MemoryUsage();
    QSignalSpy changes(source.get(), &Canvas::FrameChangedRaw);
    EXPECT_EQ(source->Dimensions(), Size(800, 400));
    EXPECT_EQ(DecodedSize(*source), QSize(100, 50));

    // 800 * 0.125 is 100 pixels, which the first decode already has, so no work may start.
    // Emptying the pool and then the queued work gives a needless decode time to show up in the
    // count.
    source->EnsureDetail(0.125);
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(30)));
    RunQueuedWork();
    EXPECT_EQ(changes.count(), 0);

    // The rest comes from the file that was opened, even once another has taken its name.
    std::filesystem::rename(folder.Write("other.jpg", MakeJpeg()), file->Path());
    // 0.3 asks for 240 by 120 pixels. The decode lands on half size, 400 by 200, as a quarter
    // would give only 200 by 100.
    source->EnsureDetail(0.3);
    ASSERT_TRUE(WaitUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(DecodedSize(*source), QSize(400, 200));
    EXPECT_EQ(Await(source->GetFullFrame())->LevelSize(0), QSize(800, 400));
    // The full frame alone takes 800 * 400 * 4 = 1,280,000 bytes, and it must be counted for as
    // long as the source keeps it.
    EXPECT_GT(source->MemoryUsage(), 800 * 400 * 4);

    source->ReleaseDetail();
    EXPECT_EQ(DecodedSize(*source), QSize(100, 50));
    EXPECT_EQ(source->MemoryUsage(), smallUsage);
}

TEST_F(MediaSource, KeepsLittleMoreOfALargePhotoThanItsViewNeeds) {
    const auto source = Open(Write("a.jpg", MakeJpeg({.Size = {6000, 4000}})), {.DecodePixelHeight = 1080});
    EXPECT_EQ(source->Dimensions(), Size(6000, 4000));
    EXPECT_GE(DecodedSize(*source).height(), 1080);
    // The limit is 16,777,216 bytes. At four bytes a pixel the whole photo takes 96,000,000 and
    // half its width and height still 24,000,000, so the decode has to stay closer to the 1080
    // rows asked for.
    EXPECT_LT(source->MemoryUsage(), 16 << 20);
}

TEST_F(MediaSource, KeepsItsFrameWhenTheFileIsRewrittenUnderIt) {
    const auto source = Open(Write("a.jpg", MakeJpeg({.Size = {800, 400}})), {.DecodePixelHeight = 50});
    // First another valid picture, then no picture at all. In both rounds the full frame falls
    // back to the 100 by 50 one decoded at opening, rather than failing or showing the new
    // content.
    for (const std::string& content : {MakeJpeg(), std::string("no picture")}) {
        folder.Write("a.jpg", content);
        EXPECT_EQ(Await(source->GetFullFrame())->LevelSize(0), QSize(100, 50));
        source->ReleaseDetail();
    }
}

TEST_F(MediaSource, CanGoWhileItIsDecoding) {
    auto source = Open(Write("a.jpg", MakeJpeg({.Size = {800, 400}})), {.DecodePixelHeight = 50});
    const auto frame = source->CurrentFrameForDisplay();
    const auto full = source->GetFullFrame();
    // Drops the test's only reference while the full frame is pending. The task must still end, as
    // cancelled, and the frame fetched earlier stays readable because the test holds it
    // separately.
    source.reset();
    EXPECT_THROW(Await(full), OperationCanceled);
    EXPECT_EQ(frame->Level(0).Width(), 100);
}

TEST_F(MediaSource, FailuresAreResults) {
    const auto text = Await(Canvas::Load(Write("bad.png", "just some text")));
    EXPECT_FALSE(text.MediaSource);
    EXPECT_EQ(text.LoadResult.Error, CustomMediaIOError::UnsupportedFormat);
    EXPECT_TRUE(text.LoadResult.SuggestTrySystemFallbackMediaType);

    const auto gone = StorageFile::FromPath(folder / "gone");
    // A missing file gives the same error from all three loaders, the video one included, even
    // though it is handed a size. Unlike the unsupported format above, it does not suggest the
    // system fallback.
    for (const auto& result :
         {Await(Canvas::Load(gone)).LoadResult, Await(CustomBitmapImageSource::Load(gone)).LoadResult,
          Await(CustomVideoSource::Load(gone, Size(4, 3))).LoadResult}) {
        EXPECT_EQ(result.Error, CustomMediaIOError::NotFound);
        EXPECT_FALSE(result.SuggestTrySystemFallbackMediaType);
    }

    // A header, and no frame after it.
    const auto frameless = Await(Canvas::Load(Write("empty.gif", MakeGif().substr(0, 13) + ';')));
    // The 13 bytes are the GIF signature (6) and the logical screen descriptor (7), and the
    // semicolon is the trailer that ends a GIF.
    EXPECT_TRUE(frameless.LoadResult.IsError());

    const BasicCancellationObject cancellation;
    // Cancelled before the load begins, which comes back as a result like the other failures and
    // not as an exception.
    cancellation.Cancel();
    EXPECT_TRUE(Await(Canvas::Load(Write("a.jpg", MakeJpeg()), {}, 0, cancellation.Token())).LoadResult.IsCanceled());
}

TEST_F(MediaSource, TakesOverADecodeBegunAtStartUp) {
    const auto file = Write("a.jpg", MakeJpeg({.Size = {800, 400}}));
    EarlyImageDecode::Begin(file->Path(), {200, 200});
    // The pool must be done before the file is removed, since the early decode has to read it
    // first. From then on only that decode can supply the picture.
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(30)));
    std::filesystem::remove(file->Path());

    const auto source = Open(file);
    // 800 by 400 fitted into the 200 by 200 box gives 200 by 100. Open passes no decode size here,
    // so this one comes from the early decode.
    EXPECT_EQ(DecodedSize(*source), QSize(200, 100));
    EXPECT_EQ(Await(source->GetFullFrame())->LevelSize(0), QSize(800, 400));
    EXPECT_EQ(Await(Canvas::Load(file)).LoadResult.Error, CustomMediaIOError::NotFound) << "It serves one load";
}

TEST_F(MediaSource, IgnoresAnEarlyDecodeOfAnotherFileOrOneThatFailed) {
    EarlyImageDecode::Begin(folder.Write("a.jpg", MakeJpeg()), {200, 200});
    EXPECT_EQ(Open(Write("b.jpg", MakeJpeg({.Size = {16, 8}})))->Dimensions(), Size(16, 8));

    const auto bad = Write("bad.jpg", "text");
    EarlyImageDecode::Begin(bad->Path(), {200, 200});
    EXPECT_EQ(Await(Canvas::Load(bad)).LoadResult.Error, CustomMediaIOError::UnsupportedFormat);
}

TEST_F(MediaSource, StepsThroughFrames) {
    const auto file = Write("a.gif", MakeGif());
    // An index past the end given at load falls back to frame 0, whereas GoToFrame reports it as
    // an error below.
    EXPECT_EQ(Open(file, {}, 7)->CurrentFrameIndex(), 0u);
    const auto source = Open(file, {}, 1);
    EXPECT_EQ(source->CurrentFrameIndex(), 1u);

    QSignalSpy changes(source.get(), &Canvas::FrameChanged);
    // Begun before the move and awaited after it: this read still delivers its value, while the
    // one begun during the move comes back empty.
    const auto first = source->ReadCurrentFrameOrContainerMetadata({PropertyKeys::HorizontalSize});
    source->GoToFrame(2, true, true);
    EXPECT_EQ(source->GoingToFrameIndex(), 2u);
    EXPECT_FALSE(Await(source->ReadCurrentFrameOrContainerMetadata({PropertyKeys::HorizontalSize})));
    ASSERT_TRUE(WaitUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(source->CurrentFrameForDisplay()->Frame()->FrameIndex, 2u);
    EXPECT_FALSE(source->GoingToFrameIndex());
    EXPECT_EQ(PropertyKeys::HorizontalSize.Get(Await(first).value()), 16u);

    std::optional<CustomMediaIOError> error;
    QObject::connect(source.get(), &Canvas::FrameFailed, [&](auto, const auto& result) { error = result.Error; });
    source->GoToFrame(3, true, true);
    // Checked without waiting, so FrameFailed has to be emitted inside the GoToFrame call. The
    // source stays on frame 2.
    EXPECT_EQ(error, CustomMediaIOError::FrameIndexOutOfRange);
    EXPECT_EQ(source->CurrentFrameIndex(), 2u);
}

TEST_F(MediaSource, StandsOnAPageThatFailsAndComesBackFromIt) {
    // An icon of two pictures, of which the second ends after its header.
    const std::string good = MakePng({16, 16}, Qt::red), bad = MakePng({8, 8}, Qt::blue).substr(0, 33);
    std::string icon;
    // Appends each value as a 16-bit little-endian word, so anything above 65535 would lose its
    // upper bits.
    const auto put = [&](std::initializer_list<std::size_t> words) {
        for (const std::size_t word : words)
            icon += {char(word), char(word >> 8)};
    };
    put({0, 1, 2});
    // The pictures start at 38: a header of 6 bytes plus two directory entries of 16. Width and
    // height share the first word, and size and offset are 32-bit fields whose upper word is
    // written as 0, so both pictures must stay small.
    put({0x1010, 0, 1, 32, good.size(), 0, 38, 0});
    put({0x0808, 0, 1, 32, bad.size(), 0, 38 + good.size(), 0});
    const auto source = Open(Write("a.ico", icon + good + bad));

    bool hasFailed = false;
    QObject::connect(source.get(), &Canvas::FrameFailed, [&] { hasFailed = true; });
    source->GoToFrame(1, true, true);
    ASSERT_TRUE(WaitUntil([&] { return hasFailed; }));
    // Unlike an index out of range, a page that exists but cannot be decoded becomes the current
    // one, with no frame to display.
    EXPECT_EQ(source->CurrentFrameIndex(), 1u);
    EXPECT_FALSE(source->CurrentFrameForDisplay());
    EXPECT_FALSE(source->GoingToFrameIndex());

    source->GoToFrame(0, true, true);
    ASSERT_TRUE(WaitUntil([&] { return source->CurrentFrameForDisplay() != nullptr; }));
    EXPECT_EQ(source->CurrentFrameIndex(), 0u);
}

TEST_F(MediaSource, PlaysToItsEndAndRestartsFromThere) {
    const auto source = Open(Write("once.gif", MakeGif({16, 12}, {{Qt::red}, {Qt::green}, {Qt::blue}}, std::nullopt)));
    EXPECT_EQ(source->MaxLoopCount(), 1u);
    QSignalSpy paused(source.get(), &Canvas::FrameChanged), playing(source.get(), &Canvas::IsPlayingChanged);
    std::vector<std::uint32_t> shown;
    QObject::connect(source.get(), &Canvas::FrameChangedRaw,
                     [&] { shown.push_back(source->CurrentFrameIndexForDisplay()); });

    // The second run starts on the last frame, so Play has to rewind before it can show frames 1
    // and 2 again.
    for (int run = 0; run < 2; ++run) {
        shown.clear();
        source->Play(true);
        EXPECT_FALSE(source->CurrentFrameInfo());
        ASSERT_TRUE(WaitUntil([&] { return !source->IsPlaying(); }));
        // A superset, because frame 0 may be announced as well.
        EXPECT_THAT(shown, testing::IsSupersetOf({1u, 2u}));
        EXPECT_EQ(playing.last().first(), true) << "The media ended";
        EXPECT_EQ(source->CurrentFrameIndex(), 2u);
        EXPECT_TRUE(source->CurrentFrameInfo());
    }
    EXPECT_LE(paused.count(), 1) << "Frames that play are not announced, though the rewind may be";
}

TEST_F(MediaSource, ShowsAFramesOwnRectangleWhenNotComposing) {
    const auto gif = MakeGif({16, 12}, {{Qt::red}, {.Color = Qt::green, .Area = QRect(2, 2, 4, 3)}});
    const auto source = Open(Write("a.gif", gif), {}, 1);
    EXPECT_EQ(source->Dimensions(), Size(16, 12));
    source->SetComposeFrames(false);
    // The second frame covers only 4 by 3 pixels of the 16 by 12 canvas. The new size may arrive
    // later than the call, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return source->Dimensions() == Size(4, 3); }));
}

TEST_F(MediaSource, APlainBitmapAnimatesOnlyWhenTold) {
    const auto source = Await(CustomBitmapImageSource::Load(Write("a.gif", MakeGif()))).MediaSource;
    ASSERT_TRUE(source && source->IsAnimatedBitmap());
    EXPECT_FALSE(source->SupportsEffects());
    const auto index = [&] { return source->CurrentFrameForDisplay()->Frame()->FrameIndex; };
    source->Play();
    ASSERT_TRUE(WaitUntil([&] { return index() != 0; }));
    source->Stop();
    // Stop returns to the first frame instead of resting on the one last shown.
    EXPECT_TRUE(WaitUntil([&] { return index() == 0; }));
}

TEST_F(MediaSource, AVideoReadsItsUprightSize) {
    const auto file = StorageFile::FromPath(MakeVideo(folder / "a.mp4", {.Seconds = 0.3, .Rotation = 90}));
    // A quarter turn swaps the sides, so 48 by 64 upright is 64 by 48 as stored.
    EXPECT_EQ(Await(CustomVideoSource::Load(file)).MediaSource->Dimensions(), Size(48, 64));

    const auto unknown = Await(CustomVideoSource::Load(Write("bad.mp4", "text"))).MediaSource;
    ASSERT_TRUE(unknown) << "It is the player that says what is wrong with it";
    EXPECT_FALSE(unknown->Dimensions());
}

} // namespace
} // namespace Vistaloom
