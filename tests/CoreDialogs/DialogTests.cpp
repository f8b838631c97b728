/*
 * Opens the dialogs in a test window, answers them through simulated clicks and keys, and checks
 * the result, the focus and which dialog is left open. A call to Show hands back a task that
 * completes when the dialog closes or another takes its place, so the tests start it first, act on
 * the window, and then look at the task or await it. The fixture gives each test its own window,
 * whose UI manager the dialogs are built with and which tells what is currently open.
 */
#include "CoreComponents/Toggles.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "CoreDialogs/CustomCancelDialog.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/DelayedCancelDialog.h"
#include "CoreDialogs/DialogBackdrop.h"
#include "CoreDialogs/SelectFileReplacementDialog.h"
#include "Platform/Delay.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <thread>

using namespace Vistaloom;
using namespace Vistaloom::Testing;
using namespace std::chrono_literals;

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    // The count belongs to the caller and is held by reference, so it must outlive the counter. Qt
    // drops the filter by itself when the counter is destroyed.
    EventCounter(QWidget& widget, QEvent::Type type, int& count) : type(type), count(count) {
        widget.installEventFilter(this);
    }

protected:
    // The comparison adds 1 for a matching event and 0 for any other. Returning false lets the
    // event go on to the widget, so that counting does not alter what is tested.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == type;
        return false;
    }

private:
    QEvent::Type type;
    int& count;
};

struct Dialogs : testing::Test {
    // A point in the corner of the window, which the dialog leaves uncovered.
    void ClickOutside() { Click(window, QPoint(3, 3)); }

    // Must stay ahead of the pointer below, which is initialised from it: members are set up in
    // the order of their declaration.
    TestWindow window;
    IUIManager* ui = &window.UI;
};

} // namespace

TEST_F(Dialogs, OnlyYesConfirms) {
    // Each entry is a way to end the dialog and whether it counts as a yes. In the last, nobody
    // answers: another dialog takes the place of this one.
    const std::pair<std::function<void()>, bool> answers[] = {
        {[&] { Click(window, "Yes"); }, true},
        {[&] { PressKey(window, Qt::Key_Return); }, true},
        {[&] { Click(window, "No"); }, false},
        {[&] { Click(window, "Close"); }, false},
        {[&] { PressKey(window, Qt::Key_Escape); }, false},
        {[&] { ClickOutside(); }, false},
        {[&] { ShowError(ui, "Another"); }, false},
    };
    // One dialog serves all the rounds, so a result must not linger: the two that confirm come
    // first, and the third, "No", must read false again.
    CustomConfirmDialog dialog(ui);
    dialog.SetShowDoNotShowAgainOption(true);
    dialog.findChild<QCheckBox*>()->setChecked(true);
    for (const auto& [answer, expected] : answers) {
        const Task<> shown = dialog.Show();
        EXPECT_FALSE(shown.IsCompleted());
        answer();
        Await(shown);
        EXPECT_EQ(dialog.Result(), expected);
        // The box stays checked from before the loop, yet its answer counts only along with a yes.
        EXPECT_EQ(dialog.DoNotShowAgainResult(), expected);
    }
}

TEST_F(Dialogs, ReturnPressesTheDefaultButtonWhereverTheFocusIs) {
    CustomConfirmDialog dialog(ui);
    dialog.SetShowDoNotShowAgainOption(true);
    // A focused check box leaves Return to the default button, which gives true, whereas a focused
    // "No" takes Return for itself and gives false.
    const std::pair<std::function<void()>, bool> focusings[] = {
        {[&] { Click(*dialog.findChild<QCheckBox*>()); }, true},
        {[&] { Find<QPushButton>(window, "No").setFocus(); }, false},
    };
    for (const auto& [focus, expected] : focusings) {
        const Task<> shown = dialog.Show();
        focus();
        PressKey(window, Qt::Key_Return);
        ASSERT_TRUE(shown.IsCompleted());
        EXPECT_EQ(dialog.Result(), expected);
    }
}

// A primary button greyed as the dialog shows can take no focus: the ring is at once on the first control that can,
// and not on the close button of the title.
TEST_F(Dialogs, AGreyedPrimaryButtonLeavesTheFirstRingToTheFirstControl) {
    // The choice is created by its member initialiser, which runs after the base class is built
    // and before the constructor's body, so the body can already place it.
    struct Greyed : DialogBase {
        explicit Greyed(IUIManager* ui) : DialogBase(ui) {
            SetTitle("Print");
            Body().addWidget(Choice);
            AddClosingButton("Cancel");
            AddButton("Print", ButtonKind::Primary)->setEnabled(false);
        }
        CheckBox* Choice = new CheckBox("Both sides");
    } dialog(ui);
    dialog.Show();
    EXPECT_EQ(window.focusWidget(), dialog.Choice);
    // Qt's styles draw the focus ring only while the window has this attribute, so focus alone
    // would not prove that the ring is seen.
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
}

// The wrong entries are nothing at all, the right word in another case, and the right word with a
// space after it. Each leaves the dialog open, so the next can be typed into the same field.
TEST_F(Dialogs, TypedConfirmationMustMatchExactly) {
    CustomConfirmDialog dialog(ui);
    dialog.SetInputConfirmation("CLEAR", "Type CLEAR");
    dialog.Show();
    for (const char* wrong : {"", "clear", "CLEAR "}) {
        Type(Find<QLineEdit>(window), wrong);
        Click(window, "Yes");
        ASSERT_TRUE(ShowsText(window, "The confirmation value is incorrect.")) << wrong;
    }
    Enter(Find<QLineEdit>(window), "CLEAR");
    EXPECT_TRUE(dialog.Result());
}

TEST_F(Dialogs, AModalOneKeepsClicksAndTabFromTheWindow) {
    auto& beneath = window.Add(new QPushButton("Beneath"));
    // Being checkable, the button would keep a trace of a click that got through to it.
    beneath.setCheckable(true);
    beneath.setFocus();
    CustomConfirmDialog dialog(ui);
    dialog.Show(false);
    Click(beneath);
    for (int i = 0; i < 5; ++i) {
        PressKey(window, Qt::Key_Tab);
        EXPECT_TRUE(dialog.isAncestorOf(window.focusWidget()));
    }
    EXPECT_FALSE(beneath.isChecked());
    dialog.Hide();
    EXPECT_TRUE(beneath.hasFocus());
}

// A control behind that takes the focus while a dialog is open, as a text box does when the end of its failed save
// enables it again, gets no key until the dialog closes, and then has the focus, whichever way the dialog closed.
TEST_F(Dialogs, TheKeysStayWithTheDialogAndGoBackToTheControlBehindOnEveryPath) {
    auto& box = window.Add(new QLineEdit);
    const std::pair<const char*, std::function<void(CustomMessageDialog&)>> closings[] = {
        {"OK", [&](CustomMessageDialog&) { Click(window, "OK"); }},
        {"Enter", [&](CustomMessageDialog&) { PressKey(window, Qt::Key_Return); }},
        {"Escape", [&](CustomMessageDialog&) { PressKey(window, Qt::Key_Escape); }},
        {"code", [&](CustomMessageDialog& dialog) { dialog.Hide(); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        box.clear();
        // From the second round on, the box still has the focus that the last round gave back.
        // Moving it away first means that the focus found at the end comes from the request made
        // while the dialog was open.
        window.setFocus();
        CustomMessageDialog dialog(ui);
        dialog.SetMessage("Failed to update the title.");
        const Task<> shown = dialog.Show(false);
        // The request does not move the focus out of the dialog, but it is remembered for when the
        // dialog closes.
        box.setFocus();
        EXPECT_TRUE(dialog.isAncestorOf(window.focusWidget()));
        PressKey(window, Qt::Key_X);
        EXPECT_TRUE(box.text().isEmpty());
        close(dialog);
        ASSERT_TRUE(shown.IsCompleted());
        EXPECT_TRUE(box.hasFocus());
        PressKey(window, Qt::Key_X);
        // Exactly one "x": the key pressed while the dialog was open was dropped, not kept and
        // delivered late.
        EXPECT_EQ(box.text(), "x");
    }

    // A control that can no longer take the focus leaves it to the window.
    box.setFocus();
    CustomMessageDialog dialog(ui);
    dialog.Show(false);
    box.setEnabled(false);
    Click(window, "OK");
    EXPECT_EQ(window.focusWidget(), &window);
}

// A busy notice has no control to take the focus, so the backdrop holds it and hands the keys to the dialog. A key
// that the dialog leaves goes on to the window once, never back and forth between them; Enter presses the OK that
// the notice shows once it has become a message.
TEST_F(Dialogs, TheKeysOfABusyNoticeGoOnOnceAndEnterReachesItsLaterButton) {
    CustomMessageDialog notice(ui);
    notice.SetOkButtonText({});
    const Task<> shown = notice.Show(false);
    auto* backdrop = window.findChild<DialogBackdrop*>();
    ASSERT_TRUE(backdrop && backdrop->hasFocus());
    int keysBehind = 0;
    // Qt passes a key that a widget ignores on to its parent, so the parent of the backdrop is
    // where the leftover keys arrive.
    const EventCounter counter(*backdrop->parentWidget(), QEvent::KeyPress, keysBehind);
    PressKey(window, Qt::Key_W);
    PressKey(window, Qt::Key_Space);
    // Two keys, each counted once. A key handed round between backdrop and dialog would raise the
    // count above 2.
    EXPECT_EQ(keysBehind, 2);
    EXPECT_FALSE(shown.IsCompleted());

    notice.SetOkButtonText("OK");
    PressKey(window, Qt::Key_Return);
    EXPECT_TRUE(shown.IsCompleted());
}

TEST_F(Dialogs, TheEndOfAJobNeverDismissesTheDialogThatReplacedItsOwn) {
    auto busy = std::make_unique<CustomCancelDialog>(ui);
    const Task<> busyShown = busy->Show();
    // Showing a dialog that is already open gives a task that is complete at once, while the first
    // task goes on waiting.
    EXPECT_TRUE(busy->Show().IsCompleted());
    const Task<> error = ShowError(ui, "Disk full");
    EXPECT_TRUE(busyShown.IsCompleted());

    // The job's end both hides its dialog and destroys it. Neither may close the error, which is
    // now the open one.
    busy->Hide();
    busy.reset();
    EXPECT_TRUE(ShowsText(window, "Disk full"));
    Click(window, "OK");
    Await(error);
}

// The question is shown twice, first anchored to a button of the editor and then to the editor
// itself. Escape and a click outside each close the question alone, and the dialog under it stays.
TEST_F(Dialogs, AStandaloneOneLiesOverTheWindowsAndClosesAlone) {
    CustomMessageDialog editor(ui);
    editor.Show(false);
    CustomConfirmDialog question(ui);
    const Task<> asked = question.ShowAsStandaloneFlyout(&Find(editor, "OK"));
    PressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(asked.IsCompleted());
    question.ShowAsStandaloneFlyout(&editor);
    ClickOutside();
    EXPECT_FALSE(question.IsShown());
    EXPECT_TRUE(editor.IsShown());
}

TEST_F(Dialogs, ALongMessageLeavesTheButtonsInReachOfASmallWindow) {
    window.setFixedSize(320, 250);
    // That is 60 times 24, or 1440 characters without a space, far more than a window 320 wide and
    // 250 high can show at once.
    const Task<bool> answer = Confirm(ui, "Warning", QString("/a_very_long_folder_name").repeated(60));
    Click(window, "Yes");
    EXPECT_TRUE(Await(answer));
}

TEST_F(Dialogs, TheDelayedOneNeverAppearsOnceTheJobIsOver) {
    DelayedCancelDialog quick(ui, {}, {.Delay = 1ms});
    // Sleeping blocks the thread without running the event loop, so the timer runs out but its
    // event stays undelivered.
    std::this_thread::sleep_for(2ms); // Its timer is due, but has not been delivered.
    quick.CancelTimerAndHide();
    // Awaiting runs the event loop again, which gives a timer event left over from before the
    // cancel the chance to open the dialog.
    Await(Delay(5ms));
    EXPECT_EQ(ui->CurrentlyOpenDialog(), nullptr);

    {
        // Here the dialog does get to appear, and its destruction at the end of the scope must
        // close it.
        const DelayedCancelDialog slow(ui, {}, {.Delay = 1ms});
        ASSERT_TRUE(WaitUntil([&] { return ui->CurrentlyOpenDialog(); }));
    }
    EXPECT_EQ(ui->CurrentlyOpenDialog(), nullptr);
}

// "Close" only puts the notice away and the job runs on; "Cancel" also requests the cancellation.
TEST_F(Dialogs, OnlyTheCancelButtonCancels) {
    for (const QString button : {"Close", "Cancel"}) {
        const BasicCancellationObject cancellation;
        const DelayedCancelDialog dialog(ui, cancellation, {.Delay = 0ms});
        Click(window, button);
        EXPECT_EQ(ui->CurrentlyOpenDialog(), nullptr);
        EXPECT_EQ(cancellation.IsCancellationRequested(), button == "Cancel");
    }
}

TEST_F(Dialogs, ACancelOnceTheChangeIsInPlaceSaysAtOnceThatItComesTooLate) {
    const BasicCancellationObject cancellation;
    DelayedCancelDialog dialog(ui, cancellation, {.Title = "Adding", .Delay = 0ms});
    dialog.SetTooLateToCancel("The list was already added when you pressed Cancel.");
    Click(window, "Cancel");
    // The message has taken the place of the progress dialog, so it is looked up through the
    // manager. The pointer is kept to check later that the same dialog is still open.
    const auto* shown = qobject_cast<const DialogBase*>(ui->CurrentlyOpenDialog());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Title(), "Too late to cancel");
    EXPECT_EQ(shown->Message(), "The list was already added when you pressed Cancel.");
    EXPECT_FALSE(cancellation.IsCancellationRequested()) << "the job goes on to its end, and is not reported twice";
    dialog.CancelTimerAndHide();
    EXPECT_EQ(ui->CurrentlyOpenDialog(), shown) << "the job's end leaves the message up";
    Click(window, "OK");
    EXPECT_EQ(ui->CurrentlyOpenDialog(), nullptr);
}

TEST_F(Dialogs, ForcingABlockedStoreNeedsASecondYes) {
    using enum AppDataLoadErrorDialogResult;
    // "Enable anyway" alone decides nothing: it leads to a second question, where "No" ends as
    // None, just as "OK" does, and "Yes" gives ForceEnable.
    const std::pair<QStringList, AppDataLoadErrorDialogResult> cases[] = {{{"OK"}, None},
                                                                          {{"Retry loading"}, RetryLoad},
                                                                          {{"Enable anyway", "No"}, None},
                                                                          {{"Enable anyway", "Yes"}, ForceEnable}};
    for (const auto& [buttons, expected] : cases) {
        const auto answer = AskAboutLoadError(ui, "Saving is disabled.", BlockedData::Settings);
        for (const QString& button : buttons)
            Click(window, button);
        EXPECT_EQ(Await(answer), expected);
    }
}

TEST_F(Dialogs, ReplacementsArePickedAndCleared) {
    const TemporaryFolder folder;
    const auto texture = folder.Write("paper.JPG");
    SelectFileReplacementDialog dialog(ui, {{.InputPath = "/gone/paper.jpg"}, {.InputPath = "/gone/textures"}});
    dialog.Show();
    // Both rounds click the same caption. The first fills item 0 with the file, and the second
    // then reaches item 1, which gets the folder.
    for (const auto& picked : {texture, folder.Path()}) {
        Click(window, "Select a replacement");
        AnswerFilePicker(picked);
    }
    ASSERT_TRUE(dialog.Items()[0].Replacement && dialog.Items()[1].Replacement);
    EXPECT_EQ(dialog.Items()[0].Replacement->Path(), texture);
    EXPECT_TRUE(dialog.Items()[1].Replacement->IsFolder());

    // Clearing empties the first item only for the dialog to be accepted all the same: a missing
    // replacement does not keep OK from giving true.
    Click(window, "Clear");
    Click(window, "OK");
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.Items()[0].Replacement, nullptr);
}
