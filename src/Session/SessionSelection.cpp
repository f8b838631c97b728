/*
 * Holds the selection and its focus, and follows the list through two signals: removed files leave
 * the selection, and a request to follow a file narrows it to that one. The changes end in
 * FinishChange, which may move the current file and then announces the new selection.
 */
#include "Session/SessionSelection.h"

#include "Session/SessionFileList.h"

#include <algorithm>

namespace Vistaloom {

SessionSelection::SessionSelection(SessionFileList& list) : list(list) {
    connect(&list, &SessionFileList::FilesRemoved, this, [this](const CustomFileList& files) {
        if (this->list.Given().IsEmpty())
            ClearSelectedFiles();
        else
            RemoveSelectedFiles(files);
    });
    // An empty selection stays empty, so following does not start one.
    connect(&list, &SessionFileList::SelectionFollowRequested, this, [this](const CustomFilePtr& file) {
        if (!selected.IsEmpty())
            SetSelectedFile(file);
    });
}

void SessionSelection::SetSelectedFiles(CustomFileList files, CustomFilePtr focusFile, bool moveCurrentFile) {
    // Going from nothing to nothing is not announced.
    if (selected.IsEmpty() && files.empty())
        return;
    focus = std::move(focusFile);
    selected.Clear();
    for (CustomFilePtr& file : files)
        selected.Append(std::move(file));
    FinishChange(moveCurrentFile);
}

void SessionSelection::SetSelectedFile(CustomFilePtr file, bool moveCurrentFile) {
    if (file)
        SetSelectedFiles({file}, file, moveCurrentFile);
    else
        ClearSelectedFiles();
}

void SessionSelection::AddSelectedFiles(const CustomFileList& files) {
    if (files.empty())
        return;
    for (const CustomFilePtr& file : files)
        selected.Append(file);
    FinishChange(false);
}

void SessionSelection::AddSelectedFile(CustomFilePtr file, bool setFocus) {
    if (!file)
        return;
    if (setFocus)
        focus = file;
    AddSelectedFiles({std::move(file)});
}

void SessionSelection::RemoveSelectedFiles(const CustomFileList& files, bool moveCurrentFile) {
    if (selected.IsEmpty())
        return;
    // The focus is dropped before the removal, so that the first remaining file can take it over.
    // With A, B and C selected and the focus on B, removing B moves the focus to A.
    if (std::ranges::find(files, focus) != files.end())
        focus = nullptr;
    const bool changed = selected.Remove(files);
    if (!focus && !selected.IsEmpty())
        focus = selected.Files().front();
    if (changed)
        FinishChange(moveCurrentFile);
}

void SessionSelection::RemoveSelectedFile(CustomFilePtr file, bool moveCurrentFile) {
    if (file)
        RemoveSelectedFiles({std::move(file)}, moveCurrentFile);
}

void SessionSelection::FinishChange(bool moveCurrentFile) {
    // The current file is moved before the signal, so receivers are called once both steps are
    // done.
    if (moveCurrentFile && !selected.IsEmpty() && !selected.Contains(list.CurrentFile()))
        list.SetCurrentFile(selected.Files().front());
    Q_EMIT FilesSelected();
}

} // namespace Vistaloom
