/*
 * Drives the information panels as a user would, inside a whole test window. The fixture registers
 * the features and owns the page; each test sets up settings, photos or a window size, opens
 * Welcome or another panel, and then clicks, presses keys and reads what shows. Settle comes
 * between a change and a check of the layout, while WaitUntil and ComesToShow poll for results
 * that arrive later, such as a file read from disk. Dialogs and menus are looked up in the window,
 * not in the panel that opened them.
 */
#include "CoreComponents/Card.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "Foundation/AppErrorLogger.h"
#include "Foundation/ConfigurationContainer.h"
#include "Panels/Information/InformationFeatures.h"
#include "Panels/Information/Welcome/WelcomeBanner.h"
#include "Panels/Information/Welcome/WelcomePanel.h"
#include "Platform/UnhandledException.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QClipboard>
#include <QPlainTextEdit>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

class InformationPanels : public testing::Test {
protected:
    // The panels have to be registered before a test launches the page or opens one of them.
    InformationPanels() { AddInformationFeatures(app.Features); }

    // The panel is looked up by its base type and not by the type asked for, so the caller gets
    // the right one only if no other panel is found first.
    PanelBase& Open(PanelType type) {
        app.Workspace().TogglePanel(type, {.ShowOrHide = true});
        Settle();
        return Find<PanelBase>(app.Window);
    }

    // A failed wait is reported with EXPECT, as the ASSERT macros return without a value and
    // cannot be used in a function that returns a reference.
    WelcomePanel& LaunchToWelcome() {
        app.Launch();
        EXPECT_TRUE(WaitUntil([&] { return TryFind<WelcomePanel>(app.Window); }));
        Settle();
        return Find<WelcomePanel>(app.Window);
    }

    bool ComesToShow(const QString& text) {
        return WaitUntil([&] { return ShowsText(app.Window, text); });
    }

    TestMainPage app{{1100, 800}};
};

/// The first letters of the sections from top to bottom, with a bar between the columns.
std::string ArrangementOf(const WelcomePanel& panel) {
    // The ordered maps do the sorting, by left edge and then by top edge, so two cards share a
    // column only if their left edges are equal to the pixel. Cards Q at (0, 0), G at (0, 300) and
    // W at (500, 0) give QG|W. Hidden cards are left out, and each card shown needs an accessible
    // name, whose first letter is taken.
    std::map<int, std::map<int, char>> columns;
    for (const Card* card : panel.findChildren<Card*>())
        if (const QPoint place = card->mapTo(&panel, QPoint()); card->isVisible())
            columns[place.x()][place.y()] = card->accessibleName().front().toLatin1();
    std::string text;
    for (const auto& [x, column] : columns) {
        // The text is empty only before the first column, so a bar goes between columns and not in
        // front of them.
        text += text.empty() ? "" : "|";
        for (const auto& [y, letter] : column)
            text += letter;
    }
    return text;
}

TEST_F(InformationPanels, WelcomeArrangesItsSectionsByWidthAndChoice) {
    // One panel goes through all the cases in turn, so each also tests the move from the
    // arrangement before it. The last repeats the first, to show that the single narrow column,
    // where W comes before G, leaves nothing behind.
    const WelcomePanel& panel = LaunchToWelcome();
    // Quick access, Getting around, What's new.
    const std::tuple<int, WelcomeScreenSettings, std::string> cases[] = {
        {1100, {true, true, true}, "QG|W"}, {1100, {true, true, false}, "Q|G"}, {1100, {false, true, true}, "G|W"},
        {1100, {true, false, false}, "Q"},  {1100, {false, false, true}, "W"},  {600, {true, true, true}, "QWG"},
        {1100, {true, true, true}, "QG|W"},
    };
    for (const auto& [width, sections, expected] : cases) {
        app.ChangeAppSettings([shown = sections](AppSettings& settings) { settings.WelcomeScreenSettings = shown; });
        app.Window.resize(width, 800);
        Settle();
        EXPECT_EQ(ArrangementOf(panel), expected);
    }
}

TEST_F(InformationPanels, WelcomeIsAsTallAsWhatItShows) {
    const WelcomePanel& panel = LaunchToWelcome();
    const int full = panel.height();
    app.ChangeAppSettings([](AppSettings& settings) { settings.WelcomeScreenSettings = {false, false, false}; });
    Settle();
    // Half is a loose bound that needs no exact height, yet it fails if the hidden sections still
    // take up their room.
    EXPECT_LT(panel.height(), full / 2);
    EXPECT_TRUE(app.Window.rect().contains(panel.geometry()));
}

TEST_F(InformationPanels, WelcomeLeavesOutItsBannerWhereRoomIsShort) {
    const WelcomePanel& panel = LaunchToWelcome();
    // findChild finds hidden widgets too, so the same banner can be asked at each size.
    const auto& banner = *panel.findChild<WelcomeBanner*>();
    // The two sizes that are 600 wide differ in height alone, so it is the height that decides
    // between them. The banner must also come back after the smallest size.
    for (const auto& [size, hasBanner] : {std::pair{QSize(1100, 800), true},
                                          {QSize(320, 250), false},
                                          {QSize(600, 560), true},
                                          {QSize(600, 420), false}}) {
        app.Window.resize(size);
        Settle();
        EXPECT_EQ(banner.isVisible(), hasBanner) << size.height();
    }
}

TEST_F(InformationPanels, WelcomeTogglesKeepWhatIsSetForThisWindow) {
    WelcomePanel& panel = LaunchToWelcome();
    // The interval is set for this session and marked as changed. The toggle clicked below changes
    // which sections Welcome shows, and that must not put the interval back to its default.
    app.ChangeSettings([](SessionSettings& settings) {
        settings.SlideshowInterval = 2;
        settings.SetHasChanged(SettingsGroup::SlideshowInterval, true);
    });
    Click(panel, "Customize");
    Click(app.Window, "Show help");
    // The help section G has gone from QG|W, and W keeps its own column.
    EXPECT_EQ(ArrangementOf(panel), "Q|W");
    EXPECT_EQ(app.Workspace().Settings().SlideshowInterval, 2);
}

TEST_F(InformationPanels, TabRunsDownTheWelcomeColumnsInTheirOrder) {
    app.ChangeAppSettings(
        [](AppSettings& settings) { settings.SelectFilesDefaults.SkipDialog = SkipSelectFilesDialogOption::Always; });
    app.OpenPhotos(1);
    PressKey(app.Window, Qt::Key_D, Qt::ControlModifier);
    WelcomePanel& panel = LaunchToWelcome();
    ASSERT_TRUE(WaitUntil([&] { return TryFind(panel, "img1.jpg"); }));
    // Sections that move between the columns, and rows that a list makes later, keep their places too.
    app.ChangeAppSettings([](AppSettings& settings) { settings.WelcomeScreenSettings.ShowChangelog = false; });
    app.ChangeAppSettings([](AppSettings& settings) { settings.WelcomeScreenSettings.ShowChangelog = true; });
    Settle();

    // The limit of 80 ends the loop if focus goes round without reaching Customize.
    QStringList visited;
    while (visited.size() < 80 && !visited.contains("Customize")) {
        PressKey(app.Window, Qt::Key_Tab);
        visited << NameOf(*app.Window.focusWidget());
    }
    // Neighbours in this list are compared, so other stops may lie between them. A later name that
    // was not visited has index -1, which cannot be greater than the index before it, and so fails
    // as well.
    const QStringList order{"Open a folder", "Include recent files", "img1.jpg",        "Open pictures",
                            "Settings",      "Full changelog",       "About Vistaloom", "Customize"};
    for (int index = 1; index < order.size(); ++index)
        EXPECT_LT(visited.indexOf(order[index - 1]), visited.indexOf(order[index])) << visited.join(", ").toStdString();
}

TEST_F(InformationPanels, APinnedFileHasOneRowWhichOpensItInTheNextWindow) {
    app.ChangeAppSettings(
        [](AppSettings& settings) { settings.SelectFilesDefaults.SkipDialog = SkipSelectFilesDialogOption::Always; });
    app.OpenPhotos(2);
    PressKey(app.Window, Qt::Key_D, Qt::ControlModifier);
    PressKey(app.Window, Qt::Key_D, Qt::ControlModifier);

    WelcomePanel& panel = LaunchToWelcome();
    ASSERT_TRUE(WaitUntil([&] { return TryFind(panel, "img1.jpg"); }));
    // Ctrl+D was pressed twice with no other picture chosen in between, so a second entry for the
    // file would make this 2.
    EXPECT_EQ(std::ranges::count(panel.findChildren<QAbstractButton*>(), "img1.jpg", &QWidget::accessibleName), 1);
    Click(panel, "img1.jpg");
    EXPECT_TRUE(app.WaitUntilShown("img1.jpg"));
    EXPECT_FALSE(panel.IsOpen());
}

TEST_F(InformationPanels, EveryPanelFitsTheSmallestWindow) {
    app.Launch();
    for (const QSize size : {QSize(1100, 800), QSize(320, 250)}) {
        app.Window.resize(size);
        // The loop runs over the registered panels, so one that is added to the features is tested
        // here without a change to this test.
        for (const auto& [type, factory] : app.Features.Panels) {
            PanelBase& panel = Open(type);
            SCOPED_TRACE(panel.accessibleName().toStdString());
            Screenshot(app.Window, panel.accessibleName() + QString::number(size.width()));
            EXPECT_TRUE(app.Window.rect().contains(QRect(panel.mapTo(&app.Window, QPoint()), panel.size())));
            // Content wider than its viewport would have to be scrolled sideways. Height is not
            // checked, as a body may well be longer than the smallest window.
            if (const ScrollArea& area = panel.BodyScrollArea(); area.isVisible())
                EXPECT_LE(area.widget()->width(), area.viewport()->width());
        }
    }
}

TEST_F(InformationPanels, TheLogIsReadAtEachOpeningAndCanBeCopiedAndCleared) {
    app.Launch();
    PanelBase& panel = Open(PanelType::LogViewerPanel);
    ASSERT_TRUE(ComesToShow("The log is empty."));
    EXPECT_FALSE(TryFind(panel, "Clear"));
    panel.Close();

    // The logger starts after the panel has been opened once with an empty log, so the text found
    // below must come from a new reading at the second opening.
    AppErrorLogger::AppManager().Initialize();
    ReportUnhandledException(std::make_exception_ptr(std::runtime_error("out of film")));
    // The result is dropped because the checks go on with the earlier reference, so opening the
    // panel again has to show the same object.
    Open(PanelType::LogViewerPanel);
    ASSERT_TRUE(WaitUntil([&] { return TryFind(panel, "Copy"); }));
    Screenshot(app.Window, "log");
    Click(panel, "Copy");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("out of film"));

    Click(panel, "Clear");
    Click(app.Window, "Yes");
    EXPECT_TRUE(ComesToShow("The log is empty."));
    // The log itself is read here, since a panel that had merely emptied its own view would pass
    // the check above.
    EXPECT_EQ(Await(AppErrorLogger::ReadErrorLogToString()), "");
}

TEST_F(InformationPanels, WatchingCountsFilesAndClosesWithItsLastFolder) {
    // Watching is switched on before the photos are opened, so that their folder is watched from
    // the start.
    app.ChangeSettings([](SessionSettings& settings) { settings.WatchFolderContents = true; });
    app.OpenPhotos(3);
    PanelBase& panel = Open(PanelType::WatchingPanel);
    EXPECT_TRUE(ComesToShow("3 files included"));
    app.Folder.Write("img4.jpg", MakeJpeg());
    EXPECT_TRUE(ComesToShow("4 files included"));
    // Four files less the current one leaves three, and the removed one is counted apart.
    Await(app.Session().RemoveFile(app.Session().CurrentFile(), true));
    EXPECT_TRUE(ComesToShow("3 files included, 1 file removed"));
    Screenshot(app.Window, "watching");

    Click(panel, "Stop watching, and remove its files from this window");
    Click(app.Window, "Yes");
    EXPECT_TRUE(WaitUntil([&] { return !panel.IsOpen(); }));
    EXPECT_TRUE(app.Session().FilesFiltered().empty());
}

TEST_F(InformationPanels, ScriptingShowsTheOptionsOfThisWindow) {
    app.Folder.Write("a.jpg", MakeJpeg());
    app.Launch({"--input", "a.jpg", "--neighbors", "1"});
    ASSERT_TRUE(app.WaitUntilShown("a.jpg"));
    // Hidden labels do not count: the option given at launch as --neighbors 1 has to be on show,
    // in its JSON form.
    const auto labels = Open(PanelType::ScriptingHelpPanel).findChildren<QLabel*>();
    EXPECT_TRUE(std::ranges::any_of(
        labels, [](const QLabel* label) { return label->isVisible() && label->text().contains(R"("neighbors": 1)"); }));
}

TEST_F(InformationPanels, TheShortcutsAreThoseOfCommandsThatExist) {
    app.Launch();
    const PanelBase& panel = Open(PanelType::KeyboardShortcutsPanel);
    EXPECT_TRUE(ShowsText(panel, "Toggle help panel"));
    // The fixture added the information features alone, so a shortcut for the export panel would
    // have no command behind it.
    EXPECT_FALSE(ShowsText(panel, "Toggle export panel"));
}

TEST_F(InformationPanels, AboutLinksCloseTheMenuAndOnlyThoseWithAnAddressShow) {
    // One address is set and the others are left empty, which is why Website shows below and
    // Facebook does not. This container belongs to the whole app and is filled before the page is
    // launched.
    ConfigurationContainer::AppContainer().SetOptions(ContactCoreOptions{.WebsiteUrl = "https://example.org"});
    app.Launch();
    app.Workspace().UI().ShowFlyout(MainFlyoutType::MoreMenu);
    Settle();
    EXPECT_TRUE(TryFind(app.Window, "Website"));
    EXPECT_FALSE(TryFind(app.Window, "Facebook"));
    Click(app.Window, "Check for updates");
    EXPECT_FALSE(TryFind(app.Window, "Check for updates"));
    EXPECT_TRUE(ComesToShow("Without automatic updates"));
    Screenshot(app.Window, "updates");
    Click(app.Window, "OK");

    app.Workspace().UI().ShowFlyout(MainFlyoutType::MoreMenu);
    Settle();
    Click(app.Window, "Terms");
    // This link is followed while the terms are open, and the policy has to take their place
    // instead of opening beside them.
    Click(app.Window, "Privacy policy");
    EXPECT_TRUE(app.Workspace().IsPanelOpen(PanelType::PrivacyPolicyPanel));
    EXPECT_FALSE(app.Workspace().IsPanelOpen(PanelType::TermsPanel));
}

} // namespace
} // namespace Vistaloom::Testing
