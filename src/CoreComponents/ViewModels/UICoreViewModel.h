// A window's theme, and how narrow it is. Interface thread only.
#pragma once

#include "Platform/Color.h"

#include <QObject>

#include <optional>
#include <type_traits>
#include <utility>

namespace Vistaloom {

class UICoreViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool IsDarkTheme() const { return isDarkTheme; }
    Color MainBackgroundColor() const { return mainBackgroundColor; }
    /// Without a colour the background is black; without a choice of theme, the background decides.
    void UpdateTheme(std::optional<bool> isDark, std::optional<Color> backgroundColor);

    bool IsNarrowWindow() const { return isNarrowWindow; }
    void SetIsNarrowWindow(bool value) { isNarrowWindow = value; }
    bool IsVeryNarrowWindow() const { return isVeryNarrowWindow; }
    void SetIsVeryNarrowWindow(bool value) { isVeryNarrowWindow = value; }

Q_SIGNALS:
    void ThemeChanged();

protected:
    /// The body of a setter: stores the value, and says whether it differed.
    template <class T>
    static bool SetProperty(T& field, std::type_identity_t<T> value) {
        if (field == value)
            return false;
        field = std::move(value);
        return true;
    }

private:
    bool isDarkTheme = true;
    Color mainBackgroundColor = Colors::Black;
    bool isNarrowWindow = false;
    bool isVeryNarrowWindow = false;
};

} // namespace Vistaloom
