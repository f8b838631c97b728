// HEIC, HEIF and AVIF through libheif. It applies the container's own rotation and mirroring; an EXIF orientation only
// repeats these, and is not applied again.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"

#include <QBuffer>
#include <QImage>

#include <bit>

#include <libheif/heif.h>

namespace Vistaloom {
namespace {

using Handle = Owned<heif_image_handle, heif_image_handle_release>;

void Check(const heif_error& error) {
    if (error.code == heif_error_Unsupported_feature || error.code == heif_error_Unsupported_filetype)
        throw MediaLoadError::Unsupported(error.message);
    if (error.code != heif_error_Ok)
        throw MediaLoadError::Damaged(error.message);
}

InputStream& StreamOf(void* data) {
    return *static_cast<InputStream*>(data);
}

constexpr heif_reader streamReader{
    .reader_api_version = 1,
    .get_position = [](void* data) { return static_cast<std::int64_t>(StreamOf(data).Position()); },
    .read = [](void* buffer, std::size_t count,
               void* data) { return StreamOf(data).Read(buffer, count) == count ? 0 : 1; },
    .seek =
        [](std::int64_t position, void* data) {
            StreamOf(data).Seek(position, SEEK_SET);
            return 0;
        },
    .wait_for_file_size =
        [](std::int64_t size, void* data) {
            return static_cast<std::uint64_t>(size) <= StreamOf(data).Size() ? heif_reader_grow_status_size_reached
                                                                             : heif_reader_grow_status_size_beyond_eof;
        },
};

QSize SizeOf(const Handle& image) {
    return {heif_image_handle_get_width(image.get()), heif_image_handle_get_height(image.get())};
}

SampleLayout LayoutOf(const Handle& image) {
    const int bits = heif_image_handle_get_luma_bits_per_pixel(image.get());
    return {.HasAlpha = heif_image_handle_has_alpha_channel(image.get()) != 0,
            .Bits = bits > 8 ? 16 : 8,
            .SignificantBits = bits > 8 ? std::min(bits, 16) : 0,
            .IsPremultiplied = heif_image_handle_is_premultiplied_alpha(image.get()) != 0};
}

heif_chroma ChromaOf(const SampleLayout& layout) {
    if (layout.Bits == 8)
        return layout.HasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
    if (std::endian::native == std::endian::little)
        return layout.HasAlpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
    return layout.HasAlpha ? heif_chroma_interleaved_RRGGBBAA_BE : heif_chroma_interleaved_RRGGBB_BE;
}

class HeifDecoder final : public Decoder {
public:
    explicit HeifDecoder(const MediaInput& input) : Decoder(input, CustomImageContainerFormat::Heif), stream(input) {
        heif_context_set_max_decoding_threads(context.get(), static_cast<int>(std::thread::hardware_concurrency()));
        Check(heif_context_read_from_reader(context.get(), &streamReader, &stream, nullptr));
        heif_image_handle* handle = nullptr;
        Check(heif_context_get_primary_image_handle(context.get(), &handle));
        primary.reset(handle);
        size = CheckedSize(SizeOf(primary).width(), SizeOf(primary).height(), 1 << 14);
    }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        const EmbeddedMetadata metadata = ReadMetadata();
        return {size, metadata.Orientation(), LayoutOf(primary).StoredFormat(), metadata.Resolution()};
    }

    EmbeddedMetadata ReadMetadata() override {
        EmbeddedMetadata metadata;
        std::array<heif_item_id, 16> ids{};
        const int count =
            heif_image_handle_get_list_of_metadata_block_IDs(primary.get(), nullptr, ids.data(), ids.size());
        for (const heif_item_id id : std::span(ids).first(count)) {
            QByteArray block(static_cast<qsizetype>(heif_image_handle_get_metadata_size(primary.get(), id)), '\0');
            if (heif_image_handle_get_metadata(primary.get(), id, block.data()).code != heif_error_Ok)
                continue;
            // An EXIF block begins with the distance to its TIFF header.
            if (qstrcmp(heif_image_handle_get_metadata_type(primary.get(), id), "Exif") == 0)
                metadata.OfferExif(block.mid(qsizetype{4} + BigEndian<std::uint32_t>(block, 0)));
            else if (qstrcmp(heif_image_handle_get_metadata_content_type(primary.get(), id), "application/rdf+xml") ==
                     0)
                metadata.Xmp = block;
        }
        return metadata;
    }

    /// One that serves the wanted size and shows the same picture, or null.
    Handle FindThumbnail(const DecodeOptions& options) const {
        std::array<heif_item_id, 8> ids{};
        const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), ids.size());
        for (const heif_item_id id : std::span(ids).first(count)) {
            heif_image_handle* handle = nullptr;
            heif_image_handle_get_thumbnail(primary.get(), id, &handle);
            Handle thumbnail(handle);
            if (thumbnail && options.WantedScale(size) < 1 && options.IsServedBy(SizeOf(thumbnail), size) &&
                IsReductionOf(SizeOf(thumbnail), size) &&
                LayoutOf(thumbnail).StoredFormat() == LayoutOf(primary).StoredFormat())
                return thumbnail;
        }
        return nullptr;
    }

    /// The container's word holds over the coded picture's.
    ColorDescription ReadColor(const heif_image* image) const {
        if (const std::size_t length = heif_image_handle_get_raw_color_profile_size(primary.get())) {
            QByteArray profile(static_cast<qsizetype>(length), '\0');
            heif_image_handle_get_raw_color_profile(primary.get(), profile.data());
            return ColorDescription::FromIccProfile(profile);
        }
        heif_color_profile_nclx* found = nullptr;
        if (heif_image_handle_get_nclx_color_profile(primary.get(), &found).code != heif_error_Ok &&
            heif_image_get_nclx_color_profile(image, &found).code != heif_error_Ok)
            return {};
        const Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(found);
        return ColorDescription::FromCodePoints({static_cast<std::uint8_t>(nclx->color_primaries),
                                                 static_cast<std::uint8_t>(nclx->transfer_characteristics)});
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken&) override {
        const Handle thumbnail = FindThumbnail(options);
        const SampleLayout layout = LayoutOf(primary);
        // Much the fastest for AVIF. For HEIC, or where it is missing, libheif chooses.
        const Owned<heif_decoding_options, heif_decoding_options_free> settings(heif_decoding_options_alloc());
        settings->decoder_id = "dav1d";
        heif_image* decoded = nullptr;
        Check(heif_decode_image((thumbnail ? thumbnail : primary).get(), &decoded, heif_colorspace_RGB,
                                ChromaOf(layout), settings.get()));
        const Owned<heif_image, heif_image_release> image(decoded);

        int stride = 0;
        const std::uint8_t* samples = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        const QSize decodedSize(heif_image_get_width(decoded, heif_channel_interleaved),
                                heif_image_get_height(decoded, heif_channel_interleaved));
        if (!samples || static_cast<std::size_t>(stride) < layout.RowBytes(decodedSize.width()))
            throw MediaLoadError::Damaged();
        return {layout.UnpackAll(samples, stride, decodedSize), thumbnail ? size : decodedSize, ReadColor(decoded),
                layout.StoredFormat()};
    }

    InputStream stream;
    Owned<heif_context, heif_context_free> context{heif_context_alloc()};
    Handle primary;
    QSize size;
};

/// A file opened for its primary image's extras alone.
struct PrimaryImage {
    explicit PrimaryImage(const MediaInput& input) : Stream(input) {
        [[maybe_unused]] static const heif_error initialized = heif_init(nullptr);
        Check(heif_context_read_from_reader(Context.get(), &streamReader, &Stream, nullptr));
        heif_image_handle* found = nullptr;
        Check(heif_context_get_primary_image_handle(Context.get(), &found));
        Primary.reset(found);
    }

    InputStream Stream;
    Owned<heif_context, heif_context_free> Context{heif_context_alloc()};
    Handle Primary;
};

} // namespace

std::unique_ptr<Decoder> OpenHeif(const MediaInput& input) {
    [[maybe_unused]] static const heif_error initialized = heif_init(nullptr);
    return std::make_unique<HeifDecoder>(input);
}

QByteArray ReadHeifThumbnail(const MediaInput& input) {
    const PrimaryImage file(input);
    const Handle& primary = file.Primary;
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &id, 1) != 1)
        return {};
    heif_image_handle* handle = nullptr;
    Check(heif_image_handle_get_thumbnail(primary.get(), id, &handle));
    const Handle thumbnail(handle);
    heif_image* decoded = nullptr;
    Check(heif_decode_image(thumbnail.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr));
    const Owned<heif_image, heif_image_release> image(decoded);
    int stride = 0;
    const std::uint8_t* samples = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!samples || width <= 0 || height <= 0 || stride < 4 * width)
        throw MediaLoadError::Damaged();
    // PNG keeps every sample; the program makes a JPEG of it when one is wanted.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(samples, width, height, stride, QImage::Format_RGBA8888).save(&buffer, "PNG");
    return png;
}

HeifExtras ReadHeifExtras(const MediaInput& input) {
    const PrimaryImage file(input);
    const Handle& primary = file.Primary;
    HeifExtras extras;
    if (const std::size_t length = heif_image_handle_get_raw_color_profile_size(primary.get())) {
        extras.IccProfile.resize(static_cast<qsizetype>(length));
        heif_image_handle_get_raw_color_profile(primary.get(), extras.IccProfile.data());
    }
    heif_item_id thumbnailId = 0;
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), &thumbnailId, 1) == 1) {
        heif_image_handle* handle = nullptr;
        heif_image_handle_get_thumbnail(primary.get(), thumbnailId, &handle);
        if (const Handle thumbnail(handle); thumbnail)
            extras.ThumbnailSize = SizeOf(thumbnail);
    }
    return extras;
}

} // namespace Vistaloom
