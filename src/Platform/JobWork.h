// Work that a job does beside the window, such as an export's outputs or a change to many files: it yields to the
// window's own work wherever the two meet, at the decoding workers and on the cores. Any thread.
#pragma once

#include "Platform/ScopedThreadValue.h"

namespace Vistaloom {

/// While it lives, what this thread does is a job's work.
class JobWork : ScopedThreadValue<bool> {
public:
    JobWork();

    static bool IsCurrent();
};

} // namespace Vistaloom
