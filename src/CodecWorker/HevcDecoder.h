// HEVC for libheif through libde265 on several threads: the decoder that this libheif brings runs libde265 on one, so
// a picture coded as a whole decodes on one core.
#pragma once

namespace Vistaloom {

/// Puts the decoder before libheif's own. Once is enough; later calls change nothing.
void RegisterThreadedHevcDecoder();

} // namespace Vistaloom
