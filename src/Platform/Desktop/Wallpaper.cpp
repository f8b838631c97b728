#include "Platform/Desktop/Wallpaper.h"

#include "Platform/Desktop/SessionBus.h"
#include "Platform/Pool.h"

namespace Vistaloom::Wallpaper {

Task<bool> IsSupported() {
    return RunOnPool([] {
        const auto portal = SessionBus::Portal("Wallpaper");
        return SessionBus::Call({portal.Service, portal.Path, "org.freedesktop.DBus.Properties"}, "Get",
                                {portal.Name, QString("version")})
            .has_value();
    });
}

Task<bool> Set(std::filesystem::path image, Target target) {
    return RunOnPool([image, target] {
        const QString where = target == Target::Background ? "background" : "lockscreen";
        return SessionBus::CallPortalWithFile("Wallpaper", "SetWallpaperFile", image, {{"set-on", where}});
    });
}

} // namespace Vistaloom::Wallpaper
