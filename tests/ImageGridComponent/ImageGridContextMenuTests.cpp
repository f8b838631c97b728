#include "GridFixture.h"

namespace Vistaloom::Testing {
namespace {

using ImageGridContextMenuTest = GridFixture;
using testing::ElementsAre;

TEST_F(ImageGridContextMenuTest, ActsOnTheSelectionOrOnTheFileThatWasClickedBesideIt) {
    app.OpenPhotos(4, {300, 200});
    Show();
    ClickItem("img2.jpg", Qt::ShiftModifier);
    ClickItem("img1.jpg", {}, Qt::RightButton);
    EXPECT_TRUE(ShowsText(app.Window, "Delete files"));
    Click(app.Window, "Flag");
    EXPECT_TRUE(app.File("img1.jpg")->IsFlagged && app.File("img2.jpg")->IsFlagged);

    ClickItem("img3.jpg", {}, Qt::RightButton);
    EXPECT_THAT(Selected(), ElementsAre("img3"));
    EXPECT_TRUE(ShowsText(app.Window, "Delete"));
    Click(app.Window, "Invert");
    EXPECT_THAT(Selected(), ElementsAre("img1", "img2", "img4"));

    Click(*grid, QPoint(850, 600), Qt::RightButton);
    EXPECT_THAT(Selected(), ElementsAre());
    EXPECT_TRUE(ShowsText(app.Window, "All"));
    EXPECT_FALSE(ShowsText(app.Window, "Delete"));
}

TEST_F(ImageGridContextMenuTest, IsPlainInANarrowWindow) {
    app.Window.setFixedSize(320, 640);
    app.OpenPhotos(2, {300, 200});
    Show();
    ClickItem("img2.jpg", Qt::ShiftModifier);
    ClickItem("img2.jpg", {}, Qt::RightButton);
    EXPECT_TRUE(ShowsText(app.Window, "Remove files from session"));
    EXPECT_TRUE(ShowsText(app.Window, "Copy files to clipboard"));
    Screenshot(app.Window, "grid-plain-menu");
}

} // namespace
} // namespace Vistaloom::Testing
