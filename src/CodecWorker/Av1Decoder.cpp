#include "CodecWorker/Av1Decoder.h"

#include "CodecWorker/DecodingThreads.h"
#include "CodecWorker/HeifPicture.h"
#include "CodecWorker/Owned.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dav1d/dav1d.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

namespace Vistaloom {
namespace {

thread_local Av1Layers layersOfEach;

constexpr heif_error ok{heif_error_Ok, heif_suberror_Unspecified, "Success"};
constexpr heif_error undecodable{heif_error_Decoder_plugin_error, heif_suberror_Unspecified,
                                 "dav1d could not decode the picture"};

/// The coded picture and the layers to take from it, as the thread that asked for the picture chose them.
struct Av1Decoding {
    std::vector<std::uint8_t> Coded;
    Av1Layers Layers = layersOfEach;
};

Av1Decoding& DecodingOf(void* decoder) {
    return *static_cast<Av1Decoding*>(decoder);
}

struct PictureReference {
    Dav1dPicture Picture{};
    ~PictureReference() { dav1d_picture_unref(&Picture); }
};

heif_error ToHeifImage(const Dav1dPicture& picture, heif_image** result) {
    const Dav1dPixelLayout layout = picture.p.layout;
    static constexpr heif_chroma chromaOf[] = {heif_chroma_monochrome, heif_chroma_420, heif_chroma_422,
                                               heif_chroma_444};
    if (layout < DAV1D_PIXEL_LAYOUT_I400 || layout > DAV1D_PIXEL_LAYOUT_I444 || picture.p.bpc < 8 || picture.p.bpc > 16)
        return undecodable;
    const int halvesX = layout == DAV1D_PIXEL_LAYOUT_I420 || layout == DAV1D_PIXEL_LAYOUT_I422 ? 1 : 0;
    const int halvesY = layout == DAV1D_PIXEL_LAYOUT_I420 ? 1 : 0;
    std::array<DecodedPlane, 3> planes;
    const int count = layout == DAV1D_PIXEL_LAYOUT_I400 ? 1 : 3;
    for (int channel = 0; channel < count; ++channel)
        planes[channel] = {.Width = channel == 0 ? picture.p.w : (picture.p.w + halvesX) >> halvesX,
                           .Height = channel == 0 ? picture.p.h : (picture.p.h + halvesY) >> halvesY,
                           .Bits = picture.p.bpc,
                           .Rows = static_cast<const std::uint8_t*>(picture.data[channel]),
                           .Stride = picture.stride[channel == 0 ? 0 : 1]};
    std::optional<DecodedColors> colors;
    if (const Dav1dSequenceHeader* sequence = picture.seq_hdr)
        colors = DecodedColors{.Primaries = static_cast<std::uint16_t>(sequence->pri),
                               .Transfer = static_cast<std::uint16_t>(sequence->trc),
                               .Matrix = static_cast<std::uint16_t>(sequence->mtrx),
                               .IsFullRange = sequence->color_range != 0};
    return Vistaloom::ToHeifImage(chromaOf[layout], std::span(planes).first(count), colors, undecodable, result);
}

/// The chosen layer's picture, or without one the last that the operating point gives: its highest layer.
heif_error DecodeImage(void* decoder, heif_image** result) {
    const Av1Decoding& decoding = DecodingOf(decoder);
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    settings.operating_point = decoding.Layers.OperatingPoint;
    settings.all_layers = decoding.Layers.Layer ? 1 : 0;
    settings.max_frame_delay = 1;
    // dav1d would otherwise take a thread for each core of the machine, past those that the process may use.
    settings.n_threads = DecodingThreads::Count();
    // No picture of more than 2^28 pixels, as many as 16,384 x 16,384: a stream that claims more is refused before its
    // memory is taken. The bound is on the area and not on a side, so 65,536 x 4,096 passes.
    settings.frame_size_limit = 1U << 28;
    Dav1dContext* opened = nullptr;
    if (dav1d_open(&opened, &settings) < 0)
        return undecodable;
    const Owned<Dav1dContext, dav1d_close> context(opened);

    Dav1dData data{};
    std::uint8_t* bytes = dav1d_data_create(&data, decoding.Coded.size());
    if (!bytes)
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "dav1d has no memory"};
    std::memcpy(bytes, decoding.Coded.data(), decoding.Coded.size());
    Owned<heif_image, heif_image_release> kept;
    for (;;) {
        const int sent = data.sz > 0 ? dav1d_send_data(context.get(), &data) : 0;
        if (sent < 0 && sent != DAV1D_ERR(EAGAIN)) {
            dav1d_data_unref(&data);
            return undecodable;
        }
        PictureReference out;
        const int got = dav1d_get_picture(context.get(), &out.Picture);
        if (got == DAV1D_ERR(EAGAIN) && data.sz == 0)
            break;
        // Neither taking data nor giving a picture, it would never end.
        if ((got < 0 && got != DAV1D_ERR(EAGAIN)) || (got == DAV1D_ERR(EAGAIN) && sent == DAV1D_ERR(EAGAIN))) {
            dav1d_data_unref(&data);
            return undecodable;
        }
        const Dav1dFrameHeader* header = out.Picture.frame_hdr;
        if (got == 0 && (!decoding.Layers.Layer || (header && header->spatial_id == *decoding.Layers.Layer))) {
            heif_image* image = nullptr;
            if (const heif_error converted = ToHeifImage(out.Picture, &image); converted.code != heif_error_Ok) {
                dav1d_data_unref(&data);
                return converted;
            }
            kept.reset(image);
        }
    }
    if (!kept)
        return undecodable;
    *result = kept.release();
    return ok;
}

constexpr heif_decoder_plugin plugin{
    .plugin_api_version = 3,
    .get_plugin_name = [] { return "dav1d at a chosen operating point and layer"; },
    .init_plugin = nullptr,
    .deinit_plugin = nullptr,
    // Below libheif's own, so that it is used only where it is named.
    .does_support_format = [](heif_compression_format format) { return format == heif_compression_AV1 ? 1 : 0; },
    .new_decoder =
        [](void** decoder) {
            *decoder = new Av1Decoding;
            return ok;
        },
    .free_decoder = [](void* decoder) { delete &DecodingOf(decoder); },
    .push_data =
        [](void* decoder, const void* data, std::size_t size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            DecodingOf(decoder).Coded.insert(DecodingOf(decoder).Coded.end(), bytes, bytes + size);
            return ok;
        },
    .decode_image = DecodeImage,
    .set_strict_decoding = [](void*, int) {},
    .id_name = LayeredAv1DecoderId,
};

} // namespace

void RegisterLayeredAv1Decoder() {
    [[maybe_unused]] static const heif_error registered = heif_register_decoder_plugin(&plugin);
}

Av1LayerSelection::Av1LayerSelection(Av1Layers layers) : ScopedThreadValue(layersOfEach, layers) {}

} // namespace Vistaloom
