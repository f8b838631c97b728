#include "Platform/JobWork.h"

#include <utility>

namespace Vistaloom {
namespace {

thread_local bool isJobWork = false;

} // namespace

JobWork::JobWork() : wasJobWork(std::exchange(isJobWork, true)) {}

JobWork::~JobWork() {
    isJobWork = wasJobWork;
}

bool JobWork::IsCurrent() {
    return isJobWork;
}

} // namespace Vistaloom
