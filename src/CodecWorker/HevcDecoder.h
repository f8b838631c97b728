// HEVC for libheif through libde265 on several threads: the decoder that this libheif brings runs libde265 on one, so
// a picture coded as a whole decodes on one core.
#pragma once

#include "CodecWorker/ScopedThreadValue.h"

namespace Vistaloom {

/// Puts the decoder before libheif's own. Once is enough; later calls change nothing.
void RegisterThreadedHevcDecoder();

/// The threads of each decode that this thread starts while it lives; otherwise a decode takes one. libheif gives its
/// decoders no options, but starts a picture's decoder on the thread that asks for the picture, and those of a grid's
/// tiles on threads of its own, which take one each as the tiles are decoded side by side. So every decode has the
/// count of its own request, and none that of another's. The decoder's threads are named "hevc".
class HevcDecodingThreads : ScopedThreadValue<int> {
public:
    explicit HevcDecodingThreads(int count);
};

} // namespace Vistaloom
