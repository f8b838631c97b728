/*
 * Follows the grid inside a whole main page, from its registration as a feature to its use as a
 * bar. Registering only supplies a way to make it; the key G brings it into being, after which it
 * takes the arrow keys. The mode is then switched twice, and each new size is waited for because
 * it need not be there at once.
 */
#include "ImageGridComponent/ImageGrid.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(GridInMainPage, IsMadeWhenFirstShownTakesKeysAndSizesItsBars) {
    TestMainPage app;
    app.Features.ThumbnailGrid = Make<ImageGrid>;
    app.OpenPhotos(8, {200, 300});
    EXPECT_FALSE(app.Window.findChild<ImageGrid*>());

    PressKey(app.Window, Qt::Key_G);
    const auto& grid = Find<ImageGrid>(app.Window);
    ASSERT_TRUE(WaitUntil([&] { return grid.ViewModel().Items().size() == 8; }));
    PressKey(app.Window, Qt::Key_Down);
    EXPECT_EQ(app.CurrentName(), "img8.jpg");

    app.Workspace().View().SetCurrentViewMode(UIMediaViewModeOption::Sidebar);
    // A sidebar has its width fixed by the thumbnails. The bottom bar below has the same 115 as
    // its height and spans the window.
    EXPECT_TRUE(WaitUntil([&] { return grid.width() == 100 + 15; }));
    EXPECT_TRUE(app.WaitUntilShown("img8.jpg"));

    app.Workspace().View().SetCurrentViewMode(UIMediaViewModeOption::BottomBar);
    app.ChangeSettings(
        [](SessionSettings& settings) { settings.ThumbnailViewSettings.HeightOption = ThumbnailHeightOption::Small; });
    EXPECT_TRUE(WaitUntil([&] { return grid.size() == QSize(app.Window.width(), 100 + 15); }));
}

} // namespace
} // namespace Vistaloom::Testing
