/*
 * Marks only the constructing thread, through a thread-local flag that starts false in each
 * thread.
 */
#include "Platform/JobWork.h"

namespace Vistaloom {
namespace {

thread_local bool isJobWork = false;

} // namespace

JobWork::JobWork() : ScopedThreadValue(isJobWork, true) {}

bool JobWork::IsCurrent() {
    return isJobWork;
}

} // namespace Vistaloom
