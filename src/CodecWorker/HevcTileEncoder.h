// HEVC for libheif through x265, for the tiles of a grid: set up as libheif's own x265 encoder sets it, with the blocks
// along the edges where a tile meets another coded finer at low quality, as no decoder smooths those edges.
#pragma once

#include "CodecWorker/Owned.h"

#include <libheif/heif.h>

namespace Vistaloom {

/// The edges of a tile that meet another tile.
enum TileSeam : int { LeftSeam = 1, TopSeam = 2, RightSeam = 4, BottomSeam = 8 };

/// Adds the tiles' encoder to libheif's list, which threads that look up encoders at the same time must not see change.
/// Once is enough; later calls change nothing.
void RegisterTileEncoder();

/// An encoder for a tile of a grid, with the `TileSeam`s of the tile; it takes libheif's quality and x265's parameters,
/// "x265:" before their names, as libheif's own x265 encoder does.
Owned<heif_encoder, heif_encoder_release> MakeTileEncoder(heif_context* context, int seams);

} // namespace Vistaloom
