// Runs a player core on a thread of its own, so that neither loading the library nor a slow disk holds up the window.
//
// Requests are carried out in order, each after the one before has shown its frame, which is what makes steps and
// seeks exact however fast they come. A status is offered only when no request is outstanding, so it never contradicts
// what has been asked for. The functions are for the interface thread, and only the destructor blocks.
#pragma once

#include "MediaPlayback/Video/VideoFrameServer.h"
#include "MediaPlayback/Video/VideoStatus.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <thread>

namespace Vistaloom {

class VideoEngine {
public:
    /// `notify` is called on other threads when there is a status or a frame to take.
    explicit VideoEngine(std::function<void()> notify);
    /// After this `notify` is not called again, and the core winds down.
    void Stop();

    /// Paused on the first frame, without subtitles.
    void Open(const std::filesystem::path& file);
    void Seek(TimeSpan position);
    /// From where the requests before leave it, frame steps among them, and kept within the video.
    void SeekBy(TimeSpan amount);
    void Step(bool forward);
    /// For a track that is switched on while paused: shows the same frame again, with the line that is on by now.
    void CatchUpWithSubtitles();
    void Set(const char* property, const QString& value);
    /// What the core holds for a property once the requests before have been carried out; broken when an Open or a
    /// failure drops the request. For tests.
    std::future<std::string> Read(const char* property);

    std::optional<VideoStatus> TakeStatus();
    VideoFrameServer& Frames() { return frames; }

private:
    enum class Action { Open, Seek, SeekBy, StepForward, StepBack, CatchUp, Set, Read };
    struct Request {
        Action Kind;
        std::string Value = {};
        std::string Property = {};
        std::shared_ptr<std::promise<std::string>> Answer = {};
    };
    class Core;

    void Send(Request request);
    void Run(const std::stop_token& stop);
    void Drive(Core& core, const std::stop_token& stop);
    void Wake();
    void Notify();

    std::mutex mutex;
    std::condition_variable_any woken;
    std::function<void()> notify;
    bool isAwake = false;
    std::deque<Request> requests;
    /// An Open is among the requests, so what the core is doing no longer matters.
    bool isOvertaken = false;
    std::optional<VideoStatus> status;

    VideoFrameServer frames{[this] { Notify(); }};
    std::jthread thread;
};

} // namespace Vistaloom
