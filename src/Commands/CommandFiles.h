// The rules for which files a command acts on. A current file that is blanked counts as none. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

namespace Vistaloom {

class CombinedWorkspace;

using CommandFilesRule = CustomFileList (*)(const CombinedWorkspace&);

namespace CommandFiles {

CustomFileList Current(const CombinedWorkspace& workspace);
CustomFileList Selection(const CombinedWorkspace& workspace);
/// The selection unless it is empty.
CustomFileList SelectionOrCurrent(const CombinedWorkspace& workspace);
/// The selection when it is of several files.
CustomFileList SeveralOrCurrent(const CombinedWorkspace& workspace);
/// The same, but in the grid one selected file is enough.
CustomFileList SeveralOrGridSelectionOrCurrent(const CombinedWorkspace& workspace);
/// A selection of several, or else the current file, or else the one selected file.
CustomFileList SeveralOrCurrentOrSelected(const CombinedWorkspace& workspace);
/// The selection while thumbnails show it, unless it is empty.
CustomFileList ShownSelectionOrCurrent(const CombinedWorkspace& workspace);
/// The current file while it is shown alone, and otherwise the selection.
CustomFileList CurrentAloneOrSelection(const CombinedWorkspace& workspace);

} // namespace CommandFiles
} // namespace Vistaloom
