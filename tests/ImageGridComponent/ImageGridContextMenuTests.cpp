/*
 * Opens the grid's context menu by mouse and by touch and checks which files it acts on. The menu
 * follows the selection, and the click that opens it may first change that selection, so each step
 * depends on the one before. The wording shows the outcome: "Delete files" for several, "Delete"
 * for one, and neither when nothing is selected.
 */
#include "GridFixture.h"

namespace Vistaloom::Testing {
namespace {

using ImageGridContextMenuTest = GridFixture;
using testing::ElementsAre;

TEST_F(ImageGridContextMenuTest, ActsOnTheSelectionOrOnTheFileThatWasClickedBesideIt) {
    app.OpenPhotos(4, {300, 200});
    Show();
    ClickItem("img2.jpg", Qt::ShiftModifier);
    // A right click inside the selection keeps it, so Flag reaches both files.
    ClickItem("img1.jpg", {}, Qt::RightButton);
    EXPECT_TRUE(ShowsText(app.Window, "Delete files"));
    Click(app.Window, "Flag");
    EXPECT_TRUE(app.File("img1.jpg")->IsFlagged && app.File("img2.jpg")->IsFlagged);

    // A click beside the selection replaces it with the clicked file alone.
    ClickItem("img3.jpg", {}, Qt::RightButton);
    EXPECT_THAT(Selected(), ElementsAre("img3"));
    EXPECT_TRUE(ShowsText(app.Window, "Delete"));
    Click(app.Window, "Invert");
    EXPECT_THAT(Selected(), ElementsAre("img1", "img2", "img4"));

    // The point lies below the thumbnails of four photos, so the click hits no item and clears the
    // selection.
    Click(*grid, QPoint(850, 600), Qt::RightButton);
    EXPECT_THAT(Selected(), ElementsAre());
    EXPECT_TRUE(ShowsText(app.Window, "All"));
    EXPECT_FALSE(ShowsText(app.Window, "Delete"));
}

TEST_F(ImageGridContextMenuTest, OpensUnderAFingerThatRests) {
    app.OpenPhotos(2, {300, 200});
    Show();
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    const QPointF place = Item("img2.jpg").OuterBounds.center();
    // The events carry made-up timestamps, so a long press needs no real waiting.
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held, quint64 time) {
        QMouseEvent event(type, place, grid->mapToGlobal(place), Qt::LeftButton, held, {}, screen.get());
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&*grid, &event);
    };

    // Both touches select the file, but only the long one opens the menu. The short one comes
    // first, while no menu is open yet.
    for (const quint64 milliseconds : {50, 2000}) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, 1000);
        send(QEvent::MouseButtonRelease, {}, 1000 + milliseconds);
        Settle();
        EXPECT_THAT(Selected(), ElementsAre("img2"));
        EXPECT_EQ(ShowsText(app.Window, "Delete"), milliseconds == 2000);
    }
}

TEST_F(ImageGridContextMenuTest, IsPlainInANarrowWindow) {
    app.Window.setFixedSize(320, 640);
    app.OpenPhotos(2, {300, 200});
    Show();
    // Selecting both files first makes the menu use its wording for several.
    ClickItem("img2.jpg", Qt::ShiftModifier);
    ClickItem("img2.jpg", {}, Qt::RightButton);
    EXPECT_TRUE(ShowsText(app.Window, "Remove files from session"));
    EXPECT_TRUE(ShowsText(app.Window, "Copy files to clipboard"));
    Screenshot(app.Window, "grid-plain-menu");
}

} // namespace
} // namespace Vistaloom::Testing
