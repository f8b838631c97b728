/*
 * Checks the planes of one decoded picture against the chroma format, copies them row by row into
 * a new heif_image and attaches the colour description if there is one. Until the last step the
 * image belongs to a local owner, so an early return frees it and leaves `*result` untouched.
 * Refusals by libheif pass through as they are; unusable planes become the caller's `undecodable`.
 */
#include "CodecWorker/HeifPicture.h"

#include "CodecWorker/Owned.h"

#include <cstring>

namespace Vistaloom {

heif_error ToHeifImage(heif_chroma chroma, std::span<const DecodedPlane> planes,
                       const std::optional<DecodedColors>& colors, heif_error undecodable, heif_image** result) {
    const bool isGrey = chroma == heif_chroma_monochrome;
    // This also guards `planes[0]` below and keeps the index into `channels` within its three
    // entries.
    if (planes.size() != (isGrey ? 1U : 3U))
        return undecodable;
    heif_image* made = nullptr;
    if (const heif_error error =
            heif_image_create(planes[0].Width, planes[0].Height,
                              isGrey ? heif_colorspace_monochrome : heif_colorspace_YCbCr, chroma, &made);
        error.code != heif_error_Ok)
        return error;
    Owned<heif_image, heif_image_release> image(made);

    static constexpr heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (std::size_t at = 0; at < planes.size(); ++at) {
        const DecodedPlane& plane = planes[at];
        if (plane.Width <= 0 || plane.Height <= 0 || plane.Bits <= 0 || plane.Bits > 16)
            return undecodable;
        if (const heif_error error = heif_image_add_plane(made, channels[at], plane.Width, plane.Height, plane.Bits);
            error.code != heif_error_Ok)
            return error;
        int toStride = 0;
        std::uint8_t* to = heif_image_get_plane(made, channels[at], &toStride);
        // Samples deeper than 8 bits take two bytes each: a row of 100 samples is 100 bytes at 8
        // bits and 200 at 10.
        const std::size_t rowBytes = static_cast<std::size_t>(plane.Width) * (plane.Bits > 8 ? 2 : 1);
        if (!plane.Rows || !to || plane.Stride < static_cast<std::ptrdiff_t>(rowBytes) ||
            static_cast<std::size_t>(toStride) < rowBytes)
            return undecodable;
        // Row by row, since the two strides may differ; only the samples are copied, not the
        // padding after them.
        for (int y = 0; y < plane.Height; ++y)
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, plane.Rows + y * plane.Stride, rowBytes);
    }
    if (colors) {
        const Owned<heif_color_profile_nclx, heif_nclx_color_profile_free> nclx(heif_nclx_color_profile_alloc());
        if (!nclx)
            return {heif_error_Memory_allocation_error, heif_suberror_Unspecified,
                    "no memory for the color description"};
        heif_nclx_color_profile_set_color_primaries(nclx.get(), colors->Primaries);
        heif_nclx_color_profile_set_transfer_characteristics(nclx.get(), colors->Transfer);
        heif_nclx_color_profile_set_matrix_coefficients(nclx.get(), colors->Matrix);
        nclx->full_range_flag = static_cast<std::uint8_t>(colors->IsFullRange);
        heif_image_set_nclx_color_profile(made, nclx.get());
    }
    *result = image.release();
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

} // namespace Vistaloom
