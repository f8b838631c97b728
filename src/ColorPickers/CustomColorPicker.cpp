/*
 * Gathers sliders, number boxes, a wheel, text and names around one EditedColor. A control's edit
 * builds a new EditedColor and goes through Edit to Apply, which stores it, refreshes and emits
 * ValueChanged; Edit then adds ValueEdited. The public colour setters join at Apply, so they emit
 * no ValueEdited. Refresh emits RefreshNeeded, at which the updates registered through OnRefresh
 * read the state back into the controls. A new control therefore needs both halves: a way into
 * Edit and an update.
 */
#include "ColorPickers/CustomColorPicker.h"

#include "ColorPickers/ColorSwatch.h"
#include "ColorPickers/CustomColorPickerWheel.h"
#include "ColorPickers/EyeDropperControl.h"
#include "ColorPickers/NamedColorComboBox.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Help/HelpTipButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/ColorHelperCore.h"
#include "Foundation/CustomColorConverter.h"

#include <QPushButton>

namespace Vistaloom {

using Mode = CustomColorPickerColorMode;
using Space = CustomColorPickerColorSpace;

// Registered updates run in the order of registration, inside the call to Refresh, so the controls
// are up to date when Refresh returns.
template <class Update>
void CustomColorPicker::OnRefresh(Update update) {
    connect(this, &CustomColorPicker::RefreshNeeded, this, update);
}

CustomColorPicker::CustomColorPicker(QWidget* parent)
    : QWidget(parent),
      eyeDropper(new EyeDropperControl),
      colorSpaceButton(new IconButton("three-dots"_icon, "Color space")) {
    QVBoxLayout* controls = Column({MakeWheel()});
    controls->setSpacing(4);
    // Counts through ColorComponent, so the names below must stay in the order of that
    // enumeration: 0 is Hue, 3 is Red, 6 is Alpha.
    int component = 0;
    for (const char* name : {"Hue", "Saturation", "Lightness", "Red", "Green", "Blue", "Alpha"})
        controls->addWidget(MakeComponentRow(static_cast<ColorComponent>(component++), name));
    setLayout(Column({MakeModeRow(), controls, MakeTextRows()}));
    SizeLetters();

    auto* flyout = new CustomFlyout(MakeColorSpaceChoice(), this);
    connect(colorSpaceButton, &IconButton::clicked, this, [this, flyout] { flyout->ShowAt(*colorSpaceButton); });

    eyeDropper->hide();
    connect(eyeDropper, &EyeDropperControl::ColorPicked, this,
            [this](const EyeDropperPick& pick) { Edit(With(ArgbColor::FromColorHdr(pick.Color))); });
    OnRefresh([this] {
        eyeDropper->CanPickAlpha = canPickAlpha;
        eyeDropper->ColorSpace =
            IsLinear() ? ColorPickerEyeDropperColorSpace::ScRgb : ColorPickerEyeDropperColorSpace::Srgb;
    });
    // Has to come after the parts are made, since a refresh reaches only the updates registered by
    // then. It gives the controls their first state.
    Refresh();
}

QHBoxLayout* CustomColorPicker::MakeModeRow() {
    QHBoxLayout* row = Row({});
    row->setSpacing(4);
    for (const auto& [mode, name] : Options<Mode>{{Mode::Hsl, "HSL"}, {Mode::Rgb, "RGB"}, {Mode::Wheel, "Wheel"}}) {
        auto* button = new QPushButton(name);
        button->setCheckable(true);
        // Ignoring the width of the text lets the equal stretch make the three buttons equally
        // wide; the minimum width keeps them from shrinking away.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(Theme::Scaled(40));
        row->addWidget(button, 1);
        // SetColorMode refreshes even when the mode stays the same, and this relies on it: a click
        // on the checked button unchecks it, and the refresh checks it again.
        connect(button, &QPushButton::clicked, this, [this, mode] { SetColorMode(mode); });
        OnRefresh([this, button, mode] { button->setChecked(mode == colorMode); });
    }
    row->addWidget(eyeDropper);
    row->addWidget(colorSpaceButton);
    return row;
}

QWidget* CustomColorPicker::MakeColorSpaceChoice() {
    QVBoxLayout* column = Column(
        {Row({new Label("Color space", TextRole::Heading), new HelpTipButton("ColorPickerColorSpace"), Stretch{}})});
    for (const auto& [space, name] : Options<Space>{{Space::Srgb, "sRGB"}, {Space::ScRgb, "Linear scRGB"}}) {
        auto* button = new RadioButton(name);
        column->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, space] {
            // A radio button also reports a click when it is already chosen, which is no edit.
            if (space == colorSpace)
                return;
            SetColorSpace(space);
            // Emitted here and not through Edit, because the stored numbers stay as they are and
            // Apply would see no change.
            Q_EMIT ValueEdited();
        });
        OnRefresh([this, button, space] { button->setChecked(space == colorSpace); });
    }
    return Group(column);
}

QWidget* CustomColorPicker::MakeComponentRow(ColorComponent component, const QString& name) {
    const double maximum = EditedColor::Maximum(component);
    auto* label = new Label(name.left(1), TextRole::Quiet);
    label->setToolTip(name);
    letters.append(label);
    auto* slider = new CustomSlider;
    slider->setAccessibleName(name);
    slider->SetRange(0, maximum);
    slider->SetStepFrequency(1);
    auto* box = new NumberBox({.Minimum = 0, .Maximum = maximum, .Pattern = "0.#"});
    box->setAccessibleName(name);
    box->SetWidthInDigits(5);
    componentBoxes.append(box);
    // Room for a unit where there is none, as in the number rows of an effect, so that the boxes line up with theirs.
    const bool isPercent = component == ColorComponent::Saturation || component == ColorComponent::Lightness ||
                           component == ColorComponent::Alpha;
    auto* unit = new Label(component == ColorComponent::Hue ? "°" : isPercent ? "%" : "", TextRole::Quiet);
    units.append(unit);
    QWidget* row = Group(Row({label, Stretch{slider}, box, unit}));

    // Slider and box share this path. It changes a copy, so that Apply can still compare the new
    // colour with the old one.
    const auto set = [this, component](double value) {
        EditedColor next = edited;
        next.Set(component, value);
        Edit(next);
    };
    connect(slider, &CustomSlider::ValueEdited, this, set);
    connect(box, &NumberBox::ValueEdited, this, set);
    OnRefresh([=, this] {
        row->setVisible(IsShown(component));
        // A hidden row is left stale; the change of mode or alpha that shows it again also
        // refreshes it.
        if (!IsShown(component))
            return;
        // Qt blends evenly between stops, while the colours along a track may not change evenly,
        // hence the many stops. On the hue track they lie 20 degrees apart, so the bends of the
        // hue circle at 60, 120 and so on each fall on a stop.
        constexpr int segments = 18;
        QGradientStops stops;
        for (int stop = 0; stop <= segments; ++stop) {
            const double fraction = 1.0 * stop / segments;
            stops.append({fraction, QColor::fromRgba(ForDisplay(edited.Preview(component, fraction)).ToArgb())});
        }
        slider->SetTrackGradient(stops);
        slider->SetValue(edited.Get(component));
        box->SetValue(edited.Get(component));
    });
    return row;
}

QWidget* CustomColorPicker::MakeWheel() {
    auto* wheel = new CustomColorPickerWheel;
    connect(wheel, &CustomColorPickerWheel::ValueEdited, this, [this, wheel] {
        const Vector3 hsl = wheel->HslColor();
        // The hue goes along separately because a grey, black or white cannot carry it. With the
        // wheel at hue 0.25 and white picked, the colour has no hue, and 90 degrees is stored from
        // the fallback.
        Edit(With(AhslColor{edited.Core().A, hsl.X, hsl.Y, hsl.Z}.ToArgbColor(), hsl.X * 360.0));
    });
    OnRefresh([this, wheel] {
        const AhslColor hsl = edited.Hsl();
        wheel->setVisible(colorMode == Mode::Wheel);
        wheel->SetUseLinearColorSpace(IsLinear());
        wheel->SetHslColor({static_cast<float>(hsl.H), static_cast<float>(hsl.S), static_cast<float>(hsl.L)});
    });
    return wheel;
}

QVBoxLayout* CustomColorPicker::MakeTextRows() {
    auto* preview = new ColorSwatch;
    auto* hexBox = new TextBox;
    hexBox->setAccessibleName("Hex value");
    hexBox->SetWidthInDigits(9); // "#" and eight digits.
    auto* names = new NamedColorComboBox("Pick name");

    connect(hexBox, &TextBox::Committed, this, [this](const QString& text) {
        if (const auto color = CustomColorConverter::ColorFromHexString(text.trimmed(), canPickAlpha, true))
            Edit(With(ArgbColor::FromColor(*color)));
    });
    names->OnChosen(this, [this](const QString& name) {
        const NamedColor* named = CustomColorConverter::FindNamedColor(name);
        // Text that names no colour is no edit; the refresh makes the list show the current colour
        // again.
        if (!named)
            return Refresh();
        // Named colours are sRGB, so in the linear space they are converted before they are
        // stored: a grey of 128 becomes about 55 there.
        const Vector4 linear = ColorHelperCore::ColorSrgbToScRgb(ColorHelperCore::ColorToHdrColor(named->Color));
        Edit(With(IsLinear() ? ArgbColor::FromColorHdr(linear) : ArgbColor::FromColor(named->Color)));
    });
    OnRefresh([=, this] {
        preview->SetColor(ForDisplay(edited.Core()));
        names->ShowColor(ForDisplay(edited.Core()));
        // The text holds the stored numbers, unlike the swatch and the name, which show the colour
        // as converted for the screen. In the linear space the two differ.
        hexBox->SetStoredText(CustomColorConverter::ColorToHexString(Color(), canPickAlpha));
    });
    // The names have a line of their own, so that the picker fits a card nested deep in a narrow panel and shows
    // the whole name of the colour.
    QVBoxLayout* rows = Column({Row({preview, hexBox, Stretch{}}), names});
    rows->setSpacing(4);
    return rows;
}

void CustomColorPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange) // Which includes a new size of text.
        SizeLetters();
}

// Gives the rows equal columns at both ends, so that their sliders and boxes line up. Runs again
// on a change of style, as the widths depend on the size of text.
void CustomColorPicker::SizeLetters() {
    for (Label* letter : letters)
        letter->setFixedWidth(Theme::Scaled(12));
    // The theme's font, since a unit's own may not have followed a new size of text yet.
    const QFontMetrics quiet(Theme::Font(TextRole::Quiet));
    for (Label* unit : units)
        unit->setMinimumWidth(
            std::max(quiet.horizontalAdvance(QStringLiteral("px")), quiet.horizontalAdvance(unit->text())));
}

bool CustomColorPicker::IsShown(ColorComponent component) const {
    if (component == ColorComponent::Alpha)
        return canPickAlpha;
    // Relies on hue, saturation and lightness standing before Red in the enumeration. In wheel
    // mode neither side matches, which leaves at most the alpha row.
    return colorMode == (component < ColorComponent::Red ? Mode::Hsl : Mode::Rgb);
}

// Turns stored numbers into what the screen should show; in the linear space they are amounts of
// light and need converting to sRGB first.
Color CustomColorPicker::ForDisplay(ArgbColor color) const {
    return IsLinear() ? ColorHelperCore::HdrColorToColor(ColorHelperCore::ColorScRgbToSrgb(color.ToColorHdr()))
                      : color.ToColor();
}

// Starts from the present state and not from an empty one, so that the hue and saturation
// remembered for greys, black and white carry over. Nothing is stored until the result reaches
// Apply.
EditedColor CustomColorPicker::With(ArgbColor color, std::optional<double> fallbackHue) const {
    EditedColor next = edited;
    next.SetCore(color, fallbackHue);
    return next;
}

bool CustomColorPicker::Apply(const EditedColor& next) {
    // Only the colour itself counts as a change. Turning the hue of a grey from 0 to 90 stores the
    // new number and moves the slider, yet emits nothing.
    const bool hasChanged = std::exchange(edited, next).Core() != next.Core();
    // Comes before the signal, so that listeners find the controls already in step, and also
    // without a change, so that the remembered numbers show.
    Refresh();
    if (hasChanged)
        Q_EMIT ValueChanged();
    return hasChanged;
}

void CustomColorPicker::Edit(const EditedColor& next) {
    if (Apply(next))
        Q_EMIT ValueEdited();
}

// An owner that hands back what it has just read must not coarsen the colour.
void CustomColorPicker::SetColor(Vistaloom::Color color) {
    if (color != Color())
        Apply(With(ArgbColor::FromColor(color)));
}

void CustomColorPicker::SetColorHdr(Vector4 color) {
    if (color != ColorHdr())
        Apply(With(ArgbColor::FromColorHdr(color)));
}

void CustomColorPicker::SetColorSpace(Space value) {
    // Leaves the numbers alone, so neither ValueChanged nor ValueEdited follows from here.
    colorSpace = value;
    Refresh();
}

void CustomColorPicker::SetColorMode(Mode value) {
    colorMode = value;
    Refresh();
}

void CustomColorPicker::SetCanPickAlpha(bool value) {
    // The alpha of the colour is kept when this is turned off; only its row disappears.
    canPickAlpha = value;
    Refresh();
}

void CustomColorPicker::SetCanPickColorSpace(bool value) {
    colorSpaceButton->setVisible(value);
}

void CustomColorPicker::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    eyeDropper->SetEyeDropperProvider(provider);
    eyeDropper->setVisible(provider != nullptr);
}

} // namespace Vistaloom
