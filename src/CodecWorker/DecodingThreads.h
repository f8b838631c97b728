// How many threads a decode that libheif starts may take, for the HEVC and AV1 decoders that the worker brings.
// libheif gives its decoders no options, but starts a picture's decoder on the thread that asks for the picture, and
// those of a grid's tiles on threads of its own, which take one each as the tiles are decoded side by side.
#pragma once

#include "Platform/ScopedThreadValue.h"

namespace Vistaloom {

/// The threads of each decode that this thread starts while it lives; otherwise a decode takes one. So every decode
/// has the count of its own request, and none that of another's.
class DecodingThreads : ScopedThreadValue<int> {
public:
    explicit DecodingThreads(int count);
    /// What this thread's decodes take.
    static int Count();
};

} // namespace Vistaloom
