#include "CoreDialogs/FileJobProgressDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"

#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <memory>

namespace Vistaloom {
namespace {

struct PromptAnswer {
    const char* Text;
    int Value;
};

/// The questions of a job. Their answers stand before the dialog's Cancel, which gives `CancelAnswer`.
struct PromptRow {
    FileJobPromptKind Kind;
    /// Shown for an empty text.
    const char* DefaultText;
    std::vector<PromptAnswer> Answers;
    int CancelAnswer;
    /// Given only while the job has more than one file.
    const char* ApplyToAllText;
};

const std::array promptRows{
    PromptRow{FileJobPromptKind::Error, "Error", {{"Continue", 1}}, 0, "Continue after every error"},
};

const PromptRow& RowOf(FileJobPromptKind kind) {
    return *std::ranges::find(promptRows, kind, &PromptRow::Kind);
}

constexpr int barSteps = 10000;

} // namespace

FileJobProgressDialog::FileJobProgressDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      currentFileInputNameLabel(new Label({}, TextRole::Quiet)),
      progressLabel(new Label),
      bar(new QProgressBar),
      promptText(new Label),
      promptButtons(new QWidget),
      cancelButton(AddButton("Cancel")) {
    bar->setRange(0, barSteps);
    bar->setTextVisible(false);
    bar->setAccessibleName("Progress");
    currentFileInputNameLabel->SetElideMode(Qt::ElideMiddle);
    promptButtons->setLayout(Row({Stretch{}}));
    promptArea = Group(Column({promptText, promptButtons}));
    promptArea->hide();
    Body().addWidget(progressLabel);
    Body().addWidget(bar);
    Body().addWidget(currentFileInputNameLabel);
    Body().addWidget(promptArea);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        CancelDialog();
        Hide();
    });
    UpdateControls();
}

FileJobProgressDialog::~FileJobProgressDialog() {
    // A job that still waits for an answer is told no.
    CancelDialog();
}

void FileJobProgressDialog::SetTotalFiles(int value) {
    totalFiles = value;
    UpdateControls();
}

void FileJobProgressDialog::SetCurrentFileIndex(int value) {
    currentFileIndex = value;
    UpdateControls();
}

void FileJobProgressDialog::SetCurrentFileInputName(const QString& value) {
    currentFileInputNameLabel->setText(value);
}

QString FileJobProgressDialog::ProgressText() const {
    return QString("%1 of %2").arg(currentFileIndex + 1).arg(totalFiles);
}

double FileJobProgressDialog::ProgressValue() const {
    return 100 * std::clamp(double(currentFileIndex) / std::max(totalFiles, 1), 0.0, 1.0);
}

void FileJobProgressDialog::UpdateControls() {
    progressLabel->setText(ProgressText());
    bar->setValue(static_cast<int>(std::nearbyint(ProgressValue() / 100 * barSteps)));
    // With one file there is nothing to go on to, so the question ends the job either way.
    const bool isSingle = totalFiles <= 1;
    cancelButton->setText(isSingle && pendingKind ? "Close" : "Cancel");
    for (const auto& [kind, box] : applyToAllBoxes)
        box->setVisible(!isSingle && pendingKind == kind);
    promptButtons->setVisible(!isSingle || !pendingKind || RowOf(*pendingKind).Answers.size() > 1);
    promptArea->setVisible(pendingKind.has_value());
}

Task<> FileJobProgressDialog::ShowProgress() {
    if (!UIManager())
        co_return;
    isCanceled = false;
    co_await Show(false);
    CancelDialog();
}

void FileJobProgressDialog::CancelDialog() {
    const bool wasCanceled = std::exchange(isCanceled, true);
    if (pendingKind)
        AnswerPending(RowOf(*pendingKind).CancelAnswer, false);
    if (!wasCanceled)
        Q_EMIT Canceled();
}

QCheckBox& FileJobProgressDialog::ApplyToAllBox(FileJobPromptKind kind) {
    QCheckBox*& box = applyToAllBoxes[kind];
    if (!box) {
        box = new CheckBox(RowOf(kind).ApplyToAllText);
        box->hide();
        static_cast<QVBoxLayout*>(promptArea->layout())->addWidget(box);
    }
    return *box;
}

Task<int> FileJobProgressDialog::Prompt(FileJobPromptKind kind, const QString& text) {
    const PromptRow& row = RowOf(kind);
    if (isCanceled)
        co_return row.CancelAnswer;
    if (const auto last = lastAnswers.find(kind); last != lastAnswers.end() && ApplyToAllBox(kind).isChecked())
        co_return last->second;
    if (pendingKind)
        AnswerPending(RowOf(*pendingKind).CancelAnswer, false);

    promptText->setText(text.isEmpty() ? row.DefaultText : text);
    auto* buttons = static_cast<QHBoxLayout*>(promptButtons->layout());
    while (buttons->count() > 1) {
        const std::unique_ptr<QLayoutItem> item{buttons->takeAt(1)};
        delete item->widget();
    }
    for (const PromptAnswer& answer : row.Answers) {
        auto* button = new QPushButton(answer.Text);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, value = answer.Value] { Answer(value); });
    }
    ApplyToAllBox(kind);
    pendingKind = kind;
    pendingAnswer.emplace();
    const Task<int> answered = pendingAnswer->GetTask();
    UpdateControls();
    if (buttons->count() > 1)
        buttons->itemAt(1)->widget()->setFocus();
    co_return co_await answered;
}

Task<bool> FileJobProgressDialog::PromptContinueOnError(const QString& error) {
    co_return co_await Prompt(FileJobPromptKind::Error, error) != 0;
}

void FileJobProgressDialog::Answer(int value) {
    AnswerPending(value, true);
}

void FileJobProgressDialog::AnswerPending(int value, bool remember) {
    if (!pendingKind)
        return;
    // A cancel is not an answer that "apply to all" repeats.
    if (remember)
        lastAnswers[*pendingKind] = value;
    pendingKind.reset();
    const auto answer = std::exchange(pendingAnswer, std::nullopt);
    UpdateControls();
    if (answer)
        answer->SetResult(value);
}

} // namespace Vistaloom
