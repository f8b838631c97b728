/*
 * Brings files and folders from the user's pick to the loaded list: it first settles whether they
 * replace the open files and whether subfolders count, then lets the session load them. The public
 * methods that ask meet in Prompt, which answers from the settings, without a question when there
 * is none to ask, or from a dialog. Prompts share a running number, by which an older one finds
 * after a wait that a newer one has taken its place. The dialogs stay in a map, one for each
 * owner, and are used again. SelectFilesAndFolders can also be called directly with finished
 * options.
 */
#include "Workspace/Files/WorkspaceSelectFilesManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "Platform/Delay.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/SelectFilesDialog.h"

#include <algorithm>

namespace Vistaloom {

namespace {

/// A look for subfolders that is quicker than this flashes no dialog.
constexpr std::chrono::milliseconds QuietSearchTime{150};

// Looks one level deep and stops at the first hit. Names that begin with a dot do not count, so a
// folder holding only ".cache" gives false, while a link to a folder counts. The error codes take
// the place of exceptions: a folder that cannot be read gives false.
bool HasSubfolders(const StorageItemPtr& item) {
    if (!item->IsFolder())
        return false;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(item->Path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (std::error_code ignored;
            entry->is_directory(ignored) && !entry->path().filename().native().starts_with('.'))
            return true;
    }
    return false;
}

} // namespace

WorkspaceSelectFilesManager::WorkspaceSelectFilesManager(IUIManagerExtra& ui, PhotoSession& session,
                                                         WorkspaceCurrentEffectsManager& effects)
    : QObject(&ui), ui(ui), session(session), effects(effects) {}

// Defined here because the header only declares SelectFilesDialog, and destroying the map's
// unique_ptrs needs the whole type.
WorkspaceSelectFilesManager::~WorkspaceSelectFilesManager() = default;

SelectFilesDialogSettings WorkspaceSelectFilesManager::SettingsOf(const SelectFilesDefaults& defaults) const {
    return defaults.Settings.value_or(session.SavedAppSettings().SelectFilesDefaults);
}

bool WorkspaceSelectFilesManager::SkipsDialog(const SelectFilesDefaults& defaults) const {
    const SkipSelectFilesDialogOption skip = SettingsOf(defaults).SkipDialog;
    return skip == SkipSelectFilesDialogOption::Always ||
           (skip == SkipSelectFilesDialogOption::IfNoExisting && session.FilesInGivenOrder().empty());
}

Task<> WorkspaceSelectFilesManager::PromptSelectFilesAndFolders(std::vector<StorageItemPtr> items,
                                                                PromptSelectFilesOptions options) {
    std::erase(items, nullptr);
    if (items.empty())
        co_return;
    const auto chosen =
        co_await PromptGetSelectFilesAndFoldersOptionsForItems(items, options.AllowIncludeSubfolders, options.Defaults);
    if (!chosen)
        co_return;
    using enum SlideshowAutoPlayOnFilesAddedComputedOption;
    ShowSelectedFilesOptions show{.DesiredCurrentFile = options.DesiredCurrentFile};
    if (options.AutoPlay) {
        // Joining an empty list counts as replacing it. The outcome is stored even when it is
        // false, which then overrides the settings; only an absent AutoPlay leaves the choice to
        // them.
        const bool replaces = !chosen->AddToExisting || session.FilesInGivenOrder().empty();
        show.AutoPlay = options.AutoPlay == Always || (options.AutoPlay == IfExistingReplaced && replaces);
    }
    co_await SelectFilesAndFolders(std::move(items), *chosen, show);
}

Task<std::optional<SelectFilesOptions>> WorkspaceSelectFilesManager::PromptGetSelectFilesAndFoldersOptionsForItems(
    std::vector<StorageItemPtr> items, bool allowIncludeSubfolders, SelectFilesDefaults defaults) {
    std::erase(items, nullptr);
    const bool hasFolder = std::ranges::any_of(items, &StorageItem::IsFolder);
    // Two files give Files and a single folder gives Folder. Anything else with a folder in it
    // gives Mixed, two folders as well.
    const FileSelectionType type = !hasFolder          ? FileSelectionType::Files
                                   : items.size() == 1 ? FileSelectionType::Folder
                                                       : FileSelectionType::Mixed;
    const bool mayHaveSubfolders = hasFolder && allowIncludeSubfolders;
    // A watched folder may get its subfolders later.
    if (!mayHaveSubfolders || session.Settings().WatchFolderContents || SkipsDialog(defaults))
        return Prompt(type, Task<bool>::FromResult(mayHaveSubfolders), defaults);
    // The look through the folders may still be running when Prompt gets its task, so that Prompt
    // can decide how long to wait before it shows a dialog.
    return Prompt(type, RunOnPool([items] { return std::ranges::any_of(items, HasSubfolders); }), defaults);
}

Task<std::optional<SelectFilesOptions>> WorkspaceSelectFilesManager::PromptGetSelectFilesAndFoldersOptions(
    FileSelectionType selectionType, bool showIncludeSubfolders, SelectFilesDefaults defaults) {
    return Prompt(selectionType, Task<bool>::FromResult(showIncludeSubfolders), defaults);
}

Task<std::optional<SelectFilesOptions>> WorkspaceSelectFilesManager::Prompt(FileSelectionType selectionType,
                                                                            Task<bool> hasSubfolders,
                                                                            SelectFilesDefaults defaults) {
    // Taken before the first wait, so the latest prompt holds the highest number. If prompt 4 is
    // waiting when another begins, the count becomes 5, and the fourth gives nothing at its next
    // check.
    const int number = ++promptCount;
    ui.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true});
    for (const auto& [owner, dialog] : dialogs)
        dialog->Hide();
    if (SkipsDialog(defaults))
        co_return SelectFilesOptions::From(SettingsOf(defaults), session);

    if (!hasSubfolders.IsCompleted()) {
        const CancelableDelay patience(QuietSearchTime);
        co_await WhenAny(hasSubfolders, patience.GetTask());
        // Another prompt may have begun during the wait. Going on would bring up a dialog beside
        // the newer one's.
        if (number != promptCount)
            co_return std::nullopt;
    }
    // There are two possible questions: replace or join, which needs a session that can be
    // cleared, and subfolders, which needs a folder. While the look for subfolders is unfinished,
    // that question counts as open. Checked before the dialog is shown and again once the look has
    // ended.
    const auto hasNothingToAsk = [&] {
        return !session.CanClearSession() &&
               (selectionType == FileSelectionType::Files || (hasSubfolders.IsCompleted() && !hasSubfolders.Result()));
    };
    if (hasNothingToAsk())
        co_return SelectFilesOptions{};

    // A reference into the map is kept across the waits below. That holds because std::map leaves
    // its elements in place when another owner's dialog is added.
    std::unique_ptr<SelectFilesDialog>& dialog = dialogs[defaults.OwnerKey];
    if (!dialog)
        dialog = std::make_unique<SelectFilesDialog>(&ui);
    dialog->Prepare(selectionType, SettingsOf(defaults), session, !effects.FilesWithEffects().empty());
    // Empty stands for not known yet; the answer follows below when the look has ended.
    dialog->SetHasSubfolders({});
    const Task<> closed = dialog->Show(false);
    co_await WhenAny(closed, hasSubfolders);
    if (closed.IsCompleted())
        co_return std::nullopt;
    // The look may find no subfolders after the dialog has come up. If there is nothing to clear
    // either, the dialog is taken away again and the default options serve.
    if (hasNothingToAsk()) {
        dialog->Hide();
        co_return SelectFilesOptions{};
    }
    dialog->SetHasSubfolders(hasSubfolders.Result());
    co_await closed;
    if (number != promptCount || !dialog->Result())
        co_return std::nullopt;
    co_return SelectFilesOptions::From(*dialog->Result(), session);
}

Task<> WorkspaceSelectFilesManager::SelectFilesAndFolders(std::vector<StorageItemPtr> items, SelectFilesOptions options,
                                                          ShowSelectedFilesOptions show) {
    // Asked before anything changes: if the user keeps the open files, the menu, the slideshow and
    // the list are left as they were. Files that join the list put no effects at risk, so nothing
    // is asked for them.
    if (items.empty() || (!options.AddToExisting && !co_await MayDropEffects()))
        co_return;
    const SessionSettings& settings = session.Settings();
    if (show.HideMenu.value_or(settings.HideMenuOption == HideMenuOption::AfterSelectingPhotos) &&
        ui.CurrentViewMode() != UIMediaViewModeOption::Grid)
        ui.ToggleMainMenu(false);
    if (!settings.PerpetualSlideshow)
        ui.PauseSlideshow(true);
    if (!options.AddToExisting)
        co_await session.ClearFiles(true, true);

    using enum SlideshowAutoPlayOnFilesAddedOption;
    const bool replaces = !options.AddToExisting || session.FilesInGivenOrder().empty();
    // Sent after the old list is cleared and before loading starts, so listeners know whether to
    // play before the new files arrive. The caller's choice wins over the settings. With
    // IfExistingReplaced set, files that join three open ones give false.
    Q_EMIT BeforeSelectedFilesAdded(show.AutoPlay.value_or(
        settings.AutoPlayOnFilesAdded == Always || (settings.AutoPlayOnFilesAdded == IfExistingReplaced && replaces)));
    // The first file becomes current only if the list was replaced and the caller named no other;
    // files that join leave that request out.
    co_await session.LoadStorageItemsFromList(
        std::move(items), {.IncludeSubfolders = options.IncludeSubfolders,
                           .SetCurrentFileToFirst = !show.DesiredCurrentFile && !options.AddToExisting,
                           .InsertData = options.InsertData,
                           .DesiredCurrentFile = show.DesiredCurrentFile});
    // Loading may bring nothing, or the filter may hide it all, and front() needs at least one
    // file.
    if (settings.OrderOption == OrderOption::Random && !session.FilesFiltered().empty())
        session.SetCurrentFile(session.FilesFiltered().front(), ui.CurrentViewMode() != UIMediaViewModeOption::Single);
    Q_EMIT AfterSelectedFilesAdded();
}

// Gives true at once when no open file has effects. Otherwise the answer is the user's, with a
// single file called by its name and several by their count.
Task<bool> WorkspaceSelectFilesManager::MayDropEffects() {
    const CustomFileList files = effects.FilesWithEffects();
    if (files.empty())
        co_return true;
    // The effects live in this window's list only: replaced, it takes them along.
    CustomConfirmDialog question(&ui);
    question.SetTitle("Replace the open files");
    question.SetMessage(
        (files.size() == 1
             ? QString("The effects of %1 are lost if the open files are replaced.")
                   .arg(Isolated(files.front()->File()->Name()))
             : QString("The effects of %1 of the open files are lost if they are replaced.").arg(files.size())));
    question.SetButtonTexts("Replace", "Keep them open");
    // The default answer is the one that loses nothing.
    question.MakeNoTheDefault();
    co_await question.Show(false);
    co_return question.Result();
}

} // namespace Vistaloom
