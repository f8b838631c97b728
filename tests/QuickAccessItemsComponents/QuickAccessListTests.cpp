/*
 * Drives the list of pinned entries and recent files through its widgets, against files on disk.
 * The fixture puts the toolbar and the lists in a scroll area, and its helpers write photos, pin
 * folders, find rows by name and send drag events. Changes to the stores and the disk may reach
 * the rows later, so most checks poll with WaitUntil or Shows. Row widgets are made for what is
 * near the screen and reused on scrolling, so the tests tell entries apart by name and not by
 * widget.
 */
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "Platform/Desktop/DataPackage.h"
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"
#include "QuickAccessItemsComponents/QuickAccessItemsListView.h"
#include "QuickAccessItemsComponents/QuickAccessListContent.h"
#include "QuickAccessItemsComponents/QuickAccessListToolbar.h"
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QApplication>
#include <QCursor>
#include <QMimeData>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

using enum QuickAccessItemType;
using enum QuickAccessItemLoadOption;

class QuickAccessList : public testing::Test {
protected:
    QuickAccessList() {
        // The widgets in area are members and so are built before this body runs; they have to
        // pick up what is loaded here.
        Await(AppCombinedSettingsManager::AppManager().LoadSettingsAndInitialize());
        Await(store.EnsureLoaded());
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.SelectFilesDefaults.SkipDialog = SkipSelectFilesDialogOption::Always;
        });
        area.resize(380, 600);
        area.show();
    }

    StorageFilePtr Photo(const std::string& name) { return StorageFile::FromPath(app.Folder.Write(name, MakeJpeg())); }

    QuickAccessItemPtr PinFolder(const std::string& name, QuickAccessItemType type) {
        std::filesystem::create_directories(app.Folder / name);
        return pinned.AddItem({.ItemType = type, .Folder = StorageFolder::FromPath(app.Folder / name)});
    }

    void EnableRecentFiles() {
        // Starts from the saved settings, so that just the switch differs. A failed ASSERT below
        // leaves this helper, but the calling test goes on.
        AppSettings settings = app.Session.SavedAppSettings();
        settings.EnableRecentFiles = true;
        Await(AppSettingsManager::AppManager().UpdateSettings(settings));
        ASSERT_TRUE(WaitUntil([&] { return app.Session.SavedAppSettings().EnableRecentFiles; }));
    }

    QuickAccessItemsListView& View() { return Find<QuickAccessItemsListView>(area); }

    /// The rows that have widgets, from the top.
    QStringList Shown() {
        // Keyed by vertical position, since findChildren follows the object tree and not the
        // screen. Widgets without an item are left out; rows that are scrolled out of view but not
        // hidden do count.
        std::map<int, QString> rows;
        for (QuickAccessItemRow* row : area.findChildren<QuickAccessItemRow*>())
            if (row->isVisible() && row->Item())
                rows[row->mapTo(&area, QPoint()).y()] = row->accessibleName();
        QStringList names;
        for (const auto& [y, name] : rows)
            names << name;
        return names;
    }

    // Passes as soon as the names match, so it can show that nothing changed only after pending
    // work has been settled.
    testing::AssertionResult Shows(const QStringList& names) {
        if (WaitUntil([&] { return Shown() == names; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "shown: " << Shown().join(", ").toStdString();
    }

    // Look the row up again after scrolling or a change to the list: the widget may show another
    // entry by then.
    QuickAccessItemRow& RowOf(const QString& name) {
        EXPECT_TRUE(WaitUntil([&] { return TryFind<QuickAccessItemRow>(area, name); }));
        return Find<QuickAccessItemRow>(area, name);
    }

    QColor ThumbnailColorOf(const QString& name) {
        // A thumbnail that is not loaded yet gives an invalid color, which callers can poll on.
        const QImage image = View().ItemsManager().ThumbnailOf(*RowOf(name).Item());
        return image.isNull() ? QColor() : image.pixelColor(2, 2);
    }

    /// Tells whether the list took it.
    bool Drop(const QMimeData& data, int y) {
        const QPoint point(50, y);
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, {});
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, {});
        QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&View(), &enter);
        if (!enter.isAccepted())
            return false;
        // The entries must stay as they are until the drop event has returned; the move is made
        // later, while Settle runs.
        const auto before = pinned.GetItems();
        QCoreApplication::sendEvent(&View(), &move);
        QCoreApplication::sendEvent(&View(), &drop);
        EXPECT_EQ(pinned.GetItems(), before) << "The list changed while the drag was still going on.";
        Settle();
        return true;
    }

    TestWorkspace app;
    AppStoredDataManager& store = AppStoredDataManager::AppManager();
    QuickAccessItemsManager& pinned = store.QuickAccessItems();
    // Declared last, so that it is destroyed before the window that is its parent. The other way
    // round, the window would delete a member that was not made with new.
    ScrollArea area{Group(Column({new QuickAccessListToolbar(app.Workspace), new QuickAccessListContent(app.Workspace),
                                  Stretch{}})),
                    &app.Window};
};

TEST_F(QuickAccessList, EntriesOpenAsTheyWerePinned) {
    Photo("trip/a.jpg");
    pinned.AddItem({.File = Photo("trip/b.jpg")});
    pinned.AddItem({.File = Photo("home/c.jpg"), .LoadOption = SingleFile});
    Photo("home/d.jpg");
    PinFolder("home", Folder);

    // The row to click, the photo then shown and the names then open. The third case ends on c.jpg
    // like the second, so there the names are what tells them apart.
    const std::tuple<QString, QString, QStringList> cases[] = {
        {"b.jpg", "b.jpg", {"a.jpg", "b.jpg"}},
        {"c.jpg", "c.jpg", {"c.jpg"}},
        {"home", "c.jpg", {"c.jpg", "d.jpg"}},
    };
    for (const auto& one : cases) {
        Click(RowOf(std::get<0>(one)));
        EXPECT_TRUE(WaitUntil([&] { return app.Names() == std::get<2>(one); }));
        EXPECT_TRUE(app.WaitUntilShown(std::get<1>(one)));
    }
}

TEST_F(QuickAccessList, AFileThatIsOpenAlreadyOnlyBecomesCurrent) {
    app.OpenPhotos(3);
    const CustomFilePtr listed = app.File("img3.jpg");
    pinned.AddItem({.File = StorageFile::FromPath(app.Folder / "img3.jpg"), .LoadOption = SingleFile});
    Click(RowOf("img3.jpg"));
    // The same object is expected, not a second one for the same path, and the entry's SingleFile
    // does not close the other two photos.
    EXPECT_EQ(app.Session.CurrentFile(), listed);
    EXPECT_EQ(app.Names().size(), 3);
}

TEST_F(QuickAccessList, AMissingFileSaysSoAndStaysUnlessItIsOnlyRecent) {
    // A thumbnail that finds its file gone would drop the recent entry before the click does.
    app.ChangeAppSettings(
        [](AppSettings& settings) { settings.QuickAccessListSettings.ThumbnailType = CustomThumbnailType::None; });
    EnableRecentFiles();
    pinned.AddItem({.File = Photo("kept.jpg"), .LoadOption = SingleFile});
    store.RecentFiles().AddOpenedFile(Photo("recent.jpg"), nullptr, SingleFile);
    // Opened with its folder, which is still there with another photo in it.
    const StorageFilePtr withFolder = Photo("trip/moved.jpg");
    Photo("trip/other.jpg");
    store.RecentFiles().AddOpenedFile(withFolder, withFolder->Parent(), WholeFolder);
    // Pinned entries come first, then the recent ones with the newest on top.
    ASSERT_TRUE(Shows({"kept.jpg", "moved.jpg", "recent.jpg"}));

    area.hide();
    std::filesystem::remove(app.Folder / "kept.jpg");
    std::filesystem::remove(app.Folder / "recent.jpg");
    std::filesystem::remove(app.Folder / "trip/moved.jpg");
    area.show();
    // The pinned entry stays and tells what is wrong; a click on it opens nothing, as the empty
    // names below confirm.
    EXPECT_TRUE(WaitUntil([&] { return RowOf("kept.jpg").accessibleDescription() == "File not found"; }));
    Click(RowOf("kept.jpg"));
    // A recent file that has gone is said to be, and leaves the list; its folder does not open in its place.
    for (const QString name : {"recent.jpg", "moved.jpg"}) {
        Click(RowOf(name));
        app.AnswerDialog(name + " can no longer be found: it was moved, renamed or deleted. It has been taken off the "
                                "recent files.",
                         "OK");
    }
    EXPECT_TRUE(Shows({"kept.jpg"}));
    EXPECT_TRUE(app.Names().isEmpty());

    // With the file back, the same entry opens and loses its description, without being pinned
    // anew.
    Photo("kept.jpg");
    Click(RowOf("kept.jpg"));
    EXPECT_TRUE(app.WaitUntilShown("kept.jpg"));
    EXPECT_EQ(RowOf("kept.jpg").accessibleDescription(), "");
}

TEST_F(QuickAccessList, ARowFollowsTheEntryThatReplacesItsOwn) {
    EnableRecentFiles();
    Photo("a.jpg");
    const StorageFilePtr file = Photo("b.jpg");
    store.RecentFiles().AddOpenedFile(file, nullptr, SingleFile);
    ASSERT_TRUE(Shows({"b.jpg"}));
    // Replaces the first entry for this file. The row's name stays the same, so the click is the
    // test: a stale row would open b.jpg alone.
    store.RecentFiles().AddOpenedFile(file, file->Parent(), WholeFolder);
    Click(RowOf("b.jpg"));
    EXPECT_TRUE(WaitUntil([&] { return app.Names() == QStringList{"a.jpg", "b.jpg"}; }));
}

TEST_F(QuickAccessList, FolderContentsFollowTheDiskEvenFromEmpty) {
    const QuickAccessItemPtr entry = PinFolder("inbox", FolderContents);
    // Waits until the empty folder has its query, so that the files below arrive as changes and
    // are not found by a first listing.
    ASSERT_TRUE(WaitUntil([&] { return RowOf("inbox").Item()->Query != nullptr; }));

    app.Folder.Write("inbox/img10.png", MakePng({64, 48}, Qt::red));
    app.Folder.Write("inbox/notes.txt");
    Photo("inbox/.hidden.jpg");
    Photo("inbox/img2.jpg");
    Photo("inbox/zoo/a.jpg");
    // The subfolder comes before the files, and img2 before img10 by number. The text file and the
    // hidden photo are left out.
    ASSERT_TRUE(Shows({"inbox", "zoo", "img2.jpg", "img10.png"}));
    EXPECT_TRUE(WaitUntil([&] { return ThumbnailColorOf("img10.png") == Qt::red; }));

    // Same name, new content: the thumbnail of the old picture must be replaced.
    app.Folder.Write("inbox/img10.png", MakePng({64, 48}, Qt::blue));
    std::filesystem::remove(app.Folder / "inbox/img2.jpg");
    ASSERT_TRUE(Shows({"inbox", "zoo", "img10.png"}));
    EXPECT_TRUE(WaitUntil([&] { return ThumbnailColorOf("img10.png") == Qt::blue; }));

    Click(RowOf("inbox"));
    EXPECT_TRUE(Shows({"inbox"}));
    EXPECT_TRUE(entry->IsCollapsed);
    // Arrives while the folder is collapsed and has to be there when it is expanded again.
    Photo("inbox/late.jpg");
    Click(RowOf("inbox"));
    Click(RowOf("late.jpg"));
    EXPECT_TRUE(app.WaitUntilShown("late.jpg"));
}

TEST_F(QuickAccessList, ALargeFolderLoadsOnlyWhatIsNearTheScreen) {
    const std::string photo = MakeJpeg();
    for (int number = 1; number <= 500; ++number)
        app.Folder.Write("many/" + std::to_string(number) + ".jpg", photo);
    PinFolder("many", FolderContents);
    // 500 rows of 70 make 35,000, less the 600 in view, so the range passes 30,000 once most of
    // the folder is listed.
    ASSERT_TRUE(WaitUntil([&] { return area.verticalScrollBar()->maximum() > 30'000; }));
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    EXPECT_TRUE(WaitUntil([&] { return ThumbnailColorOf("500.jpg").isValid(); }));
    const auto& manager = View().ItemsManager();
    // A row from the middle, which the jump to the end skipped.
    EXPECT_TRUE(manager.ThumbnailOf(*manager.Rows()[250]).isNull());
    // About nine rows fit the view, 600 / 70; the limit leaves room for spares but not for a
    // widget per file.
    EXPECT_LT(area.findChildren<QuickAccessItemRow*>().size(), 60);

    pinned.ClearItems(); // With loads under way.
    EXPECT_TRUE(Shows({}));
}

TEST_F(QuickAccessList, TabGoesDownBothListsAlsoAfterScrollingHasReusedTheRows) {
    EnableRecentFiles();
    store.RecentFiles().AddOpenedFile(Photo("recent.jpg"), nullptr, SingleFile);
    QStringList names;
    for (int number = 1; number <= 16; ++number) {
        names << QString("p%1.jpg").arg(number);
        pinned.AddItem({.File = Photo(names.back().toStdString())});
    }
    names << "later.jpg" << "recent.jpg";
    QScrollBar& bar = *area.verticalScrollBar();
    // Set again on each poll, because the maximum grows while rows are added and an earlier one
    // would stop short.
    ASSERT_TRUE(WaitUntil([&] { return bar.setValue(bar.maximum()), Shown().contains("recent.jpg"); }));
    ASSERT_TRUE(WaitUntil([&] { return bar.setValue(0), Shown().contains("p1.jpg"); }));
    // The recent files, below, are the last to make their rows.
    store.RecentFiles().AddOpenedFile(Photo("elsewhere/later.jpg"), nullptr, SingleFile);
    Settle();

    Find<QAbstractButton>(area, "Add to the list").setFocus(Qt::TabFocusReason);
    QStringList visited;
    // At most 3 * 18 = 54 presses, so that a stuck focus ends the loop. Stops that are not rows
    // are passed over, and a row counts on its first visit.
    for (int press = 0; press < 3 * names.size() && visited.size() < names.size(); ++press) {
        PressKey(app.Window, Qt::Key_Tab);
        const QWidget* focus = app.Window.focusWidget();
        if (qobject_cast<const QuickAccessItemRow*>(focus) && !visited.contains(focus->accessibleName()))
            visited << focus->accessibleName();
    }
    EXPECT_EQ(visited, names);
}

TEST_F(QuickAccessList, TheHoverLookFollowsTheRowsThatScrollUnderAStillPointer) {
    for (int number = 1; number <= 30; ++number)
        pinned.AddItem({.File = Photo("p" + std::to_string(number) + ".jpg")});
    ASSERT_TRUE(WaitUntil([&] { return Shown().contains("p1.jpg"); }));
    const QPoint pointer = area.mapToGlobal(QPoint(area.width() / 3, area.height() / 2));
    QCursor::setPos(pointer);
    Settle();
    const auto rowAt = [&] { return qobject_cast<QuickAccessItemRow*>(QApplication::widgetAt(pointer)); };
    // The hover look is a box behind the row, which shows at its left edge; the other rows all look alike there.
    const auto hoveredRows = [&] {
        // Groups the rows by the color of one pixel. The biggest group has the usual look, and
        // whatever differs from it is hovered.
        std::map<QRgb, QStringList> looks;
        for (QuickAccessItemRow* row : area.findChildren<QuickAccessItemRow*>())
            if (row->isVisible() && row->Item())
                looks[row->grab().toImage().pixel(2, row->height() / 2)] << row->accessibleName();
        const auto usual = std::ranges::max_element(looks, {}, [](const auto& look) { return look.second.size(); });
        QStringList hovered;
        for (const auto& [look, names] : looks)
            if (look != usual->first)
                hovered << names;
        return hovered;
    };
    QuickAccessItemRow* before = rowAt();
    ASSERT_TRUE(before);
    const QString name = before->accessibleName();
    EXPECT_TRUE(WaitUntil([&] { return hoveredRows() == QStringList{name}; }))
        << hoveredRows().join(", ").toStdString();

    // Scrolls by three rows without moving the pointer. Names are compared below, since the same
    // widget may come back with another entry.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() + 3 * before->height());
    Settle();
    QuickAccessItemRow* after = rowAt();
    ASSERT_TRUE(after && after->accessibleName() != name);
    EXPECT_EQ(hoveredRows(), QStringList{after->accessibleName()});
}

TEST_F(QuickAccessList, DroppingMovesAnEntryPastWholeBlocks) {
    const QuickAccessItemPtr first = pinned.AddItem({.File = Photo("a.jpg")});
    pinned.AddItem({.File = Photo("b.jpg")});
    Photo("set/x.jpg");
    Photo("set/y.jpg");
    PinFolder("set", FolderContents);
    const QStringList atTop{"a.jpg", "b.jpg", "set", "x.jpg", "y.jpg"};
    ASSERT_TRUE(Shows(atTop));

    // Rows are 70 high, and the heading 34.
    const std::pair<int, QStringList> drops[] = {
        {100, atTop},
        {110, {"b.jpg", "a.jpg", "set", "x.jpg", "y.jpg"}},
        {220, {"b.jpg", "a.jpg", "set", "x.jpg", "y.jpg"}},
        {235, {"b.jpg", "set", "x.jpg", "y.jpg", "a.jpg"}},
        {10, atTop},
    };
    const auto data = QuickAccessItemsListView::MakeDragData(*first);
    // Each drop starts from the order the last one left. At first a.jpg spans 34 to 104 and b.jpg
    // 104 to 174, so 100 changes nothing and 110 moves a.jpg past b.jpg. Then 220 and 235 both lie
    // in the row of the folder, 174 to 244, but just the lower one moves a.jpg, and past x.jpg and
    // y.jpg as well.
    for (const auto& [y, order] : drops) {
        EXPECT_TRUE(Drop(*data, y));
        EXPECT_TRUE(Shows(order)) << y;
    }
    // The drag data of an entry holds no files, and a file dragged in is in turn refused as it
    // enters.
    EXPECT_FALSE(DataPackage::HasFiles(*data));
    EXPECT_FALSE(Drop(*DataPackage::FromFiles({app.Folder / "a.jpg"}, DataPackage::Operation::Copy), 110));
}

TEST_F(QuickAccessList, TheToolbarAddsRemovesAndClears) {
    for (const char* answer : {"Yes", "No"}) {
        const StorageFilePtr file = Photo(std::string(answer) + ".jpg");
        Click(area, "Add to the list");
        Click(app.Window, "File…");
        AnswerFilePicker(file->Path());
        app.AnswerDialog("Include neighboring files on load", answer);
        // The picker and the dialog may leave the window inactive; the comma expression activates
        // it and polls again.
        ASSERT_TRUE(WaitUntil([&] { return app.Window.isActiveWindow() || (app.Window.activateWindow(), false); }));
    }
    ASSERT_TRUE(Shows({"Yes.jpg", "No.jpg"}));
    EXPECT_EQ(pinned.GetItems()[0]->LoadOption, WholeFolder);
    EXPECT_EQ(pinned.GetItems()[1]->LoadOption, SingleFile);

    Click(RowOf("Yes.jpg"), "Remove from the list");
    EXPECT_TRUE(Shows({"No.jpg"}));
    Click(area, "Clear the list");
    app.AnswerDialog("Are you sure you want to clear the whole list?", "Yes");
    EXPECT_TRUE(Shows({}));
    // An empty list does not offer the button at all.
    EXPECT_FALSE(TryFind(area, "Clear the list"));
}

TEST_F(QuickAccessList, TheRecentFilesSwitchKeepsWhatIsSetForThisWindow) {
    app.ChangeSettings([](SessionSettings& settings) {
        settings.SlideshowInterval = 2;
        settings.SetHasChanged(SettingsGroup::SlideshowInterval, true);
    });
    // Switching this saves the app settings; if the session were then reset to them, its interval
    // of 2 would be lost.
    Click(area, "Include recent files");
    EXPECT_TRUE(app.Session.SavedAppSettings().EnableRecentFiles);
    EXPECT_EQ(app.Session.Settings().SlideshowInterval, 2);
}

} // namespace
} // namespace Vistaloom::Testing
