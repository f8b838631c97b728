/*
 * Keeps a count per thread, which a scope sets and Count() reads.
 */
#include "CodecWorker/DecodingThreads.h"

#include <algorithm>

namespace Vistaloom {
namespace {

thread_local int threadsOfEach = 1;

} // namespace

// A count of 0 or less becomes 1.
DecodingThreads::DecodingThreads(int count) : ScopedThreadValue(threadsOfEach, std::max(count, 1)) {}

int DecodingThreads::Count() {
    return threadsOfEach;
}

} // namespace Vistaloom
