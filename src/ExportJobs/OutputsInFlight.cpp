#include "ExportJobs/OutputsInFlight.h"

#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"

#include <algorithm>

namespace Vistaloom {

namespace {

/// What one output takes beside its pixels: decoders' and encoders' own buffers, strips, a thumbnail.
constexpr std::uint64_t overheadBytes = 32'000'000;
/// A pixel worked on as four 32-bit floats.
constexpr std::uint64_t bytesPerPixel = 16;
/// A job may always use this much for outputs ahead, however little the system reports as free.
constexpr std::uint64_t smallestBound = 512'000'000;
/// A still of a video is taken as one of 4K.
constexpr std::uint64_t videoStillPixels = 3840 * 2160;

} // namespace

OutputsInFlight::OutputsInFlight(std::size_t slots, std::uint64_t memoryBound)
    : slots(std::max<std::size_t>(slots, 1)), memoryBound(memoryBound) {}

OutputsInFlight OutputsInFlight::ForThisMachine() {
    return OutputsInFlight(SystemCores::Usable(), std::max(SystemMemory::Available() / 2, smallestBound));
}

OutputsInFlight OutputsInFlight::ForMachineAt(const std::filesystem::path& root, std::size_t cores) {
    return OutputsInFlight(cores, std::max(SystemMemory::ReadAvailable(root) / 2, smallestBound));
}

bool OutputsInFlight::MayStart(std::uint64_t wanted) const {
    return outputs.empty() || (outputs.size() < slots && bytes + wanted <= memoryBound);
}

void OutputsInFlight::Start(std::size_t output, std::uint64_t wanted) {
    Release(output);
    outputs[output] = wanted;
    bytes += wanted;
}

void OutputsInFlight::Hold(std::size_t output, std::uint64_t held) {
    const auto found = outputs.find(output);
    if (found == outputs.end())
        return;
    bytes = bytes - found->second + held;
    found->second = held;
}

void OutputsInFlight::Release(std::size_t output) {
    if (const auto found = outputs.find(output); found != outputs.end()) {
        bytes -= found->second;
        outputs.erase(found);
    }
}

std::uint64_t OutputsInFlight::EstimatedBytes(const std::filesystem::path& input, bool isAllFrames,
                                              const CancellationToken& cancellation) {
    if (FileTypeHelper::IsVideo(input))
        return overheadBytes + videoStillPixels * bytesPerPixel;
    try {
        const ImageInfo info = ReadImageInfo(MediaInput::Open(input), cancellation);
        const std::uint64_t pixels = std::uint64_t(std::max(info.Size.width(), 0)) *
                                     std::uint64_t(std::max(info.Size.height(), 0)) *
                                     (isAllFrames ? std::max<std::uint64_t>(info.FrameCount, 1) : 1);
        return overheadBytes + pixels * bytesPerPixel;
    } catch (const std::exception&) {
        // It fails at once, or a thumbnail stands in.
        return overheadBytes;
    }
}

} // namespace Vistaloom
