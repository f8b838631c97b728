#include "MediaPlayback/Video/VideoEngine.h"

#include "MediaPlayback/Video/IsoMediaIndex.h"
#include "MediaPlayback/Video/LanguageName.h"
#include "MediaPlayback/Video/LibraryMessages.h"
#include "MediaPlayback/Video/Mpv.h"
#include "Platform/UnhandledException.h"

#include <clocale>
#include <cmath>
#include <ranges>

namespace Vistaloom {

namespace {

using Clock = std::chrono::steady_clock;

/// A damaged file may never show the frame that was asked for. Later requests wait for it no longer than this.
constexpr std::chrono::seconds longestMove{5};
/// Subtitles are read along with the picture, so a line is found only by reading on from before it began.
constexpr int longestSubtitleSeconds = 7;
/// The sound is over a little before the frames that go with its end have been drawn. The end waits until no frame has
/// come for this long, which is more than the sound runs ahead of the picture, but for no longer than the second bound.
constexpr std::chrono::milliseconds lastFramesGap{200};
constexpr std::chrono::seconds longestEndHold{1};
/// A file that ends this much before its length, after its reading or decoding went wrong, has lost the rest. One that
/// ends a few frames short of what its container says is common, and whole.
constexpr double shortestLostEnd = 1;
/// Of the packets of sound that could not be decoded, so many are more than a packet or two at a cut.
constexpr int fewestSoundErrors = 3;
/// Of what reading and decoding one file say has gone wrong, so much goes to the error log; a damaged file may say
/// it for every frame.
constexpr int mostReportedErrors = 3;

std::string SecondsText(double seconds) {
    return QString::number(seconds, 'f', 6).toStdString();
}

CustomMediaFailedError Failure(MediaPlayerError kind, const char* message) {
    return {kind, CustomMediaException{.Code = {}, .Message = QString::fromUtf8(message)}};
}

/// A file that would not play: the library's own words ("unrecognized file format") go to the error log, and the user
/// reads the program's, which the kind of failure chooses.
CustomMediaFailedError LibraryFailure(MediaPlayerError kind, const char* libraryText) {
    if (libraryText && *libraryText)
        ReportDiagnostic("video", libraryText);
    return {kind, std::nullopt};
}

// Where the library's messages come from: reading the file, or decoding it. Others are of sound or drawing.
bool IsFromReading(std::string_view prefix) {
    return prefix == "ffmpeg/demuxer" || prefix == "demux" || prefix == "lavf";
}
bool IsFromDecoding(std::string_view prefix) {
    return prefix == "ffmpeg" || prefix == "ffmpeg/video" || prefix == "ffmpeg/audio" || prefix == "vd" ||
           prefix == "ad";
}

/// Containers whose own index or header give the length exactly, to the frame.
bool StatesItsLength(std::string_view format) {
    return format.find("mp4") != std::string_view::npos || format.find("matroska") != std::string_view::npos;
}

} // namespace

/// The core, and what it is in the middle of. It lives on the engine's thread.
class VideoEngine::Core {
public:
    explicit Core(VideoEngine& engine)
        : frames(engine.frames), serving(engine.frames.Serve(mpv)), libraryMessages([&engine] { engine.Wake(); }) {
        const MpvLibrary& library = mpv.Library();
        for (const char* property : {"time-pos", "duration", "eof-reached", "pause", "sub-text-ass"})
            library.observe_property(mpv.Handle(), 0, property, MPV_FORMAT_NONE);
        library.observe_property(mpv.Handle(), tracksChanged, "track-list", MPV_FORMAT_NONE);
        library.request_log_messages(mpv.Handle(), "error");
        library.set_wakeup_callback(
            mpv.Handle(), [](void* target) { static_cast<VideoEngine*>(target)->Wake(); }, &engine);
    }

    bool IsBusy() const { return awaited != Awaited::Nothing; }
    /// When to look again, even if nothing has happened.
    std::optional<Clock::time_point> Deadline() const {
        if (heldEnd)
            return std::min(heldEnd->Quiet, heldEnd->Latest);
        return MoveDeadline();
    }

    void CarryOut(const Request& request) {
        if (request.Kind == Action::Read)
            return request.Answer->set_value(mpv.Text(request.Property));
        const bool wasSoughtToEnd = isSoughtToEnd;
        if (request.Kind != Action::Set)
            heldEnd.reset();
        if (request.Kind != Action::Set && request.Kind != Action::CatchUp)
            isSoughtToEnd = false;
        if (request.Kind != Action::Set)
            soughtPosition.reset();
        switch (request.Kind) {
        case Action::Open: return Open(request.Value);
        case Action::Seek: return SeekTo(std::stod(request.Value));
        case Action::SeekBy: {
            const double duration = mpv.Number("duration").value_or(std::numeric_limits<double>::infinity());
            const double position = mpv.Number("time-pos").value_or(0) + std::stod(request.Value);
            return SeekTo(std::clamp(position, 0.0, duration));
        }
        case Action::StepBack:
            return Move({"frame-back-step"}, IsPastLastFrame(wasSoughtToEnd) ? Awaited::LastFrame : Awaited::Seeking);
        case Action::StepForward:
            if (!mpv.Flag("eof-reached"))
                Move({"frame-step"}, Awaited::Stepping);
            return;
        case Action::CatchUp:
            if (!mpv.Flag("eof-reached"))
                Move({"seek", "0", "relative+exact"}, Awaited::Seeking, longestSubtitleSeconds);
            return;
        case Action::Set:
            areTracksStale = true;
            if (request.Property == "pause") {
                isPlaying = request.Value == "no";
                // The core pauses itself while its cache refills, as after a change of track when its reading falls
                // behind, which keeps the picture and the sound together as they play. Such a pause would end a
                // frame step that is under way, which would then play on to the end: a paused video waits for its
                // reading as for a disk.
                mpv.Set("cache-pause", isPlaying ? "yes" : "no");
            }
            // Another sound track is decoded afresh: what failed was the one before.
            if (request.Property == "aid")
                soundErrors = 0;
            return mpv.Set(request.Property, request.Value);
        case Action::Read: return;
        }
    }

    void TakeEvents() {
        while (true) {
            const mpv_event& event = *mpv.Library().wait_event(mpv.Handle(), 0);
            if (event.event_id == MPV_EVENT_NONE)
                break;
            Handle(event);
        }
        for (const LibraryMessages::Message& message : libraryMessages.Take())
            TakeMessage(message.Prefix, message.Text.c_str());
        // A step forward plays for one frame.
        const bool hasStepped = awaited == Awaited::Stepping && mpv.Flag("pause");
        const auto deadline = MoveDeadline();
        const bool isOverdue = deadline && Clock::now() >= *deadline;
        // A seek that never showed its frame has not come to rest anywhere yet.
        if (isOverdue)
            soughtPosition.reset();
        if (hasStepped || isOverdue || (awaited == Awaited::End && mpv.Flag("eof-reached")))
            awaited = Awaited::Nothing;
        libraryMessages.SetDecoding(isPlaying || IsBusy());
    }

    const VideoStatus& ReadStatus() {
        if (!status.IsOpen)
            return status;
        if (std::exchange(areTracksStale, false))
            ReadTracksAndFormat();
        const bool isAtEnd = isSoughtToEnd || mpv.Flag("eof-reached");
        if (!isAtEnd)
            heldEnd.reset();
        else if (IsHoldingEnd())
            return status; // As it was just before the end.
        const double position = std::max(0.0, mpv.Number("time-pos").value_or(0));
        // Errors alone do not fail a file, as a stream may begin with frames that cannot be decoded, nor does an end
        // before its stated length. It fails when no frame came of its pictures, or when its reading or decoding went
        // wrong and it ended well short of its length: where it had played to, or been moved to, since the core then
        // calls the end of what it has its position. Pictures that cannot be decoded are passed over as fast as they
        // are read, so without sound that goes on the core comes to the end at once, on the last good picture.
        if (fileErrors > 0 && !HasPicture())
            return FailDecoding(0);
        // A seek into a part that cannot be read may also come to rest on the last picture before it, short of where it
        // was sent and not at the end, and its reading says so. One into a video whose frames are far apart, as a
        // screencast's of a still screen, rests on the frame before as well, and reads on without a word.
        if (readingErrorsSinceSeek > 0 && !isAtEnd && soughtPosition && position + shortestLostEnd < *soughtPosition)
            return FailDecoding(*soughtPosition);
        if (!isAtEnd)
            lastPositionBeforeEnd = position;
        else if (!isSoughtToEnd && HasLostItsEnd(position))
            return FailDecoding(lastPositionBeforeEnd);
        status.IsAtEnd = isAtEnd;
        status.HasSoundFailed = soundErrors >= fewestSoundErrors;
        // A file may understate its length. At the very end, though, the position is only the sound's padding.
        const TimeSpan reached = status.IsAtEnd ? status.Duration : TimeSpan::FromSeconds(position);
        status.Duration = std::max(reached, TimeSpan::FromSeconds(mpv.Number("duration").value_or(0)));
        status.Position = status.IsAtEnd ? status.Duration : TimeSpan::FromSeconds(position);
        status.SubtitleText = QString::fromStdString(mpv.Text("sub-text-ass"));
        return status;
    }

private:
    /// `End`: a seek to the end has shown the last frame, and the sound may still be playing out, which takes the
    /// position past that frame.
    enum class Awaited { Nothing, Opening, Seeking, Stepping, LastFrame, End };
    static constexpr std::uint64_t tracksChanged = 1;

    /// An end that has been reached while playing with sound, and is not yet reported.
    struct HeldEnd {
        Clock::time_point Latest;
        /// Unless another frame is drawn before then.
        Clock::time_point Quiet;
        std::uint64_t DrawnFrames;
    };

    std::optional<Clock::time_point> MoveDeadline() const {
        return IsBusy() && awaited != Awaited::Opening ? std::optional(moveStart + longestMove) : std::nullopt;
    }

    /// For the core at its end: whether the frames before it may still be on their way to the screen.
    bool IsHoldingEnd() {
        const auto now = Clock::now();
        const std::uint64_t drawn = frames.DrawnCount();
        if (!heldEnd) {
            if (status.IsAtEnd || !isPlaying || !HasSound())
                return false;
            heldEnd = HeldEnd{.Latest = now + longestEndHold, .Quiet = now + lastFramesGap, .DrawnFrames = drawn};
        } else if (std::exchange(heldEnd->DrawnFrames, drawn) != drawn) {
            heldEnd->Quiet = now + lastFramesGap;
        }
        if (now < std::min(heldEnd->Quiet, heldEnd->Latest))
            return true;
        heldEnd.reset();
        return false;
    }

    void Open(const std::string& file) {
        status = {};
        isPlaying = false;
        fileErrors = 0;
        readingErrors = 0;
        readingErrorsSinceSeek = 0;
        soundErrors = 0;
        lastPositionBeforeEnd = 0;
        soughtPosition.reset();
        openedFile = file;
        libraryMessages.SetFile(file);
        isoLength.reset();
        mpv.Set("pause", "yes");
        mpv.Set("cache-pause", "no");
        mpv.Command({"loadfile", file.c_str()});
        mpv.Set("aid", "auto");
        mpv.Set("sid", "no");
        wantedEntry = mpv.Number("playlist/0/id").value_or(-1);
        awaited = Awaited::Opening;
    }

    void SeekTo(double position) {
        lastPositionBeforeEnd = position;
        readingErrorsSinceSeek = 0;
        // Without sound the core stops on the last frame, which begins before the end.
        isSoughtToEnd = position >= mpv.Number("duration").value_or(std::numeric_limits<double>::infinity());
        // A key frame may come after the line that is on where it lands, which would be read only from before it.
        const bool hasSubtitles = mpv.Number("current-tracks/sub/id").has_value();
        Move({"seek", SecondsText(position).c_str(), "absolute+exact"}, Awaited::Seeking,
             hasSubtitles ? longestSubtitleSeconds : 0);
        if (IsBusy())
            soughtPosition = position;
    }

    void Move(std::initializer_list<const char*> command, Awaited until, int secondsOfRunUp = 0) {
        mpv.Set("hr-seek-demuxer-offset", std::to_string(secondsOfRunUp));
        if (status.IsOpen && mpv.Command(command)) {
            awaited = until;
            moveStart = Clock::now();
        }
    }

    bool HasSound() const {
        return std::ranges::any_of(status.Tracks, [](const MediaTrack& track) {
            return track.Type == CustomTrackType::Audio && track.IsSelected;
        });
    }

    /// Whether it has shown a frame, or has no picture to show.
    bool HasPicture() const { return !mpv.Number("current-tracks/video/id") || mpv.Number("video-out-params/w"); }

    bool IsShortOfLength(double position) const {
        return position + shortestLostEnd < mpv.Number("duration").value_or(0);
    }

    /// For the core at its end, at `endPosition`: whether the file was cut short, or broke off, before its length.
    /// Where reading went wrong in a container that states its length, the pictures and the sound are held to it to
    /// within a frame: the last picture lasts a frame, and the sound ends at the length or after it. Elsewhere a file
    /// may end a little short of the length that it was estimated to have, or lose its last frames to damage alone.
    bool HasLostItsEnd(double endPosition) const {
        const std::string format = mpv.Text("file-format");
        const double fps = mpv.Number("container-fps").value_or(0);
        // An MP4 whose index is at its front, cut between two packets, reads to the cut without a word. Where it has
        // sound, which reaches the length in a whole file however far apart its frames, it is held to the length too.
        const bool isIsoMedia = format.find("mp4") != std::string::npos;
        const bool isHeldToIndex = fileErrors == 0 && HasSound() && isIsoMedia;
        // Without sound its pictures may end well before the length and the file be whole; its index says where each
        // sample lies, and one past the file's end was cut off.
        if (fileErrors == 0 && !HasSound() && isIsoMedia)
            return IsoLength() == IsoMediaLength::CutInSamples;
        if (fileErrors == 0 && !isHeldToIndex)
            return false;
        if (fps <= 0 || (!isHeldToIndex && (readingErrors == 0 || !StatesItsLength(format))))
            return fileErrors > 0 && IsShortOfLength(lastPositionBeforeEnd);
        const double frame = 1 / fps;
        const double reached = std::max(endPosition, lastPositionBeforeEnd + frame);
        return reached + frame < mpv.Number("duration").value_or(0);
    }

    /// What an MP4's or MOV's index says of the file's length, read once.
    IsoMediaLength IsoLength() const {
        if (!isoLength)
            isoLength = ReadIsoMediaLength(openedFile);
        return *isoLength;
    }

    /// For a file that has gone wrong as it was read or decoded, and cannot go on: it stops where it had come to, and
    /// its tracks are no longer offered. An MP4 or MOV whose index, at its front, places samples past its end was cut
    /// short, which is said as it is of one cut before an index at its end.
    const VideoStatus& FailDecoding(double position) {
        mpv.Set("pause", "yes");
        isPlaying = false;
        heldEnd.reset();
        status = {.Position = TimeSpan::FromSeconds(position),
                  .Duration = std::max(status.Duration, TimeSpan::FromSeconds(mpv.Number("duration").value_or(0))),
                  .Format = status.Format,
                  .Failure = IsoLength() == IsoMediaLength::CutInSamples
                                 ? Failure(MediaPlayerError::DecodingError,
                                           "The file is incomplete: it was cut off before its end.")
                                 : LibraryFailure(MediaPlayerError::DecodingError, nullptr)};
        return status;
    }

    /// The library's words on what went wrong, for the error log.
    void TakeMessage(std::string_view prefix, const char* message) {
        const bool isFromReading = IsFromReading(prefix);
        if (!isFromReading && !IsFromDecoding(prefix))
            return;
        readingErrors += isFromReading;
        readingErrorsSinceSeek += isFromReading;
        // The sound's decoder explains each packet that it could not decode, and then says that it failed.
        soundErrors += prefix == "ad";
        if (fileErrors++ >= mostReportedErrors)
            return;
        const std::string text = QString::fromUtf8(message).trimmed().toStdString();
        ReportDiagnostic("video", std::string(prefix) + ": " + text);
    }

    /// The sound has run on after the last frame began, so one step back only returns to that frame. A seek to the end
    /// comes to rest there before the core has said that it reached the end.
    bool IsPastLastFrame(bool isAtSoughtEnd) const {
        const double framesLeft = mpv.Number("time-remaining").value_or(0) * mpv.Number("container-fps").value_or(0);
        return (isAtSoughtEnd || mpv.Flag("eof-reached")) && framesLeft < 0.5;
    }

    void Handle(const mpv_event& event) {
        if (event.event_id == MPV_EVENT_START_FILE)
            playingEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        if (playingEntry != wantedEntry)
            return; // The last words of the file before.

        if (event.event_id == MPV_EVENT_LOG_MESSAGE) {
            const auto& message = *static_cast<const mpv_event_log_message*>(event.data);
            // FFmpeg's, which may be of another core's file, come by `libraryMessages`.
            if (mpv.HasLibraryMessagesOfItsOwn() || !std::string_view(message.prefix).starts_with("ffmpeg"))
                TakeMessage(message.prefix, message.text);
        } else if (event.event_id == MPV_EVENT_PLAYBACK_RESTART) {
            // A file that failed stays so until it is opened again.
            status.IsOpen = areTracksStale = !status.Failure;
            const bool owesStepBack = awaited == Awaited::LastFrame;
            // A step back from the end is carried out from where the sound has played out to, so it is chosen from
            // there too: until then, the position read may still be short of the last frame's end.
            if (awaited != Awaited::Stepping)
                awaited = isSoughtToEnd && HasSound() && !mpv.Flag("eof-reached") ? Awaited::End : Awaited::Nothing;
            if (owesStepBack)
                Move({"frame-back-step"}, Awaited::Seeking);
        } else if (event.event_id == MPV_EVENT_END_FILE) {
            // A file that plays is kept open at its end, so this is a failure even if it names no error.
            const int error = static_cast<const mpv_event_end_file*>(event.data)->error;
            const auto kind = status.IsOpen ? MediaPlayerError::DecodingError : MediaPlayerError::SourceNotSupported;
            status = {};
            status.Failure = LibraryFailure(kind, error < 0 ? mpv.Library().error_string(error) : nullptr);
            // An MP4 or MOV whose index was to come after its pictures cannot be opened without it.
            if (kind == MediaPlayerError::SourceNotSupported && IsoLength() == IsoMediaLength::CutBeforeIndex)
                status.Failure = Failure(MediaPlayerError::DecodingError,
                                         "The file is incomplete: it was cut off before its index.");
            awaited = Awaited::Nothing;
        } else if (event.event_id == MPV_EVENT_VIDEO_RECONFIG || event.reply_userdata == tracksChanged) {
            areTracksStale = true;
        }
    }

    void ReadTracksAndFormat() {
        const auto whole = [&](const std::string& property) {
            return static_cast<int>(mpv.Number(property).value_or(0));
        };
        if (const QSize size(whole("video-params/dw"), whole("video-params/dh")); !size.isEmpty())
            status.Format.StoredSize = size;

        status.Tracks.clear();
        for (int index = 0, count = whole("track-list/count"); index < count; ++index) {
            const std::string track = "track-list/" + std::to_string(index) + '/';
            const std::string type = mpv.Text(track + "type");
            const bool isSelected = mpv.Flag(track + "selected");
            if (type == "video") {
                if (isSelected)
                    status.Format.Rotation = std::lround(whole(track + "demux-rotation") / 90.0) % 4 * 90;
                continue;
            }
            const std::string title = mpv.Text(track + "title");
            const std::string language = mpv.Text(track + "lang");
            const std::string codec = mpv.Text(track + "codec");
            status.Tracks.push_back({
                .Type = type == "audio" ? CustomTrackType::Audio : CustomTrackType::Caption,
                .Id = whole(track + "id"),
                .Label = !title.empty()                          ? QString::fromStdString(title)
                         : language.empty() || language == "und" ? QString()
                                                                 : LanguageName(language),
                .IsSelected = isSelected,
                .IsPictures = codec == "dvd_subtitle" || codec == "dvb_subtitle" || codec == "hdmv_pgs_subtitle",
            });
        }
    }

    VideoFrameServer& frames;
    Mpv mpv;
    CustomDeferral serving;
    LibraryMessages::Listener libraryMessages;
    VideoStatus status;
    Awaited awaited = Awaited::Nothing;
    Clock::time_point moveStart;
    std::int64_t wantedEntry = -1;
    std::int64_t playingEntry = 0;
    bool areTracksStale = true;
    bool isPlaying = false;
    /// The last move was to the end, or beyond.
    bool isSoughtToEnd = false;
    /// What reading and decoding the file have said has gone wrong; of that, what its reading said, also since the last
    /// seek; and the packets of its sound that could not be decoded.
    int fileErrors = 0;
    int readingErrors = 0;
    int readingErrorsSinceSeek = 0;
    int soundErrors = 0;
    /// In seconds.
    double lastPositionBeforeEnd = 0;
    /// Where the last seek sent it, in seconds, until another move.
    std::optional<double> soughtPosition;
    std::optional<HeldEnd> heldEnd;
    std::string openedFile;
    mutable std::optional<IsoMediaLength> isoLength;
};

VideoEngine::VideoEngine(std::function<void()> notify) : notify(std::move(notify)) {
    // The application object has taken this from the environment, and libmpv refuses to start with any other.
    if (std::string_view(std::setlocale(LC_NUMERIC, nullptr)) != "C")
        std::setlocale(LC_NUMERIC, "C");
    thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void VideoEngine::Stop() {
    thread.request_stop();
    const std::lock_guard lock(mutex);
    notify = nullptr;
}

void VideoEngine::Open(const std::filesystem::path& file) {
    frames.Clear();
    Send({Action::Open, file.native()});
}

void VideoEngine::Seek(TimeSpan position) {
    Send({Action::Seek, SecondsText(position.TotalSeconds())});
}

void VideoEngine::SeekBy(TimeSpan amount) {
    Send({Action::SeekBy, SecondsText(amount.TotalSeconds())});
}

void VideoEngine::Step(bool forward) {
    Send({forward ? Action::StepForward : Action::StepBack});
}

void VideoEngine::CatchUpWithSubtitles() {
    Send({Action::CatchUp});
}

void VideoEngine::Set(const char* property, const QString& value) {
    Send({Action::Set, value.toStdString(), property});
}

std::future<std::string> VideoEngine::Read(const char* property) {
    auto answer = std::make_shared<std::promise<std::string>>();
    auto future = answer->get_future();
    Send({.Kind = Action::Read, .Property = property, .Answer = std::move(answer)});
    return future;
}

void VideoEngine::Send(Request request) {
    // A held key would otherwise pile up steps that go on long after it is let go.
    constexpr std::ptrdiff_t mostWaitingSteps = 4;
    const auto isStep = [](const Request& each) {
        return each.Kind == Action::StepForward || each.Kind == Action::StepBack;
    };

    const std::lock_guard lock(mutex);
    if (request.Kind == Action::Open) {
        std::erase_if(requests, [](const Request& each) { return each.Kind != Action::Set; });
        isOvertaken = true;
    } else if (request.Kind == Action::Seek) {
        std::erase_if(requests, [&](const Request& each) {
            return each.Kind == Action::Seek || each.Kind == Action::SeekBy || isStep(each);
        });
    } else if (request.Kind == Action::SeekBy) {
        // Skips that follow one another add up, as a held key's do, while the steps before them still count.
        const auto lastMove = std::ranges::find_if(requests | std::views::reverse, [](const Request& each) {
            return each.Kind != Action::Set && each.Kind != Action::Read;
        });
        if (lastMove != requests.rend() && lastMove->Kind == Action::SeekBy) {
            lastMove->Value = SecondsText(std::stod(lastMove->Value) + std::stod(request.Value));
            status.reset();
            return;
        }
    } else if (isStep(request) && std::ranges::count_if(requests, isStep) >= mostWaitingSteps) {
        return;
    }
    requests.push_back(std::move(request));
    status.reset();
    isAwake = true;
    woken.notify_one();
}

std::optional<VideoStatus> VideoEngine::TakeStatus() {
    const std::lock_guard lock(mutex);
    return std::exchange(status, std::nullopt);
}

void VideoEngine::Run(const std::stop_token& stop) {
    try {
        Core core(*this);
        Drive(core, stop);
    } catch (const std::exception& error) {
        // Every request from now on has this answer.
        std::unique_lock lock(mutex);
        do {
            requests.clear();
            status.emplace().Failure = Failure(MediaPlayerError::Unknown, error.what());
            if (notify)
                notify();
        } while (woken.wait(lock, stop, [this] { return !requests.empty(); }));
    }
}

void VideoEngine::Drive(Core& core, const std::stop_token& stop) {
    // The lock is never held across a call of the core, which calls Wake from within its own locks.
    while (!stop.stop_requested()) {
        core.TakeEvents();
        std::unique_lock lock(mutex);
        if (!requests.empty() && (isOvertaken || !core.IsBusy())) {
            const Request request = std::move(requests.front());
            requests.pop_front();
            if (request.Kind == Action::Open)
                isOvertaken = false;
            lock.unlock();
            core.CarryOut(request);
            continue;
        }
        if (!core.IsBusy()) {
            lock.unlock();
            const VideoStatus& latest = core.ReadStatus();
            lock.lock();
            if (requests.empty() && notify) {
                status = latest;
                notify();
            }
        }
        const auto hasNews = [this] { return std::exchange(isAwake, false); };
        if (const auto deadline = core.Deadline())
            woken.wait_until(lock, stop, *deadline, hasNews);
        else
            woken.wait(lock, stop, hasNews);
    }
}

void VideoEngine::Wake() {
    const std::lock_guard lock(mutex);
    isAwake = true;
    woken.notify_one();
}

void VideoEngine::Notify() {
    const std::lock_guard lock(mutex);
    if (notify)
        notify();
    // An end that waits for its last frames is reported once they are drawn.
    isAwake = true;
    woken.notify_one();
}

} // namespace Vistaloom
