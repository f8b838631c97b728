#include "AppShell/App.h"

#include "AppShell/AppSavedEffectsStore.h"
#include "AppShell/ClosingNotice.h"
#include "AppShell/Features.h"
#include "AppShell/LostChangesRecord.h"
#include "AppShell/MainWindow.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/WorkspaceDialogManager.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Launch/AppWindowingHelper.h"
#include "MainView/Launch/LaunchInputsLoader.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Platform/Apart.h"
#include "Platform/AppFolders.h"
#include "Platform/Delay.h"
#include "Platform/Dispatcher.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Settings/Lifecycle/AppSaveDataCombinedManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStorageItemAccessListSpaceManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "SettingsPanelComponents/AppData/ExportProfilesPart.h"
#include "SettingsPanelComponents/AppData/SavedEffectsPart.h"
#include "SettingsPanelComponents/Rows/DefaultExportProfileRows.h"
#include "SettingsPanelComponents/Rows/InitialEffectRows.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Theme/ProgramIcon.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/FileJob.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QScopeGuard>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Vistaloom {

namespace {

const AppSettings& Settings() {
    return AppSettingsManager::AppManager().Settings();
}

/// The export profiles: saved with the rest, before the saved effects, holding tokens, and a part of the settings.
/// Their part of the app's data follows that of the saved effects, as the file orders them.
void AddExportProfiles() {
    auto& store = ExportProfilesManager::AppManager();
    AppSaveDataCombinedManager::AppManager().AddStore(store);
    AppStorageItemAccessListSpaceManager::AppManager().AddStore(store, store.TokenManager());
    RegisterDefaultExportProfileRows();
    // Clearing the label in the settings, or resetting them, clears the pattern that it names.
    QObject::connect(&AppCombinedSettingsManager::AppManager(),
                     &AppCombinedSettingsManager::DefaultExportRenameProfileCleared, &store,
                     [&store] { store.ClearDefaultRenameProfileAndSaveIfNeeded(); });
}

/// The library of saved effects: saved with the rest, holding tokens, a part of the app's data and of the settings.
void AddSavedEffects() {
    auto& store = SavedEffectsManager::AppManager();
    AppSaveDataCombinedManager::AppManager().AddStore(store);
    AppStorageItemAccessListSpaceManager::AppManager().AddStore(store, store.TokenManager());
    AddSavedEffectsAppDataPart();
    RegisterInitialEffectRows();
    // The windows start files with a saved effect, and saved effects find the built-in textures, through these.
    SavedEffectsStore::Register(new AppSavedEffectsStore(store));
    SetBuiltInTextureFinder(
        [](QString key) { return BuiltInEffectAssetsManager::AppManager().GetTextureFileByKey(key); });
}

/// Where each write names its hidden file until the file has its target's name.
void ListPendingWrites() {
    try {
        CreatePrivateFolder(AppFolders::LocalData());
        ListPendingCommitsIn(AppFolders::LocalData() / "pending-writes");
    } catch (const FileError&) {
        // Without the list, a folder is still tidied at the next write there.
    }
}

/// A write killed before its rename, in an earlier run, leaves a hidden file beside its target. Those in any folder
/// are found through the list of pending writes; the program's own folders are tidied as well, for the writes of a
/// run that had no list.
void RemoveLeftoversOfKilledWrites() {
    namespace fs = std::filesystem;
    RemoveListedCommitLeftovers();
    // Those that an end named while the data folder did not answer.
    RemoveCommitLeftoversListedIn(LostChangesRecord::PendingWritesPlace());
    for (const fs::path& root : {AppFolders::LocalData(), AppFolders::UserCache() / "vistaloom"}) {
        RemoveCommitLeftovers(root);
        std::error_code error;
        for (fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error), end;
             !error && entry != end; entry.increment(error))
            if (entry->is_directory(error) && !entry->is_symlink(error))
                RemoveCommitLeftovers(entry->path());
    }
}

/// The stores whose files the user hears of when they cannot be used, with the title of the notice.
std::vector<std::pair<JsonStore*, QString>> StoresToTellOf() {
    return {{&AppSettingsManager::AppManager(), "Settings"},
            {&AppStoredDataManager::AppManager(), "Quick access and recent files"},
            {&SavedEffectsManager::AppManager(), GroupedSavedEffectHelperWithUI::LibraryNoticeTitle},
            {&ExportProfilesManager::AppManager(), "Export profiles"},
            {&AppStorageItemAccessList::Instance(), "Files and folders"}};
}

/// What the stores hold that their files do not, as the last writes failed: a line of each, with why. Empty when the
/// files hold everything.
QString UnsavedChanges() {
    QStringList lines;
    for (const auto& [store, title] : StoresToTellOf())
        if (store->HasUnsavedChanges())
            lines << title + ": " + store->UnsavedChangesReason();
    return lines.join('\n');
}

/// How long a close waits for the writes that it starts before it asks: a file system that does not answer must not
/// hold it, and the exit goes on writing.
constexpr std::chrono::seconds CloseSaveWait{2};
/// The last try of an end that the user hurries: with the record's bounds, it ends within about three seconds, and
/// says what it lost on the terminal after this one.
constexpr std::chrono::seconds HurriedSaveWait{1};

QString EndQuestionText(const QString& unsaved) {
    return QString("These could not be written to disk, and are lost if the program ends now:\n\n%1\n\n"
                   "While the program runs, it tries again every %2 seconds.")
        .arg(unsaved)
        .arg(AppSaveDataCombinedManager::SaveInterval.count());
}

/// What the program loses as it ends now: what failed to be written, with why, and what it has not written yet.
QString LostChanges() {
    QStringList lines;
    for (const auto& [store, title] : StoresToTellOf()) {
        if (store->HasUnsavedChanges())
            lines << title + ": " + store->UnsavedChangesReason();
        else if (store->NeedsSavingOrIsSaving() && !store->IsSavingBlocked())
            lines << title + ": " + ToDisplayText(store->FilePath()) + ": not written yet when the program ended." +
                         (store->PendingChangesText().isEmpty() ? QString() : ' ' + store->PendingChangesText());
    }
    return lines.join('\n');
}

/// What an end that has not finished waits for: the stores' files that are being written, and the files that the file
/// jobs have in hand.
QStringList ClosingWaits() {
    QStringList waits;
    for (const auto& [store, title] : StoresToTellOf())
        if (store->NeedsSavingOrIsSaving() && !store->IsSavingBlocked())
            waits << title + ": " + ToDisplayText(store->FilePath());
    waits << WorkspaceAsyncOperationManager::FileJobsInHand();
    return waits;
}

/// What an end lost, and what the jobs that it stopped had done, for the next start; empty when there is neither.
/// How the record's parts of changes lost and of stopped jobs end their first lines, which the notice's title follows.
constexpr QStringView ChangesLostHead = u"these changes could not be written to disk, and were lost:";
constexpr QStringView StoppedJobsHead = u"it had stopped these jobs before their end:";

QString LostChangesText(const QString& lost, const QStringList& stoppedJobs) {
    const QString now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QStringList parts;
    if (!lost.isEmpty())
        parts << QString("When Vistaloom ended, at %1, %2\n\n%3").arg(now, ChangesLostHead, lost);
    if (!stoppedJobs.isEmpty())
        parts << QString("When Vistaloom ended, at %1, %2\n\n%3").arg(now, StoppedJobsHead, stoppedJobs.join("\n\n"));
    return parts.join("\n\n");
}

/// Blocks, a few seconds at most. Also on the terminal, first, which is where a program that a signal ended is watched
/// from.
void RecordLostChanges(const QString& text) {
    std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
    LostChangesRecord::Add(text);
}

/// What the last ends lost, until the user has closed its notice: an end before that, or the close of its window,
/// leaves the record to tell it again, and an end adds to it.
Task<> TellOfLostChanges(QPointer<CombinedWorkspace> workspace, LostChangesRecord::Reading reading,
                         std::function<bool()> isEnding) {
    // A record of jobs that an end stopped, and of nothing lost, says so in its title too.
    const bool isOfStoppedJobsAlone = reading.Text.contains(StoppedJobsHead) && !reading.Text.contains(ChangesLostHead);
    co_await ShowMessage(workspace, isOfStoppedJobsAlone ? "Jobs stopped before their end" : "Changes lost",
                         reading.Text);
    if (!workspace || !workspace->Window().isVisible() || isEnding())
        co_return;
    co_await RunOnPool([read = std::move(reading.Read)] { LostChangesRecord::Remove(read); });
}

/// Keeps to where the store's file is while it shows, when it tells of a file that could not be read: the save that
/// moves the file aside may come while the user reads where it is. One of a write that failed, and of nothing else,
/// goes once a retry has written everything.
Task<> ShowStoreNotice(CombinedWorkspace& workspace, JsonStore* store, QString title, QString notice, bool isOfTheRead,
                       bool isOfTheWriteAlone) {
    CustomMessageDialog dialog(&workspace);
    dialog.SetTitle(title);
    dialog.SetMessage(notice);
    if (isOfTheRead)
        QObject::connect(store, &JsonStore::FileNoticeChanged, &dialog,
                         [&dialog, store] { dialog.SetMessage(store->ReadFailureNotice()); });
    else if (isOfTheWriteAlone && store->HasUnsavedChanges())
        QObject::connect(store, &JsonStore::UnsavedChangesChanged, &dialog, [&dialog, store] {
            if (!store->HasUnsavedChanges())
                dialog.Hide();
        });
    co_await dialog.Show();
}

[[noreturn]] void EndAtOnce(int status) {
    // A copy's file that is left open on a share that has stopped answering would hold the process's end until the
    // share answered.
    CloseFilesApartOnceEnded();
    std::_Exit(status);
}

/// How EndNow ends the process.
std::atomic<App::ProcessEnd> processEnd{&EndAtOnce};

} // namespace

App::App() : features(CreateFeatureRegistry()) {
    ListPendingWrites();
    auto& settings = AppCombinedSettingsManager::AppManager();
    connect(&settings, &AppCombinedSettingsManager::SystemTextScalingChanged, this,
            [](bool isEnabled) { Theme::SetTextScale(isEnabled ? Theme::SystemTextScale() : 1); });
    Theme::Install();
    initialLoadSettingsTask = settings.LoadSettingsAndInitialize();
    AddExportProfiles();
    AddSavedEffects();
    for (const auto& [store, title] : StoresToTellOf()) {
        connect(store, &JsonStore::FileNoticeDue, this, &App::TellOfStoreFiles);
        connect(store, &JsonStore::WriteNoticeDue, this, &App::TellOfStoreFiles);
    }
    AddExportProfilesAppDataPart();
    AppSaveDataCombinedManager::AppManager().Initialize();

    // Each is carried out a moment later, so that a window is never closed under the handler that asked.
    const auto* requests = &AppWindowingHelper::Instance();
    connect(requests, &AppWindowingHelper::OpenNewWindowRequested, this,
            [this](const AppLaunchOptions& options) { Post(this, [this, options] { OpenNewWindow(options); }); });
    connect(requests, &AppWindowingHelper::CloseCurrentWindowRequested, this,
            [](QWidget& part) { Post(part.window(), [window = part.window()] { window->close(); }); });
    connect(requests, &AppWindowingHelper::ExitAppRequested, this, [this] { Post(this, [this] { ExitApp(); }); });

    FinishStarting();
}

App::~App() = default;

/// What the first picture should not have to wait for.
Task<> App::FinishStarting() {
    co_await initialLoadSettingsTask;
    co_await Delay(std::chrono::seconds(1));
    if (isExiting)
        co_return;
    // Most desktops have taken it from the .desktop file by now.
    QApplication::setWindowIcon(CreateProgramIcon());
    AppEventManager::AppManager().ListenToSystem();
    // Groups that the library leaves out, and a library that cannot be read, are told of at the start, not only once
    // the user looks for them. The notice follows the load.
    isStarted = true;
    SavedEffectsManager::AppManager().EnsureLoaded();
    // The start's own write comes before the notices: a settings file that it moves aside is told of where it went,
    // not as one that the next save will move.
    co_await AppSettingsManager::AppManager().EnsureSettingsPackageVersion();
    if (isExiting)
        co_return;
    // What the last run could not save as it ended comes first: the notices of this one may be of the same files.
    if (!windows.empty()) {
        if (LostChangesRecord::Reading lost = co_await RunOnPool(&LostChangesRecord::Read);
            !lost.Text.isEmpty() && !windows.empty())
            TellOfLostChanges(&windows.back()->Page().Workspace(), std::move(lost), [this] { return isExiting; });
    }
    if (isExiting)
        co_return;
    TellOfStoreFiles();
    co_await RunOnPool([] { RemoveLeftoversOfKilledWrites(); });
}

Task<> App::DoLaunch(AppLaunchOptions options) {
    co_await initialLoadSettingsTask;
    const auto rule = Settings().StartupNewWindowOption;
    const bool bringsOptions = !std::holds_alternative<std::monostate>(options);
    const bool wantsNewWindow =
        rule != StartupNewWindowOption::Never && (rule != StartupNewWindowOption::FileActivated || bringsOptions);
    if (windows.empty() || wantsNewWindow) {
        OpenNewWindow(options);
    } else if (!isExiting) {
        MainWindow& window = *windows.back();
        if (IsFileActivated(options))
            window.Load(options);
        else if (const auto* malformed = std::get_if<MalformedLaunchOptions>(&options))
            ShowError(&window.Page().Workspace(), UnreadableLaunchOptionsMessage(malformed->Reason));
        window.BringToFront();
    }
}

void App::TellOfStoreFiles() {
    // A close that asks tells of the writes that failed itself.
    if (!isStarted || isExiting || isAskingToEnd || windows.empty())
        return;
    // The window that the user is in: the one last opened may be behind it, as a window manager may leave a new window
    // unfocused. A dialog or a menu of a window stands for it.
    const auto isActive = [active = QApplication::activeWindow()](const std::unique_ptr<MainWindow>& window) {
        for (const QWidget* part = active; part; part = part->parentWidget())
            if (part == window.get())
                return true;
        return false;
    };
    const auto active = std::ranges::find_if(windows, isActive);
    CombinedWorkspace& workspace = (active != windows.end() ? *active : windows.back())->Page().Workspace();
    // A dialog would close the one that is open, such as a progress dialog of the save: the notice waits for it.
    if (workspace.CurrentlyOpenDialog()) {
        connect(&workspace.Dialogs(), &WorkspaceDialogManager::DialogHidden, this, &App::TellOfStoreFiles,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    for (const auto& [store, title] : StoresToTellOf()) {
        std::optional<QString> notice;
        if (store == &SavedEffectsManager::AppManager())
            notice = GroupedSavedEffectHelperWithUI::TakeLibraryFileNotice();
        else if (store->TakeFileNotice())
            notice = store->ReadFailureNotice();
        // The library's notice of groups left out, or a record of copies that could not be written, is no less true
        // once a retry has written the file.
        bool isOfTheWriteAlone = false;
        if (!notice) {
            isOfTheWriteAlone = !store->IsCopyRecordNoticeDue();
            notice = store->TakeWriteNotice();
        }
        // One at a time: the next follows once this one is closed.
        if (notice) {
            const bool isOfTheRead = *notice == store->ReadFailureNotice();
            ShowStoreNotice(workspace, store, title, std::move(*notice), isOfTheRead, isOfTheWriteAlone);
            return TellOfStoreFiles();
        }
    }
}

void App::OpenNewWindow(const AppLaunchOptions& options) {
    if (isExiting)
        return;
    auto created = std::make_unique<MainWindow>(features, options, Settings().InitialWindowSizeModeMode);
    MainWindow* window = windows.emplace_back(std::move(created)).get();
    window->CanClose = [this](MainWindow& closing) { return MayCloseNow(closing); };
    connect(window, &MainWindow::Closed, this, [this, window] { HandleWindowClosed(window); });
    connect(window, &MainWindow::Activated, this, [this, window] {
        std::ranges::stable_partition(windows, [window](const auto& other) { return other.get() != window; });
    });
}

bool App::MayCloseNow(MainWindow& window) {
    // Only the close of the last window ends the program, and with it what the stores hold in memory alone.
    if (isExiting || windows.size() > 1)
        return true;
    if (!isAskingToEnd && !AppSaveDataCombinedManager::AppManager().IsSavingOrNeedsSaving() &&
        UnsavedChanges().isEmpty())
        return true;
    CloseWhenAgreed(&window);
    return false;
}

Task<> App::CloseWhenAgreed(QPointer<MainWindow> window) {
    if (co_await MayEnd(window)) {
        if (window)
            window->CloseWithoutAsking();
    } else {
        // What waited for the question.
        KeepOpen();
    }
}

Task<bool> App::MayEnd(QPointer<MainWindow> window) {
    if (std::exchange(isAskingToEnd, true))
        co_return false;
    Q_EMIT AskingToEnd();
    isEndForced = false;
    const auto asked = qScopeGuard([this] {
        isAskingToEnd = false;
        closeAnyway = nullptr;
    });
    // What has changed since the last write, and what failed to be written, gets a try first. One still running after
    // the wait, and failing later, is told of by the next start.
    AppSaveDataCombinedManager& saver = AppSaveDataCombinedManager::AppManager();
    if (saver.IsSavingOrNeedsSaving()) {
        // The second after which the end tells what it waits for counts from here: the wait for a disk that does not
        // answer may take all of this one's.
        ShowClosingNoticeSoon();
        const CancelableDelay limit(CloseSaveWait);
        co_await WhenAny(saver.SaveSettingsAndData(), limit.GetTask());
    }
    const QString unsaved = UnsavedChanges();
    if (unsaved.isEmpty() || !window || isExiting || isEndForced)
        co_return true;
    // The question tells of them now, in the window.
    if (!isExiting)
        closingNotice.reset();
    // The question names them all, so their notices need not follow.
    for (const auto& [store, title] : StoresToTellOf())
        if (store->HasUnsavedChanges())
            store->TakeWriteNotice();
    CustomConfirmDialog question(&window->Page().Workspace());
    question.SetTitle("Changes not saved");
    question.SetMessage(EndQuestionText(unsaved));
    question.SetButtonTexts("Close anyway", "Keep open");
    // Enter keeps the program open: what loses the changes is never the default.
    question.MakeNoTheDefault();
    // A retry that writes them meanwhile is followed by the list, and the question goes once they are all written.
    for (const auto& [store, title] : StoresToTellOf())
        connect(store, &JsonStore::UnsavedChangesChanged, &question, [&question] {
            if (const QString now = UnsavedChanges(); now.isEmpty())
                question.Hide();
            else
                question.SetMessage(EndQuestionText(now));
        });
    closeAnyway = [this, &question] {
        isEndForced = true;
        question.Hide();
    };
    co_await question.Show(false);
    co_return question.Result() || isEndForced || UnsavedChanges().isEmpty();
}

void App::KeepOpen() {
    // Unless another close is still asking, whose notice this is.
    if (!isAskingToEnd && !isExiting)
        closingNotice.reset();
    TellOfStoreFiles();
    Q_EMIT KeptOpen();
}

void App::ShowClosingNoticeSoon() {
    if (closingNotice)
        return;
    const MainWindow* last = windows.empty() ? nullptr : windows.back().get();
    closingNotice = std::make_unique<ClosingNotice>(
        last && Theme::IsDark(last->palette()), last ? last->frameGeometry() : QRect(), [] { return ClosingWaits(); });
    connect(closingNotice.get(), &ClosingNotice::EndNowRequested, this, &App::EndNow);
}

Task<> App::EndOnSignal() {
    if (isExiting)
        co_return co_await HurryEnd();
    if (isAskingToEnd) {
        isEndForced = true;
        if (closeAnyway)
            closeAnyway();
        else
            // The close still waits for its writes, on a disk that does not answer say, and has asked nothing: the
            // user wants it to end, and the exit that follows is hurried.
            isHurryDue = true;
        co_return;
    }
    const QPointer<MainWindow> window = windows.empty() ? nullptr : windows.back().get();
    if (window)
        window->BringToFront();
    if (co_await MayEnd(window))
        ExitApp();
    else
        KeepOpen();
}

void App::HandleWindowClosed(const MainWindow* window) {
    const auto place = std::ranges::find(windows, window, &std::unique_ptr<MainWindow>::get);
    if (place == windows.end() || isExiting)
        return;
    // The last one stays, hidden, until it has been told of the exit and has wound up its work.
    if (windows.size() == 1)
        return void(ExitApp());
    Post(this, [closed = std::shared_ptr(std::move(*place))] {});
    windows.erase(place);
}

Task<> App::HurryEnd() {
    // The exit waits for its file jobs or its writes, on a slow stick or a share that has stopped say, and the user
    // wants it to end now: a short last try to save, and what that could not write is named as the process ends.
    if (std::exchange(isEndHurried, true))
        co_return;
    const CancelableDelay limit(HurriedSaveWait);
    co_await WhenAny(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData(), limit.GetTask());
    EndNow();
}

Task<> App::ExitApp() {
    if (std::exchange(isExiting, true))
        co_return;
    Q_EMIT Exiting();
    if (isHurryDue)
        HurryEnd();
    co_await Yield();
    // Told once the end has waited a moment: for the disks and the file jobs that it waits for, with a way to end now.
    ShowClosingNoticeSoon();
    for (const auto& window : windows)
        window->hide();
    try {
        co_await AppEventManager::AppManager().InvokeApplicationExiting();
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
    std::exchange(windows, {});
    // A window hands over what it was showing as it goes.
    co_await AppSaveDataCombinedManager::AppManager().SaveSettingsAndData();
    // Closed anyway, or a write that was still running at the question's time failed since; and the jobs that the
    // close stopped, which could not say what they had done.
    if (const QString text = LostChangesText(LostChanges(), FileJob::TakeStoppedRuns()); !text.isEmpty())
        co_await RunOnPool([text] { RecordLostChanges(text); });
    closingNotice.reset();
    Q_EMIT Exited();
}

App::ProcessEnd App::SetProcessEnd(ProcessEnd end) {
    return processEnd.exchange(end);
}

void App::EndNow() {
    if (std::exchange(isEndingNow, true))
        return;
    QStringList lost;
    if (const QString stores = LostChanges(); !stores.isEmpty())
        lost << stores;
    for (const QString& job : WorkspaceAsyncOperationManager::FileJobsInHand())
        lost << job + ": not finished when the program ended. What it had written there is hidden, and goes "
                      "at the next start.";
    const QString text = LostChangesText(lost.join('\n'), FileJob::TakeStoppedRuns());
    if (text.isEmpty())
        return processEnd.load()(EXIT_FAILURE);
    // On a thread of its own, so that the window answers meanwhile however many of the pool's are held by a disk.
    // What is lost is said first; then the hidden files of the writes left unfinished are named where the next start
    // finds them, should the data folder's list not have taken them.
    std::thread([text] {
        std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
        LostChangesRecord::KeepPendingWrites();
        LostChangesRecord::Add(text);
        processEnd.load()(EXIT_FAILURE);
    }).detach();
}

} // namespace Vistaloom
