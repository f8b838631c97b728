/*
 * Drives a real grid in a window with clicks, wheel, touch and keys, and compares selection,
 * layout, scroll position and loaded thumbnails with what the files should give. Each test fills a
 * folder or opens numbered photos, shows the grid through the fixture, acts, and then waits for
 * loading to settle before it looks at items. Many expected numbers rest on one layout: pictures
 * 150 high with 15 of spacing, so rows are 165 apart, and three photos to a row.
 */
#include "GridFixture.h"
#include "ImageGridComponent/Items/ImageGridItemInfo.h"
#include "Storage/Thumbnails/AnimatedThumbnail.h"
#include "Support/Media/FormatFixtures.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QScrollBar>

namespace Vistaloom::Testing {
namespace {

using ImageGridTest = GridFixture;
using testing::ElementsAre;

// At a height of 150 this 3:2 shape is 225 wide, the width that the layout checks expect.
constexpr QSize photoSize{300, 200};

TEST_F(ImageGridTest, ClicksSelectAndADoubleClickOpens) {
    app.OpenPhotos(8, photoSize);
    Show();
    std::vector<std::optional<bool>> menuRequests;
    QObject::connect(&app.Workspace.UI(), &WorkspaceUIManagerExtra::MainMenuToggled, grid.get(),
                     [&](std::optional<bool> show) { menuRequests.push_back(show); });

    ClickItem("img2.jpg");
    EXPECT_EQ(app.Session.CurrentFile(), app.File("img2.jpg"));
    ClickItem("img5.jpg", Qt::ShiftModifier);
    EXPECT_THAT(Selected(), ElementsAre("img2", "img3", "img4", "img5"));
    // The range still starts at img2, the last plain click, so it becomes img1 and img2. Had it
    // started at img5, taking img2 out again below would leave more than img1.
    ClickItem("img1.jpg", Qt::ShiftModifier);
    ClickItem("img2.jpg", Qt::ControlModifier);
    EXPECT_THAT(Selected(), ElementsAre("img1"));
    ClickItem("img1.jpg");
    ClickItem("img1.jpg", Qt::ControlModifier);
    // One request for each of the six clicks: true while the click leaves a changed selection, an
    // empty value for a plain click on img1 when it alone is selected already, and false once the
    // Ctrl click has emptied the selection.
    EXPECT_THAT(menuRequests, ElementsAre(true, true, true, true, std::nullopt, false));

    ClickItem("img4.jpg");
    // Eight photos make three rows that end at about 3 × 165 = 495, so this point lies below them
    // all, and a click on empty space clears the selection.
    Click(*grid, QPoint(850, 600));
    EXPECT_THAT(Selected(), ElementsAre());

    QTest::mouseDClick(app.Window.windowHandle(), Qt::LeftButton, {}, PlaceOf("img6.jpg"));
    EXPECT_EQ(app.Workspace.CurrentViewMode(), Mode::Single);
    EXPECT_TRUE(app.WaitUntilShown("img6.jpg"));
    EXPECT_EQ(menuRequests.back(), false);
}

TEST_F(ImageGridTest, ShowsEachPictureInItsOwnShapeAndAPlaceholderForADamagedFile) {
    app.Folder.Write("a.jpg", MakeJpeg({.Size = photoSize, .Color = Qt::red}));
    app.Folder.Write("b.jpg", "not a picture");
    // Orientation 6 is a quarter turn: the stored 300 × 200 is shown as 200 × 300, which at a
    // height of 150 is 100 wide.
    app.Folder.Write("c.jpg", MakeJpeg({.Size = photoSize, .Color = Qt::blue, .Orientation = 6}));
    // Its header promises a long thin picture, and nothing follows.
    app.Folder.Write("d.bmp", MakeBitmap({4000, 2}, 24, 0, 0, ""));
    app.OpenFolder();
    Show();

    EXPECT_EQ(Item("a.jpg").ContentBounds.size(), QSizeF(225, 150));
    EXPECT_EQ(Item("c.jpg").ContentBounds.size(), QSizeF(100, 150));
    for (const char* damaged : {"b.jpg", "d.bmp"}) {
        // A damaged file does get a thumbnail entry, with a null image in it. Without the entry
        // this line would dereference nothing.
        EXPECT_TRUE(grid->ViewModel().ThumbnailOf(*Item(damaged).File)->Image.isNull());
        EXPECT_EQ(Item(damaged).ImageContainerBounds.height(), 150) << damaged;
        // Taken at its word, the 4000 × 2 header would make an item 300,000 wide at this height,
        // so the bound shows that a size from an undecodable file does not shape the layout.
        EXPECT_LT(Item(damaged).ImageContainerBounds.width(), 300) << damaged;
    }
    const QImage picture = Screenshot(*grid, "grid-damaged");
    // JPEG is lossy, so the colour is only required to be close to full red.
    EXPECT_GT(picture.pixelColor(PlaceOf("a.jpg")).red(), 240);
    EXPECT_GT(picture.pixelColor(PlaceOf("c.jpg")).blue(), 240);
}

TEST_F(ImageGridTest, ChangesToAWatchedFolderDoNotMoveWhatIsInView) {
    app.ChangeSettings([](SessionSettings& settings) { settings.WatchFolderContents = true; });
    app.OpenPhotos(90, photoSize);
    Show();
    // At 165 a row, 2000 lies in the thirteenth row, which starts with img37. The files added or
    // removed below sort before that row, except img100, which sorts last.
    grid->ScrollBy(2000);
    WaitUntilLoaded();
    const auto before = Items();

    app.Folder.Write("img0.jpg", MakeJpeg({.Size = {200, 300}}));
    app.Folder.Write("img100.jpg", MakeJpeg());
    for (const char* name : {"img3.jpg", "img4.jpg", "img20.jpg"})
        std::filesystem::remove(app.File(name)->File()->Path());
    // 90 photos, two added and three removed, make 89. A single noticed removal gives that count
    // as well, so the new name is asked for too.
    ASSERT_TRUE(WaitUntil([&] { return app.Names().size() == 89 && app.Names().contains("img100.jpg"); }));
    WaitUntilLoaded();
    // Two files fewer precede the view now, which would shift each photo by two places if the rows
    // were simply filled again from the top.
    EXPECT_TRUE(Items() == before);
}

TEST_F(ImageGridTest, ScrollsByWheelAndBarAndLoadsOnlyNearTheView) {
    app.OpenPhotos(200, photoSize);
    Show();
    EXPECT_FALSE(grid->ViewModel().ThumbnailOf(*app.File("img100.jpg")));

    Wheel(*grid, 2);
    // Two wheel steps move two rows, 330 in all. The position is polled because it need not arrive
    // at once.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(Scroll() - 2 * 165) < 0.01; }));

    auto& bar = Find<QScrollBar>(*grid);
    EXPECT_NEAR(bar.value(), 330, 1);
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    WaitUntilLoaded();
    EXPECT_EQ(Item("img200.jpg").OuterBounds.bottom(), grid->height());
    // The jump to the end passes img100 in the middle of the list, and passing it must not load
    // it.
    EXPECT_FALSE(grid->ViewModel().ThumbnailOf(*app.File("img100.jpg")));
}

TEST_F(ImageGridTest, AFingerDragsWithoutSelecting) {
    app.OpenPhotos(60, photoSize);
    Show();
    // The caller owns the device that Qt returns here, so the pointer deletes it when the test
    // ends.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    QWindow* window = app.Window.windowHandle();
    // Each statement sends its event when the temporary sequence is destroyed at its end, so
    // press, move and release arrive as three separate events.
    QTest::touchEvent(window, screen.get()).press(0, {300, 500});
    QTest::touchEvent(window, screen.get()).move(0, {300, 400});
    QTest::touchEvent(window, screen.get()).release(0, {300, 400});
    Settle();
    // The finger moved up by 100; the lower bound leaves room for the view to travel further after
    // the release.
    EXPECT_GE(Scroll(), 100);
    EXPECT_THAT(Selected(), ElementsAre("img1"));
}

TEST_F(ImageGridTest, FollowsTheCurrentFileInEachPosition) {
    app.OpenPhotos(60, photoSize);
    app.Show("img31.jpg");
    Show();
    // img31 is the first photo of the eleventh row, and showing the grid puts the row of the
    // current file at the top.
    EXPECT_EQ(Item("img31.jpg").OuterBounds.top(), 0);

    WindowKeyDownPreviewEventArgs down{VirtualKey::Down};
    // Emitting the window's signal directly spares the test from depending on keyboard focus.
    Q_EMIT app.Workspace.WindowKeyDownPreview(down);
    WaitUntilLoaded();
    EXPECT_THAT(Selected(), ElementsAre("img34"));
    // Down moves one row, three photos on. img34 is in view already, so nothing scrolls.
    EXPECT_EQ(Item("img31.jpg").OuterBounds.top(), 0);

    app.Session.SetCurrentFile(app.File("img11.jpg"));
    WaitUntilLoaded();
    // img11 lies above the view, and a current file that is out of view is brought to the middle.
    EXPECT_EQ(Item("img11.jpg").OuterBounds.center().y(), grid->height() / 2);

    for (const Mode mode : {Mode::Sidebar, Mode::BottomBar}) {
        Show(mode);
        EXPECT_EQ(Item("img11.jpg").OuterBounds.center(), QRectF(grid->rect()).center());
        // The next file lies below in the sidebar, but not in the bottom bar, so the comparison
        // must be true for one mode and false for the other.
        EXPECT_EQ(Item("img12.jpg").OuterBounds.top() > Item("img11.jpg").OuterBounds.top(), mode == Mode::Sidebar);
    }
    EXPECT_EQ(grid->sizeHint(), QSize(225 + 15, 150 + 15));
}

TEST_F(ImageGridTest, CheckBoxesAndPlayButtonsTakeTheirOwnClicks) {
    MakeVideo(app.Folder.Path() / "video.mp4", {.Size = {320, 240}, .Seconds = 1});
    app.OpenPhotos(2, photoSize);
    ChangeView([](ThumbnailViewSettings& view) { view.ItemCheckboxes = true; });
    Show();
    bool isPlayRequested = false;
    QObject::connect(&app.Workspace.Playback(), &WorkspacePlaybackManager::PlayMediaToggled, grid.get(),
                     [&](std::optional<bool> play) { isPlayRequested = play == true; });

    Click(*grid, Item("img2.jpg").CheckBoxBounds().center().toPoint());
    // With Ctrl held, a click on the video extends the selection and does not start it; the plain
    // click further down does.
    ClickItem("video.mp4", Qt::ControlModifier);
    EXPECT_THAT(Selected(), ElementsAre("img1", "img2", "video"));
    EXPECT_FALSE(isPlayRequested);

    ClickItem("video.mp4");
    EXPECT_TRUE(isPlayRequested);
    EXPECT_EQ(app.Workspace.CurrentViewMode(), Mode::Single);
    EXPECT_EQ(app.Session.CurrentFile(), app.File("video.mp4"));
}

TEST_F(ImageGridTest, AnimatesWhatIsSelectedWhileItIsShown) {
    app.Folder.Write("moving.gif", MakeGif({160, 120}));
    app.OpenPhotos(1);
    ChangeView([](ThumbnailViewSettings& view) { view.PlayAnimatedBitmaps = PlayAnimatedBitmapsOption::WhenSelected; });
    Show();
    const auto animation = grid->ViewModel().ThumbnailOf(*app.File("moving.gif"))->Animation;
    ASSERT_TRUE(animation);
    EXPECT_FALSE(animation->IsPlaying());

    ClickItem("moving.gif");
    // The grid is drawn anew at each check until a blue frame is showing. GIF colours come from a
    // palette, so the comparison can be exact.
    EXPECT_TRUE(WaitUntil([&] { return grid->grab().toImage().pixelColor(PlaceOf("moving.gif")) == Qt::blue; }));
    app.Workspace.View().SetCurrentViewMode(Mode::Single);
    // There is no wait here: leaving the grid has to stop the animation before the call returns.
    EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(ImageGridTest, LoadsAndShowsTheChosenInformation) {
    app.Folder.Write("a.jpg",
                     MakeJpeg({.Size = photoSize, .DateTaken = "2024:05:06 07:08:09", .Rating = 4, .Title = "Dawn"}));
    app.Folder.Write("b.jpg", MakeJpeg({.Size = photoSize}));
    app.OpenFolder();
    Show();
    // The settings are read at each call, so the same helper reflects the latest change of view.
    const auto infoOf = [&](const QString& name) {
        const SessionSettings& settings = app.Workspace.Settings();
        return ImageGridItemInfo::For(*app.File(name), settings.ThumbnailViewSettings, settings.CompactDateTimeFormat);
    };

    ChangeView([](ThumbnailViewSettings& view) {
        view.ImageInfo = ImageInfoOption::TitleOrName;
        view.ImageInfoRating = true;
    });
    ASSERT_TRUE(WaitUntil(
        [&] { return app.File("a.jpg")->ExtraMediaProperties() && app.File("b.jpg")->ExtraMediaProperties(); }));
    EXPECT_EQ(infoOf("a.jpg").Headings, QStringList{"Dawn"});
    EXPECT_EQ(infoOf("a.jpg").Rating, 4);
    // b.jpg was written without a title, so its file name stands in.
    EXPECT_EQ(infoOf("b.jpg").Headings, QStringList{"b.jpg"});

    ChangeView([](ThumbnailViewSettings& view) { view.ImageInfo = ImageInfoOption::BasicInfo; });
    ASSERT_EQ(infoOf("a.jpg").Details.size(), 2);
    EXPECT_EQ(infoOf("a.jpg").Details[0], "06-May-24 07:08:09");
    EXPECT_TRUE(infoOf("a.jpg").Details[1].startsWith("300 × 200   "));
    app.Session.FlagFiles({app.File("b.jpg")});
    Screenshot(*grid, "grid-information");
}

TEST_F(ImageGridTest, SurvivesLosingItsFilesAndItselfInTheMiddleOfLoading) {
    app.OpenPhotos(60, photoSize);
    Show();
    grid->ScrollBy(2000);
    // Runs what is queued without waiting for the loads to finish, so that the session is cleared
    // while they are under way.
    RunQueuedWork();
    Await(app.Session.ClearSession());
    EXPECT_TRUE(WaitUntil([&] { return Items().empty(); }));

    Await(app.Session.LoadStorageItemsFromList({StorageFolder::FromPath(app.Folder.Path())}));
    ASSERT_TRUE(WaitUntil([&] { return !Items().empty(); }));
    grid.reset();
    // The media loader belongs to the session and outlives the grid, so it must still finish or
    // drop what the destroyed grid had asked for.
    EXPECT_TRUE(WaitUntil([&] { return !app.Session.FileMediaLoader().IsLoadingFileData(); }));
}

} // namespace
} // namespace Vistaloom::Testing
