/*
 * Translates the dialog's choices into options that the session can carry out now.
 */
#include "Workspace/Files/SelectFilesOptions.h"

#include "Session/PhotoSession.h"

namespace Vistaloom {

SelectFilesOptions SelectFilesOptions::From(const SelectFilesDialogSettings& choices, const PhotoSession& session) {
    using enum SelectFilesAddRemoveOption;
    const SelectFilesAddRemoveOption choice = choices.AddRemoveOption;
    // In an empty session nothing is added to, whatever was chosen.
    SelectFilesOptions options{.AddToExisting = !session.FilesOrdered().empty() && choice != ReplaceExisting,
                               .IncludeSubfolders = choices.IncludeSubfolders};
    // Without a current file or the given order, an insert choice falls back to the default, the
    // end of the list.
    if (options.AddToExisting && choice != AppendToExisting && session.CurrentFile() &&
        session.Settings().OrderOption == OrderOption::Given)
        options.InsertData = {session.CurrentFile(), choice == InsertBeforeCurrentFile};
    return options;
}

} // namespace Vistaloom
