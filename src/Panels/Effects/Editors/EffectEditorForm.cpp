/*
 * Builds an effect's form row by row and keeps it in step with the view model. A typical builder
 * makes the controls, connects the user's edits to the setters of a row in the model, and hands
 * AddRow a function that copies the model's values back into the controls. Refresh runs those
 * functions at every Changed signal and then applies the conditions for showing and enabling.
 * Builders return the form so that calls can be chained, and a condition belongs to the row added
 * last. The callbacks hold references to the model's rows, which must therefore live as long as
 * the form.
 */
#include "Panels/Effects/Editors/EffectEditorForm.h"

#include "ColorPickers/CustomColorPicker.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/SharedBoxWidth.h"
#include "CoreComponents/Sliders/CustomAnglePicker.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/Toggles.h"
#include "Platform/NumberText.h"

#include <QButtonGroup>
#include <QSignalBlocker>

#include <cmath>

namespace Vistaloom {

EffectEditorForm::EffectEditorForm(EffectViewModelBase& viewModel, QWidget* parent)
    : QWidget(parent), viewModel(viewModel), column(Column({})), sliderBoxWidths(new SharedBoxWidth(this)) {
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    setLayout(column);
    // One signal rereads all the rows, since a change of one value can alter the limits, the text
    // or the visibility of another.
    connect(&viewModel, &EffectViewModelBase::Changed, this, &EffectEditorForm::Refresh);
}

IconButton* EffectEditorForm::MakeResetButton(const QString& what) {
    auto* button = new IconButton("arrow-counterclockwise"_icon, QStringLiteral("Reset %1").arg(what.toLower()));
    button->SetSmall(true);
    // The button keeps its room while hidden, so that the heading beside it does not shift when a
    // value leaves or regains its default.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

TextBox* EffectEditorForm::MakeTextBox(const QString& accessibleName, int digits) {
    auto* box = new TextBox;
    box->SetWidthInDigits(digits);
    box->SetTakesNumbersOnly();
    box->setAccessibleName(accessibleName);
    return box;
}

TextBox* EffectEditorForm::MakeTextBox(const QString& accessibleName, const NumberRow& row) {
    // The point and the minus sign are narrow, so nine digits hold "-179.99999", and leave a slider beside them in a
    // card nested four groups deep in the narrowest panel.
    constexpr int fewestDigits = 4;
    constexpr int mostDigits = 9;
    // A longest text of 2 characters still gets 4 digits of width, and one of 12 gets 9.
    return MakeTextBox(accessibleName, std::clamp(row.LongestTextLength(), fewestDigits, mostDigits));
}

QLayout* EffectEditorForm::SpreadAlongSlider(std::initializer_list<QWidget*> boxes) {
    // The spare room stands between them; the gap is the least that parts two boxes. Where they do not fit on one line,
    // each takes a line of its own, in order: a box that wrapped would stand under another handle than its own.
    auto* spread = new WrapPanel(Theme::Spacing / 4, 4);
    spread->SetContentAlignment(ContentAlignment::Stretch);
    spread->SetOneRowOrOneEach(true);
    for (QWidget* box : boxes)
        spread->addWidget(box);
    return spread;
}

// The step grows with the span, and each limit belongs to the finer step: a span of 2 gives 0.001,
// or 2000 steps, a span of 360 gives 0.1, or 3600 steps, and a span of 5000 gives 1.
double EffectEditorForm::SliderStepFor(double minimum, double maximum) {
    const double span = maximum - minimum;
    if (span <= 2)
        return 0.001;
    if (span <= 20)
        return 0.01;
    if (span <= 2000)
        return 0.1;
    return 1;
}

// With neither a label nor a companion the control comes back as it is, without a wrapper. A
// companion with an empty label still gets a heading line, whose stretched label pushes it to the
// far end.
QWidget* EffectEditorForm::Labelled(QWidget* control, const QString& label, QWidget* beside) {
    if (label.isEmpty() && !beside)
        return control;
    auto* heading = new Label(label);
    heading->setBuddy(control);
    QHBoxLayout* line = beside ? Row({Stretch{heading}, beside}) : Row({Stretch{heading}});
    QVBoxLayout* block = Column({line, control});
    block->setSpacing(4);
    block->setContentsMargins(0, 0, 0, 0);
    return Group(block);
}

// Takes the outermost widget of the row, so that a condition set later hides or disables the
// heading together with the controls.
void EffectEditorForm::AddRow(FormRow row, QWidget* widget, std::function<void()> refresh) {
    row.Widget = widget;
    column->addWidget(widget);
    rows.push_back(std::move(row));
    if (refresh) {
        // The first run fills the controls before any Changed signal. It has to come before the
        // move below, which may leave the function empty.
        refresh();
        refreshers.push_back(std::move(refresh));
    }
}

QHBoxLayout* EffectEditorForm::SliderLine(CustomSlider* slider, TextBox* box, const QString& unit) {
    // Room for a unit where there is none, too.
    sliderBoxWidths->Add(*box);
    auto* unitLabel = new Label(unit, TextRole::Quiet);
    // This is a minimum, so an empty unit takes the same room as "px" while a longer one can still
    // widen the label.
    unitLabel->setMinimumWidth(unitLabel->fontMetrics().horizontalAdvance(QStringLiteral("px")));
    return Row({Stretch{slider}, box, unitLabel});
}

// The text box is there in every case, the slider and the reset button only when the options and
// the limits allow. Functions in the options take precedence over the row's own setters and
// getters, which lets a slider show another scale than the box.
EffectEditorForm& EffectEditorForm::Number(NumberRow& row, NumberRowOptions options) {
    FormRow formRow{.Kind = RowKind::Number, .Label = options.Label, .Source = &row};
    TextBox* box = MakeTextBox(options.Label, row);
    formRow.TextBoxes = {box};
    connect(box, &TextBox::Committed, this, [&row](const QString& text) { row.SetText(text); });

    CustomSlider* slider = nullptr;
    const double sliderMin = options.SliderMin.value_or(row.Minimum());
    // The live maximum comes first, then the fixed one from the options, then the row's own.
    // Whether there is a slider at all is settled here once; a later refresh can move its maximum
    // but not add or remove it.
    const double sliderMax =
        options.SliderMaxNow ? options.SliderMaxNow() : options.SliderMax.value_or(row.SliderMaximum());
    // An infinite limit or an empty range, such as 0 to 0, gives a slider no positions to offer,
    // so the box then stands alone.
    if (options.HasSlider && std::isfinite(sliderMin) && std::isfinite(sliderMax) && sliderMax > sliderMin) {
        slider = new CustomSlider;
        slider->setAccessibleName(options.Label);
        TakeKeysOnClick(*slider);
        slider->SetRange(sliderMin, sliderMax);
        slider->SetStepFrequency(options.Step.value_or(SliderStepFor(sliderMin, sliderMax)));
        // With zero strictly inside the range, as in -100 to 100, the fill starts at zero and
        // shows the sign. A range of 0 to 100 keeps the slider's own origin.
        if (sliderMin < 0 && sliderMax > 0)
            slider->SetFillOrigin(0);
        // The function is copied into the handler, because the options are a parameter and end
        // with this call.
        connect(slider, &CustomSlider::ValueEdited, this, [&row, set = options.SetSliderValue](double position) {
            if (set)
                set(position);
            else
                row.SetSliderValue(position);
        });
        formRow.Slider = slider;
    }

    IconButton* reset = nullptr;
    if (options.HasReset) {
        reset = MakeResetButton(options.Label);
        connect(reset, &QAbstractButton::clicked, this, [&row, resetRow = options.Reset] {
            if (resetRow)
                resetRow();
            else
                row.Reset();
        });
        formRow.ResetButton = reset;
    }

    QHBoxLayout* line = slider ? SliderLine(slider, box, options.Unit) : Row({box});
    if (!slider) {
        // Alone on its line, the box has room for every value up to a billion, such as "-999999999.99999".
        constexpr int mostDigits = 16;
        // Replaces the width from MakeTextBox, which stops at 9 digits: a longest text of 12 gets
        // 12 here.
        box->SetWidthInDigits(std::min(row.LongestTextLength(), mostDigits));
        if (!options.Unit.isEmpty())
            line->addWidget(new Label(options.Unit, TextRole::Quiet));
        line->addStretch(1);
    }
    QWidget* widget = Labelled(Group(line), options.Label, reset);

    // Controls and functions are captured by value and the model's row by reference, since this
    // runs long after the builder has returned.
    AddRow(std::move(formRow), widget,
           [&row, slider, box, reset, sliderMin, sliderValue = options.SliderValue,
            resetIsEnabled = options.ResetIsEnabled, sliderMaxNow = options.SliderMaxNow] {
               if (slider) {
                   // Showing the model's value must not pass for an edit by the user, which would
                   // write the slider's rounded position back to the row. The range is set first,
                   // so that the value meets the current maximum.
                   const QSignalBlocker block(slider);
                   if (sliderMaxNow)
                       slider->SetRange(sliderMin, sliderMaxNow());
                   slider->SetValue(sliderValue ? sliderValue() : row.SliderValue());
               }
               box->SetStoredText(row.Text());
               if (reset) {
                   // Where the options replace the reset, they can replace this test as well, so
                   // that the button shows when their own reset has something to do.
                   const bool enabled = resetIsEnabled ? resetIsEnabled() : row.ResetIsEnabled();
                   reset->setEnabled(enabled);
                   reset->setVisible(enabled);
               }
           });
    return *this;
}

EffectEditorForm& EffectEditorForm::Check(SwitchRow& row, const QString& label) {
    FormRow formRow{.Kind = RowKind::Check, .Label = label, .Source = &row};
    auto* box = new CheckBox(label);
    formRow.CheckBox = box;
    // Qt emits clicked for the user's action and not for setChecked, so a refresh does not write
    // to the row through this connection.
    connect(box, &QAbstractButton::clicked, this, [&row](bool checked) { row.SetValue(checked); });
    AddRow(std::move(formRow), box, [box, &row] {
        const QSignalBlocker block(box);
        box->setChecked(row.Value());
    });
    return *this;
}

// Works like the check box above for a value that has no row in the model. Both functions are kept
// for the life of the form, so whatever they capture must last as long.
EffectEditorForm& EffectEditorForm::Check(const QString& label, std::function<bool()> get,
                                          std::function<void(bool)> set) {
    FormRow formRow{.Kind = RowKind::Check, .Label = label};
    auto* box = new CheckBox(label);
    formRow.CheckBox = box;
    connect(box, &QAbstractButton::clicked, this, [set](bool checked) { set(checked); });
    AddRow(std::move(formRow), box, [box, get] {
        const QSignalBlocker block(box);
        box->setChecked(get());
    });
    return *this;
}

// Offers a two-way choice stored as one bool, false for the first button and true for the second.
// A click on the button already chosen calls the setter again, so it has to accept the value it
// has.
EffectEditorForm& EffectEditorForm::Radios(const QString& label, const QString& first, const QString& second,
                                           std::function<bool()> isSecond, std::function<void(bool)> setIsSecond) {
    FormRow formRow{.Kind = RowKind::Radios, .Label = label};
    auto* firstButton = new RadioButton(first);
    auto* secondButton = new RadioButton(second);
    auto* group = new QButtonGroup(this);
    group->addButton(firstButton);
    group->addButton(secondButton);
    formRow.Radios = {firstButton, secondButton};
    connect(firstButton, &QAbstractButton::clicked, this, [setIsSecond] { setIsSecond(false); });
    connect(secondButton, &QAbstractButton::clicked, this, [setIsSecond] { setIsSecond(true); });
    QVBoxLayout* buttons = Column({firstButton, secondButton});
    buttons->setSpacing(4);
    QWidget* widget = Group(buttons);
    if (!label.isEmpty())
        widget = Labelled(widget, label);
    AddRow(std::move(formRow), widget, [firstButton, secondButton, isSecond] {
        const QSignalBlocker blockFirst(firstButton), blockSecond(secondButton);
        const bool second = isSecond();
        // Qt ignores the unchecking of the checked button in an exclusive group; checking the
        // other one clears it. So going from first to second, the first call has no effect and the
        // second switches both.
        firstButton->setChecked(!second);
        secondButton->setChecked(second);
    });
    return *this;
}

EffectEditorForm& EffectEditorForm::Color(ColorRow& row, const QString& label) {
    FormRow formRow{.Kind = RowKind::Color, .Label = label, .Source = &row};
    auto* picker = new CustomColorPicker;
    picker->setAccessibleName(label);
    picker->SetCanPickAlpha(true);
    formRow.ColorPicker = picker;
    for (NumberBox* box : picker->ComponentBoxes())
        sliderBoxWidths->Add(*box);
    connect(picker, &CustomColorPicker::ValueEdited, this, [this, &row, picker] {
        // Held until the handler ends, so that the colour space and the colour reach the effect as
        // one update and not as a new space with the old colour.
        const auto block = viewModel.BlockOnEffectUpdated();
        row.SetColorSpace(picker->ColorSpace());
        row.SetColor(picker->ColorHdr());
    });
    // The picker reports only what the user does, and needs its own signals to show a new colour.
    AddRow(std::move(formRow), Labelled(picker, label), [picker, &row] {
        picker->SetColorHdr(row.Color());
        picker->SetColorSpace(row.ColorSpace());
    });
    return *this;
}

// Edits a start and an end with one slider of two handles and two boxes. The functions for the
// slider's limits and step are called without a test, at once and at each refresh, so the caller
// has to see that they are set.
EffectEditorForm& EffectEditorForm::Range(RangeRow& row, RangeRowOptions options) {
    FormRow formRow{.Kind = RowKind::Range, .Label = options.Label, .Source = &row};
    auto* slider = new MultivalueSlider(2);
    slider->setAccessibleName(options.Label);
    TakeKeysOnClick(*slider);
    TextBox* startBox = MakeTextBox(options.Label + " start");
    TextBox* endBox = MakeTextBox(options.Label + " end");
    // Room for the longest text of a value from 0 to 255, which holds "-0.49999" in the effect's units too.
    for (TextBox* box : {startBox, endBox})
        box->SetWidthForText(FormatNumber(254.99999, u"0.#####"));
    IconButton* reset = MakeResetButton(options.Label);
    formRow.RangeSlider = slider;
    formRow.TextBoxes = {startBox, endBox};
    formRow.ResetButton = reset;
    connect(slider, &MultivalueSlider::ValuesChanged, this,
            [&row](const std::vector<double>&, const std::vector<double>& values, std::optional<int>) {
                // Both values are read by index, so a shorter list is ignored.
                if (values.size() >= 2)
                    row.SetSliderValues(values[0], values[1]);
            });
    connect(startBox, &TextBox::Committed, this, [&row](const QString& text) { row.SetStartText(text); });
    connect(endBox, &TextBox::Committed, this, [&row](const QString& text) { row.SetEndText(text); });
    connect(reset, &QAbstractButton::clicked, this, [&row, resetRow = options.Reset] {
        if (resetRow)
            resetRow();
        else
            row.Reset();
    });
    QVBoxLayout* block = Column({slider, SpreadAlongSlider({startBox, endBox})});
    block->setSpacing(4);
    AddRow(std::move(formRow), Labelled(Group(block), options.Label, reset),
           [&row, slider, startBox, endBox, reset, options] {
               {
                   // Setting the range or the values could itself raise ValuesChanged, and a state
                   // set halfway would then be written to the row. The block ends before the boxes
                   // are filled.
                   const QSignalBlocker blocker(slider);
                   slider->SetRange(options.SliderMin(), options.SliderMax());
                   slider->SetStepFrequency(options.SliderStep());
                   slider->SetValues({row.StartSliderValue(), row.EndSliderValue()});
               }
               startBox->SetStoredText(row.StartText());
               endBox->SetStoredText(row.EndText());
               reset->setEnabled(row.ResetIsEnabled());
               reset->setVisible(row.ResetIsEnabled());
           });
    return *this;
}

// Dial, turn button and box all write to the same row, and the refresh brings the other controls
// into line with whichever was used.
EffectEditorForm& EffectEditorForm::Angle(NumberRow& row, const QString& label) {
    FormRow formRow{.Kind = RowKind::Angle, .Label = label, .Source = &row};
    auto* dial = new CustomAnglePicker;
    dial->setAccessibleName(label);
    TakeKeysOnClick(*dial);
    auto* rotate = new IconButton("arrow-clockwise"_icon, "Turn by 90°");
    TextBox* box = MakeTextBox(label, row);
    IconButton* reset = MakeResetButton(label);
    formRow.AnglePicker = dial;
    formRow.RotateButton = rotate;
    formRow.TextBoxes = {box};
    formRow.ResetButton = reset;
    connect(dial, &CustomAnglePicker::ValueEdited, this, [&row](double degrees) { row.SetValue(degrees, true); });
    // The sum is not wrapped here: from 350 the row is handed 440, and what becomes of it is up to
    // SetValue.
    connect(rotate, &QAbstractButton::clicked, this, [&row] { row.SetValue(row.Value() + 90); });
    connect(box, &TextBox::Committed, this, [&row](const QString& text) { row.SetText(text); });
    connect(reset, &QAbstractButton::clicked, this, [&row] { row.Reset(); });
    // The turn stands beside the reset, as an action on the value, so that the dial and its box fit a narrow card.
    QHBoxLayout* actions = Row({rotate, reset});
    actions->setSpacing(Theme::Spacing / 2);
    QHBoxLayout* line = Row({dial, box, new Label("°", TextRole::Quiet), Stretch{}});
    AddRow(std::move(formRow), Labelled(Group(line), label, Group(actions)), [&row, dial, box, reset] {
        {
            const QSignalBlocker block(dial);
            dial->SetValue(row.Value());
        }
        box->SetStoredText(row.Text());
        reset->setEnabled(row.ResetIsEnabled());
        reset->setVisible(row.ResetIsEnabled());
    });
    return *this;
}

// Takes a control that the form knows nothing about. Its row lists no text boxes and no colour
// picker, so CommitText and SetEyeDropperProvider pass it by, and without a refresh function the
// form never updates its content.
EffectEditorForm& EffectEditorForm::Add(QWidget* control, std::function<void()> refresh, const QString& label,
                                        QWidget* beside) {
    AddRow(FormRow{.Kind = RowKind::Other, .Label = label}, Labelled(control, label, beside), std::move(refresh));
    return *this;
}

EffectEditorForm& EffectEditorForm::Note(const QString& text, TextRole role) {
    return Add(new Label(text, role));
}

// Acts on the row added last, so at least one row must exist: back() on an empty list is
// undefined. A second call for the same row replaces the condition, and applying it at once gives
// the row its right state from the start.
EffectEditorForm& EffectEditorForm::ShownWhen(Condition condition) {
    rows.back().IsShown = std::move(condition);
    ApplyConditions();
    return *this;
}

EffectEditorForm& EffectEditorForm::EnabledWhen(Condition condition) {
    rows.back().IsEnabled = std::move(condition);
    ApplyConditions();
    return *this;
}

// A row without a condition is left alone, so what its own control or the caller has set stays.
void EffectEditorForm::ApplyConditions() {
    for (const FormRow& row : rows) {
        if (row.IsShown)
            row.Widget->setVisible(row.IsShown());
        if (row.IsEnabled)
            row.Widget->setEnabled(row.IsEnabled());
    }
}

void EffectEditorForm::Refresh() {
    // Filling a control can change the model and raise Changed again. The exchange marks the form
    // as busy and tells whether it already was, so the nested call returns and only the outermost
    // one clears the mark.
    if (std::exchange(isRefreshing, true))
        return;
    for (const auto& refresh : refreshers)
        refresh();
    // Comes after the refreshers, so that a condition has the last word over a visibility or
    // enabled state that one of them set on the row's widget.
    ApplyConditions();
    isRefreshing = false;
}

// Has the boxes commit text that is still being typed, so that it is not lost when the form is
// left without Enter. A commit may lead to Refresh in the middle of the loop, which is harmless to
// it because Refresh adds and removes no rows.
void EffectEditorForm::CommitText() {
    for (const FormRow& row : rows)
        for (TextBox* box : row.TextBoxes)
            box->Commit();
}

// Reaches only the pickers already in the form, so it has to be called after the colour rows are
// added.
void EffectEditorForm::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    for (const FormRow& row : rows)
        if (row.ColorPicker)
            row.ColorPicker->SetEyeDropperProvider(provider);
}

} // namespace Vistaloom
