#include "Imaging/Core/PixelBuffer.h"
#include "Platform/File.h"

#include <cstring>
#include <numeric>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

constexpr int allSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

/// A memory file of counting bytes, as a worker leaves it.
FileDescriptor MemoryFile(std::size_t bytes, int seals = allSeals) {
    FileDescriptor memory(memfd_create("pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    std::vector<std::uint8_t> content(bytes);
    std::iota(content.begin(), content.end(), std::uint8_t{1});
    EXPECT_EQ(write(memory.Get(), content.data(), bytes), static_cast<ssize_t>(bytes));
    EXPECT_EQ(fcntl(memory.Get(), F_ADD_SEALS, seals), 0);
    return memory;
}

bool CountsFromOne(const PixelBuffer& pixels) {
    const std::uint8_t* bytes = pixels.Row(0);
    for (std::size_t at = 0; at < pixels.ByteCount(); ++at) {
        if (bytes[at] != static_cast<std::uint8_t>(at + 1))
            return false;
    }
    return true;
}

// Small pictures are copied; large ones are mapped, with the padding in the file's last page or in a page after it.
TEST(SealedPixels, AreTheFilesBytesWithPaddingAndBecomeTheirOwnWhenWritten) {
    for (const QSize size : {QSize(8, 8), QSize(1024, 256), QSize(1001, 257)}) {
        FileDescriptor memory = MemoryFile(std::size_t{4} * size.width() * size.height());
        PixelBuffer pixels = PixelBuffer::FromSealedMemory(memory, size, PixelFormat::Bgra8, AlphaMode::Straight);
        ASSERT_FALSE(pixels.IsEmpty()) << size.width();
        EXPECT_EQ(pixels.Size(), size);
        EXPECT_EQ(pixels.Alpha(), AlphaMode::Straight);
        EXPECT_TRUE(CountsFromOne(pixels));
        std::uint8_t padding[PixelBuffer::Padding];
        std::memcpy(padding, pixels.Row(0) + pixels.ByteCount(), sizeof(padding));

        // Whoever made the file can no longer take its pages away.
        EXPECT_NE(ftruncate(memory.Get(), 0), 0);
        pixels.Row(size.height() - 1)[0] = 0;
        std::uint8_t stored = 0;
        ASSERT_EQ(pread(memory.Get(), &stored, 1, static_cast<off_t>(pixels.Stride() * (size.height() - 1))), 1);
        EXPECT_NE(stored, 0) << "Writing into the pixels changed the file.";

        memory = {};
        pixels.Row(size.height() - 1)[0] = stored;
        EXPECT_TRUE(CountsFromOne(pixels));
    }
}

TEST(SealedPixels, AreRefusedUnlessTheFileIsSealedMemoryOfTheirSize) {
    const QSize size(1024, 256);
    const std::size_t bytes = std::size_t{4} * size.width() * size.height();
    const auto ordinaryFile = [&] {
        FileDescriptor file(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        EXPECT_EQ(ftruncate(file.Get(), static_cast<off_t>(bytes)), 0);
        return file;
    };
    const std::vector<std::pair<FileDescriptor, const char*>> cases = [&] {
        std::vector<std::pair<FileDescriptor, const char*>> made;
        made.emplace_back(ordinaryFile(), "an ordinary file");
        made.emplace_back(MemoryFile(bytes, 0), "no seals");
        made.emplace_back(MemoryFile(bytes, F_SEAL_GROW | F_SEAL_WRITE), "shrinkable");
        made.emplace_back(MemoryFile(bytes, F_SEAL_SHRINK | F_SEAL_WRITE), "growable");
        made.emplace_back(MemoryFile(bytes, F_SEAL_SHRINK | F_SEAL_GROW), "writable");
        made.emplace_back(MemoryFile(bytes - 1), "a byte short");
        made.emplace_back(MemoryFile(bytes + 1), "a byte long");
        made.emplace_back(FileDescriptor(), "no file");
        return made;
    }();
    for (const auto& [memory, what] : cases)
        EXPECT_TRUE(PixelBuffer::FromSealedMemory(memory, size, PixelFormat::Bgra8, AlphaMode::Opaque).IsEmpty())
            << what;
}

// A worker hands its file over before it seals it, so that the pages are mapped while it lets go of its own: they are
// taken only once the file is sealed, and then show what it holds, also where it was written or cut meanwhile.
TEST(SealedPixels, MappedAheadAreTheFileAsSealedAndNothingBefore) {
    const QSize size(1024, 256);
    const std::size_t bytes = std::size_t{4} * size.width() * size.height();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const bool seals : {true, false}) {
        // As a worker leaves it before sealing: a page longer, for the padding.
        FileDescriptor memory = MemoryFile(bytes + page, 0);
        PixelBuffer ahead = PixelBuffer::MapAhead(memory, size, PixelFormat::Bgra8);
        ASSERT_FALSE(ahead.IsEmpty());
        const std::uint8_t written = 0;
        ASSERT_EQ(pwrite(memory.Get(), &written, 1, static_cast<off_t>(bytes / 2)), 1);
        ASSERT_EQ(ftruncate(memory.Get(), static_cast<off_t>(bytes)), 0);
        if (seals)
            ASSERT_EQ(fcntl(memory.Get(), F_ADD_SEALS, allSeals), 0);

        PixelBuffer pixels =
            PixelBuffer::FromSealedMemory(memory, size, PixelFormat::Bgra8, AlphaMode::Straight, std::move(ahead));
        if (!seals) {
            EXPECT_TRUE(pixels.IsEmpty()) << "an unsealed file was taken";
            continue;
        }
        ASSERT_FALSE(pixels.IsEmpty());
        EXPECT_EQ(pixels.Alpha(), AlphaMode::Straight);
        EXPECT_EQ(pixels.Row(0)[bytes / 2], written) << "a write before the seals is not shown";
        pixels.Row(0)[bytes / 2] = static_cast<std::uint8_t>(bytes / 2 + 1);
        EXPECT_TRUE(CountsFromOne(pixels));
        std::uint8_t stored = 1;
        ASSERT_EQ(pread(memory.Get(), &stored, 1, static_cast<off_t>(bytes / 2)), 1);
        EXPECT_EQ(stored, written) << "Writing into the pixels changed the file.";
    }

    // Nothing is mapped of a file that is not memory, nor of one too short for the pixels.
    FileDescriptor ordinary(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    ASSERT_EQ(ftruncate(ordinary.Get(), static_cast<off_t>(bytes)), 0);
    EXPECT_TRUE(PixelBuffer::MapAhead(ordinary, size, PixelFormat::Bgra8).IsEmpty());
    EXPECT_TRUE(PixelBuffer::MapAhead(MemoryFile(bytes - 1, 0), size, PixelFormat::Bgra8).IsEmpty());
}

} // namespace
} // namespace Vistaloom
