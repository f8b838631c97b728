/*
 * Keeps one text as its state and derives the checked choice, the visible editors and the colour
 * from it. What the user does with the choices, the names, the hex box, the eye dropper or the
 * full picker ends in Edit, which stores the text, refreshes the controls and emits ColorUpdated.
 * SetColorString refreshes without that signal. CurrentChoice reads a choice from the text and
 * TextFor writes the text for a choice, so a change to one must fit the other.
 */
#include "ColorPickers/CompactColorPicker.h"

#include "ColorPickers/ColorSwatch.h"
#include "ColorPickers/CustomColorPicker.h"
#include "ColorPickers/EyeDropperControl.h"
#include "ColorPickers/NamedColorComboBox.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/ColorHelperCore.h"
#include "Foundation/CustomColorConverter.h"
#include "Theme/Theme.h"

namespace Vistaloom {

using namespace CustomColorConverter;

CompactColorPicker::CompactColorPicker(CompactColorPickerOptions givenOptions, QWidget* parent)
    : QWidget(parent),
      options(std::move(givenOptions)),
      names(new NamedColorComboBox),
      swatch(new ColorSwatch),
      hexBox(new TextBox),
      eyeDropper(new EyeDropperControl),
      checkerboardBox(new CheckBox("Checkerboard")) {
    auto* choiceRow = new WrapPanel(Theme::PanelMargin, 4);
    choiceRow->addWidget(AddChoice(Choice::Auto, options.AutoOptionLabel));
    choiceRow->addWidget(AddChoice(Choice::None, options.NoneOptionLabel));
    choiceRow->addWidget(AddChoice(Choice::Named, "Named"));
    choiceRow->addWidget(AddChoice(Choice::Hex, "Hex"));
    auto* pickButton = new IconButton("palette"_icon, "Pick a color");
    QHBoxLayout* valueRow = Row({swatch, Stretch{names}, Stretch{hexBox}, pickButton, eyeDropper});
    valueRow->addStretch();
    setLayout(Column({choiceRow, valueRow, checkerboardBox}));

    // AddChoice has filled the map by now; the buttons of options that are not offered exist too,
    // but stay hidden.
    choices[Choice::Auto]->setVisible(options.HasAutoOption);
    choices[Choice::None]->setVisible(options.HasNoneOption);
    checkerboardBox->setVisible(options.HasCheckerboardOption);
    hexBox->setAccessibleName("Hex value");
    eyeDropper->CanPickAlpha = options.CanPickAlpha;
    eyeDropper->hide();

    names->OnChosen(this, [this](const QString& name) { Edit(name); });
    // Text that Parse rejects causes no edit. The rest is stored in hexadecimal form, however it
    // was typed.
    connect(hexBox, &TextBox::Committed, this, [this](const QString& text) {
        if (const auto color = Parse(text.trimmed()))
            Edit(ColorToHexString(*color, options.CanPickAlpha));
    });
    connect(eyeDropper, &EyeDropperControl::ColorPicked, this,
            [this](const EyeDropperPick& pick) { EditColor(ColorHelperCore::HdrColorToColor(pick.Color)); });
    connect(pickButton, &IconButton::clicked, this, [this, pickButton] { ShowFullPicker(*pickButton); });
    // `clicked` comes from the user alone, so SetCheckerboard does not emit ColorUpdated.
    connect(checkerboardBox, &QCheckBox::clicked, this, &CompactColorPicker::ColorUpdated);
    Refresh();
}

QRadioButton* CompactColorPicker::AddChoice(Choice choice, const QString& label) {
    auto* button = choices[choice] = new RadioButton(label);
    connect(button, &QRadioButton::clicked, this, [this, choice] {
        // The choice is read from the text, not from the buttons. A click on the current one is
        // ignored, as it could rewrite the same colour in another form.
        if (choice != CurrentChoice())
            Edit(TextFor(choice));
    });
    return button;
}

std::optional<Color> CompactColorPicker::Parse(const QString& text) const {
    return ColorFromString(text, options.CanPickAlpha);
}

Color CompactColorPicker::EffectiveColor() const {
    return Parse(colorString).value_or(options.DefaultColor);
}

CompactColorPicker::Choice CompactColorPicker::CurrentChoice() const {
    if (colorString == TextFor(Choice::Auto))
        return Choice::Auto;
    // Without the None option, an empty text falls through and is judged by the default colour:
    // Named if that has a name, otherwise Hex.
    if (options.HasNoneOption && colorString.isEmpty())
        return Choice::None;
    // Hexadecimal text stays Hex even if its colour has a name. Otherwise a switch from "Black" to
    // Hex would jump straight back to Named.
    const bool isHexText = colorString.startsWith(u'#') && Parse(colorString);
    return isHexText || !FindNamedColor(EffectiveColor()) ? Choice::Hex : Choice::Named;
}

QString CompactColorPicker::TextFor(Choice choice) const {
    switch (choice) {
    case Choice::Auto: return QStringLiteral("Auto");
    case Choice::None: return {};
    case Choice::Hex: return ColorToHexString(EffectiveColor(), options.CanPickAlpha);
    case Choice::Named: break;
    }
    // A colour without a name cannot be kept under Named, so the default colour's name replaces
    // it, and "Black" if that has none either.
    for (const Color candidate : {EffectiveColor(), options.DefaultColor})
        if (const NamedColor* named = FindNamedColor(candidate))
            return named->Name;
    return QStringLiteral("Black");
}

void CompactColorPicker::Refresh() {
    const Choice choice = CurrentChoice();
    // setChecked does not emit `clicked`, so this cannot lead back into Edit.
    choices[choice]->setChecked(true);
    names->setVisible(choice == Choice::Named);
    // A name in the text itself goes before one found by colour, which matters where two names
    // share a colour.
    names->SetValue(FindNamedColor(colorString) ? FindNamedColor(colorString)->Name : TextFor(Choice::Named));
    swatch->setVisible(choice == Choice::Hex);
    swatch->SetColor(EffectiveColor());
    hexBox->setVisible(choice == Choice::Hex);
    hexBox->SetStoredText(TextFor(Choice::Hex));
}

void CompactColorPicker::SetColorString(const QString& text) {
    if (std::exchange(colorString, text) != text)
        Refresh();
}

// The comparison comes first so that an unchanged text emits nothing. The text is stored before
// the signal, so listeners already read the new one.
void CompactColorPicker::Edit(const QString& text) {
    if (text == colorString)
        return;
    SetColorString(text);
    Q_EMIT ColorUpdated();
}

void CompactColorPicker::EditColor(Color color) {
    // A text that is no colour differs from every colour, so "Auto" is replaced by whatever colour
    // arrives here.
    if (Parse(colorString) != color) // The same colour keeps the form that it has.
        Edit(ColorToString(color, options.CanPickAlpha));
}

bool CompactColorPicker::Checkerboard() const {
    return checkerboardBox->isChecked();
}

void CompactColorPicker::SetCheckerboard(bool value) {
    checkerboardBox->setChecked(value);
}

void CompactColorPicker::SetDefaultColor(Color color) {
    options.DefaultColor = color;
    // The text stays as it is, but what is shown for "Auto" or an empty text may depend on the
    // default.
    Refresh();
}

void CompactColorPicker::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    eyeDropper->SetEyeDropperProvider(provider);
    eyeDropper->setVisible(provider != nullptr);
}

void CompactColorPicker::ShowFullPicker(QWidget& target) {
    if (!flyout) {
        fullPicker = new CustomColorPicker;
        fullPicker->setMinimumWidth(270);
        fullPicker->SetCanPickAlpha(options.CanPickAlpha);
        fullPicker->SetCanPickColorSpace(false);
        flyout = new CustomFlyout(fullPicker, this);
        connect(flyout, &CustomFlyout::Opened, this, &CompactColorPicker::PickerFlyoutOpened);
        connect(flyout, &CustomFlyout::Closed, this, [this] {
            // Listeners to this signal still read the old text; ColorUpdated follows from
            // EditColor if the colour has changed.
            Q_EMIT PickerFlyoutClosed();
            EditColor(fullPicker->Color());
        });
    }
    // The picker is reused, so each opening loads the current colour over the one left from the
    // last time.
    fullPicker->SetColor(EffectiveColor());
    flyout->ShowAt(target);
}

} // namespace Vistaloom
