/*
 * Checks how the page passes from one picture to the next: by cutting, fading, going through a
 * blank, or zooming slowly during a slideshow. The page works with two MainImage widgets that take
 * turns, and a TransitionAnimation exists in the window while a transition runs. Three plain
 * pictures, red, blue and green in file order, make the colour in the middle of the window tell
 * which one is shown. Long durations hold a state still for inspection, and short ones let it
 * finish.
 */
#include "MainImageComponent/MainImage.h"
#include "MainImageComponent/Transitions/TransitionAnimation.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom::Testing {
namespace {

class PageTransitions : public testing::Test, public TestMainPage {
protected:
    PageTransitions() {
        Folder.Write("a.png", MakePng({450, 320}, Qt::red));
        Folder.Write("b.png", MakePng({450, 320}, Qt::blue));
        Folder.Write("c.png", MakePng({450, 320}, Qt::green));
        Open("a.png");
    }

    // The long slideshow interval keeps the timer from changing files during a test. A test that
    // wants timed changes must shorten it after this call, which would otherwise set it back.
    void UseCrossFade(ShowTransitionOption when, double seconds) {
        ChangeSettings([&](SessionSettings& settings) {
            settings.ShowTransition = when;
            settings.TransitionSettings = {.Effect = TransitionEffect::CrossFade, .Duration = seconds};
            settings.SlideshowInterval = 1000;
        });
    }
    bool IsAnimating() const { return TryFind<TransitionAnimation>(Window); }
    QColor Middle() { return ColorAt({450, 320}); }
};

TEST_F(PageTransitions, AStepToANeighborNeedsNoRendering) {
    // Whichever way it goes, the neighbour is soon ready, and the step is then complete when it returns.
    QElapsedTimer rest;
    int restTime = 100;
    rest.start();
    EXPECT_TRUE(WaitUntil([&] {
        if (!rest.hasExpired(restTime))
            return false;
        const auto& files = Session().FilesFiltered();
        // The comparison serves as the index: at the first file it picks files[1], otherwise
        // files[0], so each try steps the opposite way.
        Session().SetCurrentFile(files[Session().CurrentFile() == files[0]]);
        // The rest starts anew after every step, giving the neighbour time to get ready. It grows
        // from 100 to 300 to 900 ms and so on.
        rest.start();
        restTime *= 3; // A busy machine needs longer.
        // Read straight after SetCurrentFile with no events handled in between, so a picture that
        // still had to be rendered would fail this try.
        return Page->CurrentImage().CurrentFile() == Session().CurrentFile() && Page->CurrentImage().IsUpToDate();
    }));
}

TEST_F(PageTransitions, FadeFromOnePictureToTheNext) {
    UseCrossFade(ShowTransitionOption::Always, 30);
    PressKey(Window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntilShown("b.png"));
    // Neither picture has both colours, so red and blue together prove a mix of the two.
    EXPECT_TRUE(WaitUntil([&] { return Middle().red() > 0 && Middle().blue() > 0; }));

    UseCrossFade(ShowTransitionOption::Always, 0.05);
    // The keys follow each other without waiting, from b.png to c.png, back and forth again, so
    // steps arrive while others may still be under way. The last one has to win.
    PressKey(Window, Qt::Key_Right);
    PressKey(Window, Qt::Key_Left);
    PressKey(Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntil([&] { return !IsAnimating() && Middle() == QColor(Qt::green); }));
    const auto images = Window.findChildren<MainImage*>();
    // However the steps overlapped, no extra widget may remain, and the one not in use must have
    // let go of its picture.
    EXPECT_EQ(images.size(), 2);
    EXPECT_EQ(std::ranges::count(images, nullptr, &MainImage::CurrentMediaSource), 1);
}

TEST_F(PageTransitions, PassThroughABlankStepInBothDirections) {
    UseCrossFade(ShowTransitionOption::Always, 0.05);
    ChangeSettings([](SessionSettings& all) { all.TransitionToBlank = TransitionToBlankOption::OnNextPrevious; });
    // Each change of picture takes two presses, with black in between. The fourth press turns back
    // while the blank before c.png is showing and returns to blue, not on to green.
    const std::pair<Qt::Key, QColor> steps[] = {{Qt::Key_Right, Qt::black}, {Qt::Key_Right, Qt::blue},
                                                {Qt::Key_Right, Qt::black}, {Qt::Key_Left, Qt::blue},
                                                {Qt::Key_Left, Qt::black},  {Qt::Key_Left, Qt::red}};
    for (const auto& step : steps) {
        PressKey(Window, step.first);
        ASSERT_TRUE(WaitUntil([&] { return !IsAnimating() && Middle() == step.second; })) << &step - steps;
    }
}

TEST_F(PageTransitions, BothPicturesMoveWhenTheSlowZoomStartsWithTheTransition) {
    UseCrossFade(ShowTransitionOption::Always, 30);
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowSlideshowInBetweenTransition = true;
        settings.InBetweenTransitionSettings.Effect = InBetweenTransitionEffect::ZoomInOrOut;
        settings.InBetweenTransitionSettings.StartWithMainTransition = true;
    });
    PressKey(Window, Qt::Key_F5);
    // Kept from before the step, because CurrentImage() refers to the other widget afterwards.
    const MainImage* leaving = &Page->CurrentImage();
    PressKey(Window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return Page->CurrentImage().CurrentFile() == Session().CurrentFile(); }));
    // The cast gives both elements one type, which the braced list needs to be deduced.
    for (const MainImage* image : {leaving, static_cast<const MainImage*>(&Page->CurrentImage())}) {
        const double scale = image->State().LayoutProperties->Scale;
        EXPECT_TRUE(WaitUntil([&] { return image->State().LayoutProperties->Scale > scale; }));
    }
    // Still fading, so both pictures grew during the transition and not after it.
    EXPECT_TRUE(IsAnimating());
}

TEST_F(PageTransitions, TimedOnesLeaveStepsByHandAlone) {
    UseCrossFade(ShowTransitionOption::TimedChange, 30);
    PressKey(Window, Qt::Key_F5);
    PressKey(Window, Qt::Key_Right);
    EXPECT_FALSE(IsAnimating());
    ASSERT_TRUE(WaitUntilShown("b.png"));
    ChangeSettings([](SessionSettings& settings) { settings.SlideshowInterval = 0.05; });
    // Also ends when the slideshow does, so the wait does not run out if it stops first.
    EXPECT_TRUE(WaitUntil([&] { return IsAnimating() || !Workspace().IsPlayingSlideshow(); }));
    EXPECT_EQ(Window.findChildren<MainImage*>().size(), 2);
    Workspace().Navigation().PauseSlideshow();
    EXPECT_FALSE(IsAnimating());
}

TEST_F(PageTransitions, TheSlowZoomStopsForOneFileWhenTheUserZooms) {
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowSlideshowInBetweenTransition = true;
        settings.InBetweenTransitionSettings.Effect = InBetweenTransitionEffect::ZoomInOrOut;
        settings.SlideshowInterval = 1000;
    });
    const MediaLayoutState& layout = Workspace().Layout().State();
    // Layout rounding is off while the picture moves slowly, which makes the flag a sign of a
    // running zoom. The reference above stays bound to the live state, so each call sees current
    // values.
    const auto isMoving = [&] { return layout.Properties().DisableImageLayoutRounding; };
    const double fitted = layout.Scale();
    PressKey(Window, Qt::Key_F5);
    EXPECT_TRUE(WaitUntil([&] { return layout.Scale() > fitted; }));
    EXPECT_TRUE(isMoving());

    Workspace().Layout().Edit()->SetScale(5);
    // Gives updates already queued by the slow zoom the chance to run; one that overwrote the
    // user's scale would show below.
    RunQueuedWork();
    EXPECT_FALSE(isMoving());
    EXPECT_EQ(layout.Scale(), 5);

    // The next file drops the user's scale of 5 and moves again.
    PressKey(Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntil(isMoving));
    EXPECT_LT(layout.Scale(), 5);
}

} // namespace
} // namespace Vistaloom::Testing
