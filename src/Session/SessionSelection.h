#pragma once

#include "Session/IndexedFileList.h"

#include <QObject>

namespace Vistaloom {

class SessionFileList;

/// The selected files of a session, in the order in which they were selected, and the one that has the focus.
/// Files leave it when they leave the list. Null entries are skipped everywhere. Interface thread.
class SessionSelection : public QObject {
    Q_OBJECT

public:
    explicit SessionSelection(SessionFileList& list);

    const CustomFileList& SelectedFiles() const { return selected.Files(); }
    bool IsSelected(const CustomFilePtr& file) const { return selected.Contains(file); }
    /// It need not be selected.
    const CustomFilePtr& SelectedFocusFile() const { return focus; }

    /// With `moveCurrentFile`, a current file outside the selection gives way to the first selected file.
    void SetSelectedFiles(CustomFileList files, CustomFilePtr focusFile, bool moveCurrentFile = false);
    void SetSelectedFile(CustomFilePtr file, bool moveCurrentFile = false);
    void ClearSelectedFiles() { SetSelectedFiles({}, nullptr); }
    void AddSelectedFiles(const CustomFileList& files);
    void AddSelectedFile(CustomFilePtr file, bool setFocus = false);
    void RemoveSelectedFiles(const CustomFileList& files, bool moveCurrentFile = false);
    void RemoveSelectedFile(CustomFilePtr file, bool moveCurrentFile = false);

Q_SIGNALS:
    void FilesSelected();

private:
    void FinishChange(bool moveCurrentFile);

    SessionFileList& list;
    IndexedFileList selected{&CustomFileListIndexes::Selected};
    CustomFilePtr focus;
};

} // namespace Vistaloom
