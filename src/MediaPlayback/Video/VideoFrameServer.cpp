/*
 * Draws a player's pictures in software and keeps the newest finished one until it is taken. The
 * core's update callback invalidates the render loop, the loop calls `Render`, and `Render` leaves
 * its image in `frame` for `TakeFrame`. The mutex guards the size, the counters, `frame` and
 * `invalidate`, and is not held during the drawing itself. The three buffers belong to the drawing
 * thread alone and need no lock.
 */
#include "MediaPlayback/Video/VideoFrameServer.h"

#include "Imaging/Core/PixelBuffer.h"
#include "MainImageComponent/CustomRenderLoop.h"
#include "MediaPlayback/Video/Mpv.h"

#include <span>

namespace Vistaloom {

namespace {

/// With rows aligned as the renderer's fast paths need them.
QImage MakeBuffer(QSize size) {
    constexpr int step = 64 / sizeof(QRgb);
    // Rounds the width up to whole steps of 16 pixels, or 64 bytes: 1270 becomes 1285 / 16 * 16 =
    // 1280. The image keeps the width asked for, and the surplus is hidden in the stride.
    auto* pixels = new PixelBuffer({(size.width() + step - 1) / step * step, size.height()}, PixelFormat::Bgra8);
    const auto stride = static_cast<qsizetype>(pixels->Stride());
    // The image owns the pixel buffer through this function, which Qt calls when the last image
    // that shares the pixels goes.
    const auto release = [](void* owned) { delete static_cast<PixelBuffer*>(owned); };
    return QImage(pixels->Row(0), size.width(), size.height(), stride, QImage::Format_RGB32, release, pixels);
}

bool Draw(const MpvLibrary& library, mpv_render_context* context, QImage& image) {
    int size[] = {image.width(), image.height()};
    std::size_t stride = image.bytesPerLine();
    char format[] = "bgr0";
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                     {}};
    if (library.render_context_render(context, parameters) < 0)
        return false;
    // The renderer leaves the fourth byte undefined, and Qt copies it as alpha.
    for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(image.bits()), image.sizeInBytes() / sizeof(QRgb)))
        pixel |= 0xff000000;
    return true;
}

/// The core waits until each frame has been taken.
void Skip(const MpvLibrary& library, mpv_render_context* context) {
    int yes = 1;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &yes}, {}};
    library.render_context_render(context, parameters);
}

} // namespace

CustomDeferral VideoFrameServer::Serve(Mpv& mpv) {
    const MpvLibrary& library = mpv.Library();
    char type[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, type}, {}};
    mpv_render_context* context = nullptr;
    if (const int error = library.render_context_create(&context, mpv.Handle(), parameters); error < 0)
        throw std::runtime_error(library.error_string(error));

    // The callback and `invalidate` hold only a bare pointer to the loop, so the deferral below
    // has to keep it alive until both are gone.
    auto loop = std::make_shared<CustomRenderLoop>([this, &library, context] { Render(library, context); });
    library.render_context_set_update_callback(
        context, [](void* target) { static_cast<CustomRenderLoop*>(target)->Invalidate(); }, loop.get());
    const std::lock_guard lock(mutex);
    invalidate = [target = loop.get()] { target->Invalidate(); };

    return CustomDeferral([this, &library, context, loop = std::move(loop)]() mutable {
        // The order matters: first the core and then `SetSize` lose their way to the loop, only
        // then is the loop let go, and the context that it draws with is freed last.
        library.render_context_set_update_callback(context, nullptr, nullptr);
        {
            const std::lock_guard endLock(mutex);
            invalidate = nullptr;
        }
        loop.reset();
        library.render_context_free(context);
    });
}

void VideoFrameServer::SetSize(QSize newSize) {
    const std::lock_guard lock(mutex);
    // The new size is stored in any case, but a redraw is asked for only if it differs and a
    // player is being served.
    if (std::exchange(size, newSize) != newSize && invalidate)
        invalidate();
}

void VideoFrameServer::Clear() {
    const std::lock_guard lock(mutex);
    size = {};
    frame = {};
    // Tells a `Render` that is between its two locked sections that its image is out of date.
    ++clearCount;
}

QImage VideoFrameServer::TakeFrame() {
    const std::lock_guard lock(mutex);
    return std::exchange(frame, {});
}

std::uint64_t VideoFrameServer::DrawnCount() {
    const std::lock_guard lock(mutex);
    return drawnCount;
}

void VideoFrameServer::Render(const MpvLibrary& library, mpv_render_context* context) {
    // It draws whether or not the core says that a frame is waiting: the core stops offering one that has not been
    // taken within 200 ms, and if that was the last before a pause, the one before it would stay on the screen.
    library.render_context_update(context);
    std::unique_lock lock(mutex);
    const QSize wanted = size;
    const std::uint64_t clearsBefore = clearCount;
    lock.unlock();

    // The size is empty before the first `SetSize` and after `Clear`. The frame is still taken
    // from the core, which would otherwise wait for it.
    if (wanted.isEmpty())
        return Skip(library, context);
    QImage& buffer = FreeBuffer(wanted);
    if (!Draw(library, context, buffer))
        return;

    lock.lock();
    // If the count was 4 before drawing and is 5 now, `Clear` came in between, and the image is
    // neither kept, counted nor announced.
    if (clearCount != clearsBefore)
        return;
    // This shares the pixels instead of copying them, so the buffer does not count as detached
    // until `frame` and those who took it have let go.
    frame = buffer;
    ++drawnCount;
    // `frameReady` may call `TakeFrame`, which locks this same mutex and would deadlock if it were
    // still held.
    lock.unlock();
    frameReady();
}

QImage& VideoFrameServer::FreeBuffer(QSize wanted) {
    const auto free =
        std::ranges::find_if(buffers, [](const QImage& each) { return each.isNull() || each.isDetached(); });
    // If all three are still shared, the first is given up: the check below replaces it with a new
    // buffer, and its other holders keep the old pixels.
    QImage& buffer = free != buffers.end() ? *free : buffers.front();
    if (buffer.size() != wanted || !buffer.isDetached())
        buffer = MakeBuffer(wanted);
    return buffer;
}

} // namespace Vistaloom
