/*
 * Builds a dialog with a checkbox for each part and, if a default name is given, a file name
 * field, then records what was ticked. The OK button and Enter in the name field both lead to
 * Accept. It checks the name first and fills the list of chosen parts just before hiding the
 * dialog, so cancelling leaves that list empty.
 */
#include "SettingsPanelComponents/AppData/AppDataImportExportOptionsDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Foundation/FileHelper.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Vistaloom {
namespace {

constexpr const char* InvalidCharactersText = "A file name cannot contain any of  / \\ : * ? \" < > |";

} // namespace

AppDataImportExportOptionsDialog::AppDataImportExportOptionsDialog(IUIManager* uiManager,
                                                                   AppDataImportExportOptions options)
    : DialogBase(uiManager),
      defaultFileName(options.BaseFileName),
      fileNameBox(new QLineEdit(options.BaseFileName)),
      fileNameError(new Label({}, TextRole::Error)) {
    SetTitle(options.Title);

    for (const QString& part : options.Parts) {
        const bool isMissing = options.Missing.contains(part);
        auto* box = new CheckBox(part);
        // A part missing from the file starts unticked and is disabled too, so the user cannot
        // tick it and it never reaches the chosen parts.
        box->setChecked(!isMissing && !options.Unchosen.contains(part));
        box->setEnabled(!isMissing);
        checkBoxes.push_back(box);
        QHBoxLayout* line = Row({Stretch{box}});
        if (isMissing)
            line->addWidget(new Label("Import data is missing", TextRole::Quiet));
        Body().addLayout(line);
    }
    if (!options.Missing.isEmpty())
        Body().addWidget(new Label("What the file does not contain stays as it is.", TextRole::Quiet));
    if (options.ShowFileReferencesWarning)
        Body().addWidget(new Label("Your photos and folders are not part of this data, only their locations. On "
                                   "another computer you may have to choose them again.",
                                   TextRole::Quiet));

    fileNameBox->setAccessibleName("File name");
    fileNameBox->setPlaceholderText(defaultFileName);
    QWidget* fileName = Group(Column(
        {new Label("File name"), Row({Stretch{fileNameBox}, new Label(".json", TextRole::Quiet)}), fileNameError}));
    Body().addWidget(fileName);
    // This comes after the group is in the layout, because showing a widget without a parent would
    // open it as a window of its own.
    fileName->setVisible(!defaultFileName.isEmpty());
    fileNameError->hide();

    AddClosingButton("Cancel");
    connect(AddButton(options.OkButtonText, ButtonKind::Primary), &QPushButton::clicked, this,
            &AppDataImportExportOptionsDialog::Accept);
    connect(fileNameBox, &QLineEdit::returnPressed, this, &AppDataImportExportOptionsDialog::Accept);
}

QString AppDataImportExportOptionsDialog::BaseFileName() const {
    // Spaces alone count as nothing typed: with the default "backup", both "" and "  " give
    // "backup", while " mine " gives "mine".
    const QString typed = fileNameBox->text().trimmed();
    return typed.isEmpty() ? defaultFileName : typed;
}

void AppDataImportExportOptionsDialog::Accept() {
    // Bare dots stand for a folder: with ".json" after them they would make a hidden file.
    const QString base = BaseFileName();
    const bool namesAFolder = base == u"." || base == u"..";
    // The check runs even when the name field is hidden. The base is then empty and ".json" is
    // tested, so the helper has to accept that for the dialog to close.
    if (namesAFolder || !FileHelper::IsValidFileName(base + ".json")) {
        fileNameError->setText(namesAFolder ? ExportRenameProfileHelper::UnusableFileNameReason(base)
                                            : QString(InvalidCharactersText));
        fileNameError->show();
        return fileNameBox->setFocus();
    }
    // The boxes were added in the order of the options' parts, so the chosen names keep that
    // order.
    for (const QCheckBox* box : checkBoxes)
        if (box->isChecked())
            chosenParts << box->text();
    Hide();
}

} // namespace Vistaloom
