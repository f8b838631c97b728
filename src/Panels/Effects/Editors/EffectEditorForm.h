// The one form that every effect editor is made of: a short description of its rows over the kind's view model
//
//     form.Number(vm.Amount, {.Label = "Amount", .Unit = "%"})
//         .Check(vm.ClampOutput, "Clamp the output to 0–1");
//
// gives each row its controls, pushes the view model's values into them whenever it changes, and hands what the user
// does back to the view model, which clamps it and reports the edit. Values are pushed with the controls' signals
// blocked, so that a control never writes back what the view model has clamped. Interface thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/ColorRow.h"
#include "Panels/Effects/ViewModels/Rows/RangeRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"
#include "Theme/Theme.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLayout;
class QComboBox;
class QVBoxLayout;

namespace Vistaloom {

class CustomAnglePicker;
class CustomColorPicker;
class CustomSlider;
class IColorPickerEyeDropperProvider;
class IconButton;
class Label;
class MultivalueSlider;
class SharedBoxWidth;
class TextBox;

struct NumberRowOptions {
    QString Label;
    QString Unit = {};
    /// The slider's reach, where it is not the value's limits or its mapping's.
    std::optional<double> SliderMin = {};
    std::optional<double> SliderMax = {};
    /// A reach that changes with other choices, asked again at each refresh.
    std::function<double()> SliderMaxNow = {};
    /// What one step of the slider is; by its reach unless given.
    std::optional<double> Step = {};
    /// A text box alone, for a number that no slider suits.
    bool HasSlider = true;
    bool HasReset = true;
    /// A slider that stands for a number in a way of the kind's own, in place of the row's mapping.
    std::function<double()> SliderValue = {};
    std::function<void(double)> SetSliderValue = {};
    /// In place of the row's own reset.
    std::function<void()> Reset = {};
    std::function<bool()> ResetIsEnabled = {};
};

struct RangeRowOptions {
    QString Label;
    /// The slider's reach and step, which a kind may change with its units.
    std::function<double()> SliderMin = [] { return 0.0; };
    std::function<double()> SliderMax = [] { return 255.0; };
    std::function<double()> SliderStep = [] { return 0.1; };
    std::function<void()> Reset = {};
};

class EffectEditorForm : public QWidget {
    Q_OBJECT

public:
    using Condition = std::function<bool()>;

    enum class RowKind { Number, Check, Choice, Radios, Color, Range, Angle, Other };

    /// The controls of one row, for the editor's own hooks and for tests that drive them.
    struct FormRow {
        RowKind Kind = RowKind::Other;
        QString Label;
        /// The view model's row that it shows, if any.
        const EffectViewModelRow* Source = nullptr;
        QWidget* Widget = nullptr;
        CustomSlider* Slider = nullptr;
        MultivalueSlider* RangeSlider = nullptr;
        CustomAnglePicker* AnglePicker = nullptr;
        IconButton* RotateButton = nullptr;
        std::vector<TextBox*> TextBoxes;
        IconButton* ResetButton = nullptr;
        QAbstractButton* CheckBox = nullptr;
        std::vector<QAbstractButton*> Radios;
        QComboBox* ComboBox = nullptr;
        CustomColorPicker* ColorPicker = nullptr;
        Condition IsShown;
        Condition IsEnabled;
    };

    explicit EffectEditorForm(EffectViewModelBase& viewModel, QWidget* parent = nullptr);

    EffectEditorForm& Number(NumberRow& row, NumberRowOptions options);
    EffectEditorForm& Check(SwitchRow& row, const QString& label);
    /// A switch that the kind keeps itself.
    EffectEditorForm& Check(const QString& label, std::function<bool()> get, std::function<void(bool)> set);
    template <class T>
    EffectEditorForm& Choice(ChoiceRow<T>& row, const QString& label) {
        auto* box = new OptionComboBox<T>(row.Items());
        box->OnChosen(this, [&row](const T& value) { row.Choose(value); });
        AddChoice(box, label, &row, [box, &row] {
            if (row.Value())
                box->SetValue(*row.Value());
            else
                box->setCurrentIndex(-1);
        });
        return *this;
    }
    /// Two exclusive options; `isSecond` tells which is chosen. Each form has a group of its own.
    EffectEditorForm& Radios(const QString& label, const QString& first, const QString& second,
                             std::function<bool()> isSecond, std::function<void(bool)> setIsSecond);
    EffectEditorForm& Color(ColorRow& row, const QString& label);
    EffectEditorForm& Range(RangeRow& row, RangeRowOptions options);
    /// A dial in degrees, a button that turns it by 90, the text and the reset.
    EffectEditorForm& Angle(NumberRow& row, const QString& label);
    /// Any control, refreshed with the others; `beside` stands at the end of its label, as a row's reset does.
    EffectEditorForm& Add(QWidget* control, std::function<void()> refresh = {}, const QString& label = {},
                          QWidget* beside = nullptr);
    /// A quiet line of text, such as a note.
    EffectEditorForm& Note(const QString& text, TextRole role = TextRole::Quiet);

    /// Apply to the row before.
    EffectEditorForm& ShownWhen(Condition condition);
    EffectEditorForm& EnabledWhen(Condition condition);

    const std::vector<FormRow>& Rows() const { return rows; }
    EffectViewModelBase& ViewModel() const { return viewModel; }

    /// Shows the view model's values. Runs on every change of the view model.
    void Refresh();
    /// Hands what is typed in a box to the view model, as leaving the box would.
    void CommitText();
    /// For the colour pickers' eye droppers.
    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);

    /// A slider with its box and unit, the box as wide as those of the form's other sliders and the unit given the
    /// same room, so that the boxes of a card line up and its sliders have one length.
    QHBoxLayout* SliderLine(CustomSlider* slider, TextBox* box, const QString& unit);

    /// The usual pieces of a row, for editors that lay out rows of their own.
    static IconButton* MakeResetButton(const QString& what);
    static TextBox* MakeTextBox(const QString& accessibleName, int digits = 6);
    /// A box that shows each value of the row whole, up to a width that a narrow card still has room for.
    static TextBox* MakeTextBox(const QString& accessibleName, const NumberRow& row);
    /// Boxes spread along a slider, the first at its start and the last at its end, which wrap onto further lines
    /// where the card is too narrow for them side by side.
    static QLayout* SpreadAlongSlider(std::initializer_list<QWidget*> boxes);
    /// A slider or a dial that was clicked keeps the arrow, page, Home and End keys until the picture is clicked.
    static void TakeKeysOnClick(QWidget& control) { control.setFocusPolicy(Qt::StrongFocus); }
    static double SliderStepFor(double minimum, double maximum);

private:
    template <class Box>
    void AddChoice(Box* box, const QString& label, const EffectViewModelRow* source, std::function<void()> refresh) {
        FormRow row{.Kind = RowKind::Choice, .Label = label, .Source = source, .ComboBox = box};
        box->setAccessibleName(label);
        AddRow(std::move(row), Labelled(box, label), std::move(refresh));
    }
    QWidget* Labelled(QWidget* control, const QString& label, QWidget* beside = nullptr);
    void AddRow(FormRow row, QWidget* widget, std::function<void()> refresh);
    void ApplyConditions();

    EffectViewModelBase& viewModel;
    QVBoxLayout* column;
    /// The boxes beside the sliders of a card, which line up.
    SharedBoxWidth* sliderBoxWidths;
    std::vector<FormRow> rows;
    std::vector<std::function<void()>> refreshers;
    bool isRefreshing = false;
};

} // namespace Vistaloom
