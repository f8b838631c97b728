#include "Workspace/Window/FileJobFailuresDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/PlainText.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Foundation/FilePickerHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QPushButton>

#include <unordered_map>

namespace Vistaloom {
namespace {

/// Past the first file of a reason, the names that it gives before it counts the rest.
constexpr qsizetype namesShown = 4;
/// The reasons that a section gives before it counts the files of the others.
constexpr std::size_t reasonsShown = 8;

/// The files that failed alike: the same words but for the file's name.
struct Reason {
    const FileJobFailure* First = nullptr;
    QStringList Others;
};

QString KeyOf(const FileJobFailure& failure) {
    if (failure.File.isEmpty())
        return failure.Text;
    // A character that no message holds stands for the name, wherever the text gives it, as in a path.
    return QString(failure.Text).replace(failure.File, QChar(0));
}

bool NamesItsFile(const FileJobFailure& failure) {
    return failure.File.isEmpty() || failure.Text.contains(failure.File);
}

/// The failure's words with its file's name set off, so that a right-to-left name keeps its extension at its end.
QString WithNameIsolated(const FileJobFailure& failure) {
    return failure.File.isEmpty() ? failure.Text : QString(failure.Text).replace(failure.File, Isolated(failure.File));
}

/// "b.jpg", "b.jpg and c.jpg", "b.jpg, c.jpg, d.jpg, e.jpg and 5 more"; a file without a name counts among the rest.
/// Each name is set off from the words and the names around it.
QString NamesText(const QStringList& files) {
    QStringList names;
    for (const QString& file : files)
        if (!file.isEmpty())
            names.append(Isolated(file));
    const qsizetype shown = std::min(names.size(), namesShown);
    const qsizetype rest = files.size() - shown;
    if (shown == 0)
        return rest == 1 ? QString("one more") : QString("%1 more").arg(rest);
    if (rest > 0)
        return names.first(shown).join(", ") + QString(" and %1 more").arg(rest);
    if (shown == 1)
        return names.front();
    return names.first(shown - 1).join(", ") + " and " + names[shown - 1];
}

QString SectionSummary(const FileJobFailureSection& section) {
    std::vector<Reason> reasons;
    std::unordered_map<QString, std::size_t> byKey;
    for (const FileJobFailure& failure : section.Failures) {
        const auto [found, isNew] = byKey.try_emplace(KeyOf(failure), reasons.size());
        if (isNew)
            reasons.push_back({&failure, {}});
        else
            reasons[found->second].Others.append(failure.File);
    }
    QStringList parts{section.Heading};
    std::size_t filesLeft = section.Failures.size();
    for (std::size_t i = 0; i < reasons.size() && i < reasonsShown; ++i) {
        const Reason& reason = reasons[i];
        QString part = WithNameIsolated(*reason.First);
        if (!reason.First->File.isEmpty() && reason.First->Text.contains(reason.First->File)) {
            if (!reason.Others.isEmpty())
                part += "\nThe same for " + NamesText(reason.Others) + ".";
        } else if (!reason.First->File.isEmpty() || !reason.Others.isEmpty()) {
            // Words that do not say which file they befell are followed by every file's name.
            part += "\nFor " + NamesText(QStringList{reason.First->File} + reason.Others) + ".";
        }
        parts.append(part);
        filesLeft -= 1 + reason.Others.size();
    }
    if (filesLeft == 1)
        parts.append("One more failed for another reason.");
    else if (filesLeft > 1)
        parts.append(QString("%1 more failed for other reasons.").arg(filesLeft));
    return parts.join("\n\n");
}

} // namespace

QString FileJobFailureSummary(const std::vector<FileJobFailureSection>& sections) {
    QStringList parts;
    for (const FileJobFailureSection& section : sections)
        if (!section.Failures.empty())
            parts.append(SectionSummary(section));
    return parts.join("\n\n");
}

QString FileJobFailureList(const std::vector<FileJobFailureSection>& sections) {
    QStringList parts;
    for (const FileJobFailureSection& section : sections) {
        if (section.Failures.empty())
            continue;
        QString part = section.Heading + "\n";
        for (const FileJobFailure& failure : section.Failures)
            part += (NamesItsFile(failure) ? failure.Text : failure.File + ": " + failure.Text) + "\n";
        parts.append(part);
    }
    return parts.join("\n");
}

FileJobFailuresDialog::FileJobFailuresDialog(IUIManager* uiManager, const QString& title,
                                             const std::vector<FileJobFailureSection>& sections, QString listName)
    : CustomMessageDialog(uiManager, {"Copy the list", "Save the list"}),
      list(FileJobFailureList(sections)),
      listName(std::move(listName)),
      note(new Label({}, TextRole::Quiet)),
      noteAbove(new Label({}, TextRole::Quiet)) {
    SetTitle(title);
    SetMessage(FileJobFailureSummary(sections));
    ShowWholeLinesOfTheMessage();
    // Its line under the buttons is kept from the start, as high as one of text, so that the buttons stay where they
    // are as a note of one line comes, even in a dialog that fills the window's height.
    note->setWordWrap(true);
    note->setText(QChar(QChar::Nbsp));
    Footer().addWidget(note);
    noteAbove->setWordWrap(true);
    noteAbove->hide();
    Body().addWidget(noteAbove);
    connect(&ButtonBeforeOk(0), &QPushButton::clicked, this, &FileJobFailuresDialog::CopyList);
    connect(&ButtonBeforeOk(1), &QPushButton::clicked, this, &FileJobFailuresDialog::SaveList);
}

QString FileJobFailuresDialog::Note() const {
    return (noteAbove->isHidden() ? note : noteAbove)->text().trimmed();
}

void FileJobFailuresDialog::SetNote(const QString& text) {
    // A longer note grows the dialog downward while the window has room for it below; where it has not, the note
    // comes after the reasons from then on, above the buttons, and the dialog keeps its foot: it grows upward, and
    // past the window's margin its reasons scroll, brought to the note. Either way the buttons stay under the pointer.
    if (noteAbove->isHidden()) {
        const int height = note->height();
        note->setText(text);
        if (note->heightForWidth(note->width()) - height <= RoomBelow())
            return;
        note->setText(QChar(QChar::Nbsp));
        KeepItsFoot();
        noteAbove->show();
    }
    noteAbove->setText(text);
    ShowInBody(*noteAbove);
}

void FileJobFailuresDialog::CopyList() {
    QGuiApplication::clipboard()->setText(list);
    SetNote("The list is on the clipboard.");
}

Task<> FileJobFailuresDialog::SaveList() {
    const auto target =
        co_await PickSaveFile(window(), {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
                                         .CommitButtonText = "Save",
                                         .FileTypes = {{"Text", {".txt"}}},
                                         .SuggestedStartLocation = PickerStartLocation::Documents,
                                         .SuggestedFileName = listName.toStdString()});
    if (!target)
        co_return;
    const QString failure = co_await RunOnPool([target = *target, bytes = list.toUtf8()] {
        const bool isNewFile = !TryGetFileStatus(target);
        try {
            // The picker has asked before it let an existing file be chosen.
            CommitFile(target, bytes, NameCollisionOption::ReplaceExisting);
            return QString();
        } catch (const std::exception& error) {
            return ExportCommonMessages::WithWriteFailureReason(
                QString("The list could not be saved as %1.").arg(WithWholeName(ToDisplayText(target))), error,
                isNewFile);
        }
    });
    SetNote(failure.isEmpty() ? QString("The list was saved as %1.").arg(WithWholeName(ToDisplayText(*target)))
                              : failure);
}

Task<> ShowFileJobFailures(IUIManager* uiManager, QString title, std::vector<FileJobFailureSection> sections,
                           QString listName) {
    FileJobFailuresDialog dialog(uiManager, title, sections, std::move(listName));
    co_await dialog.Show();
}

} // namespace Vistaloom
