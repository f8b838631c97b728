/*
 * Checks the moves between files, between the pages of one file and through a slideshow. A move
 * changes the session's current file at once, while the picture may arrive later, so indices are
 * compared directly and shown names are waited for. Slideshow tests choose the interval for their
 * purpose: 3600 seconds keeps the timer from moving on by itself, and 0.02 lets a whole show run
 * to its end. The clock behind the elapsed time is also tested alone, with times handed to it.
 */
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Support/Bus/PrivateSessionBus.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

// Both bases are constructed before the members, so the workspace exists when Moves is bound to
// it.
struct Navigation : testing::Test, TestWorkspace {
    WorkspaceMediaNavigationManager& Moves = Workspace.Navigation();
};

TEST_F(Navigation, WrapsOnlyWhenLoopingAndNotAtAllWhileBlocked) {
    OpenPhotos(3);
    EXPECT_FALSE(Moves.CanShowPreviousPicture());
    // An index past the end goes to the last file, 2 of 0 to 2, and without looping the next step
    // stays there.
    Moves.ShowPictureAtIndex(99);
    Moves.ShowNextPicture();
    EXPECT_EQ(Session.CurrentFileFilteredIndex(), 2);

    ChangeSettings([](SessionSettings& settings) { settings.LoopNextPrevious = true; });
    {
        // The block lasts as long as this object, so the braces around it decide when moving works
        // again.
        const auto block = Workspace.BlockChangePicture();
        Moves.ShowNextPicture();
        Moves.ShowFirstPicture();
        EXPECT_EQ(Session.CurrentFileFilteredIndex(), 2);
    }
    Moves.ShowNextPicture();
    EXPECT_EQ(Session.CurrentFileFilteredIndex(), 0);
    Moves.ShowPreviousPicture();
    EXPECT_EQ(Session.CurrentFileFilteredIndex(), 2);
}

// The pages differ in size, 8 by 8 and 16 by 16, so the size that the layout reports tells which
// page is on screen.
TEST_F(Navigation, StepsThroughPagesAndFitsEachBeforeItMovesOn) {
    TiffBuilder tiff;
    const auto addPage = [&](std::uint32_t side, std::uint32_t next) {
        const auto number = [](std::uint32_t value) { return TiffBuilder::Longs({value}); };
        // Tags of the TIFF standard: 256 and 257 are width and height, 258 bits per sample, 262
        // the photometric interpretation, 273 and 279 the offset and byte count of the strip. One
        // byte per pixel makes the strip side * side long.
        return tiff.AddDirectory({{256, number(side)},
                                  {257, number(side)},
                                  {258, TiffBuilder::Shorts({8})},
                                  {262, TiffBuilder::Shorts({1})},
                                  {273, number(tiff.AddData(std::string(side * side, 'x')))},
                                  {279, number(side * side)}},
                                 next);
    };
    // Each directory holds the offset of the next, so the last page is written first. Its 0 ends
    // the chain.
    Folder.Write("a.tif", tiff.Finish(addPage(8, addPage(16, 0))));
    ChangeSettings([](SessionSettings& settings) {
        settings.MultiFrameImageSettings.NextPreviousActionsApplyToFrame =
            NextPreviousActionsApplyToFrameOption::Always;
    });
    OpenPhotos(1);
    WorkspacePlaybackManager& playback = Workspace.Playback();
    // The test answers the seek request itself, by going to frame 1, the second page.
    QObject::connect(&playback, &WorkspacePlaybackManager::MediaGoToKnownSeekPositionRequested,
                     [&] { playback.CanvasSource()->GoToFrame(1, true, false); });

    Moves.ShowNextPicture();
    ASSERT_TRUE(WaitUntil([&] { return Workspace.Layout().State().OriginalImageSize() == Size(16, 16); }));
    // The way back is to the first page, as no file comes before a.tif.
    EXPECT_TRUE(Moves.CanShowPreviousPicture());
    // There is no third page, so this step leaves the file.
    Moves.ShowNextPicture();
    EXPECT_TRUE(WaitUntilShown("img1.jpg"));
}

TEST_F(Navigation, BlankStepComesBeforeTheNextPictureOnly) {
    OpenPhotos(2);
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowTransition = ShowTransitionOption::Always;
        settings.TransitionToBlank = TransitionToBlankOption::OnNext;
    });
    // The first step blanks the screen and the second brings the picture. Going back has no blank
    // step under OnNext.
    Moves.ShowNextPicture();
    EXPECT_TRUE(Workspace.IsCurrentFileBlanked());
    EXPECT_EQ(VisibleName(), "");
    EXPECT_TRUE(Workspace.Media().GetCurrentlySelectedFilesOrVisibleFile().empty());
    Moves.ShowNextPicture();
    EXPECT_TRUE(WaitUntilShown("img2.jpg"));
    Moves.ShowPreviousPicture();
    EXPECT_TRUE(WaitUntilShown("img1.jpg"));
}

// The 57 seconds between pause and restart do not count: 3 before it and 62 - 60 = 2 after it make
// 5. A reset at 62 keeps the clock running from zero, so 63 reads 1.
TEST(SlideshowClock, PausedAfterThreeOfFiveSecondsItNeedsTwoMore) {
    const SlideshowClock::Time start;
    SlideshowClock clock;
    clock.Start(start);
    clock.Pause(start + 3s);
    EXPECT_TRUE(clock.IsPaused());
    clock.Start(start + 60s);
    EXPECT_EQ(clock.Elapsed(start + 62s), 5s);
    clock.Reset(start + 62s);
    EXPECT_EQ(clock.Elapsed(start + 63s), 1s);
}

TEST_F(Navigation, PauseKeepsThePicturesTimeUntilTheFileChanges) {
    OpenPhotos(3);
    ChangeSettings([](SessionSettings& settings) { settings.SlideshowInterval = 3600; });
    Moves.PlaySlideshow();
    // Some time has to pass first, or a resumed clock could not be told from one that began again.
    ASSERT_TRUE(WaitUntil([&] { return Moves.SlideshowImageElapsedTime() >= TimeSpan(50ms); }));
    Moves.PauseSlideshow();
    Moves.PlaySlideshow();
    EXPECT_GE(Moves.SlideshowImageElapsedTime(), TimeSpan(50ms));
    Moves.PauseSlideshow();
    EXPECT_TRUE(Moves.CanResetSlideshowCurrentImage());
    Moves.ShowNextPicture();
    // The paused time belonged to the old picture, so after the move there is nothing to reset.
    EXPECT_FALSE(Moves.CanResetSlideshowCurrentImage());
}

TEST_F(Navigation, SlideshowLeavesTheGridShowsEveryPictureKeepsTheDisplayOnAndEnds) {
    // Takes the calls to the session bus, so the test can see the display being kept on and
    // released.
    PrivateSessionBus bus;
    OpenPhotos(4);
    ChangeSettings([](SessionSettings& settings) {
        settings.SlideshowInterval = 0.02;
        settings.KeepDisplayOn = true;
    });
    Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    QStringList events;
    const QObject listener;
    // A file's quick picture and then its own source are two changes of one visible file.
    QObject::connect(&Workspace, &IUIManagerExtra::CurrentlyVisibleMediaSourceChanged, &listener, [&] {
        if (events.isEmpty() || events.back() != VisibleName())
            events << VisibleName();
    });
    QObject::connect(&Moves, &WorkspaceMediaNavigationManager::SlideshowEnded, &listener, [&] { events << "end"; });

    Moves.PlaySlideshow();

    ASSERT_TRUE(WaitUntil([&] { return !Moves.IsPlayingSlideshow(); }));
    // The first photo brings no change once the listener is connected, so the names begin with the
    // second. Each one must appear before the end, even at this short interval.
    EXPECT_EQ(events, QStringList({"img2.jpg", "img3.jpg", "img4.jpg", "end"}));
    EXPECT_EQ(bus.TakeCall("Inhibit").type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(bus.TakeCall("UnInhibit").type(), QDBusMessage::MethodCallMessage);
}

TEST_F(Navigation, OpeningFilesStartsTheSlideshowWhenTheSettingsSaySo) {
    OpenPhotos(3);
    ChangeSettings([](SessionSettings& settings) {
        settings.SlideshowInterval = 3600;
        settings.AutoPlayOnFilesAdded = SlideshowAutoPlayOnFilesAddedOption::IfExistingReplaced;
    });
    // Opening the folder replaces the open files, which is what IfExistingReplaced asks for.
    OpenFolder();
    EXPECT_TRUE(Moves.IsPlayingSlideshow());
    const auto more = StorageFile::FromPath(Folder.Write("more/a.jpg", MakeJpeg()));
    // Adding is no replacement: it does not start a show, and the one that was playing stops.
    Await(Workspace.SelectFiles().SelectFilesAndFolders({more}, {.AddToExisting = true}));
    EXPECT_FALSE(Moves.IsPlayingSlideshow());
}

} // namespace
} // namespace Vistaloom::Testing
