/*
 * Turns worker requests and replies into bytes and back, and moves those bytes, with a file
 * descriptor where one is attached, over a stream socket. The Fields overloads say what each
 * record sends and in what order; Archive walks them recursively, writing or reading by a flag.
 * That order is the wire format, so program and worker must be built with the same lists.
 * Deserialize accepts only bytes that read without error to the last one. SendMessage puts the
 * length before the bytes, and ReceiveMessage needs it to find where a message ends, as a stream
 * socket keeps no boundaries.
 */
#include "Imaging/Codecs/Worker/Protocol.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace Vistaloom {
namespace {

// The fields of each record, listed once for both directions.
// clang-format off
auto Fields(DecodeOptions& v) {
    return std::tie(v.FrameIndex, v.ComposeFrames, v.WantedSize, v.FitWithinWantedSize, v.Preview,
                    v.UsePreviewIfLargeEnough, v.AllowHighPrecision, v.LoadColorProfile);
}
auto Fields(VideoStillOptions& v) {
    return std::tie(v.Position, v.IsPositionFromEnd, v.WantedSize, v.FitWithinWantedSize);
}
auto Fields(ImageInfo& v) { return std::tie(v.ContainerFormat, v.Size, v.FrameCount); }
auto Fields(ImageResolution& v) { return std::tie(v.X, v.Y); }
auto Fields(FrameHeader& v) { return std::tie(v.Size, v.Orientation, v.StoredFormat, v.Dpi); }
auto Fields(Cicp& v) { return std::tie(v.Primaries, v.Transfer); }
auto Fields(CustomColorProfileInfo& v) { return std::tie(v.Description, v.ColorSpaceType, v.IsFromIccProfileBytes); }
auto Fields(ColorDescription& v) { return std::tie(v.IccProfile, v.CodePoints, v.Info); }
auto Fields(CustomPixelFormatInfo& v) {
    return std::tie(v.BitsPerPixel, v.ChannelCount, v.SupportsTransparency, v.BitsPerChannel, v.NumericRepresentation,
                    v.IsCmyk);
}
auto Fields(ImageFrame& v) {
    return std::tie(v.FullSize, v.Color, v.OriginalPixelFormatInfo, v.IsPreview, v.StandInVideoTime);
}
auto Fields(WorkerEncodeRequest& v) {
    return std::tie(v.Format, v.PixelFormat, v.TiffCompression, v.Quality, v.DpiX, v.DpiY, v.IccProfile, v.Exif, v.Xmp,
                    v.PhotoshopResources, v.EmbedThumbnail, v.FrameWidths, v.FrameHeights, v.Palette);
}
auto Fields(WorkerQuantizeRequest& v) {
    return std::tie(v.MostColors, v.FrameWidths, v.FrameHeights, v.FixedColors, v.PaletteOnly);
}
auto Fields(WorkerRequest& v) {
    return std::tie(v.Wanted, v.Format, v.Options, v.Still, v.Encode, v.Quantize,
                    // Metadata blocks.
                    v.Embedded,
                    // Metadata writing.
                    v.Write);
}
// Encoded is not listed: Converse fills it from the attachment when EncodedSize is above zero. A
// new member of the reply stays at its default on the other side until it is added here.
auto Fields(WorkerReply& v) {
    return std::tie(v.Outcome, v.TimeLimit, v.Error, v.ErrorMessage, v.ErrorCode, v.ErrorDetail, v.Info, v.Header, v.Properties,
                    v.Frame, v.PixelSize, v.Pixels, v.Alpha, v.EncodedSize, v.Palette,
                    // Metadata blocks.
                    v.Metadata, v.Video, v.EmbeddedImage, v.Carried,
                    // Metadata writing.
                    v.KeysDone, v.Refusal);
}
// Metadata writing.
auto Fields(WorkerMetadataWriteRequest& v) { return std::tie(v.Set, v.Remove, v.AllowInPlace, v.InPlaceOnly); }
// Metadata blocks.
auto Fields(WorkerCarriedMetadata& v) { return std::tie(v.Exif, v.Xmp, v.PhotoshopResources, v.LeftOutOfExif); }
auto Fields(MetadataIntegralSize& v) { return std::tie(v.Width, v.Height); }
auto Fields(MetadataColor& v) { return std::tie(v.A, v.R, v.G, v.B); }
auto Fields(MetadataRational& v) { return std::tie(v.Numerator, v.Denominator, v.IsNegative); }
auto Fields(MetadataItem& v) { return std::tie(v.Id, v.Schema, v.Value); }
auto Fields(MetadataBlock& v) { return std::tie(v.Format, v.Items); }
auto Fields(MetadataColorProfile& v) { return std::tie(v.Info, v.Bytes); }
auto Fields(VideoMetadataAttribute& v) { return std::tie(v.Key, v.Value); }
auto Fields(VideoTrackInfo& v) {
    return std::tie(v.TrackKind, v.Name, v.Language, v.Subtype, v.Width, v.Height, v.TimedMetadataKind, v.DispatchType,
                    v.Attributes);
}
auto Fields(VideoMetadataInfo& v) { return std::tie(v.ContainerType, v.Duration, v.ContainerAttributes, v.Tracks); }
auto Fields(ImageMetadataPart& v) {
    return std::tie(v.ContainerFormat, v.FrameCount, v.ColorProfiles, v.Palette, v.PreviewSize, v.ThumbnailSize,
                    v.Dimensions, v.Dpi, v.PixelFormat, v.Blocks);
}
// An empty tuple, so a variant that holds monostate sends its index and nothing after it.
auto Fields(std::monostate&) { return std::tie(); }
// clang-format on

/// Writes values to a stream or reads them from it, so that each type is described once. Writing changes no value.
class Archive {
public:
    Archive(QDataStream& stream, bool isReading) : stream(stream), isReading(isReading) {}

    template <typename T>
    void operator()(T& value) {
        // A type with a Fields overload is taken apart member by member, in the listed order;
        // anything else must have Qt stream operators or an overload below.
        if constexpr (requires { Fields(value); })
            std::apply([this](auto&... fields) { ((*this)(fields), ...); }, Fields(value));
        else if (isReading)
            stream >> value;
        else
            stream << value;
    }

    // On 64-bit Linux std::uint64_t is unsigned long while quint64 is unsigned long long. The copy
    // in Via has Qt's type, so it reaches the general template instead of calling this overload
    // again.
    void operator()(std::uint64_t& value) { Via<quint64>(value, value, std::identity()); }
    void operator()(std::int64_t& value) { Via<qint64>(value, value, std::identity()); }
    void operator()(TimeSpan& value) { Via<qint64>(value, value.Ticks(), TimeSpan::FromTicks); }

    // Travels as a 32-bit count: a limit of one minute is sent as 60000.
    void operator()(std::chrono::milliseconds& value) {
        Via<qint32>(value, static_cast<qint32>(value.count()),
                    [](qint32 count) { return std::chrono::milliseconds(count); });
    }

    // Travels as text. Text that does not parse gives a default DateTimeOffset and does not fail
    // the message.
    void operator()(DateTimeOffset& value) {
        Via<QString>(value, value.ToString(),
                     [](const QString& text) { return DateTimeOffset::Parse(text).value_or(DateTimeOffset()); });
    }

    void operator()(QStringList& list) { Sequence(list); }
    void operator()(std::vector<std::uint32_t>& list) { Sequence(list); }

    template <typename T>
    void operator()(std::optional<T>& value) {
        // An absent value sends only the flag. Reading then leaves the optional as it was, so
        // messages have to be read into freshly made objects.
        bool isPresent = value.has_value();
        (*this)(isPresent);
        if (isPresent)
            (*this)(isReading ? value.emplace() : *value);
    }

    template <typename... Types>
    void operator()(std::variant<Types...>& value) {
        auto index = static_cast<quint8>(value.index());
        (*this)(index);
        // Counts through the alternatives from left to right and handles the one whose number
        // equals index. With index 2, the first two are skipped and the third is emplaced, then
        // read, so that the variant has the right type first. An index beyond the last alternative
        // matches none and leaves the value alone.
        quint8 candidate = 0;
        ((candidate++ == index ? (*this)(isReading ? value.template emplace<Types>() : std::get<Types>(value))
                               : void()),
         ...);
    }

    void operator()(PropertyMap& map) {
        auto count = static_cast<quint8>(map.size());
        (*this)(count);
        for (auto next = map.begin(); count > 0; --count) {
            // Writing takes the key from the map, so the lookup below finds it and inserts
            // nothing. Reading fills the empty key first, and the lookup then makes the entry that
            // receives the value.
            QByteArray key = isReading ? QByteArray() : QByteArray::fromStdString((next++)->first);
            (*this)(key);
            (*this)(map[key.toStdString()]);
        }
    }

    // Metadata blocks. A forged message can neither nest them without end nor ask for more elements than it has bytes.
    template <typename T>
    void operator()(std::vector<T>& list) {
        quint32 count = static_cast<quint32>(list.size());
        (*this)(count);
        if (!isReading) {
            for (T& element : list)
                (*this)(element);
            return;
        }
        list.clear();
        // The count is only a claim until the elements arrive: one of four billion with 100 bytes
        // left reserves room for 100. The loop ends at the first failed read.
        list.reserve(std::min<qint64>(count, stream.device()->bytesAvailable()));
        for (quint32 index = 0; index < count && stream.status() == QDataStream::Ok; ++index)
            (*this)(list.emplace_back());
    }

    void operator()(MetadataBlockPointer& block) {
        bool isPresent = block != nullptr;
        (*this)(isPresent);
        if (!isPresent)
            return;
        Nested([&] {
            if (!isReading)
                return (*this)(const_cast<MetadataBlock&>(*block));
            auto read = std::make_shared<MetadataBlock>();
            (*this)(*read);
            // Set only after the whole block has been read, through a pointer that may still
            // change it.
            block = std::move(read);
        });
    }

    void operator()(MetadataItemList& list) {
        // A missing list and an empty one stay different: the first sends false, the second true
        // and a count of zero.
        bool isPresent = list.Items != nullptr;
        (*this)(isPresent);
        if (!isPresent)
            return;
        Nested([&] {
            if (!isReading)
                return (*this)(const_cast<std::vector<MetadataItem>&>(*list.Items));
            auto read = std::make_shared<std::vector<MetadataItem>>();
            (*this)(*read);
            list.Items = std::move(read);
        });
    }

private:
    template <typename Read>
    void Nested(Read read) {
        // Blocks and item lists share this count, since each can hold the other through an item's
        // value. Too deep a level marks the stream as corrupt, which ends the vector loops and
        // makes Read return false. The count goes down on that path too, so that siblings start
        // from the same level.
        if (++depth > MaxMetadataDepth + 2)
            stream.setStatus(QDataStream::ReadCorruptData);
        else
            read();
        --depth;
    }

    int depth = 0;

    template <typename Wire, typename T, typename Convert>
    void Via(T& value, Wire wire, Convert convert) {
        (*this)(wire);
        if (isReading)
            value = convert(wire);
    }

    /// The count is 16 bits wide, so that a forged one cannot ask for much memory.
    template <typename List>
    void Sequence(List& list) {
        // Capped before the cast, which alone would wrap: 70,000 elements would give a count of
        // 4,464, whereas this sends the first 65,535.
        auto count = static_cast<quint16>(std::min<std::size_t>(list.size(), 0xFFFF));
        (*this)(count);
        if (isReading)
            list.resize(count);
        for (int index = 0; index < count; ++index)
            (*this)(list[index]);
    }

    QDataStream& stream;
    bool isReading;
};

template <typename Message>
QByteArray Write(const Message& message) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODeviceBase::WriteOnly);
    // Archive takes references that it can change because it also reads; the cast is sound as
    // writing only looks at the message.
    Archive(stream, false)(const_cast<Message&>(message));
    return bytes;
}

template <typename Message>
bool Read(const QByteArray& bytes, Message& message) {
    QDataStream stream(bytes);
    Archive(stream, true)(message);
    // Bytes left over are refused like missing ones: either way, the two sides disagree about the
    // fields.
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

// In bytes, 67,108,864. Pixels and written files do not count towards it, as they travel in the
// attachment.
constexpr std::uint32_t largestMessage = 64 << 20;

// Aligned as a cmsghdr, because the CMSG macros reach into the bytes through a pointer to one.
struct alignas(cmsghdr) DescriptorControl {
    char Bytes[CMSG_SPACE(sizeof(int))] = {};
};

bool ReceiveExactly(int socket, void* buffer, std::size_t count, FileDescriptor& attachment,
                    std::chrono::steady_clock::time_point deadline) {
    using std::chrono::milliseconds;
    for (std::size_t done = 0; done < count;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with zero repeatedly. One
        // poll lasts a minute at most: with 90 seconds left, it waits 60,000 ms and then 30,000.
        const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wanted{socket, POLLIN};
        const int ready = poll(&wanted, 1, static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, 60'000)));
        // Bytes that already wait are still read after the deadline; only a poll that finds none
        // then gives up. An interrupted poll goes round again.
        if (ready == 0 && left.count() <= 0)
            return false;
        if (ready <= 0)
            continue;

        iovec data{static_cast<char*>(buffer) + done, count - done};
        DescriptorControl control;
        // CMSG_LEN leaves room for exactly one descriptor. On 64-bit Linux it is 20 bytes, while
        // the padded 24 would let the kernel deliver two, the second without an owner.
        msghdr message{
            .msg_iov = &data, .msg_iovlen = 1, .msg_control = &control, .msg_controllen = CMSG_LEN(sizeof(int))};
        // The descriptor arrives closed on exec, so that a process started later does not inherit
        // it. Zero bytes received means that the other end has closed.
        const ssize_t received = TEMP_FAILURE_RETRY(recvmsg(socket, &message, MSG_CMSG_CLOEXEC));
        if (received <= 0)
            return false;
        if (const cmsghdr* header = CMSG_FIRSTHDR(&message); header && header->cmsg_type == SCM_RIGHTS) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(header), sizeof(descriptor));
            attachment = FileDescriptor(descriptor);
        }
        done += static_cast<std::size_t>(received);
    }
    return true;
}

} // namespace

QByteArray Serialize(const WorkerRequest& request) {
    return Write(request);
}

QByteArray Serialize(const WorkerReply& reply) {
    return Write(reply);
}

bool Deserialize(const QByteArray& bytes, WorkerRequest& request) {
    return Read(bytes, request);
}

bool Deserialize(const QByteArray& bytes, WorkerReply& reply) {
    // Enumerations are read as bare numbers, so Read lets through values beyond these two limits.
    return Read(bytes, reply) && reply.Pixels <= PixelFormat::Cmyk16 && reply.Alpha <= AlphaMode::Straight;
}

bool SendMessage(int socket, const QByteArray& bytes, const FileDescriptor& attachment) {
    // In the machine's own byte order, as both ends run on the same machine.
    const auto length = static_cast<std::uint32_t>(bytes.size());
    QByteArray packet = QByteArray(reinterpret_cast<const char*>(&length), sizeof(length)) + bytes;
    for (qsizetype done = 0; done < packet.size();) {
        iovec data{packet.data() + done, static_cast<std::size_t>(packet.size() - done)};
        msghdr message{.msg_iov = &data, .msg_iovlen = 1};
        DescriptorControl control;
        // Only the first call carries the descriptor; when a long packet takes several calls, the
        // rest are plain bytes.
        if (attachment && done == 0) {
            message.msg_control = &control;
            message.msg_controllen = sizeof(control);
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_len = CMSG_LEN(sizeof(int));
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            const int descriptor = attachment.Get();
            std::memcpy(CMSG_DATA(header), &descriptor, sizeof(descriptor));
        }
        // With MSG_NOSIGNAL a closed socket makes the call fail instead of raising SIGPIPE, which
        // would end the process by default.
        const ssize_t sent = TEMP_FAILURE_RETRY(sendmsg(socket, &message, MSG_NOSIGNAL));
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

std::optional<WorkerMessage> ReceiveMessage(int socket, std::chrono::steady_clock::time_point deadline) {
    WorkerMessage message;
    std::uint32_t length = 0;
    // The descriptor comes with the first bytes, so this call already fills Attachment. The length
    // is checked before the buffer is made, and one deadline covers both parts.
    if (!ReceiveExactly(socket, &length, sizeof(length), message.Attachment, deadline) || length > largestMessage)
        return {};
    message.Bytes.resize(length);
    if (!ReceiveExactly(socket, message.Bytes.data(), length, message.Attachment, deadline))
        return {};
    return message;
}

} // namespace Vistaloom
