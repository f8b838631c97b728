// The welcome panel as the assembled program opens it on a start without files.
#include "AssembledPage.h"
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(WelcomeInTheWindow, ARecentFileThatWasMovedAwaySaysSoLeavesTheListAndThePanelStays) {
    Await(AppCombinedSettingsManager::AppManager().LoadSettingsAndInitialize());
    AssembledPage app;
    app.ChangeAppSettings([](AppSettings& settings) {
        settings.EnableRecentFiles = true;
        // A thumbnail that finds its file gone would drop the entry before the click does.
        settings.QuickAccessListSettings.ThumbnailType = CustomThumbnailType::None;
    });
    app.Launch();
    auto& store = AppStoredDataManager::AppManager();
    Await(store.EnsureLoaded());
    // Opened with its folder, which keeps another photo.
    const auto file = StorageFile::FromPath(app.Folder.Write("trip/beach.jpg", MakeJpeg()));
    app.Folder.Write("trip/dunes.jpg", MakeJpeg());
    ASSERT_TRUE(store.RecentFiles().AddOpenedFile(file, file->Parent(), QuickAccessItemLoadOption::WholeFolder));
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QuickAccessItemRow>(app.Window, "beach.jpg") != nullptr; }));
    ASSERT_TRUE(app.Workspace().IsPanelOpen(PanelType::WelcomePanel));

    std::filesystem::remove(app.Folder / "trip/beach.jpg");
    Click(Find<QuickAccessItemRow>(app.Window, "beach.jpg"));
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(app.Window, "beach.jpg can no longer be found: it was moved, renamed or deleted. It has been "
                                     "taken off the recent files.");
    }));
    Click(*app.Workspace().CurrentlyOpenDialog(), "OK");
    ASSERT_TRUE(WaitUntil([&] { return !app.Workspace().CurrentlyOpenDialog(); }));
    Settle();
    EXPECT_TRUE(app.Workspace().IsPanelOpen(PanelType::WelcomePanel));
    EXPECT_EQ(store.RecentFiles().EntryCount(), 0);
    EXPECT_EQ(TryFind<QuickAccessItemRow>(app.Window, "beach.jpg"), nullptr);
    EXPECT_TRUE(app.Session().FilesFiltered().empty());
}

} // namespace
} // namespace Vistaloom::Testing
