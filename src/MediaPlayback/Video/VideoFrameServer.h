// Has a player core draw its frames into images of the size asked for, on a thread of its own, and keeps the latest.
// Its functions are for any thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QImage>

#include <array>
#include <mutex>

struct mpv_render_context;

namespace Vistaloom {

class Mpv;
struct MpvLibrary;

class VideoFrameServer {
public:
    /// `frameReady` is called on the drawing thread, at the moment when the frame is due.
    explicit VideoFrameServer(std::function<void()> frameReady) : frameReady(std::move(frameReady)) {}

    /// Serves `mpv` for as long as the result is held. Throws `std::runtime_error`.
    CustomDeferral Serve(Mpv& mpv);

    /// Draws the present frame again at the new size. While that is empty, frames pass unseen.
    void SetSize(QSize newSize);
    /// Forgets the size and the frames, including one that is being drawn.
    void Clear();
    /// Null unless there has been a frame since the last call.
    QImage TakeFrame();
    /// How many frames have been drawn for the screen so far.
    std::uint64_t DrawnCount();

private:
    void Render(const MpvLibrary& library, mpv_render_context* context);
    QImage& FreeBuffer(QSize wanted);

    const std::function<void()> frameReady;
    /// One on the screen, one waiting and one being drawn. The drawing thread's.
    std::array<QImage, 3> buffers;

    std::mutex mutex;
    std::function<void()> invalidate;
    QSize size;
    std::uint64_t clearCount = 0;
    std::uint64_t drawnCount = 0;
    QImage frame;
};

} // namespace Vistaloom
