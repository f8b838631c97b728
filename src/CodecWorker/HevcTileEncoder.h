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

/// x265 fills its tables of functions as its first encoder opens, and nothing keeps an encoder that another thread
/// opens meanwhile from taking them for filled and calling one that is not there yet, which ends the worker. This opens
/// one alone, so that encoders may then open on several threads at once. Once is enough; later calls change nothing.
void FillX265Tables();

/// An encoder for a tile of a grid, with the `TileSeam`s of the tile; it takes libheif's quality and x265's parameters,
/// "x265:" before their names, as libheif's own x265 encoder does.
Owned<heif_encoder, heif_encoder_release> MakeTileEncoder(heif_context* context, int seams);

} // namespace Vistaloom
