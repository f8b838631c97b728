// The worker's own metadata walkers. The first byte chooses the walker, so that one corpus serves them all.
#include "CodecWorker/Metadata/Walkers.h"

// Nothing is caught here, so an exception that leaves a walker ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vistaloom;
    // Without a first byte there is no choice of walker, and size - 1 below would wrap around.
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const MediaInput input = MediaInput::FromBytes(bytes);
    // The remainder gives every byte a walker; 7 falls to the default.
    switch (data[0] % 8) {
    case 0: WalkJpeg(input); break;
    case 1: WalkPng(input); break;
    case 2: {
        const TiffWalker tiff(input);
        tiff.ReadExifBlock();
        // Pages without an offset are skipped, and the fixed count bounds the work whatever the
        // file claims.
        for (std::uint32_t page = 0; page < 4; ++page)
            if (const auto offset = tiff.PageOffset(page))
                tiff.ReadPage(*offset);
        break;
    }
    case 3: WalkGif(input); break;
    case 4: WalkWebP(input); break;
    case 5: WalkDds(input); break;
    case 6: WalkHeifProperties(input); break;
    default: ParsePhotoshopResources(bytes); break;
    }
    return 0;
}
