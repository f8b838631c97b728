/*
 * Checks what captions say, how they are drawn and when they are visible. Texts are computed
 * straight from a file and the current settings, rendering is tried on a caption built by hand,
 * and visibility is followed through the live window. The settings choose between captions that
 * appear by themselves and those that wait for a request, while taps, playback and a change of
 * image alter what is shown.
 */
#include "MediaPlayback/Captions/CaptionPicture.h"
#include "Platform/GeometryQt.h"
#include "PlaybackFixture.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom::Testing {
namespace {

class Captions : public PlaybackFixture {
protected:
    MainImageCaptionsManager& Caption() { return Playback.Current().Captions(); }
    // Builds the caption afresh at each call, so a test can wait for metadata to arrive without
    // regard to what the window shows.
    MainImageCaptions Of(const QString& name) {
        return MainImageCaptions::CreateFromFile(*File(name), Workspace.Settings(), 1);
    }
};

// The first item available takes the main place and the others move up: a.jpg has its title there
// and its name below, while b.jpg, without a title, has its name there and no date to show.
TEST_F(Captions, ItemsFillThePlacesInOrder) {
    Folder.Write(
        "a.jpg",
        MakeJpeg(
            {.Size = {900, 640}, .DateTaken = "2024:05:06 07:08:09", .Rating = 4, .Title = "Evening at the stones"}));
    Folder.Write("b.jpg", MakeJpeg());
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowCaptions = ShowCaptionsOption::Always;
        CaptionSettings& style = settings.CaptionSettings;
        style.DisplayName = style.DisplayDateTaken = style.DisplayRating = style.UseNameAsTitleFallback = true;
        style.DisplayFolder = ImageInfoFolderOption::FolderNameWithIcon;
    });
    OpenFolder();
    ASSERT_TRUE(WaitUntil([&] { return Of("a.jpg").Rating == 4 && Image.IsUpToDate(); }));
    EXPECT_EQ(Of("a.jpg").MainText, "Evening at the stones");
    EXPECT_EQ(Of("a.jpg").SubText1, "a");
    EXPECT_TRUE(Of("a.jpg").SubText2.contains("07:08"));
    EXPECT_EQ(Of("b.jpg").MainText, "b");
    EXPECT_EQ(Of("b.jpg").SubText2, "");
    Screenshot(Window, "caption");

    EXPECT_TRUE(Workspace.UI().IsCurrentImageCaptionVisible);
    // A tap outside the caption is left unhandled; one on it is taken and hides it.
    EXPECT_FALSE(Playback.HandleTap({5, 5}));
    EXPECT_TRUE(Playback.HandleTap(ToQt(Caption().Bounds().Center())));
    EXPECT_FALSE(Workspace.UI().IsCurrentImageCaptionVisible);
    // Hiding holds for the image it was done on, so the next one has its caption again.
    Show("b.jpg");
    EXPECT_TRUE(Caption().IsCaptionVisible());
}

TEST_F(Captions, LinesAreLimitedAndOutlined) {
    MainImageCaptions captions;
    captions.MainText = QString("many words ").repeated(50);
    const auto render = [&] { return RenderCaptions(captions, 20, {300, 200}); };
    // Finds dark, opaque pixels: opaque black has alpha 255 against red 0 and passes, opaque white
    // would need more than 355 and fails. The buffer is read as 32-bit pixels.
    const auto hasBlack = [](const QImage& image) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constBits());
        return std::any_of(pixels, pixels + image.sizeInBytes() / sizeof(QRgb),
                           [](QRgb pixel) { return qAlpha(pixel) > qRed(pixel) + 100; });
    };
    const QImage twoLines = render();
    EXPECT_LE(twoLines.width(), 300);
    EXPECT_NEAR(twoLines.height(), 55, 15);
    EXPECT_TRUE(hasBlack(twoLines));

    // Without the line limit the same text grows from about 55 to about 185 pixels high, and
    // without a stroke colour no black remains.
    captions.Style.MaxLinesMainText.reset();
    captions.Style.TextStrokeColor.clear();
    EXPECT_NEAR(render().height(), 185, 15);
    EXPECT_FALSE(hasBlack(render()));

    captions.Style.FontSize = 5;
    captions.Style.FontSizeUnits = CustomScreenUnitsExtra::Percent;
    // The percentage is taken of the height: 5% of 1080 is 54, whereas the width would give 96.
    EXPECT_EQ(captions.FontSize({1920, 1080}), 54);
}

TEST_F(Captions, TheyMakeWayForAVideoAndKeepClearOfItsBar) {
    MakeNumberedClip("a.mp4", 60);
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowCaptions = ShowCaptionsOption::Always;
        settings.CaptionSettings.DisplayName = true;
    });
    OpenFolder();
    EXPECT_GT(Caption().Bounds().Height, 0);
    EXPECT_LE(Caption().Bounds().Bottom(), Image.height() - Playback.CurrentMediaControlsHeight());
    Workspace.Playback().TogglePlayMedia();
    // Waits for frames to advance, so that the caption is checked during actual playback; pausing
    // then brings it back.
    ASSERT_TRUE(WaitUntil([&] { return ShownFrame() > 3; }));
    EXPECT_FALSE(Caption().IsCaptionVisible());
    Workspace.Playback().TogglePlayMedia();
    EXPECT_TRUE(Caption().IsCaptionVisible());
}

TEST_F(Captions, TheyFadeInAndOutOrWaitToBeAskedFor) {
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowCaptions = ShowCaptionsOption::Always;
        CaptionSettings& style = settings.CaptionSettings;
        style.DisplayName = style.FadeIn = style.FadeOut = true;
        style.FadeInDelay = style.FadeOutDelay = 0.1;
    });
    std::vector<bool> history;
    QObject scope;
    // Connected before the photos open, or the first appearance would be missed.
    QObject::connect(&Caption(), &MainImageCaptionsManager::CaptionVisibilityChanged, &scope,
                     [&] { history.push_back(Caption().IsCaptionVisible()); });
    OpenPhotos(2);
    // The empty bounds are awaited as well as the two changes, so that nothing of the caption is
    // left in place after the fade.
    ASSERT_TRUE(WaitUntil([&] { return history == std::vector{true, false} && Caption().Bounds() == Rect(); }));

    ChangeSettings([](SessionSettings& settings) { settings.ShowCaptions = ShowCaptionsOption::Manual; });
    Workspace.UI().ToggleCaptions({});
    EXPECT_TRUE(Caption().IsCaptionVisible());
    // A caption asked for by hand does not carry over to the next image.
    Show("img2.jpg");
    EXPECT_FALSE(Caption().IsCaptionVisible());
}

} // namespace
} // namespace Vistaloom::Testing
