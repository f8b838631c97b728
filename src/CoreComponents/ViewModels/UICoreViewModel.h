// A window's theme, and how narrow it is. Interface thread only.
#pragma once

#include "Foundation/BaseNotifyPropertyChanged.h"
#include "Platform/Color.h"

#include <optional>

namespace Vistaloom {

class UICoreViewModel : public BaseNotifyPropertyChanged {
    Q_OBJECT

public:
    using BaseNotifyPropertyChanged::BaseNotifyPropertyChanged;

    bool IsDarkTheme() const { return isDarkTheme; }
    Color MainBackgroundColor() const { return mainBackgroundColor; }
    /// Without a colour the background is black; without a choice of theme, the background decides.
    void UpdateTheme(std::optional<bool> isDark, std::optional<Color> backgroundColor);

    bool IsNarrowWindow() const { return isNarrowWindow; }
    void SetIsNarrowWindow(bool value) { SetProperty(isNarrowWindow, value, "IsNarrowWindow"); }
    bool IsVeryNarrowWindow() const { return isVeryNarrowWindow; }
    void SetIsVeryNarrowWindow(bool value) { SetProperty(isVeryNarrowWindow, value, "IsVeryNarrowWindow"); }

Q_SIGNALS:
    void ThemeChanged();

private:
    bool isDarkTheme = true;
    Color mainBackgroundColor = Colors::Black;
    bool isNarrowWindow = false;
    bool isVeryNarrowWindow = false;
};

} // namespace Vistaloom
