#include "CodecWorker/HevcTileEncoder.h"

#include "Imaging/Core/MediaLoadError.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <libheif/heif_plugin.h>
#include <x265.h>

namespace Vistaloom {
namespace {

constexpr const char* name = "x265-tiles";
constexpr heif_error ok{heif_error_Ok, heif_suberror_Unspecified, "Success"};
constexpr heif_error unsupported{heif_error_Usage_error, heif_suberror_Unsupported_parameter,
                                 "The tiles' encoder has no such parameter."};

/// x265's blocks of adaptive quantization, which take an offset each.
constexpr int offsetBlock = 16;

/// How much finer the blocks along a seam are coded, in steps of the quantizer. A seam is an edge of blocks that the
/// deblocking filter never reaches, so the steps of the blocks at either side of it stay: at quality 40 the two
/// columns at a seam have a fifth more error than the same pixels inside a tile, at 20 a third more, and at 60 or
/// more next to none. A step for each 10 below 60 evens them out, for 2 to 5 percent more bytes at 40. Only the blocks
/// whose edge the filter could have smoothed take it: on grain, which it leaves, the steps took 6 percent more bytes
/// for a grainy photo at 30, and no less error at the seams.
float SeamOffset(int quality) {
    return std::max(0.0F, static_cast<float>(60 - quality) / 10);
}

struct TileEncoder {
    int Quality = 50;
    /// libheif's default.
    int IntraDepth = 2;
    int Seams = 0;
    std::vector<std::pair<std::string, std::string>> Parameters;
    /// The coded NAL units, without their lengths, and the one last handed over.
    std::deque<QByteArray> Units;
    QByteArray Handed;
};

TileEncoder& EncoderOf(void* encoder) {
    return *static_cast<TileEncoder*>(encoder);
}

heif_error Failure(const char* message) {
    return {heif_error_Encoder_plugin_error, heif_suberror_Unspecified, message};
}

/// As libheif's own x265 encoder sets it up, with which x265 writes the same tiles bit for bit: the slow preset with
/// adaptive quantization by variance, no limits on references, modes or recursion, a constant rate factor of half the
/// distance from full quality, and the colours of libheif's default: BT.601 in full range, primaries and transfer
/// unspecified.
Owned<x265_param, x265_param_free> ParametersFor(const TileEncoder& encoder, int width, int height) {
    Owned<x265_param, x265_param_free> param(x265_param_alloc());
    if (!param || x265_param_default_preset(param.get(), "slow", nullptr) < 0)
        return {};
    for (const auto& [key, value] :
         {std::pair{"aq-mode", "1"}, {"limit-refs", "0"}, {"limit-modes", "0"}, {"rskip", "0"}})
        if (x265_param_parse(param.get(), key, value) < 0)
            return {};
    x265_param_apply_profile(param.get(), "mainstillpicture");
    param->sourceWidth = width;
    param->sourceHeight = height;
    param->fpsNum = 1;
    param->fpsDenom = 1;
    param->totalFrames = 1;
    param->internalCsp = X265_CSP_I420;
    param->internalBitDepth = 8;
    param->logLevel = X265_LOG_NONE;
    param->bEmitInfoSEI = 0;
    // Each unit after its length, as HEIF keeps them.
    param->bAnnexB = 0;
    param->rc.rateControlMode = X265_RC_CRF;
    param->rc.rfConstant = (100 - encoder.Quality) / 2.0;
    param->tuQTMaxIntraDepth = encoder.IntraDepth;
    param->vui.bEnableVideoSignalTypePresentFlag = 1;
    param->vui.bEnableVideoFullRangeFlag = 1;
    param->vui.bEnableColorDescriptionPresentFlag = 1;
    param->vui.colorPrimaries = 2;
    param->vui.transferCharacteristics = 2;
    param->vui.matrixCoeffs = 6;
    for (const auto& [key, value] : encoder.Parameters)
        if (x265_param_parse(param.get(), key.c_str(), value.c_str()) < 0)
            return {};
    return param;
}

/// The deblocking filter's threshold of activity for a quantizer parameter, for 8-bit samples: an edge of four lines is
/// smoothed only where the second differences across it, on both sides, add up to less.
int DeblockingThreshold(int qp) {
    static constexpr int fromSixteen[] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28,
                                          30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64};
    return qp < 16 ? 0 : fromSixteen[std::min(qp, 51) - 16];
}

/// The share of a block's edge along a seam that the deblocking filter could smooth were the seam an edge inside a
/// tile: `at(line, depth)` is the luma sample `depth` away from the seam on `line`. The other tile is not seen here, so
/// its side is taken to be as smooth as can be. Where the picture is busier than the threshold, as on grain, the filter
/// leaves the edges inside a tile too, and the seam needs no finer steps than they have.
double SmoothedShare(const auto& at, int lines, int threshold) {
    int smoothed = 0, segments = 0;
    for (int line = 0; line + 3 < lines; line += 4, ++segments) {
        const auto activity = [&](int of) { return std::abs(at(of, 2) - 2 * at(of, 1) + at(of, 0)); };
        smoothed += activity(line) + activity(line + 3) < threshold;
    }
    return segments == 0 ? 0 : double(smoothed) / segments;
}

/// Offsets for the blocks along the seams, or none: each as fine as the filter would have smoothed its edge.
std::vector<float> SeamOffsets(const TileEncoder& encoder, const std::uint8_t* luma, int stride, int width,
                               int height) {
    const float offset = SeamOffset(encoder.Quality);
    if (encoder.Seams == 0 || offset == 0 || width < 3 || height < 3)
        return {};
    // The quantizer parameter of the picture, about that of the constant rate factor.
    const int threshold = DeblockingThreshold(static_cast<int>(std::lround((100 - encoder.Quality) / 2.0)));
    const int columns = (width + offsetBlock - 1) / offsetBlock, rows = (height + offsetBlock - 1) / offsetBlock;
    const auto sample = [&](int x, int y) { return int(luma[std::size_t(y) * stride + x]); };
    std::vector<float> offsets(std::size_t(columns) * rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = column * offsetBlock, y = row * offsetBlock, across = std::min(offsetBlock, width - x),
                      down = std::min(offsetBlock, height - y);
            double share = 0;
            if (encoder.Seams & LeftSeam && column == 0)
                share = std::max(share, SmoothedShare([&](int line, int depth) { return sample(depth, y + line); },
                                                      down, threshold));
            if (encoder.Seams & RightSeam && column == columns - 1)
                share = std::max(share,
                                 SmoothedShare([&](int line, int depth) { return sample(width - 1 - depth, y + line); },
                                               down, threshold));
            if (encoder.Seams & TopSeam && row == 0)
                share = std::max(share, SmoothedShare([&](int line, int depth) { return sample(x + line, depth); },
                                                      across, threshold));
            if (encoder.Seams & BottomSeam && row == rows - 1)
                share = std::max(
                    share, SmoothedShare([&](int line, int depth) { return sample(x + line, height - 1 - depth); },
                                         across, threshold));
            offsets[std::size_t(row) * columns + column] = -offset * float(share);
        }
    return offsets;
}

heif_error EncodeImage(void* coder, const heif_image* image, heif_image_input_class) {
    TileEncoder& encoder = EncoderOf(coder);
    if (heif_image_get_colorspace(image) != heif_colorspace_YCbCr ||
        heif_image_get_chroma_format(image) != heif_chroma_420 ||
        heif_image_get_bits_per_pixel_range(image, heif_channel_Y) != 8)
        return Failure("The tiles' encoder takes 8-bit YCbCr 4:2:0.");
    const int width = heif_image_get_width(image, heif_channel_Y),
              height = heif_image_get_height(image, heif_channel_Y);
    const auto param = ParametersFor(encoder, width, height);
    if (!param)
        return Failure("x265 takes no such parameters.");
    const Owned<x265_encoder, x265_encoder_close> x265(x265_encoder_open(param.get()));
    const Owned<x265_picture, x265_picture_free> picture(x265_picture_alloc());
    if (!x265 || !picture)
        return Failure("x265 could not be started.");
    x265_picture_init(param.get(), picture.get());
    static constexpr heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int plane = 0; plane < 3; ++plane) {
        int stride = 0;
        picture->planes[plane] =
            const_cast<std::uint8_t*>(heif_image_get_plane_readonly(image, channels[plane], &stride));
        picture->stride[plane] = stride;
    }
    std::vector<float> offsets =
        SeamOffsets(encoder, static_cast<const std::uint8_t*>(picture->planes[0]), picture->stride[0], width, height);
    if (!offsets.empty())
        picture->quantOffsets = offsets.data();
    // The parameter sets come with the picture; then the picture that x265 holds back, if any.
    for (x265_picture* input = picture.get();; input = nullptr) {
        x265_nal* units = nullptr;
        std::uint32_t count = 0;
        const int coded = x265_encoder_encode(x265.get(), &units, &count, input, nullptr);
        if (coded < 0)
            return Failure("x265 could not code the tile.");
        for (std::uint32_t unit = 0; unit < count; ++unit)
            if (units[unit].sizeBytes > 4)
                encoder.Units.emplace_back(reinterpret_cast<const char*>(units[unit].payload) + 4,
                                           static_cast<qsizetype>(units[unit].sizeBytes - 4));
        if (!input && coded == 0)
            return ok;
    }
}

heif_error CompressedData(void* coder, std::uint8_t** data, int* size, heif_encoded_data_type*) {
    TileEncoder& encoder = EncoderOf(coder);
    if (encoder.Units.empty()) {
        *data = nullptr;
        *size = 0;
        return ok;
    }
    encoder.Handed = std::move(encoder.Units.front());
    encoder.Units.pop_front();
    *data = reinterpret_cast<std::uint8_t*>(encoder.Handed.data());
    *size = static_cast<int>(encoder.Handed.size());
    return ok;
}

const heif_encoder_parameter* const noParameters[] = {nullptr};

void InputColours(heif_colorspace* colourSpace, heif_chroma* chroma) {
    *colourSpace = heif_colorspace_YCbCr;
    *chroma = heif_chroma_420;
}

// Below libheif's own, whose priority is 100, so that it is chosen only by its name.
constexpr heif_encoder_plugin plugin{
    .plugin_api_version = 3,
    .compression_format = heif_compression_HEVC,
    .id_name = name,
    .priority = 1,
    .supports_lossy_compression = 1,
    .supports_lossless_compression = 0,
    .get_plugin_name = [] { return "x265 for the tiles of a grid"; },
    .init_plugin = nullptr,
    .cleanup_plugin = nullptr,
    .new_encoder =
        [](void** encoder) {
            *encoder = new TileEncoder;
            return ok;
        },
    .free_encoder = [](void* encoder) { delete &EncoderOf(encoder); },
    .set_parameter_quality =
        [](void* encoder, int quality) {
            EncoderOf(encoder).Quality = std::clamp(quality, 0, 100);
            return ok;
        },
    .get_parameter_quality =
        [](void* encoder, int* quality) {
            *quality = EncoderOf(encoder).Quality;
            return ok;
        },
    .set_parameter_lossless = [](void*, int isLossless) { return isLossless ? unsupported : ok; },
    .get_parameter_lossless =
        [](void*, int* isLossless) {
            *isLossless = 0;
            return ok;
        },
    .set_parameter_logging_level = [](void*, int) { return ok; },
    .get_parameter_logging_level =
        [](void*, int* level) {
            *level = 0;
            return ok;
        },
    .list_parameters = [](void*) { return const_cast<const heif_encoder_parameter**>(noParameters); },
    .set_parameter_integer =
        [](void* coder, const char* parameter, int value) {
            TileEncoder& encoder = EncoderOf(coder);
            if (std::strcmp(parameter, "tu-intra-depth") == 0)
                encoder.IntraDepth = value;
            else if (std::strcmp(parameter, "seams") == 0)
                encoder.Seams = value;
            else
                return unsupported;
            return ok;
        },
    .get_parameter_integer = [](void*, const char*, int*) { return unsupported; },
    .set_parameter_boolean = [](void*, const char*, int) { return unsupported; },
    .get_parameter_boolean = [](void*, const char*, int*) { return unsupported; },
    .set_parameter_string =
        [](void* encoder, const char* parameter, const char* value) {
            constexpr std::string_view prefix = "x265:";
            if (std::strncmp(parameter, prefix.data(), prefix.size()) != 0)
                return unsupported;
            EncoderOf(encoder).Parameters.emplace_back(parameter + prefix.size(), value);
            return ok;
        },
    .get_parameter_string = [](void*, const char*, char*, int) { return unsupported; },
    .query_input_colorspace = InputColours,
    .encode_image = EncodeImage,
    .get_compressed_data = CompressedData,
    .query_input_colorspace2 = [](void*, heif_colorspace* colourSpace,
                                  heif_chroma* chroma) { InputColours(colourSpace, chroma); },
    .query_encoded_size = nullptr,
};

void Check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw MediaLoadError(CustomMediaIOError::Other, error.message);
}

} // namespace

void RegisterTileEncoder() {
    static const heif_error registered = heif_register_encoder_plugin(&plugin);
    Check(registered);
}

void FillX265Tables() {
    [[maybe_unused]] static const bool filled = [] {
        const Owned<x265_param, x265_param_free> param(x265_param_alloc());
        if (!param)
            return false;
        x265_param_default(param.get());
        param->sourceWidth = 64;
        param->sourceHeight = 64;
        param->fpsNum = 1;
        param->fpsDenom = 1;
        param->logLevel = X265_LOG_NONE;
        x265_param_parse(param.get(), "pools", "none");
        return Owned<x265_encoder, x265_encoder_close>(x265_encoder_open(param.get())) != nullptr;
    }();
}

Owned<heif_encoder, heif_encoder_release> MakeTileEncoder(heif_context* context, int seams) {
    RegisterTileEncoder();
    const heif_encoder_descriptor* descriptor = nullptr;
    if (heif_get_encoder_descriptors(heif_compression_HEVC, name, &descriptor, 1) != 1)
        throw MediaLoadError(CustomMediaIOError::Other, "The tiles' encoder is not there.");
    heif_encoder* encoder = nullptr;
    Check(heif_context_get_encoder(context, descriptor, &encoder));
    Owned<heif_encoder, heif_encoder_release> owned(encoder);
    Check(heif_encoder_set_parameter_integer(encoder, "seams", seams));
    return owned;
}

} // namespace Vistaloom
