// Asks which parts of the application's data to export, import or clear. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"

class QCheckBox;
class QLineEdit;

namespace Vistaloom {

struct AppDataImportExportOptions {
    QString Title;
    QString OkButtonText;
    /// The names of all parts, of those that start unticked, and of those that the imported file lacks.
    QStringList Parts;
    QStringList Unchosen = {};
    QStringList Missing = {};
    bool ShowFileReferencesWarning = true;
    /// Unless this is empty the dialog also asks for a file name, with this as the default.
    QString BaseFileName = {};
};

class AppDataImportExportOptionsDialog : public DialogBase {
    Q_OBJECT

public:
    AppDataImportExportOptionsDialog(IUIManager* uiManager, AppDataImportExportOptions options);

    /// In the order given. Empty unless the dialog was closed with its OK button.
    const QStringList& ChosenParts() const { return chosenParts; }
    /// Without an extension, and never a path.
    QString BaseFileName() const;

private:
    void Accept();

    const QString defaultFileName;
    std::vector<QCheckBox*> checkBoxes;
    QLineEdit* fileNameBox;
    Label* fileNameError;
    QStringList chosenParts;
};

} // namespace Vistaloom
