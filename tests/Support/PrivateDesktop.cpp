/*
 * Points the environment at a temporary home before anything reads it, since Qt and the libraries
 * look at these variables as they start; nothing is put back afterwards.
 */
#include "Support/PrivateDesktop.h"

#include <cstdlib>

namespace Vistaloom::Testing {

PrivateDesktop::PrivateDesktop() {
    setenv("HOME", home.Path().c_str(), 1);
    for (const auto& [variable, name] : {std::pair{"XDG_DATA_HOME", ".local/share"},
                                         {"XDG_CACHE_HOME", ".cache"},
                                         {"XDG_CONFIG_HOME", ".config"},
                                         {"XDG_RUNTIME_DIR", "run"}}) {
        const auto folder = home / name;
        std::filesystem::create_directories(folder);
        // The XDG rules want the runtime folder open to its owner alone; the others are simply
        // treated alike.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(variable, folder.c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:", 1);
    // No test sees the machine's printers: PrivateSpooler names its own.
    setenv("CUPS_SERVER", (home / "run" / "no-spooler.sock").c_str(), 1);
    // LC_ALL outranks LANG and the other LC_ variables, so the machine's language does not reach
    // the tests.
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

} // namespace Vistaloom::Testing
