// The progress dialog of file jobs: its figures, its questions and what every way of closing it answers.
#include "CoreDialogs/FileJobProgressDialog.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

// GoogleTest builds a new fixture for each test, so a dialog cancelled or hidden in one test does
// not affect the next. The constructor leaves the dialog shown but sets no number of files, so a
// test whose result depends on that number sets it first.
struct FileJobProgressDialogTest : testing::Test {
    FileJobProgressDialogTest() {
        dialog.SetTitle("Update progress");
        dialog.ShowProgress();
        Settle();
    }

    // Declared before the dialog, which takes a pointer into it. Members are destroyed in reverse
    // order, so the dialog goes first and its pointer never outlives the window.
    TestWindow window;
    FileJobProgressDialog dialog{&window.UI};
};

TEST_F(FileJobProgressDialogTest, CountsTheFileInHandAndFillsTheBarWithThoseBefore) {
    struct Case {
        int Total, Index;
        const char* Text;
        double Percent;
    };
    // The text counts from one and the bar from zero: index 9 of 10 reads "10 of 10" but fills 90
    // percent, because the file in hand is not yet done. Index 2 of 3 gives 2 / 3 of the bar,
    // about 66.67. A total of zero must give 0 and not a division by zero.
    for (const Case& c : {Case{10, 0, "1 of 10", 0}, Case{10, 9, "10 of 10", 90}, Case{3, 2, "3 of 3", 200.0 / 3},
                          Case{0, 0, "1 of 0", 0}}) {
        dialog.SetTotalFiles(c.Total);
        dialog.SetCurrentFileIndex(c.Index);
        EXPECT_EQ(dialog.ProgressText(), c.Text);
        EXPECT_NEAR(dialog.ProgressValue(), c.Percent, 1e-9);
    }
    EXPECT_TRUE(ShowsText(window, "Update progress"));
}

TEST_F(FileJobProgressDialogTest, AnErrorIsAskedAboutUntilContinueIsAppliedToAll) {
    // More than one file is needed here: with a single one, the box ticked below is not offered.
    dialog.SetTotalFiles(3);
    // The prompt returns a task that stays open until the question is answered, so the test has to
    // click before it awaits.
    auto first = dialog.PromptContinueOnError("a.jpg failed.");
    Settle();
    EXPECT_TRUE(ShowsText(window, "a.jpg failed."));
    EXPECT_EQ(dialog.PendingPrompt(), FileJobPromptKind::Error);
    // The box is ticked before the button is clicked, because the click ends the question and
    // takes the box's state with it.
    Find<QCheckBox>(window, "Continue after every error").setChecked(true);
    Click(window, "Continue");
    EXPECT_TRUE(Await(first));
    EXPECT_FALSE(dialog.PendingPrompt());
    // Asked no more.
    auto second = dialog.PromptContinueOnError({});
    // Checked before awaiting, since this is what shows that no second question was opened. The
    // remembered answer is "Continue", hence true.
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(Await(second));
    EXPECT_FALSE(dialog.IsCanceled());
}

TEST_F(FileJobProgressDialogTest, EveryWayOfClosingItCancelsAndAnswersNo) {
    // Three ways out with a question open: the Cancel button, the Close button and a call of Hide
    // from code. Each must complete the waiting task with false, or the job that awaits it would
    // hang.
    for (const auto& close : std::vector<std::function<void()>>{
             [&] { Click(window, "Cancel"); }, [&] { Click(window, "Close"); }, [&] { dialog.Hide(); }}) {
        dialog.SetTotalFiles(2);
        // The round before left the dialog hidden, so it is shown again before the next question
        // is asked.
        dialog.ShowProgress();
        Settle();
        auto answer = dialog.PromptContinueOnError("Error");
        Settle();
        close();
        EXPECT_FALSE(Await(answer));
        EXPECT_TRUE(dialog.IsCanceled());
        EXPECT_FALSE(dialog.IsShown());
    }
    // A cancelled dialog answers at once.
    EXPECT_FALSE(Await(dialog.PromptContinueOnError("Error")));
}

// The Enter that answered the picker before a long job, or one meant for the window it covered, neither stops the job
// nor answers its question; Space on the button that has the focus does.
TEST_F(FileJobProgressDialogTest, EnterNeitherCancelsNorAnswers) {
    dialog.SetTotalFiles(600);
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both
    // are pressed.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        PressKey(window, key);
    EXPECT_FALSE(dialog.IsCanceled());
    EXPECT_TRUE(dialog.IsShown());
    auto answer = dialog.PromptOverwriteFile();
    Settle();
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        PressKey(window, key);
    // The task is inspected and not awaited: it is meant to be still open here, and awaiting it
    // would block.
    EXPECT_FALSE(answer.IsCompleted());
    EXPECT_FALSE(dialog.IsCanceled());
    // Qt presses the focused button on Space. The test asks for an answer, whichever button had
    // the focus.
    PressKey(window, Qt::Key_Space);
    EXPECT_TRUE(answer.IsCompleted());
}

// Cut in the middle, a name keeps what tells it apart: where it starts and its end.
TEST(FileJobProgressDialogNames, AVeryLongNameIsShortenedSoThatTheAnswersStayInView) {
    // One name without a space, which offers no word break to wrap at, and one made of short
    // words, which can wrap over many lines. They strain the layout in different ways.
    const QString unbroken = "/photos/start-" + QString(9000, 'x') + "-end.jpg";
    QString spaced = "start ";
    // Each turn adds five characters to the first six, so the loop stops at 9,001, and the ending
    // is added after it.
    while (spaced.size() < 9000)
        spaced += "word ";
    spaced += "end.jpg";
    for (const QSize size : {QSize(900, 640), QSize(480, 600)}) {
        for (const QString& name : {unbroken, spaced}) {
            TestWindow window(size);
            FileJobProgressDialog dialog(&window.UI);
            dialog.ShowProgress();
            dialog.SetTotalFiles(2);
            dialog.SetCurrentFileOutputName(name);
            auto answer = dialog.PromptContinueOnError("Failed to create the output file " + name + ".");
            Settle();
            // The label is looked up by the start of its text, as the middle of the message is
            // expected to be cut out.
            const auto* shown = [&]() -> const QLabel* {
                for (const QLabel* label : window.findChildren<QLabel*>())
                    if (label->isVisible() && label->text().startsWith("Failed to create"))
                        return label;
                return nullptr;
            }();
            // An assertion and not an expectation, because the lines below dereference the label.
            ASSERT_TRUE(shown) << size.width();
            EXPECT_LT(shown->text().size(), 200) << size.width();
            EXPECT_TRUE(shown->text().contains(name.left(10))) << shown->text().toStdString();
            // The last full stop belongs to the message and not to the name, so this covers the
            // end of both.
            EXPECT_TRUE(shown->text().endsWith("end.jpg.")) << shown->text().toStdString();
            const auto& button = Find<QPushButton>(window, "Continue");
            // A button's position is relative to its parent. It is mapped to the window before the
            // two rectangles are compared.
            const QRect place(button.mapTo(&window, QPoint()), button.size());
            EXPECT_TRUE(window.rect().contains(place)) << size.width() << " " << place.y();
            // Answers the question so that the await below returns and nothing is left waiting
            // when the dialog is destroyed at the end of the round.
            dialog.Answer(0);
            Await(answer);
        }
    }
}

// In a window as low as one of 1024 x 640 pixels at twice the scale, every question's answers, its "apply to all" box
// and Cancel stand whole in the window, outside the body that scrolls, however long the question.
TEST(FileJobProgressDialogInALowWindow, KeepsTheAnswersOfEveryQuestionInView) {
    TestWindow window(QSize(512, 320));
    FileJobProgressDialog dialog(&window.UI);
    dialog.SetTitle("Copy progress");
    dialog.SetTotalFiles(300);
    dialog.SetCurrentFileIndex(31);
    dialog.SetCurrentFileInputName("/home/ada/Pictures/holiday photos/IMG_0032.jpg");
    dialog.SetCurrentFileOutputName("/media/share/holiday photos/IMG_0032.jpg");
    dialog.ShowProgress();
    Settle();
    QString question = "Failed to copy the file IMG_0032.jpg.";
    for (int sentence = 0; sentence < 6; ++sentence)
        question += " The share stopped answering and the copy was given up.";
    for (const auto kind : {FileJobPromptKind::Error, FileJobPromptKind::FileExists, FileJobPromptKind::Warning}) {
        auto answer = dialog.Prompt(kind, question);
        Settle();
        int shown = 0;
        // QAbstractButton covers push buttons and check boxes alike, so the "apply to all" box is
        // measured with the answers. Hidden buttons are found too and are skipped.
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            ++shown;
            const QRect place(button->mapTo(&window, QPoint()), button->size());
            EXPECT_TRUE(window.rect().contains(place)) << NameOf(*button).toStdString() << " at " << place.y();
            // Climbs from the button's parent to the dialog. A scroll area on the way would mean
            // that the button can scroll out of view, even if it happens to be visible now.
            for (const QWidget* above = button->parentWidget(); above != &dialog; above = above->parentWidget())
                EXPECT_FALSE(qobject_cast<const QScrollArea*>(above)) << NameOf(*button).toStdString() << " scrolls";
        }
        // The title's close button, the answers, the box and Cancel.
        EXPECT_GE(shown, 4);
        dialog.Answer(0);
        Await(answer);
    }
}

// With no further file to go on to, neither the box nor a separate Cancel is offered, and "Close"
// answers false.
TEST_F(FileJobProgressDialogTest, WithOneFileTheQuestionEndsTheJobEitherWay) {
    dialog.SetTotalFiles(1);
    auto answer = dialog.PromptContinueOnError("Error");
    Settle();
    EXPECT_FALSE(ShowsText(window, "Continue after every error"));
    EXPECT_FALSE(TryFind<QPushButton>(window, "Cancel"));
    Click(window, "Close");
    EXPECT_FALSE(Await(answer));
}

TEST_F(FileJobProgressDialogTest, TheQuestionsOfOneOutputOfferOnlyWhatEndsIt) {
    struct Case {
        FileJobPromptKind Kind;
        // The first entry is the button that says yes, which the test clicks. This list must also
        // hold the buttons of the shorter one, since the loop below looks for its entries and
        // expects those missing from the other to be absent.
        std::vector<QString> ShownWithSeveral;
        std::vector<QString> ShownWithOne;
        const char* CancelWithOne;
    };
    for (const Case& c :
         {Case{FileJobPromptKind::FileExists, {"Replace", "Skip"}, {"Replace"}, "Cancel"},
          Case{FileJobPromptKind::Warning, {"Write it anyway", "Leave it out"}, {"Write it anyway"}, "Cancel"}}) {
        // A window shows one job's dialog at a time.
        dialog.Hide();
        for (const int total : {3, 1}) {
            // A dialog of its own for each total, so no answer or state carries over from three
            // files to one.
            FileJobProgressDialog asking(&window.UI);
            asking.SetTotalFiles(total);
            asking.ShowProgress();
            auto answer = asking.Prompt(c.Kind, "Question");
            Settle();
            const auto& shown = total > 1 ? c.ShownWithSeveral : c.ShownWithOne;
            for (const QString& button : c.ShownWithSeveral) {
                const bool isShown = std::ranges::count(shown, button) > 0;
                EXPECT_EQ(TryFind<QPushButton>(window, button) != nullptr, isShown) << button.toStdString();
            }
            if (total == 1)
                EXPECT_TRUE(TryFind<QPushButton>(window, c.CancelWithOne));
            Click(window, shown.front());
            // The first button, "Replace" or "Write it anyway", is answer 1, with several files as
            // with one.
            EXPECT_EQ(Await(answer), 1);
            asking.Hide();
        }
    }
}

TEST_F(FileJobProgressDialogTest, ApplyToAllRepeatsTheLastAnswer) {
    dialog.SetTotalFiles(3);
    // The output's name goes into the question, which is checked word for word below.
    dialog.SetCurrentFileOutputName("/out/a.jpg");
    auto first = dialog.PromptOverwriteFile();
    Settle();
    EXPECT_TRUE(ShowsText(window, "The file /out/a.jpg already exists."));
    Find<QCheckBox>(window, "Do the same for every existing file").setChecked(true);
    Click(window, "Skip");
    EXPECT_EQ(Await(first), ExportFileExistsOption::Skip);
    // No click comes between the two questions, so this await can end only because the ticked box
    // repeats "Skip".
    EXPECT_EQ(Await(dialog.PromptOverwriteFile()), ExportFileExistsOption::Skip);

    // The warning's box, unticked, asks again; ticked, repeats "Leave it out".
    auto warning = dialog.PromptContinueOnWarning("");
    Settle();
    // The box ticked for existing files does not answer for warnings: this one is still asked, and
    // shows its "Warning" text although the message is empty.
    EXPECT_TRUE(ShowsText(window, "Warning"));
    Find<QCheckBox>(window, "Do the same after every warning").setChecked(true);
    Click(window, "Leave it out");
    EXPECT_FALSE(Await(warning));
    const auto repeated = dialog.PromptContinueOnWarning("Again");
    EXPECT_TRUE(repeated.IsCompleted());
    EXPECT_FALSE(Await(repeated));
}

} // namespace
} // namespace Vistaloom::Testing
