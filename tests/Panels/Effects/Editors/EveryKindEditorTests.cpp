// Every kind's editor, driven row by row through its real controls: each edit is reported once, a load reports
// nothing, and a reset brings the default back and hides its button.
#include "ColorPickers/CustomColorPicker.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Sliders/CustomAnglePicker.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/TextBox.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Panels/Effects/Editors/EditorFixture.h"
#include "Platform/NumberText.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSet>

#include <gtest/gtest.h>

using namespace Vistaloom;
using namespace Vistaloom::Testing;
using RowKind = EffectEditorForm::RowKind;

namespace {

/// A number within the row's limits that differs from its value.
QString OtherNumber(const NumberRow& row) {
    // A row may have an infinite limit, and then a fraction of its span has no meaning, so the
    // value is stepped instead. With limits 0 and 100 the result is 37, or 71 if the row already
    // holds 37.
    const bool isBounded = std::isfinite(row.Minimum()) && std::isfinite(row.Maximum());
    double value = isBounded ? row.Minimum() + 0.37 * (row.Maximum() - row.Minimum()) : row.Value() + 1;
    if (value == row.Value())
        value = isBounded ? row.Minimum() + 0.71 * (row.Maximum() - row.Minimum()) : row.Value() + 2;
    return QString::number(value, 'f', 2);
}

/// Whether the box shows all of its text: the cursor travels the whole width of it without the text scrolling.
bool ShowsWholeText(QLineEdit& box) {
    const auto cursorAt = [&box](int position) {
        box.setCursorPosition(position);
        box.repaint(); // Qt scrolls the text as it paints.
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const int start = cursorAt(0);
    // If the text is wider than the box, it scrolls and the cursor stops at the box's edge. Text
    // of 120 pixels in a box of 80 then gives a distance below 120, and the comparison fails.
    return cursorAt(int(box.text().size())) - start == box.fontMetrics().horizontalAdvance(box.text());
}

void StepSlider(QWidget& window, QWidget& slider, bool isAtMaximum) {
    slider.setFocus();
    // A slider at its maximum would not move on Right and so would report no edit.
    PressKey(window, isAtMaximum ? Qt::Key_Left : Qt::Key_Right);
}

// GoogleTest puts this into the test's name, so each kind's name must be unique and made of
// letters, digits or underscores.
std::string KindName(const testing::TestParamInfo<const EffectDescriptor*>& info) {
    return std::string(info.param->Kind);
}

// Each test runs once for every descriptor in BuiltInEffects(), so a kind added to that list is
// covered without a change here.
class EveryKindEditor : public testing::TestWithParam<const EffectDescriptor*> {};

TEST_P(EveryKindEditor, EachEditOfEachRowIsReportedOnceAndEachResetRestoresTheDefault) {
    EditorUnderTest test(*GetParam());
    ASSERT_TRUE(test.editor) << "no editor";
    EXPECT_EQ(test.updates, 0) << "a load reported an edit";
    QWidget& window = test.window;

    // A switch that the kind keeps itself may change only what is shown, such as a scale: then it reports nothing.
    const auto expectOneUpdate = [&](int before, const EffectEditorForm::FormRow& row, const char* what) {
        if (row.Source)
            EXPECT_EQ(test.updates, before + 1) << row.Label.toStdString() << ": " << what;
        else
            EXPECT_LE(test.updates, before + 1) << row.Label.toStdString() << ": " << what;
        // A choice is exempt, since choosing an entry may bring or drop a file.
        if (row.Kind != RowKind::Choice)
            EXPECT_FALSE(test.lastAssetsChanged) << row.Label.toStdString() << ": " << what;
    };
    // A row without a visible reset button is passed over. Otherwise the reset must count as one
    // edit and leave its own button disabled and hidden.
    const auto expectReset = [&](const EffectEditorForm::FormRow& row) {
        if (!row.ResetButton || !row.ResetButton->isVisible())
            return;
        const int before = test.updates;
        Click(*row.ResetButton);
        expectOneUpdate(before, row, "reset");
        EXPECT_FALSE(row.ResetButton->isEnabled()) << row.Label.toStdString();
        EXPECT_FALSE(row.ResetButton->isVisible()) << row.Label.toStdString();
    };

    int driven = 0;
    const auto& rows = test.editor->Form().Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EffectEditorForm::FormRow& row = rows[i];
        // This is asked when the loop reaches the row, not beforehand, because an edit of an
        // earlier row may have shown, hidden or disabled it.
        if (!test.IsShown(row) || !row.Widget->isEnabled())
            continue;
        const int before = test.updates;
        switch (row.Kind) {
        case RowKind::Number: {
            // The cast is to a reference, so a number row whose source is of another type throws
            // and fails the test.
            const auto& number = dynamic_cast<const NumberRow&>(*row.Source);
            Enter(*row.TextBoxes.front(), OtherNumber(number));
            expectOneUpdate(before, row, "typed");
            expectReset(row);
            if (row.Slider) {
                // Typing and its reset have added to the count by now, so the slider step needs a
                // fresh starting point.
                const int beforeSlider = test.updates;
                StepSlider(window, *row.Slider, row.Slider->Value() >= row.Slider->Maximum());
                expectOneUpdate(beforeSlider, row, "slider step");
                expectReset(row);
            }
            break;
        }
        case RowKind::Check: {
            const bool wasChecked = row.CheckBox->isChecked();
            Click(*row.CheckBox);
            expectOneUpdate(before, row, "checked");
            EXPECT_NE(row.CheckBox->isChecked(), wasChecked) << row.Label.toStdString();
            break;
        }
        case RowKind::Radios: {
            QAbstractButton* other = row.Radios[0]->isChecked() ? row.Radios[1] : row.Radios[0];
            Click(*other);
            expectOneUpdate(before, row, "chosen");
            EXPECT_TRUE(other->isChecked());
            break;
        }
        case RowKind::Choice: {
            QComboBox& box = *row.ComboBox;
            int next = -1;
            // Takes the first entry that is not the current one and has a text.
            for (int j = 0; j < box.count() && next < 0; ++j)
                if (j != box.currentIndex() && !box.itemText(j).isEmpty())
                    next = j;
            ASSERT_GE(next, 0) << row.Label.toStdString();
            Choose(box, box.itemText(next));
            // Unlike the other rows, a choice must report exactly one edit even when the kind
            // keeps the row itself.
            EXPECT_EQ(test.updates, before + 1) << row.Label.toStdString();
            break;
        }
        case RowKind::Color:
            Enter(Find<TextBox>(*row.ColorPicker, "Hex value"), "#336699");
            expectOneUpdate(before, row, "colour");
            break;
        case RowKind::Range:
            StepSlider(window, *row.RangeSlider, false);
            expectOneUpdate(before, row, "range");
            expectReset(row);
            break;
        case RowKind::Angle:
            Click(*row.RotateButton);
            expectOneUpdate(before, row, "turned");
            expectReset(row);
            break;
        // This continues the loop over the rows, so such a row is not counted as driven.
        case RowKind::Other: continue;
        }
        ++driven;
    }
    // Without this, a form whose rows were all skipped would pass untested.
    EXPECT_GT(driven, 0);
}

TEST_P(EveryKindEditor, ANumberTypedBeyondTheSlidersReachIsKeptAndTheSliderStopsAtItsEnd) {
    EditorUnderTest test(*GetParam());
    ASSERT_TRUE(test.editor);
    for (const EffectEditorForm::FormRow& row : test.editor->Form().Rows()) {
        if (row.Kind != RowKind::Number || !row.Slider || !test.IsShown(row) || !row.Widget->isEnabled())
            continue;
        const auto& number = dynamic_cast<const NumberRow&>(*row.Source);
        // Past the slider's end where the effect takes more.
        const double typed = std::min(number.Maximum(), 100000.0);
        // A row that already stands at its limit would not change, and so would have no edit to
        // report.
        if (!(typed > number.Value()))
            continue;
        const int before = test.updates;
        Enter(*row.TextBoxes.front(), QString::number(typed, 'f', 0));
        const std::string what = row.Label.toStdString();
        EXPECT_EQ(test.updates, before + 1) << what;
        if (number.SliderValue() <= row.Slider->Maximum())
            continue; // a slider whose end the effect's limit is
        EXPECT_EQ(row.Slider->Value(), row.Slider->Maximum()) << what;
        // The number was typed without decimals, so a limit of 12.7 arrives as 13 and the expected
        // value is rounded in the same way.
        EXPECT_EQ(number.Value(), std::nearbyint(typed)) << what;
        EXPECT_EQ(row.TextBoxes.front()->text(), number.Text()) << what;
    }
}

TEST_P(EveryKindEditor, FitsANarrowPanelInBothThemes) {
    for (const bool isDark : {true, false}) {
        EditorUnderTest test(*GetParam(), {340, 1900}, isDark);
        ASSERT_TRUE(test.editor);
        // The window is 340 wide, so the editor must be able to shrink to 20 less than that.
        EXPECT_LE(test.editor->minimumSizeHint().width(), 320);
        Screenshot(*test.editor,
                   QString("editor-%1-%2")
                       .arg(QString::fromLatin1(GetParam()->Kind.data(), qsizetype(GetParam()->Kind.size())),
                            isDark ? "dark" : "light"));
    }
}

TEST_P(EveryKindEditor, InANarrowPanelEveryNumberShowsWholeAndEveryEntryOfAListReadsWhole) {
    EditorUnderTest test(*GetParam(), {340, 1900});
    ASSERT_TRUE(test.editor);
    QSet<const TextBox*> typedInto;
    for (const EffectEditorForm::FormRow& row : test.editor->Form().Rows()) {
        if (row.Kind != RowKind::Number || !test.IsShown(row) || !row.Widget->isEnabled())
            continue;
        // Many digits, as a slider leaves them; a box without a slider has room for far larger numbers.
        const auto& number = dynamic_cast<const NumberRow&>(*row.Source);
        // The span is infinite when a limit is, and then the large number is used, clamped to the
        // limits. For limits 0 and 100 the typed value is 12.3456789.
        const double span = number.Maximum() - number.Minimum();
        const double large = row.Slider ? 3325.123456789 : 123456789.123456789;
        const double typed = std::isfinite(span) && span < 1e5 ? number.Minimum() + 0.123456789 * span
                                                               : std::clamp(large, number.Minimum(), number.Maximum());
        Enter(*row.TextBoxes.front(), QString::number(typed, 'f', 9));
        typedInto.insert(row.TextBoxes.front());
    }
    // The other boxes of a number, such as those of a range or of the handles of levels, with five decimals kept.
    for (TextBox* box : test.window.findChildren<TextBox*>())
        if (box->isVisibleTo(&test.window) && !typedInto.contains(box) && ParseDouble(box->text()))
            Enter(*box, "123.456789");
    Settle();
    // The check comes after all the typing, since an edit in one row may change the layout or the
    // text of another.
    for (TextBox* box : test.window.findChildren<TextBox*>())
        if (box->isVisibleTo(&test.window))
            EXPECT_TRUE(ShowsWholeText(*box))
                << box->accessibleName().toStdString() << ": " << box->text().toStdString();

    for (QComboBox* list : test.window.findChildren<QComboBox*>()) {
        if (!list->isVisibleTo(&test.window) || !list->isEnabled())
            continue;
        // The view has its real width once the popup is open, so the entries are measured then.
        list->showPopup();
        QAbstractItemView& view = *list->view();
        ASSERT_TRUE(WaitUntil([&] { return view.isVisible(); }));
        for (int i = 0; i < list->count(); ++i) {
            const QModelIndex item = list->model()->index(i, 0);
            // An entry that asks for more width than the viewport has would be cut off.
            EXPECT_LE(view.sizeHintForIndex(item).width(), view.viewport()->width())
                << list->accessibleName().toStdString() << ": " << list->itemText(i).toStdString();
        }
        list->hidePopup();
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, EveryKindEditor, testing::ValuesIn(BuiltInEffects()), KindName);

// The parameterized tests assert that each kind in the list gets an editor. Equal sizes add that
// the registry holds no further entries.
TEST(EffectEditors, EveryKindButTheGroupHasOne) {
    EffectEditorRegistry registry;
    RegisterBuiltInEffectEditors(registry);
    EXPECT_EQ(registry.Size(), BuiltInEffects().size());
}

} // namespace
