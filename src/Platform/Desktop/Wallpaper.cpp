/*
 * Has the portal change the background or lock screen: the blocking bus calls run on the pool, and
 * the coroutine then waits for the portal's separate answer to its request.
 */
#include "Platform/Desktop/Wallpaper.h"

#include "Platform/Delay.h"
#include "Platform/Desktop/PortalResponses.h"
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
    constexpr std::chrono::minutes patience{2};
    const auto responses = PortalResponses::Make();
    const auto request = co_await RunOnPool([image, target, responses] {
        // Subscribed before the request is sent, since an answer that came in between would be
        // missed.
        responses->Subscribe();
        const QString where = target == Target::Background ? "background" : "lockscreen";
        return SessionBus::CallPortalWithFile("Wallpaper", "SetWallpaperFile", image, {{"set-on", where}});
    });
    if (!request)
        co_return false;
    const Task<std::uint32_t> response = responses->ResponseTo(*request);
    const CancelableDelay limit(patience);
    // Index 0 means that the answer beat the time limit, so its result can be read; code 0 is the
    // portal's success.
    co_return co_await WhenAny(response, limit.GetTask()) == 0 && response.Result() == 0;
}

} // namespace Vistaloom::Wallpaper
