/*
 * Checks what MainImage puts on screen for a given state and source, and the parts around it:
 * prepared views, load error messages, transitions and the render loop. Most tests load a test
 * card with a different colour in each quarter, set a state, and compare the colours of the
 * quarters of the area where the picture should lie. Frames arrive some time after SetState, so
 * tests either wait for IsUpToDate or grab the window at once to see what stands in until then.
 */
#include "MainImageComponent/CustomRenderLoop.h"
#include "MainImageComponent/MainImage.h"
#include "MainImageComponent/MediaLoadErrorMessageElement.h"
#include "MainImageComponent/PreparedViews.h"
#include "MainImageComponent/Transitions/TransitionAnimation.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/EnumNames.h"
#include "Platform/GeometryQt.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Scheduling.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Support/WithoutPrivileges.h"

#include <QColorSpace>
#include <QLabel>
#include <QSignalSpy>

#include <future>
#include <semaphore>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

/// The first letters of the colours of the four quarters, by rows: "rgby" for the test card.
std::string Quarters(const QImage& picture, QRect area) {
    // The samples lie at a quarter and three quarters of each side, well away from the edges
    // between colours. For the area (100, 150, 200, 100) the first is (150, 175) and the last
    // (250, 225).
    std::string letters;
    for (const QPoint quarter : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
        const QColor color =
            picture.pixelColor(area.x() + area.width() * quarter.x() / 4, area.y() + area.height() * quarter.y() / 4);
        // Red counts 1, green 2 and blue 4, and the sum picks the letter: yellow is red and green,
        // so 3, which is "y". Splitting each channel at 127 lets slightly changed colours, as from
        // a JPEG, still match.
        letters += "-rgybmcw"[(color.red() > 127) + 2 * (color.green() > 127) + 4 * (color.blue() > 127)];
    }
    return letters;
}

class MainImageTest : public testing::Test {
protected:
    MainImageTest() { Place(image); }

    void Place(MainImage& placed) {
        placed.setGeometry(window.rect());
        placed.show();
    }

    // Each call writes a new file under the next number, so no two sources of a test share a path.
    std::shared_ptr<CustomCanvasBitmapSource> Load(const std::string& content, LoadMediaOptions options = {}) {
        const auto file = StorageFile::FromPath(folder.Write(std::to_string(++fileCount) + ".png", content));
        return Await(CustomCanvasBitmapSource::Load(file, options)).MediaSource;
    }

    // The container is set here to the size of the window, whatever the given layout says.
    static MainImageState StateOf(MediaLayoutProperties layout = {}) {
        MainImageState state;
        layout.ContainerSize = {400, 400};
        state.LayoutProperties = layout;
        return state;
    }

    // If the frame does not come in time, the test is marked as failed but goes on, and the grab
    // then shows what is there.
    QImage Shown() {
        EXPECT_TRUE(WaitUntil([&] { return image.IsUpToDate(); }));
        return window.grab().toImage();
    }

    TemporaryFolder folder;
    int fileCount = 0;
    TestWindow window{{400, 400}};
    PreparedViews prepared;
    // The image is given the window and the prepared views, so it is declared after them and
    // destroyed first.
    MainImage image{window.UI, &prepared, &window};
};

TEST_F(MainImageTest, DrawsEachFlipRotationAndZoom) {
    struct Case {
        MediaLayoutProperties Layout;
        Rect Area;
        const char* Colors;
    };
    // The 200 × 100 card is centred in 400 × 400, hence x = 100 and y = 150. A quarter turn swaps
    // the sides, which gives (150, 100, 100, 200). The flip comes before the rotation: flipped,
    // the card reads "gryb", and turned by 270 degrees "rbgy"; the other order would give "ygbr".
    // At scale 100 the card spans 20000 × 10000, and the translation leaves the window inside its
    // red quarter, with the visible area cut to the container. The clip keeps the right half,
    // which is centred anew.
    const Case cases[] = {
        {{}, {100, 150, 200, 100}, "rgby"},
        {{.FlipRotation = {CustomFlip::Horizontal}}, {100, 150, 200, 100}, "gryb"},
        {{.FlipRotation = {CustomFlip::Vertical}}, {100, 150, 200, 100}, "byrg"},
        {{.FlipRotation = {CustomFlip::None, 90}}, {150, 100, 100, 200}, "bryg"},
        {{.FlipRotation = {CustomFlip::None, 180}, .Scale = 0.5}, {150, 175, 100, 50}, "ybgr"},
        {{.FlipRotation = {CustomFlip::Horizontal, 270}, .Scale = 2}, {100, 0, 200, 400}, "rbgy"},
        {{.Scale = 100, .Translation = {5000, 2500}}, {0, 0, 400, 400}, "rrrr"},
        {{.VisibleAreaClip = Rect(100, 0, 100, 100)}, {150, 150, 100, 100}, "ggyy"},
    };
    const auto source = Load(MakePng(TestCard({200, 100})));
    for (const auto& [layout, area, colors] : cases) {
        image.SetState(StateOf(layout), source, nullptr);
        EXPECT_EQ(image.GetVisibleRect(), area) << colors;
        EXPECT_EQ(Quarters(Shown(), QRect(area.X, area.Y, area.Width, area.Height)), colors);
    }
}

TEST_F(MainImageTest, ShowsTheLastFrameMovedUntilTheNextArrives) {
    const auto source = Load(MakePng(TestCard({200, 100})));
    image.SetState(StateOf(), source, nullptr);
    Shown();
    // No events run between this call and the grab, so a new frame cannot have been taken in. The
    // colours must come from the earlier frame, painted turned and enlarged.
    image.SetState(StateOf({.FlipRotation = {CustomFlip::None, 90}, .Scale = 2}), source, nullptr);
    ASSERT_FALSE(image.IsUpToDate());
    EXPECT_TRUE(image.IsShowingSource());
    EXPECT_EQ(Quarters(window.grab().toImage(), {100, 0, 200, 400}), "bryg");
}

TEST_F(MainImageTest, OneToOneIsPixelForPixelAtAnyDeviceScale) {
    QImage stripes(101, 51, QImage::Format_RGB32);
    // The width is odd, so the pixel number changes between odd and even along a row and also from
    // one row to the next. The result is a chessboard, in which a blur or a shift by one pixel
    // shows at once.
    for (int i = 0; i < stripes.width() * stripes.height(); ++i)
        stripes.setPixelColor(i % stripes.width(), i / stripes.width(), i % 2 ? Qt::white : Qt::black);
    const auto source = Load(MakePng(stripes));
    for (const double scale : {1.0, 1.5, 2.0}) {
        auto state = StateOf();
        // With both ratios equal, one pixel of the image falls on one pixel of the screen. At
        // scale 1 the centred position would be (400 - 101) / 2 = 149.5, so the area has to be
        // moved to a whole pixel for the copy to match.
        state.RawPixelsPerViewPixel = state.ImagePixelsPerViewPixel = scale;
        image.SetState(state, source, nullptr);
        Shown();
        QImage screen(QSize(400, 400) * scale, QImage::Format_RGB32);
        screen.setDevicePixelRatio(scale);
        image.render(&screen);
        const Rect area = image.GetVisibleRect();
        screen.setDevicePixelRatio(1);
        EXPECT_EQ(screen.copy(QRect(QPointF(area.X * scale, area.Y * scale).toPoint(), stripes.size())), stripes)
            << scale;
    }
}

TEST_F(MainImageTest, OnlyTheFullRenderModeManagesColourAndAnswersPicks) {
    // The value 55 in linear light is 55 / 255 = 0.216, which is about 0.502 in sRGB, or 128. A
    // renderer that ignores the colour space leaves 55, so the number tells which path was taken.
    QImage linearGray = SolidImage({200, 100}, QColor(55, 55, 55));
    linearGray.setColorSpace(QColorSpace::SRgbLinear);
    const auto file = StorageFile::FromPath(folder.Write("gray.png", MakePng(linearGray)));

    image.SetState(StateOf(), Await(CustomCanvasBitmapSource::Load(file)).MediaSource, nullptr);
    const auto picked = Await(image.GetRenderedColor({.Offset = {200, 200}, .DisableHdrOutput = true}));
    ASSERT_TRUE(picked);
    EXPECT_NEAR(picked->Result.Color->R, 128, 1);
    // A point outside the container has no colour, and the pick answers with nothing rather than
    // with the nearest pixel.
    EXPECT_FALSE(Await(image.GetRenderedColor({.Offset = {-1, 200}})));

    // The same file through the other kind of source keeps its raw 55 and answers no pick, even in
    // the middle of the picture.
    image.SetState(StateOf(), Await(CustomBitmapImageSource::Load(file)).MediaSource, nullptr);
    EXPECT_EQ(Shown().pixelColor(200, 200).red(), 55);
    EXPECT_FALSE(Await(image.GetRenderedColor({.Offset = {200, 200}})));
}

TEST_F(MainImageTest, APickBeforeTheNextFrameReadsWhatTheMovedFrameShows) {
    const auto source = Load(MakePng(TestCard({200, 100})));
    // The frame is rendered for one state and then both painted and picked as if for another,
    // without a window or a wait.
    const auto earlier = ViewFrame::Render(*ViewRequest::For(*source, StateOf()), {});
    const auto wanted = *ViewRequest::For(*source, StateOf({.FlipRotation = {CustomFlip::None, 90}, .Scale = 2}));
    QImage screen(400, 400, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::transparent);
    QPainter painter(&screen);
    earlier->PaintAs(painter, wanted);
    // The painter must let go of the image before its pixels are read.
    painter.end();
    // The earlier frame covers only y from 150 to 250, so these points all lie outside it. A pick
    // has to be mapped back first: (150, 50) is halved about the centre and turned back to (125,
    // 225), in the blue quarter.
    for (const QPoint point : {QPoint(150, 50), QPoint(250, 50), QPoint(150, 350), QPoint(250, 350)}) {
        const auto picked = earlier->GetRenderedColorAs(wanted, {.Offset = FromQt(QPointF(point))});
        ASSERT_TRUE(picked && picked->Result.Color) << point.x() << ", " << point.y();
        const QColor shown = screen.pixelColor(point);
        EXPECT_EQ(QColor(picked->Result.Color->R, picked->Result.Color->G, picked->Result.Color->B), shown);
    }
    EXPECT_EQ(Quarters(screen, {100, 0, 200, 400}), "bryg");
}

TEST_F(MainImageTest, ZoomingInDecodesTheRestOfAReducedImage) {
    // Only 400 of the 1600 pixels of the width are decoded at first. At scale 1 the window shows
    // the middle 400 pixels of the full image, for which the reduced one has too little detail, so
    // another frame must replace it in the source.
    const auto source = Load(MakeJpeg({.Size = {1600, 1600}}), {.DecodePixelWidth = 400});
    const auto reduced = source->CurrentFrameForDisplay();
    image.SetState(StateOf({.Scale = 1}), source, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return source->CurrentFrameForDisplay() != reduced; }));
    EXPECT_EQ(Quarters(Shown(), {0, 0, 400, 400}), "rgby");
}

TEST_F(MainImageTest, APreparedViewShowsWithoutRendering) {
    const auto source = Load(MakePng(TestCard({200, 100})));
    // The request is made from the same source and an equal state as the one set below, which is
    // how the prepared view is found again.
    const auto request = *ViewRequest::For(*source, StateOf());
    prepared.Prepare({request});
    ASSERT_TRUE(WaitUntil([&] { return prepared.Find(request) != nullptr; }));
    image.SetState(StateOf(), source, nullptr);
    // Asked straight after SetState, with no wait: the picture must be complete already.
    EXPECT_TRUE(image.IsUpToDate());
    EXPECT_EQ(Quarters(window.grab().toImage(), {100, 150, 200, 100}), "rgby");
}

TEST_F(MainImageTest, RapidChangesEndOnTheLastSourceAndReleaseTheOthers) {
    // A weak pointer watches the pixels without keeping them alive. The braces below drop the
    // test's own sources, so whatever still holds them afterwards is the image or its work.
    std::weak_ptr<const ImagePyramid> firstPixels;
    {
        const std::array sources{Load(MakePng({600, 600}, Qt::red)), Load(MakeGif()),
                                 Load(MakePng({300, 500}, Qt::green))};
        firstPixels = sources[0]->CurrentFrameForDisplay();
        for (int i = 0; i < 200; ++i) {
            // Every seventh round has no source, and the others change it every second round: 8
            // and 9 both take the source at index 1. The scale grows each time, so no two states
            // are alike.
            image.SetState(StateOf({.Scale = 1 + i * 0.01}), i % 7 ? sources[i / 2 % 3] : nullptr, nullptr);
            // The result is not awaited, so picks are still under way when the source under them
            // changes. Queued work runs only in every fifth round, which lets requests pile up.
            image.GetRenderedColor({.Offset = {200, 200}});
            if (i % 5 == 0)
                RunQueuedWork();
        }
    }
    image.SetState(StateOf(), Load(MakePng({400, 400}, Qt::blue)), nullptr);
    EXPECT_EQ(Quarters(Shown(), {0, 0, 400, 400}), "bbbb");
    EXPECT_TRUE(WaitUntil([&] { return firstPixels.expired(); }));
}

TEST_F(MainImageTest, AFailedLoadSaysWhyAndRetryLoadsWhatIsThereNow) {
    const auto file = StorageFile::FromPath(folder.Write("bad.png", "Only text."));
    // Reads the file anew at each call and passes on the error along with the source, as a page
    // would.
    const auto load = [&] {
        const auto loaded = Await(CustomCanvasBitmapSource::Load(file));
        auto state = StateOf();
        state.LoadInfo = {".png", loaded.LoadResult.Error, loaded.LoadResult.DetailedException};
        image.SetState(state, loaded.MediaSource, nullptr);
    };
    load();
    EXPECT_TRUE(ShowsText(window, "Failed to load the image. The encoding is unsupported."));
    Screenshot(window, "load-error");

    // The same path now holds a real picture, so the second load has to read the file again and
    // not repeat the earlier failure.
    folder.Write("bad.png", MakePng(TestCard({400, 400})));
    const QSignalSpy reloads(&image, &MainImage::ReloadRequested);
    Click(window, "Retry");
    // The button only asks for a reload through the signal. The image does not load by itself,
    // which is why the test calls load.
    ASSERT_EQ(reloads.size(), 1);
    load();
    EXPECT_EQ(Quarters(Shown(), {0, 0, 400, 400}), "rgby");
    EXPECT_FALSE(TryFind(window, "Retry"));
}

// One reason for a file that cannot be shown, the true one: its details never contradict the main text.
TEST_F(MainImageTest, AFailedLoadGivesOneReason) {
    // Both files are named as JPEGs, and neither is one. The empty file must not be blamed on its
    // encoding: its main text stays general and the details give the cause.
    const struct {
        const char* Name;
        const char* Content;
        const char* Text;
        const char* Details;
    } cases[] = {
        {"empty.jpg", "", "Failed to load the image.", "The file is empty."},
        {"text.jpg", "Only text.", "Failed to load the image. The encoding is unsupported.",
         "The file's format is not recognized."},
    };
    for (const auto& [name, content, text, details] : cases) {
        SCOPED_TRACE(name);
        const auto loaded = Await(CustomCanvasBitmapSource::Load(StorageFile::FromPath(folder.Write(name, content))));
        auto state = StateOf();
        state.LoadInfo = {".jpg", loaded.LoadResult.Error, loaded.LoadResult.DetailedException};
        image.SetState(state, loaded.MediaSource, nullptr);
        const MediaLoadErrorMessage& shown = Find<MediaLoadErrorMessageElement>(window).Message();
        EXPECT_EQ(shown.Text, text);
        EXPECT_EQ(shown.Details, details);
    }
}

TEST(MediaLoadErrorMessage, FollowsTheKindOfFailure) {
    using enum CustomMediaIOError;
    // Takes the error from loading the file and, if there is one, the error from the player. It
    // reads the message without a check, so it suits only cases that have one.
    const auto text = [](CustomMediaSourceLoadInfo info, std::optional<MediaPlayerError> player = {}) {
        return MediaLoadErrorMessage::For(info, player ? std::optional(CustomMediaFailedError{player}) : std::nullopt)
            ->Text;
    };
    EXPECT_EQ(text({".NEF", UnsupportedFormat}), "Failed to load the image.");
    EXPECT_EQ(text({".heic", NotFound}), "Failed to load the image. The file was not found.");
    // Both failures are given here, and the one from the file wins: a busy file explains why the
    // player stopped. Without it, as in the next case, the player's own error is told.
    EXPECT_EQ(text({".mp4", Busy}, MediaPlayerError::Aborted), "Failed to load the video. It is currently in use.");
    EXPECT_EQ(text({".mpg"}, MediaPlayerError::Aborted), "Error - playing the video was aborted.");
    EXPECT_EQ(text({".mp4"}, MediaPlayerError::DecodingError), "Failed to decode the video.");
    // With no error from either side there is no message at all.
    EXPECT_FALSE(MediaLoadErrorMessage::For({".jpg"}, {}));
    // The system's error number is no word of the program's: the details are the message alone.
    EXPECT_EQ(MediaLoadErrorMessage::For({".jpg", Other, CustomMediaException{5, "One\r\n one\n\nTwo"}}, {})->Details,
              "One Two.");
}

// As a print says it: "Permission denied.", without the system's number.
TEST(MediaLoadErrorMessage, SaysThatAFileMayNotBeReadInTheProgramsWords) {
    // Root may read a file whatever its mode, so the privileges have to be gone for the
    // permissions below to have an effect.
    const WithoutPrivileges user;
    TemporaryFolder folder;
    const auto path = folder.Write("locked.png", MakePng(TestCard({40, 40})));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const auto loaded = Await(CustomCanvasBitmapSource::Load(StorageFile::FromPath(path)));
    const auto message = MediaLoadErrorMessage::For(
        {".png", loaded.LoadResult.Error, loaded.LoadResult.DetailedException}, std::nullopt);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text, "Failed to load the image.");
    EXPECT_EQ(message->Details, "Permission denied.");
}

// Both pictures fill (0, 50, 400, 300) of the window. The second is the card mirrored both ways,
// so it reads "ybgr" where the first reads "rgby", and the two ends of a transition cannot be
// confused.
TEST_F(MainImageTest, EveryTransitionLeadsFromOnePictureToTheOtherInItsOwnWay) {
    MainImage previous(window.UI, nullptr, &window);
    Place(previous);
    previous.SetState(StateOf(), Load(MakePng(TestCard({400, 300}))), nullptr);
    image.SetState(StateOf(), Load(MakePng(TestCard({400, 300}).mirrored(true, true))), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return previous.IsUpToDate() && image.IsUpToDate(); }));

    TransitionAnimation animation(&window);
    // Paints the transition as it looks after the given number of seconds, on black, without
    // waiting for the time to pass.
    const auto frameAt = [&](double seconds) {
        QImage frame = SolidImage({400, 400}, Qt::black);
        QPainter painter(&frame);
        animation.PaintAt(painter, seconds);
        return frame;
    };
    // In seconds, so long that the running clock moves the animation by next to nothing while the
    // test paints moments of its own choice.
    constexpr double duration = 1e6;
    std::vector<QImage> middles;
    for (const auto& [effect, name] : EnumNames(TransitionEffect())) {
        if (effect == TransitionEffect::None || effect == TransitionEffect::Random)
            continue;
        // The reversed run comes first, so the animation is left in its forward run when the
        // middle is taken below.
        for (const bool isReversed : {true, false}) {
            animation.Start({effect, {}, duration, isReversed}, previous, image);
            animation.StartIncoming();
            EXPECT_EQ(Quarters(frameAt(0), {0, 50, 400, 300}), "rgby") << name;
            EXPECT_EQ(Quarters(frameAt(duration), {0, 50, 400, 300}), "ybgr") << name;
        }
        const QImage middle = frameAt(duration * 0.35);
        // The middle of each effect must differ from those of all effects before it. For the first
        // effect the list is empty and the check passes.
        EXPECT_THAT(middles, testing::Each(testing::Ne(middle))) << name;
        middles.push_back(middle);
    }

    // Room for 18 pictures in 6 columns and 3 rows. Each cell is 210 wide for a picture of 200,
    // which leaves a gap; number 7 goes to column 1 of row 1, at (210, 210).
    QImage sheet = SolidImage({6 * 210, 3 * 210}, Qt::darkGray);
    QPainter painter(&sheet);
    for (int i = 0; i < std::ssize(middles); ++i)
        painter.drawImage(QRect(i % 6 * 210, i / 6 * 210, 200, 200), middles[i]);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    label.resize(sheet.size());
    Screenshot(label, "transitions");
}

TEST_F(MainImageTest, AFadeWaitsForItsPictureAndEndsByItself) {
    MainImage previous(window.UI, nullptr, &window);
    Place(previous);
    previous.SetState(StateOf(), Load(MakePng({400, 400}, Qt::red)), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return previous.IsUpToDate(); }));

    TransitionAnimation animation(&window);
    animation.Start({.Duration = 1e6}, previous, image);
    image.SetState(StateOf(), Load(MakePng({400, 400}, Qt::blue)), nullptr);
    EXPECT_EQ(animation.IsInTransition(), IsInTransitionType::OutTransitionStarted);
    // The new picture is ready by now, yet the old one stays, because StartIncoming has not been
    // called.
    EXPECT_EQ(Quarters(Shown(), {0, 0, 400, 400}), "rrrr");

    // A file that is there has yet to be rendered.
    image.SetState(StateOf(), Load(MakePng({400, 400}, Qt::green)), nullptr);
    // The call comes before the green picture is rendered, so the state does not change at once.
    // The request is remembered, and the incoming part starts when the frame is there.
    animation.StartIncoming();
    EXPECT_EQ(animation.IsInTransition(), IsInTransitionType::OutTransitionStarted);
    EXPECT_TRUE(WaitUntil([&] { return animation.IsInTransition() == IsInTransitionType::InTransitionStarted; }));
    EXPECT_TRUE(image.IsShowingSource());

    // A short fade over a picture that is already shown: nobody stops it, and it has to reach None
    // on its own.
    animation.Start({.Duration = 0.02}, previous, image);
    ASSERT_TRUE(WaitUntil([&] { return animation.IsInTransition() == IsInTransitionType::None; }));
    // The previous image was made later and so lies above the other. Hidden, it cannot cover what
    // the grab is to show.
    previous.hide();
    EXPECT_EQ(Quarters(Shown(), {0, 0, 400, 400}), "gggg");
}

// The first frame is held at a semaphore while ten more requests come in. Together they may cause
// one further frame, which makes two.
TEST(CustomRenderLoop, RequestsDuringAFrameAddUpToOneMore) {
    std::binary_semaphore started(0), mayFinish(0);
    // The counter is atomic because the loop draws on a thread of its own. All three are declared
    // outside the braces, so they outlive the loop that uses them.
    std::atomic<int> frames = 0;
    {
        CustomRenderLoop loop([&] {
            ++frames;
            started.release();
            mayFinish.acquire();
        });
        loop.Invalidate();
        // Waits until the first frame is really being drawn. Requests made before that could be
        // merged into it, and there would be no second frame to wait for.
        started.acquire();
        for (int i = 0; i < 10; ++i)
            loop.Invalidate();
        mayFinish.release();
        started.acquire();
        mayFinish.release();
    }
    // Read after the loop is destroyed, when no frame can add to the count any more.
    EXPECT_EQ(frames, 2);
}

// The thread that draws for a window takes a core from a job's thread as it wakes, as the interface thread does.
TEST(CustomRenderLoop, DrawsOnAThreadScheduledAsTheInterfaceThread) {
    // The promise outlives the loop and can be fulfilled only once, which fits the single request
    // below.
    std::promise<Scheduling> drawing;
    {
        CustomRenderLoop loop([&] { drawing.set_value(SchedulingOf()); });
        loop.Invalidate();
        // On Linux the process number is also the thread number of the main thread, so this
        // compares the drawing thread with the interface thread.
        EXPECT_EQ(drawing.get_future().get(), SchedulingOf(getpid()));
    }
}

} // namespace
} // namespace Vistaloom::Testing
