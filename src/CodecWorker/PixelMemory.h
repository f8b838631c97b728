// The memory file that the pixels of a frame go back to the program in. While a frame is decoded, the first large
// buffer of about the expected size is made in that file, so that handing it back needs no copy; the kernel makes its
// pages on a thread of its own meanwhile. Used on the thread that serves a request; buffers are made on any.
#pragma once

#include "Imaging/Core/PixelBuffer.h"
#include "Platform/File.h"

#include <functional>

namespace Vistaloom {

class PixelMemory {
public:
    /// `expectedBytes` is a guess, and a wrong one costs only time. Buffers that do not fit come from private memory.
    explicit PixelMemory(std::size_t expectedBytes);
    ~PixelMemory();
    PixelMemory(const PixelMemory&) = delete;
    PixelMemory& operator=(const PixelMemory&) = delete;

    /// The pixels in a memory file of their size, sealed against shrinking, growing and writing, which this process no
    /// longer maps: the file itself when they were decoded into it and nothing else holds them, else a copy. The file
    /// itself is first handed to `ahead`, still unsealed, as it takes a while to let go of its mapping.
    FileDescriptor Seal(PixelBuffer pixels, const std::function<void(const FileDescriptor&)>& ahead = {});

    struct Mapping;

private:
    std::shared_ptr<Mapping> mapping;
};

} // namespace Vistaloom
