/*
 * Each click becomes calls to the session's selection and to the workspace. A click on an item
 * also notes the file, by a weak pointer, and whether the main menu was open, because its own
 * effects come before a double click can be known. Clicks on a check box, a play button or the
 * background, and the context menu, forget that file again, so a double click cannot act on an
 * outdated one.
 */
#include "ImageGridComponent/Input/ImageGridActions.h"

#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

namespace Vistaloom {

ImageGridActions::ImageGridActions(CombinedWorkspace& workspace) : workspace(workspace), session(workspace.Session()) {}

void ImageGridActions::ClickItem(const CustomFilePtr& file, Qt::KeyboardModifiers modifiers) {
    clickedFile = file;
    wasMainMenuOpenBeforeClick = workspace.IsMainMenuOpen();
    ClosePanels(true);

    // This and the next value must be read before Select, which may change both the current file
    // and the selection.
    const CustomFilePtr previousFile = session.CurrentFile();
    const bool wasOnlySelected = session.SelectedFiles().size() == 1 && session.Selection().IsSelected(file);
    Select(file, modifiers);

    const std::size_t count = session.SelectedFiles().size();
    const bool isGrid = workspace.CurrentViewMode() == UIMediaViewModeOption::Grid;
    // The order of the cases counts. A Ctrl click on the only selected file leaves a count of 0
    // and takes this one, although wasOnlySelected holds too. In a bar, a plain click on another
    // file may match none, and the menu stays as it is.
    if (count == 0 || (session.CurrentFile() != previousFile && !isGrid && HidesMenuAfterChangingPhotos()))
        workspace.ToggleMainMenu(false);
    else if (wasOnlySelected)
        workspace.ToggleMainMenu(std::nullopt);
    else if (isGrid || count > 1)
        workspace.ToggleMainMenu(true);
}

void ImageGridActions::ClickCheckBox(const CustomFilePtr& file) {
    ForgetClick();
    ToggleSelected(file);
}

void ImageGridActions::ClickPlayButton(const CustomFilePtr& file) {
    Open(file);
    // The call names no file, so the one to play has to be opened first.
    workspace.Playback().TogglePlayMedia(true);
    if (HidesMenuAfterChangingPhotos())
        workspace.ToggleMainMenu(false);
}

void ImageGridActions::ClickBackground() {
    ForgetClick();
    ClosePanels(true);
    session.Selection().ClearSelectedFiles();
    workspace.ToggleMainMenu(std::nullopt);
}

bool ImageGridActions::DoubleClick() {
    const CustomFilePtr file = clickedFile.lock();
    // A file that a filter has hidden since the first click is not opened.
    if (session.GetFileFilteredIndex(file) < 0)
        return false;
    Open(file);
    // The first click may have changed the menu, so its state from before that click is brought
    // back, unless the settings hide it after a change of photo.
    workspace.ToggleMainMenu(wasMainMenuOpenBeforeClick && !HidesMenuAfterChangingPhotos());
    return true;
}

// A right click on a selected file keeps the whole selection, so the menu can act on several
// files.
void ImageGridActions::PrepareContextMenu(const CustomFilePtr& file) {
    ForgetClick();
    ClosePanels(false);
    if (!file)
        session.Selection().ClearSelectedFiles();
    else if (!session.Selection().IsSelected(file))
        session.SetCurrentFile(file, true);
}

void ImageGridActions::Select(const CustomFilePtr& file, Qt::KeyboardModifiers modifiers) {
    SessionSelection& selection = session.Selection();
    // Tested before Shift, so Ctrl wins when both are held.
    if (modifiers & Qt::ControlModifier)
        return ToggleSelected(file);
    if (!(modifiers & Qt::ShiftModifier))
        return selection.SetSelectedFile(file, true);

    const CustomFilePtr focus = selection.SelectedFocusFile();
    // With the focus at 5 and a click at 2, first is 2 and last is 5, and the range takes files 2
    // to 5. A focus outside the filtered files has a negative index, which ends up in first; then
    // the clicked file is merely added.
    const auto [first, last] = std::minmax({session.GetFileFilteredIndex(focus), session.GetFileFilteredIndex(file)});
    const auto files = session.FilesFiltered().begin();
    if (first < 0)
        selection.AddSelectedFile(file, true);
    else
        selection.SetSelectedFiles({files + first, files + last + 1}, focus, true);
}

void ImageGridActions::ToggleSelected(const CustomFilePtr& file) {
    if (session.Selection().IsSelected(file))
        session.Selection().RemoveSelectedFile(file, true);
    else
        session.Selection().AddSelectedFile(file, true);
}

void ImageGridActions::Open(const CustomFilePtr& file) {
    ForgetClick();
    session.SetCurrentFile(file);
    workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Single);
}

void ImageGridActions::ClosePanels(bool isClickOutside) {
    workspace.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true, .TreatAsClickOutside = isClickOutside});
}

bool ImageGridActions::HidesMenuAfterChangingPhotos() const {
    return workspace.Settings().HideMenuOption == HideMenuOption::AfterChangingPhotos;
}

} // namespace Vistaloom
