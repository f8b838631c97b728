/*
 * Builds one window's session and managers as members of a single struct, sets them up, and then
 * mostly passes calls on to whichever of them does the work. Construction runs in three steps: the
 * managers, the application's settings, and the wiring that joins them. Destruction first silences
 * signals, then stops the dispatcher, and takes the parts down in roughly the opposite order. The
 * order of the members in `Managers` carries meaning, since later ones hold references to earlier
 * ones.
 */
#include "Workspace/CombinedWorkspace.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "CoreDialogs/WorkspaceDialogManager.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/SharedDispatcherTimer.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/FilePickers.h"
#include "Workspace/Files/WorkspaceClipboardManager.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceQuickAccessListManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Files/WorkspaceShellUserProfileManager.h"
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/LastOpenedFileRecorder.h"
#include "Workspace/Media/LoadingIndicator.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"
#include "Workspace/Window/WorkspaceCursorManager.h"
#include "Workspace/Window/WorkspaceSessionManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"
#include "Workspace/WorkspaceWiring.h"

#include <QWidget>

namespace Vistaloom {

/// Each is made after those that it uses, and goes before them. None calls the hub while it is being made.
struct CombinedWorkspace::Managers {
    // Comes first because the initialisers below read it. They may keep the reference but must not
    // call its accessors yet: those go through `managers`, which is still null until this whole
    // struct has been built.
    CombinedWorkspace& Hub;

    // The cursor and the navigation below share this one 20 ms timer, and the wiring is given it
    // too, so it has to outlive all three.
    SharedDispatcherTimer MainTimer{std::chrono::milliseconds(20), &Hub};
    WorkspaceCombinedEventsManager Events{&Hub};
    MainShellUICommonViewModel Shell{&Hub};
    // The hub declares its dispatcher before `managers`, so the dispatcher is made before the
    // session and goes after it.
    PhotoSession Session{Hub.dispatcher};

    // Managers that are given the hub as their QObject parent are still owned by this struct. They
    // are destroyed before the hub's QObject base and leave its list of children as they go, so Qt
    // does not delete them a second time.
    WorkspaceUIManagerExtra UI{Hub, Hub.window};
    WorkspaceCursorManager Cursor{Hub, Hub.window, MainTimer};
    WorkspaceDialogManager Dialogs{&Hub};
    WorkspaceSessionManager SessionManager{Hub, Session, Events};
    WorkspaceAsyncOperationManager Operations{Hub, Session};

    WorkspaceDisplayInfoManager Display{Hub, Hub.window, Session};
    // Needs the display manager above; the media, views and histograms below in turn need this
    // one. Moving a line here can bind a reference to a member that has not been constructed.
    WorkspaceImageProcessingResourcesManager ImageProcessing{Session, Display};
    WorkspaceMediaLayoutManager Layout{Hub, Session.Settings()};
    WorkspaceCurrentEffectsManager Effects{Hub, Session};
    // Takes the effects manager by reference, so the effects are made first and are still there
    // while this one is destroyed.
    WorkspaceCurrentMediaManager Media{Hub, Session, ImageProcessing, Effects};
    WorkspacePlaybackManager Playback{Session, Media};
    LoadingIndicator Loading{Session, Media};
    LastOpenedFileRecorder LastOpened{Session, Media};
    MediaViews Views{Session, Media, Layout, ImageProcessing, Effects};
    WorkspaceImageHistogramManager Histograms{Hub, Session, Media, ImageProcessing};
    WorkspaceMediaNavigationManager Navigation{Hub, Session, Media, Playback, MainTimer};

    // This one follows the media's managers, so that they have taken new settings before it announces them.
    WorkspaceSettingsManager SettingsManager{Hub, Session};
    // Holds the settings manager by reference, and therefore stands below it.
    WorkspaceViewManager View{Hub, Hub.window, Session, SettingsManager};
    WorkspaceToolsManager Tools{Hub, UI, Session};

    WorkspaceFileManager Files{Hub, Hub.window, Session, Operations};
    WorkspaceSelectFilesManager SelectFiles{Hub, Session, Effects};
    WorkspaceClipboardManager Clipboard{Hub, Session, SelectFiles};
    WorkspaceShellUserProfileManager ShellUserProfile{Hub, Session};
    WorkspaceQuickAccessListManager QuickAccess{Hub, Session};
};

// The managers are complete before the body runs, so from here on the accessors may be used. The
// settings go in before the wiring exists, so the wiring cannot react to this first assignment.
CombinedWorkspace::CombinedWorkspace(QWidget& window) : window(window), managers(new Managers{*this}) {
    Dialogs().SetDialogContainer(&window);
    Session().SetSettings(AppSettingsManager::AppManager().Settings(), false);
    wiring = std::make_unique<WorkspaceWiring>(*this, managers->MainTimer);
    // The callback is asked later and captures the hub, which is why the destructor takes it back.
    // With /photos/trip/a.jpg shown it gives /photos/trip; with no current file, or one without a
    // storage file, it gives an empty path.
    SetShownFileFolder(&window, [this] {
        const CustomFilePtr shown = Session().CurrentFile();
        return shown && shown->File() ? shown->File()->Path().parent_path() : std::filesystem::path();
    });
}

// The body runs while all the managers still exist. They are destroyed after it, in reverse order
// of their declaration, so the session outlives those that refer to it.
CombinedWorkspace::~CombinedWorkspace() {
    // Goes first, because the callback holds a pointer to the hub.
    SetShownFileFolder(&window, {});
    // Whatever is let go of from here on, such as a block, must set nothing in motion.
    for (QObject* manager : findChildren<QObject*>())
        manager->blockSignals(true);
    // The child search finds descendants only, so the hub has to be blocked by itself. The session
    // and its loader are named as well, since the session is built from the dispatcher and is not
    // handed the hub as its parent.
    blockSignals(true);
    Session().blockSignals(true);
    Session().FileMediaLoader().blockSignals(true);
    // Blocking holds back signals but not direct calls, so this switch is turned off separately.
    Navigation().SetPlayOnMediaLoaded(false);

    // Stopped while the dialog, the wiring and the session still exist, so that what its
    // coroutines refer to is there when they are ended.
    dispatcher.ShutDown();
    Dialogs().HideDialog();
    // Would go before the managers anyway, being declared after them, but the session is destroyed
    // in this body already and the wiring must be gone by then.
    wiring.reset();
    Session().Destroy();
}

const SessionSettings& CombinedWorkspace::Settings() const {
    return Session().Settings();
}

// Relies on the wiring, which is made last and let go of first: it must not be called from a
// manager's constructor or once the destructor has reached the reset.
void CombinedWorkspace::HandleMediaSourceDimensionsChanged() {
    wiring->LayOutVisibleMedium(false, false);
}

// The managers

PhotoSession& CombinedWorkspace::Session() const {
    // This accessor and those below return references that are good for as long as the hub lives.
    // They are const yet give mutable objects, because the constness of the hub does not pass
    // through the pointer to `managers`.
    return managers->Session;
}

WorkspaceCombinedEventsManager& CombinedWorkspace::Events() const {
    return managers->Events;
}

MainShellUICommonViewModel& CombinedWorkspace::Shell() const {
    return managers->Shell;
}

WorkspaceSettingsManager& CombinedWorkspace::SettingsManager() const {
    return managers->SettingsManager;
}

WorkspaceSessionManager& CombinedWorkspace::SessionManager() const {
    return managers->SessionManager;
}

WorkspaceUIManagerExtra& CombinedWorkspace::UI() const {
    return managers->UI;
}

WorkspaceDialogManager& CombinedWorkspace::Dialogs() const {
    return managers->Dialogs;
}

WorkspaceCursorManager& CombinedWorkspace::Cursor() const {
    return managers->Cursor;
}

WorkspaceViewManager& CombinedWorkspace::View() const {
    return managers->View;
}

WorkspaceToolsManager& CombinedWorkspace::Tools() const {
    return managers->Tools;
}

WorkspaceAsyncOperationManager& CombinedWorkspace::Operations() const {
    return managers->Operations;
}

WorkspaceFileManager& CombinedWorkspace::Files() const {
    return managers->Files;
}

WorkspaceSelectFilesManager& CombinedWorkspace::SelectFiles() const {
    return managers->SelectFiles;
}

WorkspaceClipboardManager& CombinedWorkspace::Clipboard() const {
    return managers->Clipboard;
}

WorkspaceShellUserProfileManager& CombinedWorkspace::ShellUserProfile() const {
    return managers->ShellUserProfile;
}

WorkspaceQuickAccessListManager& CombinedWorkspace::QuickAccess() const {
    return managers->QuickAccess;
}

WorkspaceCurrentMediaManager& CombinedWorkspace::Media() const {
    return managers->Media;
}

WorkspacePlaybackManager& CombinedWorkspace::Playback() const {
    return managers->Playback;
}

WorkspaceCurrentEffectsManager& CombinedWorkspace::Effects() const {
    return managers->Effects;
}

MediaViews& CombinedWorkspace::Views() const {
    return managers->Views;
}

LoadingIndicator& CombinedWorkspace::Loading() const {
    return managers->Loading;
}

WorkspaceMediaLayoutManager& CombinedWorkspace::Layout() const {
    return managers->Layout;
}

WorkspaceMediaNavigationManager& CombinedWorkspace::Navigation() const {
    return managers->Navigation;
}

WorkspaceDisplayInfoManager& CombinedWorkspace::Display() const {
    return managers->Display;
}

WorkspaceImageProcessingResourcesManager& CombinedWorkspace::ImageProcessing() const {
    return managers->ImageProcessing;
}

WorkspaceImageHistogramManager& CombinedWorkspace::Histograms() const {
    return managers->Histograms;
}

// The services of the window

QWidget* CombinedWorkspace::CurrentlyOpenDialog() const {
    return Dialogs().CurrentlyOpenDialog();
}

Task<> CombinedWorkspace::ShowDialog(QWidget* dialog, bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
    return Dialogs().ShowDialog(dialog, closeOnClickOutside, showAsFlyoutForTarget);
}

void CombinedWorkspace::HideDialog() {
    Dialogs().HideDialog();
}

CustomDeferral CombinedWorkspace::BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType keyType) {
    return UI().BlockWindowKeyPressEvents(keyType);
}

// A block is held by the returned deferral and kept by the manager that runs the feature: the
// interface manager for this menu, edge clicks and dropped files, the cursor manager for hiding,
// the navigation for pictures and slideshow, the view manager for the grid.
CustomDeferral CombinedWorkspace::BlockDefaultContextMenu() {
    return UI().Block(UIFeature::DefaultContextMenu);
}

CustomDeferral CombinedWorkspace::BlockAutoHideCursor() {
    return Cursor().BlockAutoHideCursor();
}

// A static call: unlike `OriginalCursor`, it asks the class and not this window's manager.
QCursor CombinedWorkspace::DefaultCursor() const {
    return WorkspaceCursorManager::DefaultCursor();
}

QCursor CombinedWorkspace::OriginalCursor() const {
    return Cursor().OriginalCursor();
}

void CombinedWorkspace::SetCursor(const QCursor& cursor, bool setLastMovedTime) {
    Cursor().SetCursor(cursor, setLastMovedTime);
}

void CombinedWorkspace::SetCursorByType(Qt::CursorShape cursorType, bool setLastMovedTime) {
    Cursor().SetCursor(cursorType, setLastMovedTime);
}

void CombinedWorkspace::SetCursorToDefault() {
    Cursor().SetCursorToDefault();
}

void CombinedWorkspace::HideCursor() {
    Cursor().HideCursor();
}

bool CombinedWorkspace::HasWindowActivated() const {
    return UI().HasWindowActivated();
}

void CombinedWorkspace::TogglePanel(PanelType panelType, const PanelToggleOptions& options) {
    UI().TogglePanel(panelType, options);
}

bool CombinedWorkspace::IsPanelOpen(PanelType panelType) const {
    return UI().IsPanelOpen(panelType);
}

void CombinedWorkspace::ToggleMainMenu(std::optional<bool> showOrHide, bool force) {
    UI().ToggleMainMenu(showOrHide, force);
}

bool CombinedWorkspace::IsMainMenuOpen() const {
    return UI().IsMainMenuOpen();
}

CustomDeferral CombinedWorkspace::BlockEdgeClick() {
    return UI().Block(UIFeature::EdgeClick);
}

CustomDeferral CombinedWorkspace::BlockDropFiles() {
    return UI().Block(UIFeature::DropFiles);
}

CustomDeferral CombinedWorkspace::BlockChangePicture() {
    return Navigation().BlockChangePicture();
}

CustomDeferral CombinedWorkspace::BlockSlideshowPlay() {
    return Navigation().BlockSlideshowPlay();
}

CustomDeferral CombinedWorkspace::BlockGridViewMode() {
    return View().BlockGridViewMode();
}

bool CombinedWorkspace::IsPlayingSlideshow() const {
    return Navigation().IsPlayingSlideshow();
}

void CombinedWorkspace::PauseSlideshow(bool resetImageTime) {
    Navigation().PauseSlideshow(resetImageTime);
}

UIMediaViewModeOption CombinedWorkspace::CurrentViewMode() const {
    return View().CurrentViewMode();
}

// Works on a copy, so the shell's own margins stay. With a menu of 40 at the top and 30 at the
// bottom, the bottom-bar view gives 40 and 0, and the other views give 40 and 30.
QMarginsF CombinedWorkspace::MainMenuThicknessOverPicture() const {
    QMarginsF menu = Shell().GetMainMenuThickness();
    if (CurrentViewMode() == UIMediaViewModeOption::BottomBar)
        menu.setBottom(0);
    return menu;
}

// The method has the same name as its return type and hides it inside the class. The plain name
// works here because the return type is read before the class scope begins, while the header has
// to qualify it.
CurrentlyVisibleMediaSourceType CombinedWorkspace::CurrentlyVisibleMediaSourceType() const {
    return Media().CurrentlyVisibleMediaSourceType();
}

bool CombinedWorkspace::IsCurrentFileBlanked() const {
    return Media().IsCurrentFileBlanked();
}

// The file pickers are given the session besides the window; the folder picker below gets only the
// window and a title.
Task<std::vector<StorageFilePtr>> CombinedWorkspace::PickMultipleFiles(PickFileTypeGroup fileTypeGroup) {
    return FilePickers::PickMultipleFiles(&window, &Session(), fileTypeGroup);
}

Task<StorageFilePtr> CombinedWorkspace::PickSingleFile(PickFileTypeGroup fileTypeGroup) {
    return FilePickers::PickSingleFile(&window, &Session(), fileTypeGroup);
}

// The folder type has no influence on the picker here, so its parameter is left unnamed.
Task<StorageFolderPtr> CombinedWorkspace::PickSingleFolder(PickFolderType, QString title) {
    return FilePickers::PickSingleFolder(&window, std::move(title));
}

} // namespace Vistaloom
