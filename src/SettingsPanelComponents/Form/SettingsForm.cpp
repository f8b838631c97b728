/*
 * Turns chained calls into nested columns of controls and ties bound controls to the settings in
 * both directions. A user's action goes through `viewModel.Edit` with the binding's setter, and
 * when `SettingsUpdated` fires the stored refreshers read the settings back into the controls. The
 * calls share a cursor: the innermost open column takes the next row, and a condition applies to
 * the row added last, so the order of the calls is the layout. A card gets its last part late,
 * from the next `Group` or when Qt polishes the form.
 */
#include "SettingsPanelComponents/Form/SettingsForm.h"

#include "CoreComponents/Card.h"
#include "CoreComponents/Help/HelpTipButton.h"
#include "CoreComponents/HighlightOnVisibleControl.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"

#include <QEvent>

namespace Vistaloom {
namespace {

constexpr int RowSpacing = 6;
/// To the text of a check box.
constexpr int Indent = 26;

QVBoxLayout* RowsColumn() {
    QVBoxLayout* column = Column({});
    column->setSpacing(RowSpacing);
    return column;
}

// Moves the focus to the parent before hiding, so a widget that holds the focus must already have
// a parent here. Asking the window for its focus widget also catches a focused control deep inside
// the row.
void SetShown(QWidget& widget, bool isShown) {
    // Qt would hand the focus to the next control, and scroll there.
    if (!isShown && (widget.hasFocus() || widget.isAncestorOf(widget.window()->focusWidget())))
        widget.parentWidget()->setFocus(Qt::OtherFocusReason);
    // `isHidden` tells whether this widget itself is hidden, while `isVisible` would also be false
    // whenever a parent is not showing. Showing is therefore skipped for a row that merely waits
    // for its page to appear.
    if (!isShown || widget.isHidden())
        widget.setVisible(isShown);
}

/// A click on a button that takes no focus would leave a text box with text that the click is meant to follow.
void CommitFocusedTextBox(const QWidget& form) {
    // The cast gives null when nothing has the focus or when it is on another kind of control, and
    // then there is nothing to commit.
    if (auto* box = qobject_cast<TextBox*>(form.window()->focusWidget()))
        box->Commit();
}

} // namespace

// The form's own column is entry 0 of `openColumns`, below whatever card is open, and `Group`
// returns to it.
SettingsForm::SettingsForm(SettingsViewModel& viewModel, FormStyle style, QWidget* parent)
    : QWidget(parent), viewModel(viewModel), formStyle(style), openColumns{Column({})} {
    setLayout(openColumns.front());
    connect(&viewModel, &SettingsViewModel::SettingsUpdated, this, [this] {
        // Refreshers run in the order of their registration. None of them may call `OnRefresh`,
        // since growing the vector would invalidate this loop. `this->` is needed because the
        // parameter of the same name is not captured.
        for (const auto& refresh : refreshers)
            refresh(this->viewModel.Settings());
    });
}

// Qt sends Polish before the form is first shown. The last card has no later `Group` to finish it,
// so it is finished here.
bool SettingsForm::event(QEvent* event) {
    if (event->type() == QEvent::Polish) // The description is complete.
        FinishCard();
    return QWidget::event(event);
}

SettingsForm& SettingsForm::Group(SettingsGroups groups, const QString& newHeading, GroupOptions options) {
    FinishCard();
    heading = newHeading;
    allGroups = allGroups | groups;
    // Drops the former card's column and each `When` still open: from form, card, when, just the
    // form is left. The new card thus lands in the form and not inside the old one, and a missing
    // `End` does no harm across cards.
    openColumns.resize(1);
    QVBoxLayout* rows = RowsColumn();

    if (formStyle == FormStyle::Menu) {
        // `AddRow` makes the whole group the last row, so a condition straight after `Group`
        // covers the heading too. The heading then goes to `rows` directly, because `AddRow` would
        // put it into the form's column and make it the target of that condition.
        AddRow(Vistaloom::Group(rows));
        if (!heading.isEmpty())
            rows->addWidget(new Label(heading, TextRole::Heading));
    } else {
        auto* card = new Card(heading);
        AddRow(card);
        if (!options.HelpTip.isEmpty())
            card->AddBesideHeading(new HelpTipButton(options.HelpTip));
        if (!groups.IsEmpty())
            AddResetButton(*card, groups, std::move(options.Reset));
        card->Body().addLayout(rows);
        // At least one of the groups must be overridable, or the card gets no "Make default". The
        // lambda runs after this call has returned, hence its own copy of `groups`.
        if (options.HasMakeDefault && !(groups & SettingsGroups::Overridable()).IsEmpty())
            finishCard = [this, card, groups] { AddMakeDefaultBox(*card, groups); };
    }
    // Pushed only after the card was added, because `AddRow` writes to the innermost open column,
    // which had to be the form's until now.
    openColumns.push_back(rows);
    return *this;
}

/// Tab visits controls in the order of their making, so "Make default" waits until the card has its rows.
void SettingsForm::FinishCard() {
    // The exchange empties `finishCard` before it is run, so a further call finds nothing to do
    // and no card gets a second box.
    if (const auto finish = std::exchange(finishCard, {}))
        finish();
}

void SettingsForm::AddResetButton(Card& card, const SettingsGroups& groups, std::function<void()> reset) {
    auto* button = new IconButton("arrow-counterclockwise"_icon, "Reset");
    button->SetSmall(true);
    card.AddHeadingAction(button);
    // The pending text is committed first, so that the reset has the last word over it. A reset
    // given in `GroupOptions` replaces the view model's own and does not run in addition to it.
    connect(button, &IconButton::clicked, this, [this, groups, reset = std::move(reset)] {
        CommitFocusedTextBox(*this);
        if (reset)
            reset();
        else
            viewModel.Reset(groups);
    });
    // Registered like a control's refresher, so the button comes and goes with `CanReset` as the
    // settings change.
    OnRefresh([this, button, groups](const AppSettings&) { SetShown(*button, viewModel.CanReset(groups)); });
}

void SettingsForm::AddMakeDefaultBox(Card& card, const SettingsGroups& groups) {
    auto* box = new CheckBox("Make default");
    box->SetAccented(true);
    box->setToolTip("So far this holds only in this window. Tick to keep it for new windows too.");
    auto* highlight = new HighlightOnVisibleControl(box);
    // In the heading, left of the reset, so that it appears without pushing down what lies below the pointer.
    card.AddHeadingAction(highlight, 0);
    connect(box, &CheckBox::clicked, this, [this, groups] {
        CommitFocusedTextBox(*this);
        viewModel.MakeDefault(groups);
    });
    // The box acts as a button: a click ticks it and runs `MakeDefault`, and the next refresh
    // unticks it. It is the highlight around the box that is shown or hidden, so no empty frame
    // stays in the heading.
    OnRefresh([this, box, highlight, groups](const AppSettings&) {
        box->setChecked(false);
        SetShown(*highlight, viewModel.CanMakeDefault(groups));
    });
    highlight->SetIsHighlightEnabled(true);
}

SettingsForm& SettingsForm::Check(Binding<bool> binding, const QString& label) {
    auto* box = new CheckBox(label);
    AddRow(box);
    // Qt emits `clicked` for the user's click but not for `setChecked`, so the refresher below can
    // set the box without causing another edit.
    connect(box, &CheckBox::clicked, this, [this, set = binding.Set](bool isChecked) {
        viewModel.Edit([&](AppSettings& settings) { set(settings, isChecked); });
    });
    return OnRefresh([box, get = binding.Get](const AppSettings& settings) { box->setChecked(get(settings)); });
}

SettingsForm& SettingsForm::Radios(Binding<bool> binding, const QString& offLabel, const QString& onLabel) {
    QVBoxLayout* pair = RowsColumn();
    // Qt lets radio buttons with the same parent exclude one another. The pair gets a group of its
    // own, or two pairs in one card would share a single choice.
    AddRow(Vistaloom::Group(pair));
    for (const bool value : {false, true}) {
        auto* radio = new RadioButton(value ? onLabel : offLabel);
        pair->addWidget(radio);
        connect(radio, &RadioButton::clicked, this, [this, set = binding.Set, value] {
            viewModel.Edit([&](AppSettings& settings) { set(settings, value); });
        });
        // Only the button whose value matches is checked, and exclusion unchecks the other. With
        // `false` stored, the first refresher checks the `offLabel` button and the second does
        // nothing.
        OnRefresh([radio, get = binding.Get, value](const AppSettings& settings) {
            if (get(settings) == value)
                radio->setChecked(true);
        });
    }
    return *this;
}

// `Min` and `Max` replace the binding's limits one by one, so giving just one keeps the other
// limit of the binding.
NumberBox* SettingsForm::MakeNumber(NumberBinding binding, const NumberOptions& options) {
    auto* box = new NumberBox({
        .Minimum = options.Min.value_or(binding.Limits.Min),
        .Maximum = options.Max.value_or(binding.Limits.Max),
        .Pattern = options.Pattern,
        .IsWhole = binding.IsWhole,
        .OnInvalid =
            options.OnInvalid.value_or(binding.IsOptional ? InvalidNumber::ClearIfEmpty : InvalidNumber::Restore),
    });
    box->setPlaceholderText(options.Placeholder);
    // The box is named here because `Add` names only the group around it. Without a label the
    // card's heading serves: the number in the "Opacity" card is named "Opacity". `Group` must
    // therefore come first.
    box->setAccessibleName(options.Label.isEmpty() ? heading : options.Label);
    // One lambda serves both signals: an edited number arrives as a value, a cleared box as
    // `nullopt`, which the binding's setter has to accept.
    const auto edit = [this, set = binding.Set](std::optional<double> value) {
        viewModel.Edit([&](AppSettings& settings) { set(settings, value); });
    };
    connect(box, &NumberBox::ValueEdited, this, edit);
    connect(box, &NumberBox::Cleared, this, [edit] { edit(std::nullopt); });
    OnRefresh([box, get = binding.Get](const AppSettings& settings) { box->SetValue(get(settings)); });
    return box;
}

SettingsForm& SettingsForm::Number(NumberBinding binding, const NumberOptions& options) {
    NumberBox* box = MakeNumber(std::move(binding), options);
    if (options.Unit.isEmpty())
        return AddLine({box}, options.Label);
    return Add(Vistaloom::Group(Row({box, Stretch{new Label(options.Unit, TextRole::Quiet)}})), options.Label);
}

SettingsForm& SettingsForm::Text(Binding<QString> binding, const QString& label, const QString& placeholder) {
    auto* box = new TextBox;
    box->setPlaceholderText(placeholder);
    connect(box, &TextBox::Committed, this, [this, set = binding.Set](const QString& text) {
        viewModel.Edit([&](AppSettings& settings) { set(settings, text); });
    });
    OnRefresh([box, get = binding.Get](const AppSettings& settings) { box->SetStoredText(get(settings)); });
    return Add(box, label);
}

SettingsForm& SettingsForm::Color(Binding<QString> binding, CompactColorPickerOptions options, const QString& label,
                                  std::optional<Binding<bool>> checkerboard) {
    return Add(MakeColor(std::move(binding), std::move(options), std::move(checkerboard)), label);
}

CompactColorPicker* SettingsForm::MakeColor(Binding<QString> binding, CompactColorPickerOptions options,
                                            std::optional<Binding<bool>> checkerboard) {
    // The binding alone decides this, whatever the caller put into `options`, so the picker never
    // offers a checkerboard that has nowhere to be stored.
    options.HasCheckerboardOption = checkerboard.has_value();
    auto* picker = new CompactColorPicker(std::move(options));
    // Made with the first picker and shared by the later ones; a form without colors makes none.
    if (!eyeDropperProvider)
        eyeDropperProvider = new WorkspaceEyeDropperProvider(Workspace().Tools(), this);
    picker->SetEyeDropperProvider(eyeDropperProvider);

    // Color and checkerboard are written in one edit, so no refresh can see the new one beside the
    // old other.
    connect(picker, &CompactColorPicker::ColorUpdated, this, [this, picker, binding, checkerboard] {
        viewModel.Edit([&](AppSettings& settings) {
            binding.Set(settings, picker->ColorString());
            if (checkerboard)
                checkerboard->Set(settings, picker->Checkerboard());
        });
    });
    OnRefresh([picker, binding, checkerboard](const AppSettings& settings) {
        picker->SetColorString(binding.Get(settings));
        if (checkerboard)
            picker->SetCheckerboard(checkerboard->Get(settings));
    });
    return picker;
}

SettingsForm& SettingsForm::Note(const QString& text, TextRole role) {
    AddRow(new Label(text, role));
    return *this;
}

SettingsForm& SettingsForm::Button(const QString& text, std::function<void()> action) {
    auto* button = new QPushButton(text);
    connect(button, &QPushButton::clicked, this, std::move(action));
    // The stretch that `AddLine` puts after the button keeps it from filling the width of the
    // column.
    return AddLine({button});
}

SettingsForm& SettingsForm::Link(const QString& text, std::function<void()> action) {
    auto* link = new LinkButton(text);
    connect(link, &QPushButton::clicked, this, std::move(action));
    return AddLine({link});
}

SettingsForm& SettingsForm::Add(QWidget* control, const QString& label) {
    // Names a control for screen readers by its label, or by the card's heading if it has none.
    // Buttons are left out, as they carry their own text, and a name that is already set stays.
    if (control->accessibleName().isEmpty() && !qobject_cast<QAbstractButton*>(control))
        control->setAccessibleName(label.isEmpty() ? heading : label);
    if (label.isEmpty()) {
        AddRow(control);
    } else {
        // Label and control become one row, so a condition that follows hides or disables both
        // together.
        QVBoxLayout* labelled = Column({new Label(label), control});
        labelled->setSpacing(4);
        labelled->setContentsMargins(0, 2, 0, 0);
        AddRow(Vistaloom::Group(labelled));
    }
    return *this;
}

SettingsForm& SettingsForm::AddLine(std::initializer_list<QWidget*> controls, const QString& label) {
    QHBoxLayout* line = Row({});
    bool isFilled = false;
    for (QWidget* control : controls) {
        // The flag doubles as the stretch factor, 1 for a list and 0 for others. A list beside a
        // button takes the spare width; a lone number box gets a trailing stretch instead and
        // keeps its own width.
        const bool isList = qobject_cast<QComboBox*>(control);
        line->addWidget(control, isList);
        isFilled |= isList;
    }
    if (!isFilled)
        line->addStretch(1);
    return Add(Vistaloom::Group(line), label);
}

void SettingsForm::AddRow(QWidget* row) {
    openColumns.back()->addWidget(row);
    lastAdded = row;
}

// Needs a row before it, as `lastAdded` is null until then and the condition is applied at once.
// The row is captured now, so later rows do not shift the target. Two conditions on one row do not
// combine: the later one runs last and wins, so join them in a single condition.
SettingsForm& SettingsForm::ShownWhen(Condition condition) {
    return OnRefresh(
        [row = lastAdded, condition](const AppSettings& settings) { SetShown(*row, condition(settings)); });
}

SettingsForm& SettingsForm::EnabledWhen(Condition condition) {
    return OnRefresh(
        [row = lastAdded, condition](const AppSettings& settings) { row->setEnabled(condition(settings)); });
}

// The group goes into the current column before its own is opened. It is then still the last row,
// which is how `ShownWhen` comes to govern the whole block.
SettingsForm& SettingsForm::When(Condition condition) {
    QVBoxLayout* rows = RowsColumn();
    AddRow(Vistaloom::Group(rows));
    openColumns.push_back(rows);
    return ShownWhen(std::move(condition));
}

SettingsForm& SettingsForm::Under(Condition condition) {
    When(std::move(condition));
    openColumns.back()->setContentsMargins(Theme::Scaled(Indent), 0, 0, 0);
    return *this;
}

// Must match an open `When` or `Under`; one too many would close the card's column, and the next
// rows would land below the card. `lastAdded` stays as it is, so a condition straight after `End`
// applies to the last row inside the block.
SettingsForm& SettingsForm::End() {
    openColumns.pop_back();
    return *this;
}

// The first run gives the control its value while the form is still being built. The function is
// kept as long as the form, so the controls it captures must live as long.
SettingsForm& SettingsForm::OnRefresh(std::function<void(const AppSettings&)> refresh) {
    refresh(viewModel.Settings());
    refreshers.push_back(std::move(refresh));
    return *this;
}

} // namespace Vistaloom
