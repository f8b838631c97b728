// The message at the end of a job over many files that failed for some of them. Each reason is told once, with the
// files that it befell: the first by the failure's own words, a few more by name and the count of the rest; the whole
// list, one failure a line, can be copied or saved to a text file. However many files failed, the message stays a few
// lines long. Interface thread.
#pragma once

#include "CoreDialogs/CustomMessageDialog.h"

namespace Vistaloom {

class Label;

struct FileJobFailure {
    /// As the job asked about it.
    QString Text;
    /// How the text names the file; where the text names none, the file's name, which the message and the list add to
    /// it; empty where that is not known either.
    QString File;
};

/// One part of the message: "3 of the 5 files were not copied:" and those failures, in the job's order.
struct FileJobFailureSection {
    QString Heading;
    std::vector<FileJobFailure> Failures;
};

/// The message: each section's heading, then its reasons one after another.
QString FileJobFailureSummary(const std::vector<FileJobFailureSection>& sections);
/// Every failure on a line of its own, under its section's heading.
QString FileJobFailureList(const std::vector<FileJobFailureSection>& sections);

class FileJobFailuresDialog : public CustomMessageDialog {
    Q_OBJECT

public:
    /// `title` says how the job ended; `listName` is the name suggested for a saved list.
    FileJobFailuresDialog(IUIManager* uiManager, const QString& title,
                          const std::vector<FileJobFailureSection>& sections, QString listName);

    /// What was done with the list, or why it could not be; empty before either.
    QString Note() const;

    void CopyList();
    Task<> SaveList();

private:
    void SetNote(const QString& text);

    QString list;
    QString listName;
    /// Under the buttons, or, once a note had no room there, under the reasons, above the buttons.
    Label* note;
    Label* noteAbove;
};

/// Completes when the message has been closed. Need not be awaited.
Task<> ShowFileJobFailures(IUIManager* uiManager, QString title, std::vector<FileJobFailureSection> sections,
                           QString listName);

} // namespace Vistaloom
