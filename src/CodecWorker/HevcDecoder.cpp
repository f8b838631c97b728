/*
 * Gives libheif an HEVC decoder plugin that runs libde265 with worker threads. For each decoder
 * libheif gets an opaque pointer to a heap-allocated `Context`, which carries the state between
 * calls: `NewDecoder` makes it, `PushData` feeds it NAL units, `DecodeImage` flushes it and drains
 * its pictures, and `FreeDecoder` ends it. Pictures leave as copies made through HeifPicture, so
 * none of them points into libde265's memory. Errors of libde265 are turned into libheif's by
 * `Failure`.
 */
#include "CodecWorker/HevcDecoder.h"

#include "CodecWorker/DecodingThreads.h"
#include "CodecWorker/HeifPicture.h"
#include "CodecWorker/Owned.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>
#include <pthread.h>

namespace Vistaloom {
namespace {

/// Past this libde265 only warns.
constexpr int mostThreads = 32;

using Context = Owned<de265_decoder_context, de265_free_decoder>;

constexpr heif_error ok{heif_error_Ok, heif_suberror_Unspecified, "Success"};

// The error carries a bare pointer to its message, which works because libde265 returns constant
// strings here.
heif_error Failure(de265_error error) {
    return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, de265_get_error_text(error)};
}

Context& ContextOf(void* decoder) {
    return *static_cast<Context*>(decoder);
}

heif_error NewDecoder(void** decoder) {
    Context context(de265_new_decoder());
    if (!context)
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "libde265 has no memory"};
    // A picture coded without wavefronts decodes on the thread that asks for it. The threads take their name from
    // the one that starts them: "hevc".
    if (const int threads = DecodingThreads::Count(); threads > 1) {
        // Linux thread names take at most 16 bytes with the terminator. The caller's name is saved
        // first and put back once the workers have started, so only they keep the new one.
        std::array<char, 16> name{};
        pthread_getname_np(pthread_self(), name.data(), name.size());
        pthread_setname_np(pthread_self(), "hevc");
        de265_start_worker_threads(context.get(), std::min(threads, mostThreads));
        pthread_setname_np(pthread_self(), name.data());
    }
    *decoder = new Context(std::move(context));
    return ok;
}

// Deleting the holder also frees the libde265 context inside it.
void FreeDecoder(void* decoder) {
    delete &ContextOf(decoder);
}

/// NAL units, each after its length in four bytes.
heif_error PushData(void* decoder, const void* data, std::size_t size) {
    const std::span bytes(static_cast<const std::uint8_t*>(data), size);
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.size() - at < 4)
            return Failure(DE265_ERROR_PREMATURE_END_OF_SLICE);
        // The length is big-endian: the bytes 0, 0, 1, 2 give 256 + 2 = 258, and the next length
        // then starts 258 bytes after these four.
        const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                                   std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        at += 4;
        // Compared with what is left rather than by adding to `at`, so a huge length cannot wrap
        // around and pass.
        if (length > bytes.size() - at)
            return Failure(DE265_ERROR_PREMATURE_END_OF_SLICE);
        if (const de265_error error =
                de265_push_NAL(ContextOf(decoder).get(), &bytes[at], static_cast<int>(length), 0, nullptr);
            !de265_isOK(error))
            return Failure(error);
        at += length;
    }
    return ok;
}

heif_error ToHeifImage(const de265_image* picture, heif_image** result) {
    const de265_chroma chroma = de265_get_chroma_format(picture);
    // The chroma value is the index into `chromaOf` below, so anything outside the table is turned
    // away first; the table keeps libde265's order, from mono to 4:4:4.
    if (chroma < de265_chroma_mono || chroma > de265_chroma_444)
        return Failure(DE265_WARNING_INVALID_CHROMA_FORMAT);
    static constexpr heif_chroma chromaOf[] = {heif_chroma_monochrome, heif_chroma_420, heif_chroma_422,
                                               heif_chroma_444};
    std::array<DecodedPlane, 3> planes;
    const int count = chroma == de265_chroma_mono ? 1 : 3;
    // Width, height and depth are asked for per channel, as chroma planes can be smaller than
    // luma: in 4:2:0 they have half its width and height.
    for (int channel = 0; channel < count; ++channel) {
        int stride = 0;
        planes[channel].Rows = de265_get_image_plane(picture, channel, &stride);
        planes[channel].Stride = stride;
        planes[channel].Width = de265_get_image_width(picture, channel);
        planes[channel].Height = de265_get_image_height(picture, channel);
        planes[channel].Bits = de265_get_bits_per_pixel(picture, channel);
    }
    const DecodedColors colors{.Primaries = static_cast<std::uint16_t>(de265_get_image_colour_primaries(picture)),
                               .Transfer =
                                   static_cast<std::uint16_t>(de265_get_image_transfer_characteristics(picture)),
                               .Matrix = static_cast<std::uint16_t>(de265_get_image_matrix_coefficients(picture)),
                               .IsFullRange = de265_get_image_full_range_flag(picture) != 0};
    return Vistaloom::ToHeifImage(chromaOf[chroma], std::span(planes).first(count), colors,
                                  Failure(DE265_ERROR_UNSPECIFIED_DECODING_ERROR), result);
}

/// The picture that libheif's own decoder hands over: the last that is out before decoding ends or first stops, for
/// an error or a full picture buffer. Stopping is a failure only where no picture came before it.
heif_error DecodeImage(void* decoder, heif_image** result) {
    de265_decoder_context* context = ContextOf(decoder).get();
    // Tells libde265 that no more data follows, so that it also gives out the pictures it would
    // otherwise hold back. It has to come after the last `PushData` and before the loop.
    if (const de265_error error = de265_flush_data(context); !de265_isOK(error))
        return Failure(error);
    Owned<heif_image, heif_image_release> last;
    de265_error stopped = DE265_OK;
    for (int more = 1; more;) {
        if ((stopped = de265_decode(context, &more)) != DE265_OK)
            break;
        if (const de265_image* picture = de265_get_next_picture(context)) {
            heif_image* image = nullptr;
            const heif_error converted = ToHeifImage(picture, &image);
            // Only after the conversion, which reads the rows in libde265's own buffers, and
            // before the check, so that a failed conversion gives the picture back too.
            de265_release_next_picture(context);
            if (converted.code != heif_error_Ok)
                return converted;
            // Frees the image kept from an earlier round, so that one at most is held.
            last.reset(image);
        }
    }
    // With no picture, the code that stopped the loop is reported; if decoding simply ran out,
    // there is none, and a general decoding error stands in for it.
    if (!last)
        return Failure(stopped == DE265_OK ? DE265_ERROR_UNSPECIFIED_DECODING_ERROR : stopped);
    *result = last.release();
    return ok;
}

// libheif keeps the pointer it is given at registration, so the plugin has static storage.
constexpr heif_decoder_plugin plugin{
    .plugin_api_version = 3,
    .get_plugin_name = [] { return "libde265 on several threads"; },
    .init_plugin = nullptr,
    .deinit_plugin = nullptr,
    // Before libheif's own, whose priority is 100.
    .does_support_format = [](heif_compression_format format) { return format == heif_compression_HEVC ? 150 : 0; },
    .new_decoder = NewDecoder,
    .free_decoder = FreeDecoder,
    .push_data = PushData,
    .decode_image = DecodeImage,
    .set_strict_decoding = [](void*, int) {},
    .id_name = "libde265-threads",
};

} // namespace

void RegisterThreadedHevcDecoder() {
    // The initializer of a local static runs once, even if several threads arrive together; the
    // others wait until it is done.
    [[maybe_unused]] static const heif_error registered = heif_register_decoder_plugin(&plugin);
}

} // namespace Vistaloom
