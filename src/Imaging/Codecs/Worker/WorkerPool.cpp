#include "Imaging/Codecs/Worker/WorkerPool.h"

#include "Imaging/Codecs/Formats/Formats.h"
#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"

#include <QScopeGuard>

#include <array>
#include <csignal>
#include <list>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// Of the window's, and of the jobs'.
constexpr std::size_t mostIdleWorkers = 4;
constexpr std::chrono::seconds startTimeLimit(60);
/// A worker that has had no request for this long ends, giving its memory back; the next request starts another.
constexpr std::chrono::seconds idleLimit(20);
/// A worker tells at once that it has begun; one that has not after this long is waited for.
constexpr std::chrono::seconds beginNotice(1);

/// The requests that no worker has begun yet, with their tokens: since when each has waited for a turn, or, once it
/// has one, for the worker that it was given.
class Unbegun {
public:
    explicit Unbegun(const CancellationToken& cancellation) : cancellation(cancellation) {
        const std::scoped_lock lock(Mutex());
        asked = Asked().emplace(Clock::now(), Waiting{cancellation, WorkerWait::ForTurn});
    }
    Unbegun(const Unbegun&) = delete;
    Unbegun& operator=(const Unbegun&) = delete;
    ~Unbegun() { Begun(); }

    /// From now on it waits for its worker, counted afresh.
    void GivenTurn() {
        const std::scoped_lock lock(Mutex());
        if (asked)
            Asked().erase(*asked);
        asked = Asked().emplace(Clock::now(), Waiting{cancellation, WorkerWait::ForWorker});
    }

    void Begun() {
        if (!asked)
            return;
        const std::scoped_lock lock(Mutex());
        Asked().erase(*std::exchange(asked, std::nullopt));
    }

    static WorkerWait WaitOf(const CancellationToken& cancellation, Clock::duration age) {
        if (!cancellation.CanBeCanceled())
            return WorkerWait::None;
        const std::scoped_lock lock(Mutex());
        const auto now = Clock::now();
        for (const auto& [time, waiting] : Asked()) {
            if (now - time < age)
                return WorkerWait::None;
            if (waiting.Token == cancellation)
                return waiting.For;
        }
        return WorkerWait::None;
    }

private:
    struct Waiting {
        CancellationToken Token;
        WorkerWait For;
    };
    using Requests = std::multimap<Clock::time_point, Waiting>;

    static std::mutex& Mutex() {
        static auto* const mutex = new std::mutex;
        return *mutex;
    }
    static Requests& Asked() {
        static auto* const asked = new Requests;
        return *asked;
    }

    CancellationToken cancellation;
    std::optional<Requests::iterator> asked;
};

/// One running process. Destroying it kills the process.
class Worker {
public:
    /// One for a job's requests runs at a job's priority, and serves no other.
    explicit Worker(bool isForJobs) {
        std::array<int, 2> ends{};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0)
            throw MediaLoadError::FromErrno(errno);
        socket = FileDescriptor(ends[0]);
        const FileDescriptor theirs(ends[1]);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const auto release = qScopeGuard([&] { posix_spawn_file_actions_destroy(&actions); });
        posix_spawn_file_actions_adddup2(&actions, theirs.Get(), WorkerSocketDescriptor);
        posix_spawn_file_actions_addclosefrom_np(&actions, WorkerSocketDescriptor + 1);
        // The libraries print their opinion of every odd file.
        for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&actions, standard, "/dev/null", O_RDWR, 0);

        std::error_code ignored;
        std::string program =
            std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "vistaloom-codec";
        // One for a job lowers itself once its libraries are loaded, before it starts a thread: lowered from here, it
        // would load them at a job's priority, which takes seconds on a busy machine.
        std::string forJobs(WorkerForJobsArgument);
        const std::array<char*, 3> arguments{program.data(), isForJobs ? forJobs.data() : nullptr, nullptr};
        // In a process group of its own: a terminal's Ctrl+C or hang-up goes to the program's group, and the program
        // decides what it means, while the worker goes on with the file that it holds. It ends with the program all
        // the same, as it asks the kernel to. The program blocks the signals that it takes; a worker has them as a new
        // program does.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        const auto releaseAttributes = qScopeGuard([&] { posix_spawnattr_destroy(&attributes); });
        posix_spawnattr_setpgroup(&attributes, 0);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
        if (const int error = posix_spawn(&process, program.c_str(), &actions, &attributes, arguments.data(), environ))
            throw MediaLoadError(CustomMediaIOError::Other, "The decoder " + program + " could not be started.", error);
    }

    ~Worker() {
        if (hasBeenReaped)
            return;
        kill(process, SIGKILL);
        // A process that holds much memory takes a while to go, and a cancelled decode must not wait for that.
        if (TEMP_FAILURE_RETRY(waitpid(process, nullptr, WNOHANG)) == 0)
            std::thread([id = process] { TEMP_FAILURE_RETRY(waitpid(id, nullptr, 0)); }).detach();
    }

    /// The signal that ended the process, once its socket has closed under a request; none when it ended otherwise,
    /// or is still going after a short wait. An ended one is reaped here, so that its number is never killed again.
    std::optional<int> EndingSignal() {
        const FileDescriptor ending(static_cast<int>(syscall(SYS_pidfd_open, process, 0)));
        if (!ending)
            return {};
        pollfd ended{ending.Get(), POLLIN, 0};
        if (TEMP_FAILURE_RETRY(poll(&ended, 1, int(std::chrono::milliseconds(endingWait).count()))) <= 0)
            return {};
        int status = 0;
        if (TEMP_FAILURE_RETRY(waitpid(process, &status, WNOHANG)) != process)
            return {};
        hasBeenReaped = true;
        return WIFSIGNALED(status) ? std::optional(WTERMSIG(status)) : std::nullopt;
    }

    int Socket() const { return socket.Get(); }
    pid_t Process() const { return process; }

    /// It waited in the pool before this request: if it turns out to have died, that is no fault of the file.
    bool WasIdle = false;
    /// Since when it has waited in the pool.
    Clock::time_point IdleSince;

private:
    /// How long a process whose socket has closed is given to end: the kernel frees a large one's memory first.
    static constexpr auto endingWait = 500ms;

    FileDescriptor socket;
    pid_t process = 0;
    bool hasBeenReaped = false;
};

class Pool {
public:
    /// Never destroyed: threads may still be decoding while the program exits.
    static Pool& Instance() {
        static auto* const pool = new Pool;
        return *pool;
    }

    /// Waits for a turn, which `EndTurn` gives back. A job's request waits while a window's does, and while one of a
    /// job's that goes first does.
    void TakeTurn(bool isJob, const CancellationToken& cancellation) {
        const auto wake = cancellation.OnCanceled([this] { Changed(); });
        std::unique_lock lock(mutex);
        const auto isFirst = [&](const CancellationToken& token) { return std::ranges::count(first, token) > 0; };
        const auto mayTake = [&] {
            if (taken >= turns.All)
                return false;
            if (!isJob)
                return true;
            return takenByJobs < turns.ForJobs && windowsWaiting == 0 &&
                   (isFirst(cancellation) || std::ranges::none_of(jobsWaiting, isFirst));
        };
        if (!isJob)
            ++windowsWaiting;
        const auto waiting = isJob ? jobsWaiting.insert(jobsWaiting.end(), cancellation) : jobsWaiting.end();
        changed.wait(lock, [&] { return mayTake() || cancellation.IsCancellationRequested(); });
        if (isJob)
            jobsWaiting.erase(waiting);
        // The requests that it held back may go, where turns are left.
        if (!isJob ? --windowsWaiting == 0 : isFirst(cancellation))
            changed.notify_all();
        cancellation.ThrowIfCancellationRequested();
        ++taken;
        takenByJobs += isJob ? 1 : 0;
    }

    void GoFirst(const CancellationToken& cancellation) {
        const std::scoped_lock lock(mutex);
        first.push_back(cancellation);
        changed.notify_all();
    }

    void StopGoingFirst(const CancellationToken& cancellation) {
        const std::scoped_lock lock(mutex);
        if (const auto found = std::ranges::find(first, cancellation); found != first.end())
            first.erase(found);
        changed.notify_all();
    }

    void Changed() {
        const std::scoped_lock lock(mutex);
        changed.notify_all();
    }

    void EndTurn(bool isJob) {
        const std::scoped_lock lock(mutex);
        --taken;
        takenByJobs -= isJob ? 1 : 0;
        changed.notify_all();
    }

    /// The workers of jobs and those of the window are kept apart: a job's keeps its lower priority for good.
    std::unique_ptr<Worker> Take(bool isJob) {
        if (const std::scoped_lock lock(mutex); !idle[isJob].empty()) {
            auto worker = std::move(idle[isJob].back());
            idle[isJob].pop_back();
            worker->WasIdle = true;
            return worker;
        }
        // A process starts at the priority of the thread that starts it, which a job's thread has lowered for good,
        // and on that thread's cores, which its threads keep.
        std::unique_ptr<Worker> started;
        JobThreads::StartAtProgramPriority([&] { started = std::make_unique<Worker>(isJob); });
        return started;
    }

    void Keep(std::unique_ptr<Worker> worker, bool isJob) {
        worker->WasIdle = false;
        worker->IdleSince = Clock::now();
        if (const std::scoped_lock lock(mutex); idle[isJob].size() < mostIdleWorkers)
            idle[isJob].push_back(std::move(worker));
        Wake();
    }

    WorkerTurns Turns() const { return turns; }

private:
    Pool() {
        if (!wake)
            throw MediaLoadError::FromErrno(errno);
        std::thread([this] { Watch(); }).detach();
    }

    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake.Get(), &one, sizeof(one));
    }

    /// An idle worker says nothing until it is asked: one whose socket turns readable has ended, or broke the
    /// protocol. Either way it is reaped at once, so that a worker killed from outside is not left a zombie, and the
    /// next request starts another. One idle for `idleLimit` is ended here too.
    [[noreturn]] void Watch() {
        while (true) {
            std::vector<pollfd> sockets{{wake.Get(), POLLIN, 0}};
            std::optional<Clock::time_point> firstEnd;
            {
                const std::scoped_lock lock(mutex);
                for (const auto& kept : idle)
                    for (const auto& worker : kept) {
                        sockets.push_back({worker->Socket(), POLLIN | POLLRDHUP, 0});
                        firstEnd = std::min(firstEnd.value_or(Clock::time_point::max()), worker->IdleSince + idleLimit);
                    }
            }
            const auto wait = firstEnd ? std::chrono::ceil<std::chrono::milliseconds>(*firstEnd - Clock::now()) : -1ms;
            TEMP_FAILURE_RETRY(poll(sockets.data(), sockets.size(), firstEnd ? int(std::max(wait, 0ms).count()) : -1));
            std::uint64_t wakes = 0;
            [[maybe_unused]] const auto read = ::read(wake.Get(), &wakes, sizeof(wakes));

            std::vector<std::unique_ptr<Worker>> ended;
            {
                const std::scoped_lock lock(mutex);
                // Asked again, as a worker may have been taken, used and given back meanwhile.
                const auto now = Clock::now();
                const auto hasEnded = [&](const std::unique_ptr<Worker>& worker) {
                    pollfd socket{worker->Socket(), POLLIN | POLLRDHUP, 0};
                    return poll(&socket, 1, 0) > 0 || now >= worker->IdleSince + idleLimit;
                };
                for (auto& kept : idle)
                    for (auto at = kept.begin(); at != kept.end();)
                        at = hasEnded(*at) ? (ended.push_back(std::move(*at)), kept.erase(at)) : at + 1;
            }
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    const WorkerTurns turns = WorkerTurnsOfThisMachine();
    unsigned taken = 0;
    unsigned takenByJobs = 0;
    unsigned windowsWaiting = 0;
    /// The tokens of the jobs' requests that wait for a turn, and of those that go first among them.
    std::list<CancellationToken> jobsWaiting;
    std::vector<CancellationToken> first;
    /// The window's, then the jobs'.
    std::array<std::vector<std::unique_ptr<Worker>>, 2> idle;
    const FileDescriptor wake{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

WorkerStoppedError DecoderFailed() {
    return WorkerStoppedError("The decoder stopped while reading the file, which is probably damaged.");
}

/// Writing a file, or making its palette, the worker reads no file of the user's: it is the picture that it stopped
/// over.
bool IsWriting(WorkerRequest::Operation operation) {
    return operation == WorkerRequest::Operation::Encode || operation == WorkerRequest::Operation::Quantize;
}

/// A signal that a process is sent, where one that stops over a file raises its own (a fault, an abort): another
/// program, or the system short of memory, ended the worker, and the file is not to blame.
bool IsSentFromOutside(int signal) {
    return signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT;
}

WorkerStoppedError StoppedOver(WorkerRequest::Operation operation, std::optional<int> endingSignal = {}) {
    if (endingSignal && IsSentFromOutside(*endingSignal))
        return WorkerStoppedError(
            IsWriting(operation) ? "The encoder was ended from outside Vistaloom while writing the file, by another "
                                   "program or by the system when memory ran short. Try again."
                                 : "The decoder was ended from outside Vistaloom while reading the file, by another "
                                   "program or by the system when memory ran short. Try again.");
    if (IsWriting(operation))
        return WorkerStoppedError(
            "The encoder stopped while writing the file, probably over something in the picture.");
    return DecoderFailed();
}

/// A worker's memory file that it hands over before it seals it, mapped meanwhile.
struct PixelsAhead {
    FileDescriptor File;
    PixelBuffer Mapped;
};

/// The pixels are the worker's memory file itself, so that handing back a large picture costs no copy. A file that
/// came ahead of its reply counts once the reply has come and the file is sealed.
PixelBuffer ReadPixels(const FileDescriptor& memory, const WorkerReply& reply, std::optional<PixelsAhead>& ahead) {
    if (reply.Frame.FullSize.isEmpty() || (!memory && !ahead))
        throw DecoderFailed();
    PixelBuffer pixels = memory ? PixelBuffer::FromSealedMemory(memory, reply.PixelSize, reply.Pixels, reply.Alpha)
                                : PixelBuffer::FromSealedMemory(ahead->File, reply.PixelSize, reply.Pixels, reply.Alpha,
                                                                std::move(ahead->Mapped));
    if (pixels.IsEmpty())
        throw DecoderFailed();
    return pixels;
}

/// A written file, from a sealed memory file of the size that the reply says.
QByteArray ReadEncoded(const FileDescriptor& memory, std::uint64_t size, WorkerRequest::Operation operation) {
    constexpr int requiredSeals = F_SEAL_SHRINK | F_SEAL_WRITE;
    const int seals = fcntl(memory.Get(), F_GET_SEALS);
    if (seals < 0 || (seals & requiredSeals) != requiredSeals)
        throw StoppedOver(operation);
    const MediaInput source = MediaInput::FromDescriptor(memory);
    if (source.Size() != size || size > PixelBuffer::AllowedBytes())
        throw StoppedOver(operation);
    return source.ReadAll();
}

/// Nothing if the worker turns out to have died while it was idle, which is no fault of this file.
std::optional<WorkerReply> Converse(Worker& worker, const WorkerRequest& request, const FileDescriptor& file,
                                    Unbegun& unbegun, const CancellationToken& cancellation) {
    const auto interrupt = cancellation.OnCanceled([socket = worker.Socket()] { shutdown(socket, SHUT_RDWR); });
    const bool wasSent = SendMessage(worker.Socket(), Serialize(request), file);
    auto deadline = Clock::now() + startTimeLimit;
    std::optional<PixelsAhead> ahead;
    for (bool hasBegun = false;; hasBegun = true) {
        auto message = wasSent ? ReceiveMessage(worker.Socket(), deadline) : std::nullopt;
        // Without a message the request ends here, or goes to another worker and waits on.
        if (message)
            unbegun.Begun();
        cancellation.ThrowIfCancellationRequested();
        if (!message && !hasBegun && worker.WasIdle)
            return {};
        if (!message && Clock::now() >= deadline)
            throw WorkerStoppedError(IsWriting(request.Wanted) ? "Writing the file took too long."
                                                               : "Reading the file took too long.");
        if (!message)
            throw StoppedOver(request.Wanted, worker.EndingSignal());
        WorkerReply reply;
        if (!Deserialize(message->Bytes, reply))
            throw StoppedOver(request.Wanted);
        if (reply.Outcome != WorkerReply::State::Working) {
            if (reply.PixelSize.isValid())
                reply.Frame.Pixels = ReadPixels(message->Attachment, reply, ahead);
            if (reply.EncodedSize > 0)
                reply.Encoded = ReadEncoded(message->Attachment, reply.EncodedSize, request.Wanted);
            return reply;
        }
        // The pages are mapped while the worker lets go of its own mapping to seal the file.
        if (reply.PixelSize.isValid() && message->Attachment) {
            ahead = PixelsAhead{std::move(message->Attachment), {}};
            ahead->Mapped = PixelBuffer::MapAhead(ahead->File, reply.PixelSize, reply.Pixels);
        }
        deadline = Clock::now() + reply.TimeLimit;
    }
}

/// A format that is read in the workers. Each request stands alone, so any worker can serve it.
class RemoteDecoder final : public Decoder {
public:
    using Decoder::Decoder;

private:
    WorkerReply Ask(WorkerRequest::Operation operation, const DecodeOptions& options,
                    const CancellationToken& cancellation) {
        WorkerReply reply = AskWorker(Input(), {operation, Format(), options}, cancellation);
        lastInfo = reply.Info;
        return reply;
    }

    ImageInfo ReadInfo(const CancellationToken& cancellation) override {
        return lastInfo ? *lastInfo : Ask(WorkerRequest::Operation::Info, {}, cancellation).Info;
    }

    FrameHeader ReadHeader(std::uint32_t frameIndex, bool, const CancellationToken& cancellation) override {
        return Ask(WorkerRequest::Operation::Header, {.FrameIndex = frameIndex}, cancellation).Header;
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        return Ask(WorkerRequest::Operation::Frame, options, cancellation).Frame;
    }

    EmbeddedMetadata ReadMetadata() override {
        WorkerCarriedMetadata carried = Ask(WorkerRequest::Operation::CarriedMetadata, {}, {}).Carried;
        EmbeddedMetadata metadata{.Xmp = std::move(carried.Xmp),
                                  .PhotoshopResources = std::move(carried.PhotoshopResources),
                                  .LeftOutOfExif = std::move(carried.LeftOutOfExif)};
        if (!carried.Exif.isEmpty())
            metadata.Exif = MediaInput::FromBytes(std::move(carried.Exif));
        return metadata;
    }

    std::optional<ImageInfo> lastInfo; ///< Every reply about an image brings it along.
};

} // namespace

WorkerTurns WorkerTurnsOfThisMachine() {
    const unsigned all = std::clamp(SystemCores::Usable(), 4U, 8U);
    return {.All = all, .ForJobs = all - std::max(1U, all / 4)};
}

WorkerReply AskWorker(const MediaInput& input, const WorkerRequest& request, const CancellationToken& cancellation) {
    Pool& pool = Pool::Instance();
    Unbegun unbegun(cancellation);
    const bool isJob = JobWork::IsCurrent();
    pool.TakeTurn(isJob, cancellation);
    const auto endTurn = qScopeGuard([&] { pool.EndTurn(isJob); });
    unbegun.GivenTurn();
    const FileDescriptor file = input.ShareDescriptor();
    while (true) {
        auto worker = pool.Take(isJob);
        const JobThreads::ServedBy served(worker->Process(), cancellation);
        if (auto reply = Converse(*worker, request, file, unbegun, cancellation)) {
            pool.Keep(std::move(worker), isJob);
            if (reply->Outcome != WorkerReply::State::Done)
                throw MediaLoadError(reply->Error, reply->ErrorMessage.toStdString(), reply->ErrorCode,
                                     reply->ErrorDetail.toStdString());
            const bool wantsPixels = request.Wanted == WorkerRequest::Operation::Frame ||
                                     request.Wanted == WorkerRequest::Operation::VideoStill;
            if (wantsPixels && reply->Frame.Pixels.IsEmpty())
                throw DecoderFailed();
            return std::move(*reply);
        }
    }
}

WorkerWait WaitOfRequest(const CancellationToken& cancellation) {
    return Unbegun::WaitOf(cancellation, beginNotice);
}

bool IsWaitingForAWorker(const CancellationToken& cancellation) {
    return WaitOfRequest(cancellation) != WorkerWait::None;
}

FirstAmongJobs::FirstAmongJobs(CancellationToken cancellation) : cancellation(std::move(cancellation)) {
    Pool::Instance().GoFirst(this->cancellation);
    JobThreads::GoFirst(this->cancellation);
}

FirstAmongJobs::~FirstAmongJobs() {
    Pool::Instance().StopGoingFirst(cancellation);
    JobThreads::StopGoingFirst(cancellation);
}

std::unique_ptr<Decoder> OpenDecoder(const MediaInput& input, const CancellationToken& cancellation) {
    const CustomImageContainerFormat format = GetImageContainerFormat(input);
    auto decoder = OpenInProcess(input, format, cancellation);
    return decoder ? std::move(decoder) : std::make_unique<RemoteDecoder>(input, format);
}

} // namespace Vistaloom
