/*
 * Carries out dialog requests raised on the workspace's UI manager. Open first clears panels and
 * flyouts as the options ask, then hides the current dialog, runs a picker or starts a dialog from
 * the feature registry. The pickers pass what was chosen on to the workspace's file selection.
 */
#include "MainView/Managers/MainViewDialogManager.h"

#include "MainView/Managers/PageRequests.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"

namespace Vistaloom {

// The page is the QObject parent, so it deletes this manager, and the connection ends with it.
MainViewDialogManager::MainViewDialogManager(const WindowContext& context, QObject& page)
    : QObject(&page), context(context) {
    connect(&context.Workspace.UI(), &WorkspaceUIManagerExtra::ViewDialogRequested, this, &MainViewDialogManager::Open);
}

void MainViewDialogManager::Open(ViewDialogType type, const ViewDialogOpenOptions& options) {
    if (options.HidePanels) {
        // Leaves the flyouts alone, since options.HideFlyouts decides about them separately below.
        context.Workspace.TogglePanel(PanelType::None, {.HideFlyouts = false,
                                                        .DoNotHidePinnedPanels = options.DoNotHidePinnedPanels,
                                                        .TreatAsClickOutside = options.TreatAsClickOutside});
    }
    if (options.HideFlyouts)
        HideAllFlyouts(context.Workspace);

    // The two pickers are handled before the registry is consulted; a type that is not registered
    // either is ignored.
    if (type == ViewDialogType::None)
        context.Workspace.HideDialog();
    else if (type == ViewDialogType::SelectFolderDialog)
        PromptSelectFolder();
    else if (type == ViewDialogType::SelectFilesDialog)
        PromptSelectFiles();
    else if (context.Features.Has(type))
        ShowRegisteredDialog(type);
}

// Started from a member, the dialog's own coroutine belongs to the window and goes with it.
Task<> MainViewDialogManager::ShowRegisteredDialog(ViewDialogType type) {
    co_await context.Features.ViewDialogs.at(type)(context);
}

Task<> MainViewDialogManager::PromptSelectFolder() {
    // An empty result ends the request here, and the current selection stays as it is.
    if (const auto folder = co_await context.Workspace.PickSingleFolder(PickFolderType::Media))
        co_await context.Workspace.SelectFiles().PromptSelectFilesAndFolders({folder});
}

Task<> MainViewDialogManager::PromptSelectFiles() {
    const auto files = co_await context.Workspace.PickMultipleFiles(PickFileTypeGroup::AllowedMediaTypes);
    if (!files.empty())
        co_await context.Workspace.SelectFiles().PromptSelectFilesAndFolders({files.begin(), files.end()});
}

} // namespace Vistaloom
