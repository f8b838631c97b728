/*
 * Checks how animated GIFs are composed frame by frame and how a player steps through them. The
 * first tests ask the decoder for frames directly; the others use a player that decodes on a pool
 * and reports through signals, so they wait for it to settle before they compare the recorded
 * frame indices.
 */
#include "Frames.h"
#include "Imaging/Codecs/CustomMultiFrameBitmap.h"
#include "Imaging/Codecs/Decoder.h"
#include "Platform/Pool.h"
#include "Support/Wait.h"

namespace Vistaloom::Testing {
namespace {

using testing::ElementsAre;

// The last number is the GIF disposal method: after green, 3 restores what was there before, and
// after blue, 2 clears its area. The yellow rectangle reaches beyond the 8 × 8 canvas and has to
// be clipped.
const std::vector<GifFrame> layeredFrames{
    {Qt::red},
    {Qt::green, 20, QRect(4, 0, 4, 4), 3},
    {Qt::blue, 0, QRect(0, 4, 4, 4), 2},
    {Qt::transparent, 500},
    {Qt::yellow, 20, QRect(4, 4, 40, 40)},
};

TEST(Gif, ComposesFramesInAnyOrder) {
    // Quarters read top left, top right, bottom left, bottom right. In the fourth frame green has
    // given way to red again, blue has left a hole, and the transparent frame adds nothing.
    const std::array expected{"RRRR", "RGRR", "RRBR", "RR.R", "RR.Y"};
    const DecodedImage image = DecodeImage(InputOf(MakeGif({8, 8}, layeredFrames)));
    ASSERT_EQ(image.Info.FrameCount, 5U);
    // Steps forward, back to the start, far ahead, backward and in place, since a frame depends on
    // those before it whichever was decoded last.
    for (const std::uint32_t index : {1, 2, 3, 4, 0, 4, 3, 3, 2, 1, 4})
        EXPECT_EQ(Quarters(image.FrameSource->Decode({.FrameIndex = index}, {})), expected[index]) << index;

    const ImageFrame alone = image.FrameSource->Decode({.FrameIndex = 2, .ComposeFrames = false}, {});
    EXPECT_EQ(alone.FullSize, QSize(4, 4));
    EXPECT_EQ(Quarters(alone), "BBBB");
    // The file gives this frame a delay of 0, which is read as 100.
    EXPECT_EQ(alone.Duration.count(), 100);
}

TEST(Gif, AMissingFrameFailsOrFallsBack) {
    EXPECT_EQ(ErrorOf([] { Decode(MakeGif(), {.FrameIndex = 3}); }), CustomMediaIOError::FrameIndexOutOfRange);
    EXPECT_EQ(Decode(MakeGif(), {.FrameIndex = 3, .FallBackToFirstFrame = true})->FrameIndex, 0U);
}

// Records what the player signals, so that tests can compare whole sequences of frames.
struct Player : CustomMultiFrameBitmap {
    explicit Player(const std::string& file) : CustomMultiFrameBitmap(DecodeImage(InputOf(file))) {
        connect(this, &Player::FrameChanged, [this](std::uint32_t index) { Shown.push_back(index); });
        connect(this, &Player::FrameFailed, [this](std::uint32_t index) { Failed.push_back(index); });
        connect(this, &Player::IsPlayingChanged, [this](bool ended) { HasEnded = ended; });
    }

    // For a second run, a signal during Reset or Play must set HasEnded back to false, or the wait
    // would end at once.
    bool PlayToEnd() {
        Play();
        return WaitUntil([this] { return HasEnded; });
    }

    bool Settle() {
        return WaitUntil([this] { return !GoingToFrameIndex(); });
    }

    std::vector<std::uint32_t> Shown, Failed;
    bool HasEnded = false;
};

TEST(MultiFrameBitmap, PlaysAsOftenAsTheFileOrTheOverrideSays) {
    const std::vector<GifFrame> frames{{Qt::red}, {Qt::green}, {Qt::blue}};
    Player once(MakeGif({4, 4}, frames, {}));
    ASSERT_TRUE(once.PlayToEnd());
    // Frame 0 is there from the start and is not signalled.
    EXPECT_THAT(once.Shown, ElementsAre(1, 2));
    EXPECT_FALSE(once.IsPlaying());

    Player twice(MakeGif({4, 4}, frames, 1));
    ASSERT_TRUE(twice.PlayToEnd());
    // A loop count of 1 in the file means one repeat, so the frames play twice.
    EXPECT_THAT(twice.Shown, ElementsAre(1, 2, 0, 1, 2));
    EXPECT_EQ(twice.CurrentLoopCount(), 2U);

    twice.Shown.clear();
    // The override counts whole plays instead: 1 plays once. Reset returns to frame 0, which is
    // signalled this time.
    twice.SetLoopCountOverride(1);
    twice.Reset();
    ASSERT_TRUE(twice.PlayToEnd());
    EXPECT_THAT(twice.Shown, ElementsAre(0, 1, 2));
}

TEST(MultiFrameBitmap, ARateChangeShortensTheFrameThatIsShowing) {
    Player player(MakeGif({4, 4}, {{Qt::red, 600'000}, {Qt::green, 600'000}}, {}));
    player.Play();
    player.SetPlaybackRate(NAN);
    EXPECT_EQ(player.PlaybackRate(), 1);
    // 600'000 / 50'000 leaves 12 for each frame. The wait can only succeed if the frame already
    // showing is shortened too.
    player.SetPlaybackRate(50'000);
    EXPECT_TRUE(player.PlayToEnd());
}

TEST(MultiFrameBitmap, OnlyTheLatestStepCounts) {
    Player player(MakeGif({8, 8}, layeredFrames));
    player.GoToFrame(4);
    // Frame 0 is current, so going to it drops the pending step to 4 and leaves nothing to wait
    // for.
    player.GoToFrame(0);
    EXPECT_FALSE(player.GoingToFrameIndex());
    player.GoToFrame(3);
    player.GoToFrame(1);
    ASSERT_TRUE(player.Settle());
    // The file has five frames, so this step fails and frame 1 stays current.
    player.GoToFrame(9);
    ASSERT_TRUE(player.Settle());
    EXPECT_THAT(player.Shown, ElementsAre(1));
    EXPECT_THAT(player.Failed, ElementsAre(9));

    player.SetComposeFrames(false);
    // The setting is applied by decoding again: frame 1 alone is its green rectangle, without the
    // red around it.
    player.ReloadCurrentFrame();
    ASSERT_TRUE(player.Settle());
    EXPECT_EQ(Quarters(*player.GetCurrentFrame()->Frame()), "GGGG");
}

TEST(MultiFrameBitmap, StopsAtOnceWhenPausedOrDestroyed) {
    auto player = std::make_unique<Player>(MakeGif());
    const auto pausing = QObject::connect(player.get(), &Player::FrameChanged, [&] { player->Pause(true); });
    player->Play();
    ASSERT_TRUE(WaitUntil([&] { return !player->IsPlaying(); }));
    // A decode may still be running after the pause. Once it has ended and its result is
    // delivered, frame 1 must remain the only one shown.
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(40)));
    RunQueuedWork();
    EXPECT_THAT(player->Shown, ElementsAre(1));

    QObject::disconnect(pausing);
    player->Play();
    ASSERT_TRUE(WaitUntil([&] { return player->CurrentLoopCount() == 2; }));
    // Destroyed while playing: results that arrive from the pool afterwards must not reach the
    // player.
    player.reset();
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(40)));
    RunQueuedWork();
}

} // namespace
} // namespace Vistaloom::Testing
