// The worker decodes into memory files, so that handing a picture to the program copies nothing.
#pragma once

#include "Imaging/Core/PixelBuffer.h"
#include "Platform/File.h"

namespace Vistaloom::SharedPixels {

/// From now on every `PixelBuffer` of this process lives in a memory file.
void Enable();

/// Gives up the pixels and seals their file against any change.
FileDescriptor Seal(PixelBuffer pixels);

} // namespace Vistaloom::SharedPixels
