/*
 * Serves reads at given offsets from an open file or from a block of memory behind one interface.
 * Each factory builds a Source, which is constant from then on and shared by all copies of the
 * input. Reads are cut to the input's size, and file errors are turned into MediaLoadError on the
 * way out. Memory that goes to another process travels as a memfd, sealed once it has been
 * written.
 */
#include "Imaging/Codecs/MediaInput.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Core/PixelBuffer.h"
#include "Platform/File.h"

#include <QScopeGuard>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

// Runs the operation and returns its result. A FileError becomes a MediaLoadError that keeps the
// errno value, by which callers can tell a failing file from a damaged image.
template <typename Operation>
auto WithMediaErrors(Operation operation) {
    try {
        return operation();
    } catch (const FileError& error) {
        throw MediaLoadError(MediaErrorForErrno(error.Code()), error.Sentence().toStdString(), error.Code());
    }
}

} // namespace

// If File is set, the bytes come from it and Bytes stays empty; otherwise Bytes is the whole
// input.
struct MediaInput::Source {
    std::optional<InputFile> File;
    QByteArray Bytes;
    bool HasRawExtension = false;

    static std::shared_ptr<Source> Open(const std::filesystem::path& path, bool hasRawExtension) {
        auto source = std::make_shared<Source>();
        WithMediaErrors([&] { source->File.emplace(path); });
        source->HasRawExtension = hasRawExtension;
        return source;
    }
};

// Only this way of opening knows a name, so the other inputs report no raw extension.
MediaInput MediaInput::Open(const std::filesystem::path& path) {
    return MediaInput(Source::Open(path, FileTypeHelper::IsRawFile(path)));
}

MediaInput MediaInput::FromBytes(QByteArray bytes) {
    auto source = std::make_shared<Source>();
    source->Bytes = std::move(bytes);
    return MediaInput(std::move(source));
}

MediaInput MediaInput::Filled(std::uint64_t size, const std::function<void(std::span<std::uint8_t>)>& fill) {
    // Sealing must be allowed at creation, or adding the seals later fails.
    FileDescriptor memory(memfd_create("vistaloom", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory || ftruncate(memory.Get(), static_cast<off_t>(size)) != 0)
        throw MediaLoadError::FromErrno(errno);
    // mmap refuses a length of zero, so an empty block is never mapped and `fill` is not called
    // for it.
    if (size > 0) {
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.Get(), 0);
        if (mapped == MAP_FAILED)
            throw MediaLoadError::FromErrno(errno);
        // Unmaps at the end of this block even if `fill` throws. The span is gone from then on, so
        // any threads that `fill` started must have finished when it returns.
        const auto unmap = qScopeGuard([&] { munmap(mapped, size); });
        fill({static_cast<std::uint8_t*>(mapped), size});
    }
    // No longer mapped for writing, it can be sealed.
    if (fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)
        throw MediaLoadError::FromErrno(errno);
    auto source = std::make_shared<Source>();
    WithMediaErrors([&] { source->File.emplace(std::move(memory), "memory"); });
    return MediaInput(std::move(source));
}

MediaInput MediaInput::FromDescriptor(const FileDescriptor& descriptor) {
    auto source = std::make_shared<Source>();
    WithMediaErrors([&] {
        // The copy is closed with this input, while the caller's descriptor remains the caller's.
        source->File.emplace(FileDescriptor(fcntl(descriptor.Get(), F_DUPFD_CLOEXEC, 0)),
                             "/proc/self/fd/" + std::to_string(descriptor.Get()));
    });
    return MediaInput(std::move(source));
}

std::uint64_t MediaInput::Size() const {
    return source->File ? source->File->Status().Size : static_cast<std::uint64_t>(source->Bytes.size());
}

bool MediaInput::HasRawExtension() const {
    return source->HasRawExtension;
}

std::size_t MediaInput::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    // Also keeps the subtraction below from wrapping round. With 100 bytes of input, offset 90 and
    // a buffer of 64, the buffer is cut to 10.
    if (offset >= Size() || buffer.empty())
        return 0;
    buffer = buffer.first(std::min<std::uint64_t>(buffer.size(), Size() - offset));
    if (source->File)
        return WithMediaErrors([&] { return source->File->ReadAt(offset, std::as_writable_bytes(buffer)); });
    std::memcpy(buffer.data(), source->Bytes.constData() + offset, buffer.size());
    return buffer.size();
}

QByteArray MediaInput::Read(std::uint64_t offset, std::uint64_t count) const {
    // An offset at or past the end gives no bytes rather than an error.
    count = offset < Size() ? std::min(count, Size() - offset) : 0;
    // The count can equal the size only if the read starts at 0, so the block itself is returned,
    // sharing its memory instead of copying it.
    if (!source->File && count == Size())
        return source->Bytes;
    if (count > PixelBuffer::MaxBytes / 2)
        throw MediaLoadError::TooLarge();
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    // ReadAt fills the array before it is resized to the number of bytes that really came. If the
    // file has shrunk, the uninitialised rest is thus cut off.
    bytes.resize(static_cast<qsizetype>(ReadAt(offset, {reinterpret_cast<std::uint8_t*>(bytes.data()), count})));
    return bytes;
}

FileDescriptor MediaInput::ShareDescriptor() const {
    FileDescriptor shared(source->File ? fcntl(source->File->Descriptor(), F_DUPFD_CLOEXEC, 0)
                                       : memfd_create("vistaloom", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!shared || (!source->File && ftruncate(shared.Get(), static_cast<off_t>(source->Bytes.size())) != 0))
        throw MediaLoadError::FromErrno(errno);
    // Does nothing for a file, whose Bytes are empty. One write may take only part of the data,
    // hence the loop. It leaves the memfd's position at its end, so a reader must give offsets or
    // seek first.
    for (QByteArrayView rest = source->Bytes; !rest.isEmpty();) {
        const ssize_t written = write(shared.Get(), rest.data(), static_cast<std::size_t>(rest.size()));
        if (written < 0)
            throw MediaLoadError::FromErrno(errno);
        rest = rest.sliced(written);
    }
    // The seals forbid writing, so they can only follow the loop above.
    if (!source->File && fcntl(shared.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)
        throw MediaLoadError::FromErrno(errno);
    return shared;
}

int MediaInput::Descriptor() const {
    // Throws std::bad_optional_access for a block of memory, which has no file.
    return source->File.value().Descriptor();
}

} // namespace Vistaloom
