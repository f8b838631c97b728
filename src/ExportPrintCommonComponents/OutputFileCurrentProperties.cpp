/*
 * Reads how a file is turned and which part of it shows, from the live layout state while the
 * workspace displays that file and from the properties saved with it otherwise. The three queries
 * share one test for being on screen and change nothing.
 */
#include "ExportPrintCommonComponents/OutputFileCurrentProperties.h"

#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom::OutputFileCurrentProperties {

namespace {

// Compares object addresses, not paths, so a second object for the same file counts as off screen;
// with nothing visible the pointer is null and matches no file.
bool IsOnScreen(const CombinedWorkspace& workspace, const CustomFile& file) {
    return workspace.Media().CurrentlyVisibleFile().get() == &file;
}

} // namespace

CustomFlipRotation FlipRotationOf(const CombinedWorkspace& workspace, const CustomFile& file) {
    if (IsOnScreen(workspace, file))
        return workspace.Layout().State().FlipRotation();
    const CustomFileSavedProperties* saved = file.FindSavedProperties();
    return saved && saved->FlipRotation ? *saved->FlipRotation : CustomFlipRotation();
}

std::optional<Rect> VisibleAreaClipOf(const CombinedWorkspace& workspace, const CustomFile& file) {
    // Unlike the rotation, where the view's state is final even at the identity, a missing clip
    // falls through to the saved one.
    if (IsOnScreen(workspace, file))
        if (const auto& clip = workspace.Layout().State().Properties().VisibleAreaClip)
            return clip;
    const CustomFileSavedProperties* saved = file.FindSavedProperties();
    return saved ? saved->VisibleAreaClip : std::nullopt;
}

std::optional<double> VisibleAreaRatioOf(const CombinedWorkspace& workspace, const CustomFile& file) {
    if (IsOnScreen(workspace, file))
        if (const auto& ratio = workspace.Layout().State().Properties().VisibleAreaRatio)
            return ratio;
    const CustomFileSavedProperties* saved = file.FindSavedProperties();
    return saved ? saved->VisibleAreaRatio : std::nullopt;
}

} // namespace Vistaloom::OutputFileCurrentProperties
