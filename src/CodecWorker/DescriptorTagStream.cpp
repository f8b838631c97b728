#include "CodecWorker/DescriptorTagStream.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

constexpr long moveChunk = 1 << 20;

} // namespace

// The file behind the descriptor is the one commit's own new file for the video, which the program renames over
// the clip only once this worker has answered that every write went through; so this writes no user's file of its
// own and needs no commit. The stream owns a copy of the descriptor, which the program opened for reading and writing,
// and closes it when it goes.
DescriptorTagStream::DescriptorTagStream(int descriptor)
    : link("/proc/self/fd/" + std::to_string(descriptor)), file(fcntl(descriptor, F_DUPFD_CLOEXEC, 0)) {
    if (!file)
        failure = errno;
}

std::size_t DescriptorTagStream::ReadAt(long offset, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = pread(file.Get(), data + done, size - done, offset + static_cast<long>(done));
        if (count == 0)
            break;
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (errno != EINTR) {
            failure = failure ? failure : errno;
            break;
        }
    }
    return done;
}

void DescriptorTagStream::WriteAt(long offset, const char* data, std::size_t size) {
    // After one failure the copy is lost anyway; writing on would only move its damage about.
    for (std::size_t done = 0; done < size && !failure;) {
        const ssize_t count = pwrite(file.Get(), data + done, size - done, offset + static_cast<long>(done));
        if (count >= 0)
            done += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            failure = errno;
    }
}

TagLib::ByteVector DescriptorTagStream::readBlock(unsigned long length) {
    // A damaged box may ask for more than the file holds; only what is there is made room for.
    length = std::min<unsigned long>(length, static_cast<unsigned long>(std::max(this->length() - position, 0L)));
    TagLib::ByteVector block(static_cast<unsigned int>(length));
    const std::size_t count = ReadAt(position, block.data(), length);
    block.resize(static_cast<unsigned int>(count));
    position += static_cast<long>(count);
    return block;
}

void DescriptorTagStream::writeBlock(const TagLib::ByteVector& data) {
    WriteAt(position, data.data(), data.size());
    position += static_cast<long>(data.size());
}

void DescriptorTagStream::MoveTail(long from, long to) {
    const long end = length();
    std::vector<char> chunk(static_cast<std::size_t>(std::min(moveChunk, std::max(end - from, 0L))));
    if (to > from) {
        // From the back, so that nothing is overwritten before it has moved.
        for (long done = end; done > from && !failure;) {
            const long size = std::min(moveChunk, done - from);
            done -= size;
            const std::size_t read = ReadAt(done, chunk.data(), static_cast<std::size_t>(size));
            WriteAt(done + (to - from), chunk.data(), read);
        }
    } else if (to < from) {
        for (long done = from; done < end && !failure;) {
            const long size = std::min(moveChunk, end - done);
            const std::size_t read = ReadAt(done, chunk.data(), static_cast<std::size_t>(size));
            WriteAt(done - (from - to), chunk.data(), read);
            done += size;
        }
        truncate(end - (from - to));
    }
}

void DescriptorTagStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) {
    const auto begin = static_cast<long>(start);
    MoveTail(begin + static_cast<long>(replace), begin + static_cast<long>(data.size()));
    WriteAt(begin, data.data(), data.size());
    position = begin + static_cast<long>(data.size());
}

void DescriptorTagStream::removeBlock(unsigned long start, unsigned long length) {
    insert({}, start, length);
    position = static_cast<long>(start);
}

void DescriptorTagStream::seek(long offset, Position from) {
    switch (from) {
    case Beginning: position = offset; break;
    case Current: position += offset; break;
    case End: position = length() + offset; break;
    }
}

long DescriptorTagStream::length() {
    struct stat status{};
    if (fstat(file.Get(), &status) != 0) {
        failure = failure ? failure : errno;
        return 0;
    }
    return static_cast<long>(status.st_size);
}

void DescriptorTagStream::truncate(long length) {
    if (!failure && ftruncate(file.Get(), length) != 0)
        failure = errno;
}

} // namespace Vistaloom
