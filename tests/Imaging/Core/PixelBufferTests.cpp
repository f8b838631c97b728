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

} // namespace
} // namespace Vistaloom
