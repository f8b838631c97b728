// The threads on which a job's own work runs, one a core. Each lowers itself once as it starts, below every thread
// that the program starts otherwise: where the window's threads and a job's want the same core, the window's get it.
// A thread cannot raise itself again, so these threads do nothing but a job's work. Any thread.
#pragma once

#include <functional>

#include <sys/types.h>

namespace Vistaloom::JobThreads {

/// How many there are: the usable cores.
unsigned Count();

/// Queues `work` for one of them, as `JobWork`. Work queued `first` goes before all other that waits, as what helps
/// with work already begun.
void Post(std::function<void()> work, bool first = false);

/// Whether the calling thread is one of them.
bool IsOne();

/// Lowers a thread, or a process that has no other thread yet, to a job's priority: the least nice value, among
/// threads that never take a core from another by waking. Its threads started later inherit it.
void LowerToJobPriority(pid_t id);

/// Runs `start` on a thread of the program's priority, on the cores of the calling thread, and waits for it. A process
/// starts at the priority and on the cores of the thread that starts it, and one of these threads cannot raise itself
/// again: what a job starts that must not begin lowered, such as a process that loads its libraries, is started here.
/// The thread is made before these are, by the thread that first queues work for them. Not from within `start`.
void StartAtProgramPriority(const std::function<void()>& start);

} // namespace Vistaloom::JobThreads
