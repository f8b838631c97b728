// Loops that the compiler turns into vector code, for the widest instructions that the processor turns out to have.
// It lets a kernel be written as the formula for one pixel.
#pragma once

namespace Vistaloom {

namespace VectorizedDetail {

template <class Body>
[[gnu::always_inline, gnu::flatten]] inline void Loop(int count, Body& body) {
#ifdef __clang__
#pragma clang loop vectorize(assume_safety) interleave(disable)
#else
#pragma GCC ivdep
#endif
    for (int i = 0; i < count; ++i)
        body(i);
}

#ifdef __x86_64__
template <class Body>
[[gnu::target("avx2,fma"), gnu::flatten]] void WideLoop(int count, Body body) {
    Loop(count, body);
}
#endif

} // namespace VectorizedDetail

/// Calls `body(i)` for i from 0 to count - 1. No call may depend on what another one writes, and all that `body`
/// calls must be inlined.
template <class Body>
void Vectorized(int count, Body body) {
#ifdef __x86_64__
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return VectorizedDetail::WideLoop(count, body);
#endif
    VectorizedDetail::Loop(count, body);
}

} // namespace Vistaloom
