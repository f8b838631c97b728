// A video file opened with FFmpeg. FFmpeg sees this one file and nothing else: playlists and references that would
// make it open other files or the network are refused.
#pragma once

#include "CodecWorker/Owned.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Platform/TimeSpan.h"

#include <QSize>

#include <chrono>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Vistaloom {

class VideoFile {
public:
    /// Throws `MediaLoadError` for a file that has no picture, unless `needsPicture` is false; then `Picture` may be
    /// null. Reading the file's header stops with an error at `deadline`.
    explicit VideoFile(const MediaInput& input, bool needsPicture = true,
                       std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    AVFormatContext* Container() const { return container.get(); }
    AVStream* Picture() const { return picture; }

    /// The EXIF code that makes a frame upright.
    int Orientation() const;
    /// Upright, and with square pixels.
    QSize DisplaySize() const;
    /// Zero when it is not known.
    TimeSpan Duration() const;
    /// Frames a second; 0 when it is not known.
    double FrameRate() const;

    /// Throws for one of FFmpeg's error codes.
    static void Check(int result);

private:
    static void FreeReader(AVIOContext* reader);

    InputStream stream;
    Owned<AVIOContext, FreeReader> reader;
    Owned<AVFormatContext, avformat_close_input> container;
    AVStream* picture = nullptr;
    std::chrono::steady_clock::time_point deadline;
};

} // namespace Vistaloom
