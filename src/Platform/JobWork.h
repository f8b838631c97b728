// Work that a job does beside the window, such as an export's outputs or a change to many files: it yields to the
// window's own work wherever the two meet, at the decoding workers and on the cores. Any thread.
#pragma once

namespace Vistaloom {

/// While it lives, what this thread does is a job's work.
class JobWork {
public:
    JobWork();
    ~JobWork();
    JobWork(const JobWork&) = delete;
    JobWork& operator=(const JobWork&) = delete;

    static bool IsCurrent();

private:
    bool wasJobWork;
};

} // namespace Vistaloom
