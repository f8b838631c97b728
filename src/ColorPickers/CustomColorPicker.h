// The full colour picker: HSL or RGB sliders or the wheel, hexadecimal text, names, and the eye dropper.
// The numbers are in the picker's colour space; changing that reinterprets them.
#pragma once

#include "ColorPickers/EditedColor.h"
#include "Foundation/CustomColorPickerColorSpace.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace Vistaloom {

class EyeDropperControl;
class IColorPickerEyeDropperProvider;
class IconButton;
class Label;
class NumberBox;

enum class CustomColorPickerColorMode { Hsl = 0, Rgb = 1, Wheel = 2 };

class CustomColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit CustomColorPicker(QWidget* parent = nullptr);

    Vistaloom::Color Color() const { return edited.Core().ToColor(); }
    void SetColor(Vistaloom::Color color);
    /// Channels may lie outside 0 to 1, until the user edits the colour.
    Vector4 ColorHdr() const { return edited.Core().ToColorHdr(); }
    void SetColorHdr(Vector4 color);

    CustomColorPickerColorSpace ColorSpace() const { return colorSpace; }
    void SetColorSpace(CustomColorPickerColorSpace value);
    void SetColorMode(CustomColorPickerColorMode value);
    /// Off at first.
    void SetCanPickAlpha(bool value);
    /// On at first.
    void SetCanPickColorSpace(bool value);
    /// The eye dropper shows only while there is one.
    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);
    /// The boxes of hue, saturation and the other channels, for a form that lines its own boxes up with them.
    const QList<NumberBox*>& ComponentBoxes() const { return componentBoxes; }

Q_SIGNALS:
    /// The colour has changed, for any reason.
    void ValueChanged();
    /// The user has changed the colour or its space; follows ValueChanged.
    void ValueEdited();
    /// Tells the picker's own controls to show its state.
    void RefreshNeeded(QPrivateSignal);

protected:
    void changeEvent(QEvent* event) override;

private:
    void SizeLetters();

    QHBoxLayout* MakeModeRow();
    QWidget* MakeColorSpaceChoice();
    QWidget* MakeComponentRow(ColorComponent component, const QString& name);
    QWidget* MakeWheel();
    QVBoxLayout* MakeTextRows();

    bool IsShown(ColorComponent component) const;
    bool IsLinear() const { return colorSpace == CustomColorPickerColorSpace::ScRgb; }
    Vistaloom::Color ForDisplay(ArgbColor color) const;
    EditedColor With(ArgbColor color, std::optional<double> fallbackHue = {}) const;
    /// Returns whether the colour itself changed.
    bool Apply(const EditedColor& next);
    void Edit(const EditedColor& next);
    void Refresh() { Q_EMIT RefreshNeeded({}); }
    template <class Update>
    void OnRefresh(Update update);

    EditedColor edited;
    CustomColorPickerColorSpace colorSpace = CustomColorPickerColorSpace::Srgb;
    CustomColorPickerColorMode colorMode = CustomColorPickerColorMode::Hsl;
    bool canPickAlpha = false;
    EyeDropperControl* eyeDropper;
    IconButton* colorSpaceButton;
    QList<Label*> letters; // Of the channels, in a column of their own.
    QList<NumberBox*> componentBoxes;
    QList<Label*> units; // Beside the boxes, as wide as those of an effect's number rows.
};

} // namespace Vistaloom
