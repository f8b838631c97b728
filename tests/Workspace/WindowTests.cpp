/*
 * Checks what belongs to a window as a whole: its settings, cursor, tools, dialogs, and its
 * behavior as the app suspends, resumes or exits. Most tests drive one workspace and read the
 * effects from its managers, from a list of recorded signals or from the stores that all windows
 * share. Queued work is run explicitly where the order of events matters. Tests that must prepare
 * the disk first, or destroy the workspace themselves, create it in their own body instead of
 * using the fixture.
 */
#include "Platform/AppFolders.h"
#include "Platform/PathText.h"
#include "Platform/SharedDispatcherTimer.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Tools/WorkspaceCoordinatePickerProvider.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"
#include "Workspace/Window/WorkspaceCursorManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <semaphore>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

struct Hub : testing::Test, TestWorkspace {};

TEST_F(Hub, SavedSettingsReachOtherWindowsButAWindowsOwnChangesDoNot) {
    QWidget otherWindow;
    // Declared after the window it is given, so it is destroyed before it.
    const CombinedWorkspace other(otherWindow);
    // A change of this window alone. It is not saved, so the other window still has Grid below,
    // and it also survives the save that follows.
    Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Sidebar, true);
    ChangeSettings([](SessionSettings& settings) { settings.SlideshowInterval = 9; });

    EXPECT_TRUE(WaitUntil([&] { return other.Settings().SlideshowInterval == 9; }));
    EXPECT_EQ(other.Settings().ThumbnailViewSettings.ThumbnailViewMode, ThumbnailViewModeOption::Grid);
    EXPECT_EQ(Workspace.Settings().ThumbnailViewSettings.ThumbnailViewMode, ThumbnailViewModeOption::Sidebar);
    ChangeSettings([](SessionSettings& settings) {
        settings.ThumbnailViewSettings.ThumbnailViewMode = ThumbnailViewModeOption::BottomBar;
    });
    // A saved change to the same setting does win over the window's own choice, here over Sidebar.
    EXPECT_EQ(Workspace.CurrentViewMode(), UIMediaViewModeOption::BottomBar);
    EXPECT_EQ(other.CurrentViewMode(), UIMediaViewModeOption::Single);
}

// The timer should run only while something waits for it. It is idle before a photo is open, again
// once the cursor has hidden, and also while a dialog is up.
TEST_F(Hub, CursorHidesOverAPictureAndTheTimerThenSleeps) {
    const auto& timer = *Workspace.findChild<SharedDispatcherTimer*>();
    EXPECT_FALSE(timer.IsRunning());
    OpenPhotos(1);
    // The shape set here is kept while the cursor is blank, and comes back with the first
    // movement.
    Workspace.SetCursorByType(Qt::CrossCursor);
    ASSERT_TRUE(WaitUntil([&] { return Window.cursor().shape() == Qt::BlankCursor; }));
    EXPECT_FALSE(timer.IsRunning());
    Workspace.Cursor().HandlePointerMoved();
    EXPECT_EQ(Window.cursor().shape(), Qt::CrossCursor);

    Workspace.Files().ConfirmDeleteFiles({Session.CurrentFile()});
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(Workspace.UI().IsBlocked(UIFeature::CoreKeyPressEvents));
    // Escape stays available during a dialog while the other keys are blocked.
    EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::CoreEscapeKeyPressEvents));
    Workspace.HideDialog();
    EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::CoreKeyPressEvents));
}

TEST_F(Hub, PickersClearTheWayAndReportOnlyToTheirOwner) {
    WorkspaceToolsManager& tools = Workspace.Tools();
    WorkspaceEyeDropperProvider eyeDropper(tools);
    WorkspaceCoordinatePickerProvider coordinates(tools);
    QStringList events;
    const QObject listener;
    QObject::connect(&eyeDropper, &IImagePickProvider::Toggled, &listener,
                     [&](bool on) { events << (on ? "on" : "off"); });
    QObject::connect(&eyeDropper, &IColorPickerEyeDropperProvider::EyeDropperColorPicked, &listener,
                     [&] { events << "color"; });
    QObject::connect(&Workspace.UI(), &WorkspaceUIManagerExtra::PanelToggled, &listener,
                     [&](PanelType type, const PanelToggleOptions& options) {
                         // Other panels may report too, so the list takes the settings panel
                         // alone.
                         if (type == PanelType::SettingsPanel)
                             events << (*options.ShowOrHide ? "panel back" : "panel away");
                     });
    // With no picture open there is nothing to pick from: no tool is selected, and nothing is
    // added to the events.
    eyeDropper.ShowEyeDropper({}, &eyeDropper);
    EXPECT_FALSE(tools.SelectedTool());
    OpenPhotos(2);
    // Marks the settings panel as open, so the picker has something to clear away and to bring
    // back.
    Workspace.UI().OpenPanels = {{PanelType::SettingsPanel, {true}}};

    eyeDropper.ShowEyeDropper({}, &eyeDropper);
    EXPECT_FALSE(Workspace.Navigation().CanShowNextPicture());
    tools.InvokeImageColorPicked({});
    // The second picker takes over the tool, which turns the first one off. The color picked next
    // is therefore reported to nobody, and "color" appears once.
    coordinates.ShowCoordinatePicker(CoordinateSpace::OriginalImage, &coordinates);
    tools.InvokeImageColorPicked({});
    // The eye dropper no longer owns the tool, so its request must not end the other picker.
    eyeDropper.Hide(&eyeDropper);
    EXPECT_EQ(tools.SelectedTool(), WorkspaceTool::CoordinatePicker);
    coordinates.Hide(&coordinates);

    // The panel returns after the last picker, not between the two.
    EXPECT_EQ(events, QStringList({"panel away", "on", "color", "off", "panel back"}));
    EXPECT_TRUE(Workspace.Navigation().CanShowNextPicture());
}

TEST_F(Hub, QuickAccessTakesASelectionWholeOrNotAtAll) {
    // One more than the list's limit of 250.
    OpenPhotos(251);
    const auto& list = AppStoredDataManager::AppManager().QuickAccessItems();
    Session.Selection().SetSelectedFiles(Session.FilesFiltered(), nullptr);
    Workspace.QuickAccess().AddSelectedFilesToQuickAccessList();
    AnswerDialog("There is not space to add the items to the list because it has a limit of 250 entries.", "OK");
    Await(Workspace.QuickAccess().AddCurrentFileToQuickAccessList());
    // The count of one is the single file added afterwards. Had the selection been taken in part,
    // the list would be full or hold more.
    EXPECT_EQ(list.EntryCount(), 1);
}

// The two changes live in different places, the interval in the saved settings and the view mode
// in the window. Comparing all of the window's settings with the defaults covers both, and the
// interval of 5 shows that the saved copy went back too.
TEST_F(Hub, FactoryResetAlsoTakesBackTheWindowsOwnChanges) {
    ChangeSettings([](SessionSettings& settings) { settings.SlideshowInterval = 9; });
    Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Sidebar, true);
    Await(Workspace.SettingsManager().ResetSettings());
    EXPECT_TRUE(Workspace.Settings().ArePropertiesEqualTo(SessionSettings::DefaultSettings()));
    EXPECT_EQ(Workspace.SettingsManager().SavedAppSettings().SavedSessionSettings.SlideshowInterval, 5);
}

TEST_F(Hub, LoadThatASuspensionCancelledIsTakenUpOnResuming) {
    OpenPhotos(5);
    Workspace.Navigation().ShowLastPicture();
    CustomDeferralSource deferrals;
    // Sent right after the move, while the last photo is still to be loaded. Running the queue
    // lets the cancellation take effect before the app resumes.
    Q_EMIT AppEventManager::AppManager().ApplicationSuspendingOrExiting({.Deferrals = &deferrals});
    RunQueuedWork();
    Q_EMIT AppEventManager::AppManager().ApplicationResuming();
    EXPECT_TRUE(WaitUntilShown("img5.jpg"));
    // The neighbor is loaded ahead again as well, not just the picture on screen.
    EXPECT_TRUE(WaitUntil([&] { return File("img4.jpg")->HasMediaSource(); }));
}

// Needs the broken stores on disk before the workspace is created, so it cannot use the fixture.
TEST(HubWithUnreadableStores, OffersToRetryOrToOverwrite) {
    create_directories(AppFolders::LocalData());
    for (const char* name : {"settings.json", "app-stored-data.json"})
        std::filesystem::create_symlink(name, AppFolders::LocalData() / name);
    TestWorkspace app;
    app.OpenPhotos(1);

    AppSettings changed = app.Workspace.SettingsManager().CloneSettings();
    changed.SavedSessionSettings.SlideshowInterval = 9;
    app.Workspace.SettingsManager().SaveSettings(changed);
    // It says why, for the user to mend it.
    const auto why = [](const char* name) {
        return " " + ToDisplayText(AppFolders::LocalData() / name) + ": Too many levels of symbolic links.";
    };
    app.AnswerDialog("Saving settings is disabled due to an error loading the data." + why("settings.json"),
                     "Enable anyway");
    // Declining the second question has to leave saving blocked, although the first was answered
    // with "Enable anyway".
    app.AnswerDialog("This may overwrite previously saved settings. Are you sure you want to continue?", "No");
    EXPECT_TRUE(AppSettingsManager::AppManager().IsSavingBlocked());

    const Task<> adding = app.Workspace.QuickAccess().AddCurrentFileToQuickAccessList();
    // The failed load must already have led to the dialog; removing the link earlier could let the
    // first attempt succeed.
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace.CurrentlyOpenDialog(); }));
    // Removes the link itself, so the retry finds no file, which counts as an empty store and not
    // as an error.
    remove(AppFolders::LocalData() / "app-stored-data.json");
    app.AnswerDialog("The quick access list is disabled due to an error loading the data." +
                         why("app-stored-data.json"),
                     "Retry loading");
    Await(adding);
    EXPECT_FALSE(AppStoredDataManager::AppManager().IsSavingBlocked());
}

TEST(HubLifetime, ExitCancelsAFileJobAndWaitsForItEvenAfterItsWindowHasClosed) {
    for (const bool closesWindow : {false, true}) {
        QWidget window;
        std::optional<CombinedWorkspace> workspace(window);
        std::binary_semaphore mayFinish(0);
        const Task<bool> wasCanceled = workspace->Operations().RunFileJobAtTurn([&](CancellationToken token) {
            // Holds the job until the exit has been requested, so the token is read after the
            // cancellation and not before it.
            mayFinish.acquire();
            return token.IsCancellationRequested();
        });
        // The job has to outlive the workspace that started it, and the exit must still know of
        // it.
        if (closesWindow)
            workspace.reset();
        const Task<> exit = AppEventManager::AppManager().InvokeApplicationExiting();
        RunQueuedWork();
        // The job is cancelled but still blocked, so an exit that completed here would not have
        // waited for it.
        EXPECT_FALSE(exit.IsCompleted());
        mayFinish.release();
        // Has to come before the semaphore goes out of scope, as the job refers to it. It also
        // makes the result below available.
        Await(exit);
        EXPECT_TRUE(wasCanceled.Result());
    }
}

// Destroys the workspace with a slideshow, a picture load, a tool and an open dialog all under
// way. The two rounds differ in the operation that is waiting on the dialog.
TEST(HubLifetime, WindowClosesInTheMiddleOfEverything) {
    for (const bool isDeleting : {false, true}) {
        {
            TestWorkspace app;
            app.OpenPhotos(6);
            app.Workspace.Navigation().PlaySlideshow();
            app.Workspace.Navigation().ShowPictureAtIndex(4);
            app.Workspace.Tools().SelectTool(WorkspaceTool::EyeDropper);
            if (isDeleting)
                app.Workspace.Files().ConfirmDeleteFiles(app.Session.FilesFiltered());
            else
                app.Workspace.SelectFiles().PromptSelectFilesAndFolders({app.Session.CurrentFile()->File()});
            EXPECT_TRUE(app.Workspace.CurrentlyOpenDialog());
        }
        // Runs what was queued before the workspace went. Anything that still reached for it would
        // fail here.
        RunQueuedWork();
    }
}

} // namespace
} // namespace Vistaloom::Testing
