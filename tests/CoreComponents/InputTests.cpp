/*
 * Checks how text boxes, number boxes, drop-downs and check boxes take keys, clicks and the wheel
 * in a test window. Much of it turns on the difference between text that is only typed and text
 * that is committed with Enter, and between values set from code and choices made by the user. The
 * drop-down tests also look at what is painted, by counting lines of text in a grabbed image.
 */
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/Toggles.h"
#include "Support/Printers.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

// Keys typed while a box opens wait for it, and go into it once it has the focus. Where none opens, they are dropped:
// the container that held them, as a panel, would hand them on to the window's shortcuts.
TEST(HoldKeysUntilFocused, GivesTheKeysToTheBoxThatOpensAndToNothingElse) {
    TestWindow window;
    auto& panel = window.Add(new QFrame);
    panel.setFocusPolicy(Qt::ClickFocus);
    auto* box = new QLineEdit(&panel);
    box->hide();
    int reached = 0;
    // Counts the key presses that get as far as the native window. It returns false so that each
    // of them still goes on to the widget with the focus.
    struct Counter : QObject {
        int& Count;
        explicit Counter(int& count) : Count(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            Count += event->type() == QEvent::KeyPress;
            return false;
        }
    } counter(reached);
    window.windowHandle()->installEventFilter(&counter);
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "a box opens" : "none opens");
        reached = 0;
        box->clear();
        // The box is shown or hidden before the panel takes the focus, because hiding a box that
        // still has the focus from the round before would move the focus elsewhere.
        box->setVisible(opens);
        panel.setFocus();
        {
            // The hold lasts until the end of this block, so by the checks after it the key has
            // been either handed over or dropped.
            const CustomDeferral held = FocusKeyBlock::HoldKeysUntilFocused(panel);
            QTest::keyClick(window.windowHandle(), 'f');
            EXPECT_EQ(reached, 0);
            if (opens)
                box->setFocus();
        }
        EXPECT_EQ(box->text(), QString(opens ? "f" : ""));
        // The key that was held comes back through the window, where the counter sees it once. A
        // dropped key is never seen there.
        EXPECT_EQ(reached, opens ? 1 : 0);
    }
}

TEST(NumberBox, ShowsTheClampedOrRestoredValueAfterEnter) {
    TestWindow window;
    auto& box = window.Add(new NumberBox({.Minimum = 0, .Maximum = 255, .Pattern = "0.#"}));
    // The pattern allows one decimal, so 12.34 becomes 12.3. "10.0" equals the value already there
    // and is no edit. "1e999" is too large for a double and is refused as "inf" is.
    const struct {
        const char* Typed;
        const char* Shown;
        int Edits;
    } cases[] = {{"300", "255", 1}, {"-4", "0", 1},   {"12.34", "12.3", 1}, {"10.0", "10", 0}, {"abc", "10", 0},
                 {"", "10", 0},     {"nan", "10", 0}, {"inf", "10", 0},     {"1e999", "10", 0}};
    for (const auto& [typed, shown, edits] : cases) {
        // Each round starts again from 10, the value that bad text must bring back. The spy is
        // made after this call, so it counts only what Enter causes.
        box.SetValue(10);
        const QSignalSpy edited(&box, &NumberBox::ValueEdited);
        Enter(box, typed);
        EXPECT_EQ(box.text(), shown) << typed;
        EXPECT_EQ(edited.size(), edits) << typed;
    }

    auto& whole = window.Add(new NumberBox({.IsWhole = true}));
    // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and not to the nearest even number.
    for (const auto& [typed, shown] : {std::pair{"2.5", "3"}, {"-2.5", "-3"}, {"0.4", "0"}}) {
        Enter(whole, typed);
        EXPECT_EQ(whole.text(), shown) << typed;
    }
}

// A box that holds a number refuses, as they are typed or pasted, the characters that no number has, whatever the
// stored text that it is given shows.
TEST(NumberBox, RefusesLettersAsTheyAreTyped) {
    TestWindow window;
    auto& number = window.Add(new NumberBox);
    auto& plain = window.Add(new TextBox);
    plain.SetTakesNumbersOnly();
    const struct {
        const char* Typed;
        const char* Kept;
    } cases[] = {{"20n", "20"}, {"-1,500.25e3", "-1,500.25e3"}, {"1 000", "1 000"}, {"+7px", "+7"}, {"abc", ""}};
    // A plain text box told to take numbers only must filter just as a number box does. Signs,
    // separators, spaces and the exponent's "e" pass, while "+7px" loses its last two letters.
    for (TextBox* box : {static_cast<TextBox*>(&number), &plain})
        for (const auto& [typed, kept] : cases) {
            Type(*box, typed);
            EXPECT_EQ(box->text(), kept) << typed;
        }
    auto& stored = window.Add(new TextBox);
    stored.SetTakesNumbersOnly();
    stored.SetStoredText("Auto");
    EXPECT_EQ(stored.text(), "Auto");
    // What is pasted is refused whole.
    Type(number, "5");
    // The 5 is selected so that an accepted insert would replace it. Refusing the whole text has
    // to leave the 5 in place, not 12 and not an empty box.
    number.selectAll();
    number.insert("12 px");
    EXPECT_EQ(number.text(), "5");
}

TEST(NumberBox, BadTextCanClearOrZeroInstead) {
    TestWindow window;
    auto& clearing = window.Add(new NumberBox({.OnInvalid = InvalidNumber::Clear}));
    auto& zeroing = window.Add(new NumberBox({.OnInvalid = InvalidNumber::Zero}));
    const QSignalSpy cleared(&clearing, &NumberBox::Cleared);
    // Both start at 7, so neither an empty text nor a 0 can be mistaken for the old value coming
    // back.
    for (NumberBox* box : {&clearing, &zeroing}) {
        box->SetValue(7);
        Enter(*box, "x");
    }
    EXPECT_EQ(clearing.text(), "");
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_EQ(zeroing.Value(), 0);
}

TEST(NumberBox, ARefreshLeavesTypingAloneAndAButtonWithoutFocusCommitsIt) {
    TestWindow window;
    auto& box = window.Add(new NumberBox);
    auto& button = window.Add(new IconButton("gear"_icon, "Apply"));
    // Stays empty if the command never runs, which tells that case from one where it runs but
    // reads a stale value.
    std::optional<double> seenByCommand;
    QObject::connect(&button, &IconButton::clicked, [&] { seenByCommand = box.Value(); });

    // The text is typed but not committed, so a new value from code must not wipe it out.
    Type(box, "42");
    box.SetValue(5);
    EXPECT_EQ(box.text(), "42");
    // The button takes no focus, so the box does not lose it and gets no cue from that to commit.
    // The 42 must still be in place before the button's handler reads the value.
    Click(button);
    EXPECT_EQ(seenByCommand, 42);
    EXPECT_FALSE(button.hasFocus());
}

TEST(OptionComboBox, ReportsOnlyTheUsersChoiceAndLeavesTheWheelToThePage) {
    TestWindow window({300, 250});
    auto* box = new OptionComboBox<int>({{10, "Ten"}, {20, "Twenty"}, {30, "Thirty"}});
    QWidget* page = Group(Column({box, Stretch{}}));
    // Makes the page much taller than the window, so that the wheel has something to scroll.
    page->setMinimumHeight(2000);
    auto& area = window.Add(new ScrollArea(page));
    std::vector<int> chosen;
    box->OnChosen(box, [&](int value) { chosen.push_back(value); });

    // A value set from code is not reported; only the choice of "Twenty" is. The wheel then moves
    // the page and leaves the 20 alone.
    box->SetValue(30);
    Choose(*box, "Twenty");
    Wheel(*box, 1);
    EXPECT_EQ(chosen, std::vector{20});
    EXPECT_EQ(box->Value(), 20);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    // A value that is not among the options leaves the box with no value instead of the previous
    // one.
    box->SetValue(99);
    EXPECT_EQ(box->Value(), std::nullopt);
}

TEST(OptionComboBox, LooksUntouchedOnceThePointerLeftWhileTheListWasOpen) {
    TestWindow window;
    auto& box = window.Add(new OptionComboBox<int>({{1, "One"}, {2, "Two"}}));
    Hover(box);
    ASSERT_TRUE(box.underMouse());
    box.showPopup();
    QCursor::setPos(window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2)));
    box.setAttribute(Qt::WA_UnderMouse); // As an X server leaves it: the list had the pointer, and no leave follows.
    // The keys go to the open list itself: Down moves from "One" to "Two", and Return chooses it
    // and closes the list. After that the box must have dropped the hover mark set above.
    QTest::keyClick(box.view(), Qt::Key_Down);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.Value(), 2);
    EXPECT_FALSE(box.underMouse());
}

namespace {

/// How many lines of text the box shows: runs of pixel rows that differ from its face behind the text.
int LinesOfTextIn(QComboBox& box) {
    const QImage image = box.grab().toImage();
    // Samples the face near the top edge, above the text, as the colour to compare with.
    const QRgb face = image.pixel(box.width() / 4, 2);
    const int ratio = static_cast<int>(box.devicePixelRatioF());
    int lines = 0;
    bool inLine = false;
    // The image is in device pixels, so the margins are scaled by the ratio. They keep the box's
    // borders and the strip at its right end from counting as text.
    for (int y = 2 * ratio; y < image.height() - 2 * ratio; ++y) {
        bool hasInk = false;
        for (int x = 12 * ratio; x < image.width() - 32 * ratio && !hasInk; ++x)
            hasInk = std::abs(qGray(image.pixel(x, y)) - qGray(face)) > 60;
        // A line counts only at the first inked row of a run: ink, ink, blank, ink gives 2. Lines
        // with no blank row between them would count as one.
        lines += hasInk && !inLine;
        inLine = hasInk;
    }
    return lines;
}

} // namespace

TEST(OptionComboBox, ALongChosenNameWrapsWholeAndOnlyOneHeldToOneLineShowsInTheToolTip) {
    TestWindow window({200, 250});
    const QString longName = "Input image color space (non-CMYK or gray, may be overridden in settings)";
    auto& box = window.Add(new OptionComboBox<int>({{1, "Auto"}, {2, longName}}));
    const auto toolTipOf = [&box](int value) {
        box.SetValue(value);
        Settle();
        // Hides the tip of an earlier call, whose text could otherwise be read as the answer to
        // this one. The help event is then sent directly, so no hovering or delay is needed.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, box.rect().center(), box.mapToGlobal(box.rect().center()));
        QCoreApplication::sendEvent(&box, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(toolTipOf(1), "");
    EXPECT_EQ(box.height(), Theme::ControlHeight());
    EXPECT_EQ(LinesOfTextIn(box), 1);

    EXPECT_EQ(toolTipOf(2), "");
    // The number of lines depends on the font, so the height is checked against the count that was
    // really painted.
    const int lines = LinesOfTextIn(box);
    EXPECT_GE(lines, 3);
    EXPECT_GE(box.height(), lines * box.fontMetrics().height());
    EXPECT_LE(box.geometry().right(), window.width());

    // Holding the box to the height of one line leaves the name no room to wrap, and only then
    // does the tool tip have to give it in full.
    box.setFixedHeight(Theme::ControlHeight());
    EXPECT_TRUE(toolTipOf(2).contains(longName)) << toolTipOf(2).toStdString();
    EXPECT_EQ(LinesOfTextIn(box), 1);
    EXPECT_EQ(box.itemData(1, Qt::ToolTipRole).toString(), longName) << "and so does the entry in the list";
}

TEST(CheckBox, WrapsLongTextAndTakesNoMnemonic) {
    TestWindow window({200, 250});
    // Qt reads a single "&" in a button's text as the mark of a mnemonic, so this text would give
    // the box a shortcut unless it is escaped.
    auto& box = window.Add(new CheckBox("Black & white pictures keep their own tone curve when they are exported"));
    EXPECT_LE(box.geometry().right(), window.width());
    EXPECT_GT(box.height(), 2 * box.fontMetrics().height());
    EXPECT_TRUE(box.shortcut().isEmpty());
    Click(box);
    EXPECT_TRUE(box.isChecked());
}

TEST(AltShortcuts, ChangeNeitherTheTextBoxNorTheListThatHasTheFocus) {
    TestWindow window;
    auto& box = window.Add(new QLineEdit);
    auto& list = window.Add(new OptionComboBox<int>({{1, "Black"}, {2, "Silver"}}));
    // The Alt round comes first, while both controls are untouched: the text stays empty and the
    // list stays at 1. The round without Alt shows that the same key does reach them, typing "s"
    // and choosing "Silver".
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::NoModifier}) {
        for (QWidget* control : QWidgetList{&box, &list}) {
            control->setFocus();
            PressKey(window, Qt::Key_S, modifier);
        }
        EXPECT_EQ(box.text(), modifier ? "" : "s");
        EXPECT_EQ(list.Value(), modifier ? 1 : 2);
    }
}
