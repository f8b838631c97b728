// AV1 for libheif through dav1d, at the operating point and the layer that a picture's item chooses ('a1op' and
// 'lsel'). The decoder that this libheif brings always takes the first operating point and its highest layer, which
// may be larger than the picture that the file gives: a picture of several layers would then be refused.
#pragma once

#include "Platform/ScopedThreadValue.h"

#include <optional>

namespace Vistaloom {

/// The decoder's name, for `heif_decoding_options::decoder_id`. Once registered, it is used only when named.
inline constexpr const char* LayeredAv1DecoderId = "dav1d-layers";

/// Registers the decoder with libheif. Once is enough; later calls change nothing.
void RegisterLayeredAv1Decoder();

struct Av1Layers {
    /// Of the sequence header's list.
    int OperatingPoint = 0;
    /// The spatial layer to show; none shows the highest of the operating point.
    std::optional<int> Layer;
};

/// The layers of each decode that this thread starts while it lives, as `DecodingThreads` hands over its count.
class Av1LayerSelection : ScopedThreadValue<Av1Layers> {
public:
    explicit Av1LayerSelection(Av1Layers layers);
};

} // namespace Vistaloom
