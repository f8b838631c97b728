// Picks a ratio of width to height: one of ten presets, in landscape or portrait, or a typed one.
#pragma once

#include "Platform/Geometry.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace Vistaloom {

class NumberBox;

class SelectAspectRatioMenu : public QWidget {
    Q_OBJECT

public:
    explicit SelectAspectRatioMenu(QWidget* parent = nullptr);

    std::optional<Size> Value() const { return value; }
    void SetValue(std::optional<Size> newValue);
    /// The width divided by the height.
    std::optional<double> ComptuedValue() const;
    /// Keeps an equivalent ratio, such as 16 : 9, as it is.
    void SetComptuedValue(std::optional<double> ratio);

Q_SIGNALS:
    /// For any reason.
    void ValueChanged();
    /// The user has made a final choice.
    void CloseMenuRequested();

private:
    QPushButton* MakePresetButton(Size ratio);
    void TakeTypedRatio();

    std::optional<Size> value;
    NumberBox* widthBox;
    NumberBox* heightBox;
    QWidget* typedRatio;
};

} // namespace Vistaloom
