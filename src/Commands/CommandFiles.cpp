/*
 * Works out the files a command acts on from the session's selection, the current file and the
 * view mode. The rules that prefer a selection of some size share one helper, which falls back to
 * the current file. Each rule returns an empty list when it finds nothing to act on.
 */
#include "Commands/CommandFiles.h"

#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom::CommandFiles {

namespace {

// With a count of 2, a single selected file gives way to the current file, which may be a
// different one.
CustomFileList SelectionIfAtLeast(std::size_t count, const CombinedWorkspace& workspace) {
    const CustomFileList& selection = workspace.Session().SelectedFiles();
    return selection.size() >= count ? selection : Current(workspace);
}

bool IsSingleView(const CombinedWorkspace& workspace) {
    return workspace.CurrentViewMode() == UIMediaViewModeOption::Single;
}

} // namespace

CustomFileList Current(const CombinedWorkspace& workspace) {
    const CustomFilePtr& file = workspace.Session().CurrentFile();
    return file && !workspace.IsCurrentFileBlanked() ? CustomFileList{file} : CustomFileList{};
}

CustomFileList Selection(const CombinedWorkspace& workspace) {
    return workspace.Session().SelectedFiles();
}

CustomFileList SelectionOrCurrent(const CombinedWorkspace& workspace) {
    return SelectionIfAtLeast(1, workspace);
}

CustomFileList SeveralOrCurrent(const CombinedWorkspace& workspace) {
    return SelectionIfAtLeast(2, workspace);
}

CustomFileList SeveralOrGridSelectionOrCurrent(const CombinedWorkspace& workspace) {
    return SelectionIfAtLeast(workspace.CurrentViewMode() == UIMediaViewModeOption::Grid ? 1 : 2, workspace);
}

CustomFileList SeveralOrCurrentOrSelected(const CombinedWorkspace& workspace) {
    // Without a current file the threshold drops to 1, so one selected file is used where the
    // fallback would be empty.
    return SelectionIfAtLeast(Current(workspace).empty() ? 1 : 2, workspace);
}

CustomFileList ShownSelectionOrCurrent(const CombinedWorkspace& workspace) {
    // In the single view the selection is not consulted, even when there is no current file.
    return IsSingleView(workspace) ? Current(workspace) : SelectionOrCurrent(workspace);
}

CustomFileList CurrentAloneOrSelection(const CombinedWorkspace& workspace) {
    CustomFileList current = Current(workspace);
    return IsSingleView(workspace) && !current.empty() ? current : workspace.Session().SelectedFiles();
}

} // namespace Vistaloom::CommandFiles
