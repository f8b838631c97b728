// The file of an effect (a colour profile, a texture): a button that picks one, its name, a link to its name and
// folder, a link that clears it, and a line when it failed to load. The picked file goes to the view model only while
// the row still wants one, since the user may have chosen otherwise while the picker was open. Interface thread.
#pragma once

#include "Panels/Effects/ViewModels/Rows/FileRow.h"
#include "Platform/Desktop/FilePicker.h"

#include <QWidget>

class QPushButton;

namespace Vistaloom {

class CustomFlyout;
class Label;
class LinkButton;
class StandardEffectComponentBase;

struct EffectFileRowOptions {
    FilePickerOptions Picker;
    QString FailureText;
    /// Whether a picked file is still wanted, and whether clearing is allowed.
    std::function<bool()> IsWanted = [] { return true; };
    /// The editor that holds the row, through whose panel its folder is shown.
    const StandardEffectComponentBase* Editor = nullptr;
};

class EffectFileRow : public QWidget {
    Q_OBJECT

public:
    EffectFileRow(FileRow& row, EffectFileRowOptions options, QWidget* parent = nullptr);

    /// The picker of colour profiles, which keeps its own folder.
    static FilePickerOptions ColorProfilePicker();

    QPushButton* SelectButton() const { return selectButton; }
    LinkButton* InfoLink() const { return infoLink; }
    LinkButton* ClearLink() const { return clearLink; }
    Label* FailureLine() const { return failureLine; }
    Label* FileNameText() const { return fileName; }

    void Refresh();
    /// Takes a file as a pick would, after the picker has closed.
    Task<> Take(std::filesystem::path path);
    void Clear();
    Task<> OpenFolder();

private:
    Task<> Select();
    void ShowInfo();

    FileRow& row;
    EffectFileRowOptions options;
    QPushButton* selectButton;
    Label* fileName;
    LinkButton* infoLink;
    LinkButton* clearLink;
    Label* failureLine;
    CustomFlyout* infoFlyout = nullptr;
    Label* infoName = nullptr;
    LinkButton* folderLink = nullptr;
};

} // namespace Vistaloom
