#include "SettingsPanelComponents/Pages/SettingsPanelSystem.h"

namespace Vistaloom {

SettingsPanelSystem::SettingsPanelSystem(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    // The desktop has no list of frequent files, so that option acts as the one for recent files.
    const Binding<bool> isShared(
        [](const AppSettings& s) { return s.JumpListOption != JumpListOption::None; },
        [](AppSettings& s, bool isOn) { s.JumpListOption = isOn ? JumpListOption::Recent : JumpListOption::None; });

    Group(SettingsGroup::JumpListOption, "The desktop's recent files")
        .Check(isShared, "Let the file manager and other programs list the files that you open here")
        .Note("What Vistaloom added earlier has been removed. Entries made by other programs stay.")
        .ShownWhen([](const AppSettings& s) { return s.JumpListOption == JumpListOption::None; });
}

} // namespace Vistaloom
