/*
 * Settles the theme from an explicit choice or, without one, from how dark the background is.
 */
#include "CoreComponents/ViewModels/UICoreViewModel.h"

#include "Foundation/CustomColorConverter.h"

namespace Vistaloom {

void UICoreViewModel::UpdateTheme(std::optional<bool> isDark, std::optional<Color> backgroundColor) {
    mainBackgroundColor = backgroundColor.value_or(Colors::Black);
    // Reads the background stored just above. A new colour that leaves the theme as dark or light
    // as before emits nothing.
    if (SetProperty(isDarkTheme, isDark.value_or(CustomColorConverter::IsDarkColor(mainBackgroundColor))))
        Q_EMIT ThemeChanged();
}

} // namespace Vistaloom
