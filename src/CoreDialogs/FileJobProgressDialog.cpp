#include "CoreDialogs/FileJobProgressDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Toggles.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include <array>
#include <memory>

namespace Vistaloom {
namespace {

struct PromptAnswer {
    const char* Text;
    int Value;
    /// Offered only while the job has more than one output: with one, Cancel says the same.
    bool OnlyWithSeveral = false;
    /// It gives up something that is on the disk, as a file that it overwrites: the focus, which Enter presses, goes to
    /// an answer that keeps it.
    bool Loses = false;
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
    PromptRow{FileJobPromptKind::Error, "Error", {{"Continue", 1, true}}, 0, "Continue after every error"},
    PromptRow{FileJobPromptKind::FileExists,
              "The file already exists.",
              {{"Replace", 1, false, true}, {"Skip", 0, true}},
              0,
              "Do the same for every existing file"},
    PromptRow{FileJobPromptKind::Warning,
              "Warning",
              {{"Write it anyway", 1}, {"Leave it out", 0, true}},
              0,
              "Do the same after every warning"},
};

const PromptRow& RowOf(FileJobPromptKind kind) {
    return *std::ranges::find(promptRows, kind, &PromptRow::Kind);
}

constexpr int barSteps = 10000;

/// At most this wide, a name in a question leaves the answers in view however long it is.
constexpr int longestShownName = 360;

/// `text` with the names in it, and any unbroken run of characters too wide for a line, cut in their middles.
QString WithNamesShortened(QString text, const QStringList& names, const QFontMetrics& metrics) {
    const int width = Theme::Scaled(longestShownName);
    const auto shorten = [&](const QString& name) { return metrics.elidedText(name, Qt::ElideMiddle, width); };
    for (const QString& name : names)
        if (!name.isEmpty() && metrics.horizontalAdvance(name) > width)
            text.replace(name, shorten(name));
    static const QRegularExpression unbroken(QStringLiteral("\\S+"));
    QString shortened;
    qsizetype end = 0;
    for (const QRegularExpressionMatch& run : unbroken.globalMatch(text)) {
        shortened += text.sliced(end, run.capturedStart() - end);
        shortened += metrics.horizontalAdvance(run.captured()) > width ? shorten(run.captured()) : run.captured();
        end = run.capturedEnd();
    }
    return shortened + text.sliced(end);
}

} // namespace

FileJobProgressDialog::FileJobProgressDialog(IUIManager* uiManager)
    : DialogBase(uiManager),
      currentFileInputNameLabel(new Label({}, TextRole::Quiet)),
      currentFileOutputNameLabel(new Label({}, TextRole::Quiet)),
      waitingLabel(new Label({}, TextRole::Quiet)),
      progressLabel(new Label),
      bar(new QProgressBar),
      promptButtons(new QWidget),
      cancelButton(AddButton("Cancel")) {
    Theme::SetButtonsTakeNoEnter(*this);
    // Put aside, it would cancel the job: what the window asks meanwhile waits for its end.
    SetOthersWait(true);
    bar->setRange(0, barSteps);
    bar->setTextVisible(false);
    bar->setAccessibleName("Progress");
    currentFileInputNameLabel->SetElideMode(Qt::ElideMiddle);
    currentFileOutputNameLabel->SetElideMode(Qt::ElideMiddle);
    currentFileInputNameLabel->setAccessibleName("Input");
    currentFileOutputNameLabel->setAccessibleName("Output");
    // A question is the message, at the top of the body, and it scrolls by its lines where the window is too low for
    // it; its answers and its "apply to all" box stand outside what scrolls, above Cancel, always in view.
    ShowWholeLinesOfTheMessage();
    promptButtons->setLayout(Row({Stretch{}}));
    promptArea = Group(Column({promptButtons}));
    promptArea->hide();
    AboveButtons().addWidget(promptArea);
    Body().addWidget(progressLabel);
    Body().addWidget(bar);
    Body().addWidget(currentFileInputNameLabel);
    Body().addWidget(currentFileOutputNameLabel);
    waitingLabel->setWordWrap(true);
    waitingLabel->hide();
    // The lines of the file in hand and of what it waits for keep a line's room while they are empty, so that Cancel
    // does not go down as the job names its first file, nor up and down as a wait comes and goes.
    for (Label* line : {currentFileInputNameLabel, currentFileOutputNameLabel, waitingLabel}) {
        QSizePolicy policy = line->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        line->setSizePolicy(policy);
        line->setMinimumHeight(QFontMetrics(Theme::Font(TextRole::Quiet)).height());
    }
    Body().addWidget(waitingLabel);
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

void FileJobProgressDialog::keyPressEvent(QKeyEvent* event) {
    // A long job comes up under keys meant for what was there before it: the Enter that answered its folder picker,
    // or one typed into the window that it then covered, would cancel it or answer its question. Enter does neither
    // here; Space, a click or Escape does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    DialogBase::keyPressEvent(event);
}

void FileJobProgressDialog::SetTotalFiles(int value) {
    totalFiles = value;
    UpdateControls();
}

void FileJobProgressDialog::SetCurrentFileIndex(int value) {
    currentFileIndex = value;
    filesFinished = value;
    UpdateControls();
}

void FileJobProgressDialog::SetFilesFinished(int value) {
    filesFinished = value;
    UpdateControls();
}

void FileJobProgressDialog::SetCurrentFileInputName(const QString& value) {
    currentFileInputNameLabel->setText(value);
}

void FileJobProgressDialog::SetCurrentFileOutputName(const QString& value) {
    currentFileOutputName = value;
    // An output beside its input, or over it, says nothing new; a job that rewrites files where they are names none.
    currentFileOutputNameLabel->setText(value.isEmpty() || value == currentFileInputNameLabel->text() ? QString()
                                                                                                      : "To " + value);
    currentFileOutputNameLabel->setVisible(!currentFileOutputNameLabel->text().isEmpty());
}

void FileJobProgressDialog::SetWaitingText(const QString& value) {
    waitingLabel->setText(value);
    waitingLabel->setVisible(!value.isEmpty());
}

QString FileJobProgressDialog::ProgressText() const {
    return QString("%1 of %2").arg(std::min(currentFileIndex + 1, std::max(totalFiles, 1))).arg(totalFiles);
}

double FileJobProgressDialog::ProgressValue() const {
    return 100 * std::clamp(double(filesFinished) / std::max(totalFiles, 1), 0.0, 1.0);
}

void FileJobProgressDialog::UpdateControls() {
    progressLabel->setText(ProgressText());
    bar->setValue(static_cast<int>(std::nearbyint(ProgressValue() / 100 * barSteps)));
    // With one file there is nothing to go on to, so the question ends the job either way.
    const bool isSingle = totalFiles <= 1;
    cancelButton->setText(isSingle && pendingKind == FileJobPromptKind::Error ? "Close" : "Cancel");
    for (const auto& [kind, box] : applyToAllBoxes)
        box->setVisible(!isSingle && pendingKind == kind);
    auto* buttons = promptButtons->layout();
    bool anyButton = false;
    for (int i = 1; i < buttons->count(); ++i) {
        QWidget* button = buttons->itemAt(i)->widget();
        const bool isOffered = !isSingle || !button->property("onlyWithSeveral").toBool();
        button->setVisible(isOffered);
        anyButton |= isOffered;
    }
    promptButtons->setVisible(anyButton);
    promptArea->setVisible(pendingKind.has_value());
    if (!pendingKind)
        SetMessage({});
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

std::optional<int> FileJobProgressDialog::StandingAnswer(FileJobPromptKind kind) {
    if (isCanceled)
        return RowOf(kind).CancelAnswer;
    if (const auto last = lastAnswers.find(kind); last != lastAnswers.end() && ApplyToAllBox(kind).isChecked())
        return last->second;
    return std::nullopt;
}

Task<int> FileJobProgressDialog::Prompt(FileJobPromptKind kind, const QString& text) {
    const PromptRow& row = RowOf(kind);
    if (const std::optional<int> standing = StandingAnswer(kind))
        co_return *standing;
    if (pendingKind)
        AnswerPending(RowOf(*pendingKind).CancelAnswer, false);

    SetMessage(text.isEmpty() ? row.DefaultText
                              : WithNamesShortened(text, {currentFileInputNameLabel->text(), currentFileOutputName},
                                                   QFontMetrics(Theme::Font(TextRole::Body))));
    auto* buttons = static_cast<QHBoxLayout*>(promptButtons->layout());
    while (buttons->count() > 1) {
        const std::unique_ptr<QLayoutItem> item{buttons->takeAt(1)};
        delete item->widget();
    }
    for (const PromptAnswer& answer : row.Answers) {
        auto* button = new QPushButton(answer.Text);
        button->setProperty("onlyWithSeveral", answer.OnlyWithSeveral);
        button->setProperty("loses", answer.Loses);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, value = answer.Value] { Answer(value); });
    }
    ApplyToAllBox(kind);
    pendingKind = kind;
    pendingAnswer.emplace();
    const Task<int> answered = pendingAnswer->GetTask();
    UpdateControls();
    // Else Cancel, which stops the job with the file kept.
    QWidget* focus = cancelButton;
    for (int i = 1; i < buttons->count(); ++i) {
        if (QWidget* button = buttons->itemAt(i)->widget();
            button->isVisibleTo(this) && !button->property("loses").toBool()) {
            focus = button;
            break;
        }
    }
    focus->setFocus();
    co_return co_await answered;
}

Task<bool> FileJobProgressDialog::PromptContinueOnError(const QString& error) {
    co_return co_await Prompt(FileJobPromptKind::Error, error) != 0;
}

Task<ExportFileExistsOption> FileJobProgressDialog::PromptOverwriteFile() {
    co_return static_cast<ExportFileExistsOption>(co_await Prompt(
        FileJobPromptKind::FileExists, QString("The file %1 already exists.").arg(currentFileOutputName)));
}

Task<bool> FileJobProgressDialog::PromptContinueOnWarning(const QString& warning) {
    co_return co_await Prompt(FileJobPromptKind::Warning, warning) != 0;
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
