// Which of the remembered start-up items the start-up option names. From any thread.
#pragma once

#include "Settings/Model/AppSettings.h"

namespace Vistaloom {

inline bool UsesStartupFile(const AppSettings& settings) {
    return settings.StartupOption == StartupOption::ShowSpecifiedFileInSpecifiedFolder;
}

inline bool UsesStartupFolder(const AppSettings& settings) {
    return UsesStartupFile(settings) || settings.StartupOption == StartupOption::ShowFirstFileInSpecifiedFolder;
}

} // namespace Vistaloom
