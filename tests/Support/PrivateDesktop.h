// Cuts the process off from the user's desktop: a home folder of its own, no display and no message bus.
// Made before the application object, by the main function of tests and benchmarks.
#pragma once

#include "Support/TemporaryFolder.h"

namespace Vistaloom::Testing {

class PrivateDesktop {
public:
    PrivateDesktop();

private:
    TemporaryFolder home;
};

} // namespace Vistaloom::Testing
