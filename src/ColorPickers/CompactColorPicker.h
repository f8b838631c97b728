// Edits a colour that is kept as text: "Auto", nothing, a name, or hexadecimal. The full picker opens in a flyout, and
// its colour is taken when that closes.
#pragma once

#include "Platform/Color.h"

#include <QWidget>

#include <map>

class QCheckBox;
class QRadioButton;

namespace Vistaloom {

class ColorSwatch;
class CustomColorPicker;
class CustomFlyout;
class EyeDropperControl;
class IColorPickerEyeDropperProvider;
class NamedColorComboBox;
class TextBox;

struct CompactColorPickerOptions {
    /// Shown and edited in place of a text that is no colour.
    Color DefaultColor = Colors::Black;
    bool HasAutoOption = false;
    bool HasNoneOption = false;
    bool CanPickAlpha = false;
    bool HasCheckerboardOption = false;
    QString AutoOptionLabel = QStringLiteral("Auto");
    QString NoneOptionLabel = QStringLiteral("None");
};

class CompactColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit CompactColorPicker(CompactColorPickerOptions options = {}, QWidget* parent = nullptr);

    const QString& ColorString() const { return colorString; }
    void SetColorString(const QString& text);
    bool Checkerboard() const;
    void SetCheckerboard(bool value);
    void SetDefaultColor(Color color);
    /// The eye dropper shows only while there is one.
    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);

Q_SIGNALS:
    /// The user has changed the text or the checkerboard.
    void ColorUpdated();
    void PickerFlyoutOpened();
    void PickerFlyoutClosed();

private:
    enum class Choice { Auto, None, Named, Hex };

    QRadioButton* AddChoice(Choice choice, const QString& label);
    Choice CurrentChoice() const;
    QString TextFor(Choice choice) const;
    std::optional<Color> Parse(const QString& text) const;
    Color EffectiveColor() const;
    void Edit(const QString& text);
    void EditColor(Color color);
    void Refresh();
    void ShowFullPicker(QWidget& target);

    CompactColorPickerOptions options;
    QString colorString = QStringLiteral("Black");
    std::map<Choice, QRadioButton*> choices;
    NamedColorComboBox* names;
    ColorSwatch* swatch;
    TextBox* hexBox;
    EyeDropperControl* eyeDropper;
    QCheckBox* checkerboardBox;
    CustomFlyout* flyout = nullptr; // Made when it is first asked for.
    CustomColorPicker* fullPicker = nullptr;
};

} // namespace Vistaloom
