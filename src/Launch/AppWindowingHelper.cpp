/*
 * Creates the shared signal sender on first use and returns it.
 */
#include "Launch/AppWindowingHelper.h"

namespace Vistaloom {

AppWindowingHelper& AppWindowingHelper::Instance() {
    static AppWindowingHelper instance;
    return instance;
}

} // namespace Vistaloom
