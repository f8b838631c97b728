// How many outputs an export job makes ahead of the one that it writes: no more at once than the process has cores,
// and no more than a memory bound holds. An output counts by its estimate while it is made, then by what it still
// holds until it is written or left out. The output next in turn may always start, so that a job never waits on
// itself.
// Interface thread.
#pragma once

#include "Platform/Cancellation.h"

#include <cstdint>
#include <filesystem>
#include <map>

namespace Vistaloom {

class OutputsInFlight {
public:
    OutputsInFlight(std::size_t slots, std::uint64_t memoryBound);
    /// A slot a core of the process's own, and half of the memory that it may still take.
    static OutputsInFlight ForThisMachine();
    /// Both read from `root` in place of the running system's /proc and /sys.
    static OutputsInFlight ForMachineAt(const std::filesystem::path& root, std::size_t cores);

    bool MayStart(std::uint64_t bytes) const;
    void Start(std::size_t output, std::uint64_t bytes);
    /// It has been made, and now holds `bytes` until it is written.
    void Hold(std::size_t output, std::uint64_t bytes);
    /// Written, left out or failed. An output that was never started is ignored.
    void Release(std::size_t output);

    std::size_t Count() const { return outputs.size(); }
    std::size_t Slots() const { return slots; }
    std::uint64_t Bytes() const { return bytes; }
    std::uint64_t MemoryBound() const { return memoryBound; }

    /// About the most that making one output of the image at `input` takes: its frames worked on in floats. The
    /// output itself goes to its file as it is made. Blocking: it reads the file's header. A file that cannot be read
    /// counts as a small one.
    static std::uint64_t EstimatedBytes(const std::filesystem::path& input, bool isAllFrames,
                                        const CancellationToken& cancellation = {});

private:
    std::size_t slots;
    std::uint64_t memoryBound;
    std::map<std::size_t, std::uint64_t> outputs;
    std::uint64_t bytes = 0;
};

} // namespace Vistaloom
