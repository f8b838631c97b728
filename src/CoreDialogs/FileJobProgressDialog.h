// The dialog of a job that works through files one after another: its title, "2 of 5", a bar at the outputs
// finished, the input and the output in hand, and Cancel. It is also where a running job asks the user something; each
// kind of question is a row of one table (see FileJobProgressDialog.cpp), with its answers and its "apply to all" box,
// which keeps its state for the life of the dialog. Hiding the dialog in any way cancels it and answers a pending
// question with its cancel answer. A member of the job that it reports on. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"

#include <map>

class QCheckBox;
class QProgressBar;

namespace Vistaloom {

enum class FileJobPromptKind {
    /// A file failed: go on with the next (1) or stop (0).
    Error,
    /// The output exists: replace it (1) or skip it (0).
    FileExists,
    /// Something about the output needs a word: write it anyway (1) or leave it out (0).
    Warning,
};

enum class ExportFileExistsOption { Skip = 0, Overwrite = 1 };

class FileJobProgressDialog : public DialogBase {
    Q_OBJECT

public:
    explicit FileJobProgressDialog(IUIManager* uiManager);
    ~FileJobProgressDialog() override;

    void SetTotalFiles(int value);
    int TotalFiles() const { return totalFiles; }
    /// Zero-based: the file in hand, while the bar shows those before it as finished.
    void SetCurrentFileIndex(int value);
    int CurrentFileIndex() const { return currentFileIndex; }
    /// For a job whose files are finished only some time after they are begun: the bar shows `value` files, until the
    /// next index.
    void SetFilesFinished(int value);
    int FilesFinished() const { return filesFinished; }
    void SetCurrentFileInputName(const QString& value);
    /// Also named by the question about an existing output.
    void SetCurrentFileOutputName(const QString& value);
    QString CurrentFileOutputName() const { return currentFileOutputName; }
    /// What the file in hand waits for, when it waits for something other than its own work; empty hides it.
    void SetWaitingText(const QString& value);

    /// "2 of 5"
    QString ProgressText() const;
    /// Per cent of the files finished.
    double ProgressValue() const;

    /// Completes when the dialog has gone, which cancels it. Need not be awaited.
    Task<> ShowProgress();
    /// True once the user cancelled or closed it, or it was hidden.
    bool IsCanceled() const { return isCanceled; }
    void CancelDialog();

    /// The answer, or the kind's cancel answer when the dialog goes meanwhile. An earlier answer is given at once when
    /// the kind's "apply to all" box was ticked.
    Task<int> Prompt(FileJobPromptKind kind, const QString& text);
    Task<bool> PromptContinueOnError(const QString& error);
    Task<ExportFileExistsOption> PromptOverwriteFile();
    /// True: write this output anyway; false: leave it out.
    Task<bool> PromptContinueOnWarning(const QString& warning);
    /// The answer that a question of `kind` gets at once, unseen: the one given with its "apply to all" ticked, or its
    /// cancel answer once the dialog is cancelled. None while it would be asked.
    std::optional<int> StandingAnswer(FileJobPromptKind kind);
    /// The question that waits for an answer, if any.
    std::optional<FileJobPromptKind> PendingPrompt() const { return pendingKind; }
    /// Answers the pending question, as its button does.
    void Answer(int value);

Q_SIGNALS:
    void Canceled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateControls();
    void AnswerPending(int value, bool remember);
    QCheckBox& ApplyToAllBox(FileJobPromptKind kind);

    Label* currentFileInputNameLabel;
    Label* currentFileOutputNameLabel;
    Label* waitingLabel;
    Label* progressLabel;
    QProgressBar* bar;
    QWidget* promptArea;
    QWidget* promptButtons;
    QPushButton* cancelButton;
    std::map<FileJobPromptKind, QCheckBox*> applyToAllBoxes;
    std::map<FileJobPromptKind, int> lastAnswers;
    std::optional<FileJobPromptKind> pendingKind;
    std::optional<TaskCompletionSource<int>> pendingAnswer;
    QString currentFileOutputName;
    int totalFiles = 0;
    int currentFileIndex = 0;
    int filesFinished = 0;
    bool isCanceled = false;
};

} // namespace Vistaloom
