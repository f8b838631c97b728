// The text twin of a number: parses in the user's locale, clamps, and refuses what is no finite number.
#pragma once

#include "CoreComponents/TextBox.h"

#include <limits>
#include <optional>

namespace Vistaloom {

/// What a number box does with text that is no number, which includes none at all.
enum class InvalidNumber { Restore, Clear, Zero, ClearIfEmpty };

struct NumberBoxOptions {
    double Minimum = std::numeric_limits<double>::lowest();
    double Maximum = std::numeric_limits<double>::max();
    QString Pattern = QStringLiteral("0.######");
    /// Typed numbers are rounded to whole ones.
    bool IsWhole = false;
    InvalidNumber OnInvalid = InvalidNumber::Restore;
};

class NumberBox : public TextBox {
    Q_OBJECT

public:
    explicit NumberBox(NumberBoxOptions options = {}, QWidget* parent = nullptr);

    /// Nothing while the box is empty.
    std::optional<double> Value() const { return value; }
    /// Shows the number as it is, without a signal, and without disturbing what is being typed.
    void SetValue(std::optional<double> newValue);
    void SetRange(double minimum, double maximum);

Q_SIGNALS:
    /// The user has entered another number. It is already clamped.
    void ValueEdited(double value);
    /// The user has emptied a box that allows it.
    void Cleared();

private:
    void TakeText(const QString& text);

    NumberBoxOptions options;
    std::optional<double> value;
};

} // namespace Vistaloom
