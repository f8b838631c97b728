// GIF through giflib, with palettes from the quantizer: frames with their delays, the loop count, disposal, and a
// palette per frame, one for all frames, or the input's own. A pixel is transparent or not; below half it is. Each
// frame is written at its own size, from the top left of a screen that holds the largest.
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PaletteQuantizer.h"

#include <QScopeGuard>

#include <gif_lib.h>

namespace Vistaloom {
namespace {

constexpr int maxSide = 65535;

struct ColorMap {
    explicit ColorMap(const std::vector<Color>& palette) {
        int count = 2;
        while (count < std::ssize(palette))
            count *= 2;
        std::vector<GifColorType> colors(static_cast<std::size_t>(count));
        for (std::size_t at = 0; at < palette.size(); ++at)
            colors[at] = {palette[at].R, palette[at].G, palette[at].B};
        map = GifMakeMapObject(count, colors.data());
        if (!map)
            throw std::bad_alloc();
    }
    ~ColorMap() { GifFreeMapObject(map); }
    ColorMap(const ColorMap&) = delete;
    ColorMap& operator=(const ColorMap&) = delete;
    ColorMapObject* map;
};

int TransparentIndex(const std::vector<Color>& palette) {
    for (std::size_t at = 0; at < palette.size(); ++at) {
        if (palette[at].A == 0)
            return static_cast<int>(at);
    }
    return NO_TRANSPARENT_COLOR;
}

class GifEncoder final : public ImageEncoder {
public:
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        QSize screen;
        for (const EncoderFrame& frame : frames)
            screen = screen.expandedTo(frame.Pixels->Size());
        if (screen.width() > maxSide || screen.height() > maxSide)
            throw MediaLoadError::TooLarge();
        const PaletteQuantizer quantizer(256);

        // One palette for all, when asked for, is made from every frame. Frames are quantized one at a time
        // otherwise, so that a long animation is never held whole.
        std::vector<Color> globalPalette;
        if (settings.Palette == CustomExportColorPaletteOption::CreateNewGlobal && frames.size() > 1)
            globalPalette = quantizer.MakePalette(
                StraightRgba8(frames, settings.Matte, RgbaAlpha::AllOrNothing, cancellation), cancellation);

        // A failed write is kept for later rather than thrown through giflib, which writes its trailer even while
        // the encode is being abandoned, and goes on with a short write reported.
        struct Sink {
            EncoderOutput& Output;
            std::exception_ptr Failure;
        } sink{output, nullptr};
        int error = 0;
        GifFileType* gif = EGifOpen(
            &sink,
            [](GifFileType* self, const GifByteType* data, int count) {
                auto& to = *static_cast<Sink*>(self->UserData);
                if (to.Failure)
                    return 0;
                try {
                    to.Output.Write(data, static_cast<std::size_t>(count));
                    return count;
                } catch (...) {
                    to.Failure = std::current_exception();
                    return 0;
                }
            },
            &error);
        if (!gif)
            throw std::bad_alloc();
        auto close = qScopeGuard([&] { EGifCloseFile(gif, &error); });
        const auto check = [&](int result) {
            cancellation.ThrowIfCancellationRequested();
            if (sink.Failure)
                std::rethrow_exception(sink.Failure);
            if (result != GIF_OK)
                throw MediaLoadError(CustomMediaIOError::Other, GifErrorString(gif->Error));
        };
        EGifSetGifVersion(gif, true);

        std::optional<ColorMap> global;
        if (!globalPalette.empty())
            global.emplace(globalPalette);
        check(EGifPutScreenDesc(gif, screen.width(), screen.height(), 8, 0, global ? global->map : nullptr));
        if (frames.size() > 1 && settings.LoopCount != 1) {
            // The count is of repeats, and 0 is for ever.
            const std::uint32_t repeats = settings.LoopCount == 0 ? 0 : std::min(settings.LoopCount - 1, 65535U);
            const GifByteType loop[] = {1, static_cast<GifByteType>(repeats), static_cast<GifByteType>(repeats >> 8)};
            check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
            check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
            check(EGifPutExtensionBlock(gif, sizeof loop, loop));
            check(EGifPutExtensionTrailer(gif));
        }

        for (const EncoderFrame& frame : frames) {
            std::vector<Color> palette = globalPalette;
            if (palette.empty() && frame.ExistingPalette.size() <= 256)
                palette = frame.ExistingPalette;
            const IndexedFrame indexed =
                quantizer.Remap(StraightRgba8({&frame, 1}, settings.Matte, RgbaAlpha::AllOrNothing, cancellation),
                                std::move(palette), cancellation);
            const QSize size = indexed.Size;
            const int transparent = TransparentIndex(indexed.Palette);

            GraphicsControlBlock control{};
            control.DisposalMode = DisposalOf(settings.Disposal, transparent != NO_TRANSPARENT_COLOR);
            control.DelayTime = static_cast<int>(std::min<std::int64_t>((frame.Delay.count() + 5) / 10, 65535));
            control.TransparentColor = transparent;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));

            // With one palette for all, a frame whose remapping reordered it keeps its own.
            std::optional<ColorMap> local;
            if (!global || !std::ranges::equal(indexed.Palette, globalPalette))
                local.emplace(indexed.Palette);
            check(EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, local ? local->map : nullptr));
            for (int y = 0; y < size.height(); ++y) {
                auto* row =
                    const_cast<GifPixelType*>(indexed.Indices.data() + static_cast<std::size_t>(y) * size.width());
                check(EGifPutLine(gif, row, size.width()));
            }
        }
        close.dismiss();
        const int closed = EGifCloseFile(gif, &error);
        if (sink.Failure)
            std::rethrow_exception(sink.Failure);
        if (closed != GIF_OK)
            throw MediaLoadError(CustomMediaIOError::Other, GifErrorString(error));
    }

private:
    /// Auto clears a frame with transparent parts, so that the one before does not show through them.
    static int DisposalOf(ExportComposableFrameDisposalMethod method, bool hasTransparency) {
        switch (method) {
        case ExportComposableFrameDisposalMethod::DoNotDispose: return DISPOSE_DO_NOT;
        case ExportComposableFrameDisposalMethod::Clear: return DISPOSE_BACKGROUND;
        default: return hasTransparency ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        }
    }
};

} // namespace

std::unique_ptr<ImageEncoder> MakeGifEncoder() {
    return std::make_unique<GifEncoder>();
}

} // namespace Vistaloom
