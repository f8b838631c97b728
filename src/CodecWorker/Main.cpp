// vistaloom-codec: reads files for the program, so that a parser's crash or hang costs one file and no more.
// It is started with a socket, confines itself (CodecWorker/Confinement.h), answers the requests that arrive there, and
// ends when the socket closes.
#include "CodecWorker/Confinement.h"
#include "CodecWorker/Formats.h"
#include "CodecWorker/MappedInput.h"
#include "CodecWorker/MetadataWrite.h"
#include "CodecWorker/PixelMemory.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Worker/Protocol.h"
#include "Platform/JobThreads.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"

#include <csignal>
#include <cstdio>
#include <fstream>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using namespace std::chrono_literals;
using Operation = WorkerRequest::Operation;

void LimitResources() {
    const rlimit noCoreDumps{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreDumps);
#if !__has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
    // Not under the address sanitizer, which reserves terabytes.
    const rlim_t bytes = std::max<rlim_t>(SystemMemory::Limit() / 2, rlim_t{2} << 30);
    const rlimit memory{bytes, bytes};
    setrlimit(RLIMIT_DATA, &memory);
#endif
    // When memory runs out, a worker is the one to go.
    std::ofstream("/proc/self/oom_score_adj") << 1000;
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

/// The cores are counted while the control groups' quotas can still be read: once confined, the worker could read only
/// its affinity. The OpenMP library that LibRaw brings would count the affinity alone; it is told the count for the
/// loops that this thread starts, and every request is served here.
void CountCores() {
    const auto cores = static_cast<int>(SystemCores::Usable());
    using SetThreads = void(int);
    if (auto* const setThreads = reinterpret_cast<SetThreads*>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setThreads(cores);
}

/// However the program ends, kill -9 and _Exit too, and in the middle of a decode that a library never finishes: the
/// kernel kills us when the thread that started us ends, which is one that lives as long as the program. One that
/// ended before this was asked has handed us to another parent: the program made our socket, and is no longer it.
void EndWithTheParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ucred program{};
    socklen_t size = sizeof program;
    if (getsockopt(WorkerSocketDescriptor, SOL_SOCKET, SO_PEERCRED, &program, &size) == 0 && program.pid != getppid())
        _exit(0);
}

/// Also in the middle of a decode, where the program that ends has handed the socket to another.
void EndWithTheProgram() {
    std::thread([] {
        pollfd hangUp{WorkerSocketDescriptor, POLLRDHUP};
        TEMP_FAILURE_RETRY(poll(&hangUp, 1, -1));
        _exit(0);
    }).detach();
}

/// Tells the program how long to wait before it takes us for hung. The allowances suit a slow, busy machine.
void ExpectToTake(std::chrono::milliseconds work) {
    SendMessage(WorkerSocketDescriptor,
                Serialize(WorkerReply{WorkerReply::State::Working, 8s + std::min(work, 600'000ms)}));
}

std::unique_ptr<Decoder> Open(const MediaInput& input, CustomImageContainerFormat format) {
    using enum CustomImageContainerFormat;
    switch (format) {
    case Tiff: return OpenTiff(input);
    case Heif: return OpenHeif(input);
    case JpegXr: return OpenJpegXr(input);
    case Dng:
    case Raw: return OpenRaw(input, format);
    default: return OpenInProcess(input, format, {});
    }
}

/// What an export keeps of a file: a TIFF-like file hands on its tags, every other format its blocks as they stand.
WorkerCarriedMetadata CarriedMetadataOf(Decoder& decoder) {
    const EmbeddedMetadata metadata = decoder.Metadata();
    using enum CustomImageContainerFormat;
    const CustomImageContainerFormat format = decoder.Format();
    if (format != Tiff && format != Raw && format != Dng && format != JpegXr)
        return {.Exif = metadata.Exif ? metadata.Exif->ReadAll() : QByteArray(),
                .Xmp = metadata.Xmp,
                .PhotoshopResources = metadata.PhotoshopResources};
    if (!metadata.Exif)
        return {.Xmp = metadata.Xmp};
    // The structure is the whole file, pictures and all: mapped, only its directories and their values are read. Its
    // offsets reach no further than 4 GiB.
    const MappedInput mapped(*metadata.Exif);
    WorkerCarriedMetadata carried = CarriedTiffMetadata(QByteArray::fromRawData(
        reinterpret_cast<const char*>(mapped.Data()),
        static_cast<qsizetype>(std::min<std::size_t>(mapped.Size(), std::numeric_limits<std::uint32_t>::max()))));
    if (!metadata.Xmp.isEmpty())
        carried.Xmp = metadata.Xmp;
    return carried;
}

std::size_t ExpectedBytes(QSize pixels, const CustomPixelFormatInfo& stored) {
    using enum CustomPixelNumericRepresentation;
    const bool isGray = stored.ChannelCount == 1 && stored.NumericRepresentation != Indexed;
    const std::size_t bytesPerSample = stored.NumericRepresentation == Float ? 4
                                       : stored.MaxBitsPerChannel() > 8      ? 2
                                                                             : 1;
    return std::size_t{1} * pixels.width() * pixels.height() * bytesPerSample * (isGray ? 1 : 4);
}

WorkerReply Serve(const WorkerRequest& request, const FileDescriptor& file, const MediaInput& input,
                  std::optional<PixelMemory>& pixelMemory) {
    WorkerReply reply;
    if (request.Wanted == Operation::VideoProperties) {
        reply.Properties = ReadVideoProperties(input);
        return reply;
    }
    // Metadata blocks.
    if (request.Wanted == Operation::VideoMetadata) {
        // Past its own limit of 15 seconds the reading fails, which the program is told in time.
        ExpectToTake(20s);
        reply.Video = ReadVideoMetadata(input);
        return reply;
    }
    if (request.Wanted == Operation::VideoStill) {
        ExpectToTake(20s);
        reply.Frame = ReadVideoStill(input, request.Still);
        return reply;
    }
    // Export.
    if (request.Wanted == Operation::Encode) {
        // As long as a decode of as many pixels and bytes, and HEVC takes longer still.
        ExpectToTake(std::chrono::milliseconds(input.Size() / 100));
        reply.Encoded = EncodeInWorker(request.Encode, input);
        return reply;
    }
    if (request.Wanted == Operation::Quantize) {
        // The palette is half of a GIF's or a BMP's encode, and gets as long as the encode of as many pixels: the
        // quantiser's threads share the cores with every other worker's, and a busy machine is no hung worker.
        ExpectToTake(std::chrono::milliseconds(input.Size() / 100));
        Quantized quantized = QuantizeInWorker(request.Quantize, input);
        reply.Palette = std::move(quantized.Palette);
        reply.Encoded = std::move(quantized.Indices);
        return reply;
    }
    // Metadata writing.
    if (request.Wanted == Operation::WriteMetadata) {
        ExpectToTake(std::chrono::milliseconds(input.Size() / 10'000));
        MetadataWriteResult written = WriteMetadataInWorker(request.Write, request.Options.FrameIndex, input);
        reply.Encoded = std::move(written.Bytes);
        reply.KeysDone = std::move(written.Done);
        reply.Refusal = std::move(written.Refusal);
        return reply;
    }
    if (request.Wanted == Operation::WriteMetadataInCopy) {
        // A grown tag block moves what follows it: as long as a copy of the file.
        ExpectToTake(std::chrono::milliseconds(input.Size() / 100'000));
        reply.KeysDone = WriteMetadataInCopy(request.Write, request.Options.FrameIndex, file);
        return reply;
    }

    // Metadata blocks. A TIFF's pages are counted without opening every one of them.
    if (request.Wanted == Operation::ContainerMetadata && request.Format == CustomImageContainerFormat::Tiff) {
        reply.Metadata = ReadTiffContainerPart(input);
        return reply;
    }

    const auto decoder = Open(input, request.Format);
    reply.Info = decoder->Info({});
    // Metadata blocks.
    if (request.Wanted == Operation::ContainerMetadata || request.Wanted == Operation::FrameMetadata) {
        const bool isFrame = request.Wanted == Operation::FrameMetadata;
        reply.Metadata = ReadMetadataPart(*decoder, isFrame ? std::optional(request.Options.FrameIndex) : std::nullopt);
        return reply;
    }
    if (request.Wanted == Operation::CarriedMetadata) {
        reply.Carried = CarriedMetadataOf(*decoder);
        return reply;
    }
    if (request.Wanted == Operation::EmbeddedImage) {
        reply.EmbeddedImage = ReadEmbeddedImage(*decoder, request.Embedded, request.Options.FrameIndex);
        return reply;
    }
    if (request.Wanted == Operation::BasicProperties) {
        reply.Properties = decoder->BasicProperties(request.Options.FrameIndex, {});
    } else if (request.Wanted == Operation::AllProperties) {
        reply.Properties = ReadPhotoProperties(*decoder, request.Options.FrameIndex);
    } else if (request.Wanted != Operation::Info) {
        reply.Header = decoder->Header(request.Options.FrameIndex, true, {});
        if (request.Wanted == Operation::Frame) {
            // A second for each megapixel, and one for each megabyte that may have to cross a network.
            const std::uint64_t pixels = std::uint64_t{1} * reply.Header.Size.width() * reply.Header.Size.height();
            ExpectToTake(std::chrono::milliseconds((pixels + input.Size()) / 1000));
            pixelMemory.emplace(
                ExpectedBytes(request.Options.WantedPixels(reply.Header.Size), reply.Header.StoredFormat));
            reply.Frame = decoder->Decode(request.Options, {});
        }
    }
    return reply;
}

bool Answer(const WorkerRequest& request, const FileDescriptor& file) {
    ExpectToTake(0s);
    WorkerReply reply;
    FileDescriptor pixelFile;
    const auto fail = [&](const MediaLoadError& error) {
        reply = {.Outcome = WorkerReply::State::Failed,
                 .Error = error.Kind(),
                 .ErrorMessage = QString::fromUtf8(error.what()),
                 .ErrorCode = error.Code(),
                 .ErrorDetail = QString::fromStdString(error.Detail())};
    };
    try {
        std::optional<PixelMemory> pixelMemory;
        reply = Serve(request, file, MediaInput::FromDescriptor(file), pixelMemory);
        if (PixelBuffer pixels = std::move(reply.Frame.Pixels); !pixels.IsEmpty()) {
            reply.PixelSize = pixels.Size();
            reply.Pixels = pixels.Format();
            reply.Alpha = pixels.Alpha();
            if (!pixelMemory)
                pixelMemory.emplace(0);
            // The program maps the file while this process lets go of its own mapping, and takes it once the reply
            // that follows says that it is sealed.
            bool isHandedAhead = false;
            pixelFile = pixelMemory->Seal(std::move(pixels), [&](const FileDescriptor& unsealed) {
                WorkerReply ahead{WorkerReply::State::Working, 8s};
                ahead.PixelSize = reply.PixelSize;
                ahead.Pixels = reply.Pixels;
                ahead.Alpha = reply.Alpha;
                isHandedAhead = SendMessage(WorkerSocketDescriptor, Serialize(ahead), unsealed);
            });
            if (isHandedAhead)
                pixelFile = {};
        }
        if (!reply.Encoded.isEmpty()) {
            reply.EncodedSize = static_cast<std::uint64_t>(reply.Encoded.size());
            pixelFile = MediaInput::FromBytes(std::exchange(reply.Encoded, {})).ShareDescriptor();
        }
    } catch (const MediaLoadError& error) {
        fail(error);
    } catch (const std::bad_alloc&) {
        fail(MediaLoadError::TooLarge());
    } catch (const std::exception& error) {
        fail(MediaLoadError::FromLibrary(error.what()));
    }
    return SendMessage(WorkerSocketDescriptor, Serialize(reply), pixelFile);
}

} // namespace
} // namespace Vistaloom

int main(int argc, char** argv) {
    using namespace Vistaloom;
    EndWithTheParent();
    int type = 0;
    if (socklen_t size = sizeof(type); getsockopt(WorkerSocketDescriptor, SOL_SOCKET, SO_TYPE, &type, &size) != 0) {
        std::fputs("vistaloom-codec is started by Vistaloom; it does nothing on its own.\n", stderr);
        return 2;
    }
    // Now that the libraries are loaded, and before any thread starts, each of which inherits it.
    if (argc > 1 && std::string_view(argv[1]) == WorkerForJobsArgument)
        JobThreads::LowerToJobPriority(gettid());
    LimitResources();
    CountCores();
    Confine();
    EndWithTheProgram();
    while (const auto message = ReceiveMessage(WorkerSocketDescriptor, std::chrono::steady_clock::time_point::max())) {
        WorkerRequest request;
        if (!Deserialize(message->Bytes, request) || !Answer(request, message->Attachment))
            break;
        // What made or took whole pictures; an encoder's own buffers are as large as the frames that it was given.
        if (request.Wanted == Operation::Frame || request.Wanted == Operation::VideoStill ||
            request.Wanted == Operation::Encode || request.Wanted == Operation::Quantize)
            SystemMemory::ReleaseFreed();
    }
    _exit(0);
}
