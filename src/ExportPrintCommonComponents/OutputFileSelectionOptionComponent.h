// Which files of the window's session an export, a print or a rotation applies to: the current file, the selected
// ones, or all that pass the filters. It owns the store from which the host's other components read those files, and
// tells when the set may have changed. With fewer than two files selected it offers the current file and all files;
// with two or more, the selected files and all files, and the choice moves between current and selected by itself.
// Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "Storage/CachingCustomFileStore.h"

#include <QWidget>

class QRadioButton;

namespace Vistaloom {

class PhotoSession;

class OutputFileSelectionOptionComponent : public QWidget {
    Q_OBJECT

public:
    explicit OutputFileSelectionOptionComponent(QWidget* parent = nullptr);

    PhotoSession* Session() const { return session; }
    /// Follows the session's files, selection and current file. The session outlives the component.
    void SetSession(PhotoSession* newSession);
    /// For the host's other components.
    CachingCustomFileStore& OutputFileStore() { return fileStore; }

    bool IsVisible() const { return isShown; }
    void SetIsVisible(bool visible);

    OutputFileSelectionOption GetOutputFileSelectionOption() const;
    /// Raises nothing when it is chosen already.
    void SetOutputFileSelectionOption(OutputFileSelectionOption option);
    /// Back to the current file.
    void Reset();
    /// Offers current or selected files by the number selected now.
    void UpdateControls();
    /// For the chosen option; empty without a session.
    CustomFileList GetOutputFiles() const;

Q_SIGNALS:
    /// The user or the host chose another option.
    void FileSelectionOptionsChanged();
    /// The files that the option stands for may have changed.
    void FilesSelectedChanged();

private:
    void InvalidateFiles();
    void HandleChosen(bool checked);

    PhotoSession* session = nullptr;
    std::vector<QMetaObject::Connection> sessionConnections;
    CachingCustomFileStore fileStore{[this] { return GetOutputFiles(); }};
    QRadioButton* currentButton;
    QRadioButton* selectedButton;
    QRadioButton* allButton;
    bool isShown = false;
    bool isUpdatingControls = false;
};

} // namespace Vistaloom
