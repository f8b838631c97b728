#include "Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"
#include "Platform/SystemMemory.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "WorkerCalls.h"
#include "WorkerThreads.h"

#include <QScopeGuard>
#include <QtEndian>

#include <csignal>
#include <deque>
#include <fstream>
#include <future>
#include <random>
#include <set>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using enum CustomMediaIOError;

QImage Noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    std::generate_n(reinterpret_cast<QRgb*>(image.bits()), size.width() * size.height(),
                    [random = std::mt19937()]() mutable { return random() | 0xFF000000; });
    return image;
}

TEST(BadInput, WhatIsNoImageIsRefusedAtOnce) {
    const TemporaryFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    const std::map<fs::path, CustomMediaIOError> cases{{folder / "missing.jpg", NotFound},
                                                       {folder / "pipe.jpg", Other},
                                                       {folder.Path(), Other},
                                                       // No content, rather than content of no known format.
                                                       {folder.Write("empty.png"), Other},
                                                       {folder.Write("text.gif", "Some text"), UnsupportedFormat},
                                                       {folder.Write("text.arw", "Some text"), UnsupportedFormat}};
    for (const auto& [path, error] : cases)
        EXPECT_EQ(ErrorOf([&] { DecodeImage(MediaInput::Open(path)); }), error) << path;
}

TEST(BadInput, AbsurdSizesAreNotBelieved) {
    for (const int side : {30'000, 100'000}) {
        const std::string bigEndian = BytesOf<std::uint32_t>({qToBigEndian<std::uint32_t>(side)});
        std::string jpeg = MakeJpeg();
        jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, bigEndian.substr(2) + bigEndian.substr(2));
        for (const std::string& file :
             {jpeg, MakePng().replace(16, 8, bigEndian + bigEndian), MakeGif().replace(6, 4, "\xFF\xFF\xFF\x7F"),
              MakeBitmap({side, side}, 8, 1, 1, "\0\0\0\0\1\0"s), MakeDds({side, side}, 71, "12345678"),
              MakeTiff({{{side, side}, 1, 1, 8, {"data"}}})})
            EXPECT_EQ(ErrorOf([&] { Decode(file); }), Other) << file.substr(0, 3);
    }
}

TEST(BadInput, AFewFramesOnAnEnormousCanvasAreRefused) {
    const std::string padding(100'000, '\0');
    EXPECT_EQ(ErrorOf([&] { Decode(MakeGif().replace(6, 4, "\0\x24\0\x24"s) + padding); }), Other);
}

TEST(BadInput, EnormousPicturesCannotTakeAllTheMemoryBetweenThem) {
    // Pixels that are never written cost nothing.
    const QSize enormous(1 << 14, static_cast<int>(PixelBuffer::AllowedBytes() >> 16));
    std::vector<PixelBuffer> held;
    while (!ErrorOf([&] { held.emplace_back(enormous, PixelFormat::Bgra8); }))
        ASSERT_LT(held.size() * held[0].ByteCount(), SystemMemory::Limit());
    EXPECT_EQ(Quarters(*Decode(MakePng(TestCard({640, 480})))), "RGBY");
    held.clear();
    EXPECT_NO_THROW(PixelBuffer(enormous, PixelFormat::Bgra8));
}

TEST(BadInput, AFileThatShrinksGivesItsFirstRows) {
    const TemporaryFolder folder;
    const QImage noise = Noise({200, 200});
    for (const std::string& content : {MakeJpeg(noise), MakePng(noise), ConvertWithFfmpeg(noise, ".gif"),
                                       ConvertWithFfmpeg(noise, ".webp", {"-c:v", "libwebp"})}) {
        const MediaInput input = MediaInput::Open(folder.Write("photo", content));
        fs::resize_file(folder / "photo", content.size() * 3 / 4);
        const auto frame = DecodeImage(input).Frame;
        EXPECT_EQ(frame->FullSize, noise.size());
        EXPECT_EQ(SamplesAt(*frame, 9, 9), SamplesAt(*Decode(content), 9, 9)) << content.substr(0, 4);
        // Said, for those that print it, since the rows that it lacks would print blank.
        EXPECT_TRUE(frame->IsIncomplete) << content.substr(0, 4);
        EXPECT_FALSE(Decode(content)->IsIncomplete) << content.substr(0, 4);
        // Without only its last marker or trailer, the picture is whole.
        if (content.starts_with("\xFF\xD8") || content.starts_with("GIF"))
            EXPECT_FALSE(Decode(content.substr(0, content.size() - 1))->IsIncomplete) << content.substr(0, 4);
    }
}

TEST(BadInput, DamageGivesAPictureOrALoadError) {
    std::mt19937 random;
    const std::string tiff = MakeTiff({TestCardPage({32, 32})});
    for (const std::string& whole : {MakeJpeg({.Orientation = 6, .DateTaken = "2024:05:06 07:08:09"}), MakePng(),
                                     MakeGif(), tiff, MakeDng(6, true), MakeDds({8, 8}, 98, std::string(64, 'x')),
                                     MakeBitmap({4, 4}, 4, 2, 1, std::string(32, '\3'))}) {
        for (int round = 0; round < 24; ++round) {
            std::string file = round % 3 ? whole : whole.substr(0, random() % whole.size() + 1);
            file[random() % file.size()] = static_cast<char>(random());
            EXPECT_NO_THROW(ErrorOf([&] { Decode(file, {.FrameIndex = 1, .FallBackToFirstFrame = true}); }));
        }
    }
}

TEST(Samples, OpenOrFailAsTheirFolderSays) {
    std::vector<fs::path> folders;
    for (const char* variable : {"VISTALOOM_SAMPLES", "VISTALOOM_OUTSIDE"}) {
        if (const char* folder = std::getenv(variable))
            folders.emplace_back(folder);
    }
    if (folders.empty())
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES or VISTALOOM_OUTSIDE to a folder of real files; those below damaged/ "
                        "may fail to open.";
    for (const fs::path& folder : folders) {
        for (const fs::path& file : fs::recursive_directory_iterator(folder)) {
            if (!FileTypeHelper::GetFileType(file.native()))
                continue;
            const auto error = ErrorOf([&] {
                FileTypeHelper::IsVideo(file) ? DecodeVideoStill(MediaInput::Open(file))
                                              : DecodeImage(MediaInput::Open(file)).Frame;
            });
            EXPECT_TRUE(!error || file.parent_path().filename() == "damaged") << file;
        }
    }
}

class Workers : public testing::Test {
protected:
    /// Starts a decode in a worker that has been frozen, as if it hung.
    std::future<ImageFramePtr> DecodeInFrozenWorker() {
        Decode(tiff);
        kill(worker = WorkerProcesses().at(0), SIGSTOP);
        const auto descriptors = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
        const auto before = descriptors();
        auto decode = std::async(std::launch::async,
                                 [this] { return DecodeImage(InputOf(tiff), {}, cancellation.Token()).Frame; });
        EXPECT_TRUE(WaitUntil([&] { return descriptors() > before; }));
        return decode;
    }

    static std::string FailureOf(const std::string& file) try {
        Decode(file);
        return {};
    } catch (const MediaLoadError& error) {
        return error.what();
    }

    /// The file must be slow to decode and take memory as it goes, so that the worker can be caught with it.
    std::future<std::string> FreezeWhileDecoding(const std::string& file) {
        Decode(tiff);
        worker = WorkerProcesses().at(0);
        const auto residentBytes = [&] {
            std::size_t total = 0, resident = 0;
            std::ifstream("/proc/" + std::to_string(worker) + "/statm") >> total >> resident;
            return resident * getpagesize();
        };
        const std::size_t whileDecoding = residentBytes() + (8 << 20);
        auto failure = std::async(std::launch::async, FailureOf, file);
        while (residentBytes() < whileDecoding) {
            if (failure.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
                return failure;
        }
        kill(worker, SIGSTOP);
        return failure;
    }

    /// It is allowed the least time, and takes a gigabyte.
    static std::string OnePixelInAHugeTile() {
        constexpr std::uint16_t tileWidth = 322, tileLength = 323;
        const auto side = TiffBuilder::Shorts({8192});
        return MakeTiff({{{1, 1}, 2, 4, 32, {"data"}, {{tileWidth, side}, {tileLength, side}}}});
    }

    const std::string tiff = MakeTiff({TestCardPage({8, 8})});
    BasicCancellationObject cancellation;
    pid_t worker = 0;
};

// A worker that has had nothing to do for a while ends and gives its memory back, and the next request starts another.
TEST_F(Workers, EndWhenIdleAndStartAgainOnDemand) {
    Decode(tiff);
    const std::vector<pid_t> warm = WorkerProcesses();
    ASSERT_FALSE(warm.empty());
    EXPECT_TRUE(WaitUntil([] { return WorkerProcesses().empty(); }, std::chrono::minutes(2)));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
    const std::vector<pid_t> started = WorkerProcesses();
    ASSERT_EQ(started.size(), 1U);
    EXPECT_FALSE(std::ranges::count(warm, started.front()));
}

TEST_F(Workers, AreNotStartedForAJpegAndAreReused) {
    // Earlier tests in this process may have left workers warm.
    const auto before = WorkerProcesses();
    const MediaInput jpeg = InputOf(MakeJpeg({.Orientation = 6, .DateTaken = "2024:05:06 07:08:09", .Rating = 2}));
    DecodeImage(jpeg);
    ReadImageProperties(jpeg, {PropertyKeys::HorizontalSize, PropertyKeys::DateTaken});
    EXPECT_EQ(WorkerProcesses(), before);
    Decode(tiff);
    const auto first = WorkerProcesses();
    EXPECT_EQ(ErrorOf([] { Decode("II*\0junk"s); }), Other);
    Decode(tiff);
    EXPECT_EQ(WorkerProcesses(), first);
}

TEST_F(Workers, OneThatDiesBeforeItTakesAFileCostsNoFile) {
    auto decode = DecodeInFrozenWorker();
    kill(worker, SIGKILL);
    EXPECT_EQ(Quarters(*decode.get()), "RGBY");
}

TEST_F(Workers, OneThatIsKilledFailsOnlyTheFileThatItHeld) {
    auto decode = FreezeWhileDecoding(MakeTiff({{{8000, 8000}, 1, 1, 2, {std::string(16'000'000, 'x')}}}));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
    kill(worker, SIGKILL);
    EXPECT_THAT(decode.get(),
                testing::HasSubstr("The decoder was ended from outside Vistaloom while reading the file"));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
}

// A picture of one pixel is allowed the least time; on a busy machine its decode can end before the stop lands in its
// midst, and is then tried again.
TEST_F(Workers, OneThatHangsIsGivenUp) {
    std::string failure;
    for (int tries = 0; tries < 20 && (tries == 0 || failure == "The file is damaged."); ++tries)
        failure = FreezeWhileDecoding(OnePixelInAHugeTile()).get();
    EXPECT_THAT(failure, testing::HasSubstr("too long"));
    EXPECT_TRUE(WaitUntil([] { return WorkerProcesses().empty(); }));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
}

TEST_F(Workers, OneThatReachesItsMemoryLimitFailsThatFileAndGoesOn) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Workers have no memory limit under the address sanitizer.";
#endif
    Decode(tiff);
    worker = WorkerProcesses().at(0);
    rlimit memory{};
    ASSERT_EQ(prlimit(worker, RLIMIT_DATA, nullptr, &memory), 0);
    EXPECT_NE(memory.rlim_max, RLIM_INFINITY);
    // The worker stays warm for the next test, which must find it with its own limit.
    const auto restore = qScopeGuard([this, own = memory] { prlimit(worker, RLIMIT_DATA, &own, nullptr); });
    memory.rlim_cur = 512 << 20;
    ASSERT_EQ(prlimit(worker, RLIMIT_DATA, &memory, nullptr), 0);
    EXPECT_THAT(FailureOf(OnePixelInAHugeTile()), testing::HasSubstr("too large"));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
    EXPECT_EQ(WorkerProcesses(), std::vector{worker});
}

/// The name of the mapping that holds this address.
std::string MappingAt(const void* address) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream(line) >> std::hex >> start >> dash >> end;
        if (start <= reinterpret_cast<std::uintptr_t>(address) && reinterpret_cast<std::uintptr_t>(address) < end)
            return line.substr(std::min(line.size(), line.find('/')));
    }
    return {};
}

// A large picture comes back as the worker's own memory file, with the pixels that the same decode gives here.
TEST_F(Workers, HandBackALargePictureInItsMemoryFile) {
    const QImage noise = Noise({512, 384});
    const QImage rgb = noise.convertToFormat(QImage::Format_RGB888);
    std::string samples;
    for (int y = 0; y < rgb.height(); ++y)
        samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), std::size_t{3} * rgb.width());
    const auto tiff = Decode(MakeTiff({{.Size = noise.size(), .Blocks = {samples}}}));
    EXPECT_THAT(MappingAt(tiff->Pixels.Row(0)), testing::HasSubstr("vistaloom-pixels"));
    for (int y = 0; y < noise.height(); ++y)
        ASSERT_EQ(std::memcmp(tiff->Pixels.Row(y), noise.constScanLine(y), tiff->Pixels.Stride()), 0) << y;

    const MediaInput jpeg = InputOf(MakeJpeg(noise));
    const PixelBuffer here = DecodeImage(jpeg).Frame->Pixels.Clone();
    const WorkerReply there = AskWorker(jpeg, {WorkerRequest::Operation::Frame, CustomImageContainerFormat::Jpeg}, {});
    EXPECT_THAT(MappingAt(there.Frame.Pixels.Row(0)), testing::HasSubstr("vistaloom-pixels"));
    ASSERT_EQ(there.Frame.Pixels.ByteCount(), here.ByteCount());
    EXPECT_EQ(std::memcmp(there.Frame.Pixels.Row(0), here.Row(0), here.ByteCount()), 0);

    const auto heic = Decode(MakeHeif(MakePng(TestCard({256, 256})), ".heic"));
    EXPECT_THAT(MappingAt(heic->Pixels.Row(0)), testing::HasSubstr("vistaloom-pixels"));
    EXPECT_EQ(Quarters(*heic), "RGBY");
}

// A Ctrl+C or a hang-up of the program's terminal goes to its process group. The program asks what to do with what it
// has not saved, and a worker that it reached would fail the file that it holds, in the window or in an export.
TEST_F(Workers, AreOutOfReachOfTheProgramsTerminal) {
    Decode(tiff);
    for (const pid_t process : WorkerProcesses())
        EXPECT_NE(getpgid(process), getpgrp());
}

TEST_F(Workers, CancellingKillsOne) {
    auto decode = DecodeInFrozenWorker();
    // Waiting on the frozen worker, not merely asked for: cancelled sooner, it might take no worker with it.
    ASSERT_TRUE(WaitUntil([&] { return IsWaitingForAWorker(cancellation.Token()); }));
    cancellation.Cancel();
    EXPECT_THROW(decode.get(), OperationCanceled);
    EXPECT_TRUE(WaitUntil([] { return WorkerProcesses().empty(); }));
}

// One that dies while it waits is not left a zombie, and costs no file: the next request starts another.
TEST_F(Workers, OneKilledWhileIdleIsReapedAtOnce) {
    Decode(tiff);
    const auto before = WorkerProcesses();
    worker = before.at(0);
    kill(worker, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(worker)); }));
    EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
    const auto after = WorkerProcesses();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(std::ranges::count(after, worker), 0);
}

/// The file of `folder` that a worker holds open, or none.
fs::path FileHeldBy(pid_t worker, const fs::path& folder) {
    std::error_code gone;
    for (const auto& descriptor : fs::directory_iterator("/proc/" + std::to_string(worker) + "/fd", gone)) {
        if (fs::path file = fs::read_symlink(descriptor, gone); file.parent_path() == folder)
            return file;
    }
    return {};
}

TEST_F(Workers, KeepTurnsForTheWindowThatAJobCannotTake) {
    const WorkerTurns turns = WorkerTurnsOfThisMachine();
    ASSERT_LT(turns.ForJobs, turns.All);
    // Twice as many requests of a job as there are turns, each on a file of its own that takes a while. Each worker
    // that holds one is frozen, as if that file took minutes; one that finishes first makes room for another.
    const TemporaryFolder folder;
    const fs::path large = folder.Write("large.tif", MakeTiff({TestCardPage({3000, 3000})}));
    struct Job {
        fs::path File;
        BasicCancellationObject Stop;
        std::future<void> Done;
    };
    std::vector<Job> jobs(2 * turns.All);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Job& job = jobs[i];
        job.File = folder / ("job" + std::to_string(i) + ".tif");
        fs::create_hard_link(large, job.File);
        job.Done = std::async(std::launch::async, [&job] {
            const JobWork asAJob;
            try {
                DecodeImage(MediaInput::Open(job.File), {}, job.Stop.Token());
            } catch (const OperationCanceled&) {
            }
        });
    }
    const auto hasEnded = [](const Job& job) {
        return job.Done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    std::set<pid_t> frozen;
    // However the test ends, the workers go on and the jobs stop, so that none is waited for for good.
    const auto release = qScopeGuard([&] {
        for (const pid_t process : frozen)
            kill(process, SIGCONT);
        for (Job& job : jobs)
            job.Stop.Cancel();
    });
    const auto freeze = [&] {
        std::set<fs::path> held;
        for (const pid_t process : WorkerProcesses()) {
            const fs::path file = FileHeldBy(process, folder.Path());
            const auto job = std::ranges::find(jobs, file, &Job::File);
            if (job == jobs.end() || hasEnded(*job)) {
                // It has answered, and waits for the next request.
                if (frozen.erase(process))
                    kill(process, SIGCONT);
                continue;
            }
            if (frozen.insert(process).second)
                kill(process, SIGSTOP);
            held.insert(file);
        }
        return held;
    };
    // Until the job's requests hold every turn that they may take, each in a frozen worker: there are more of them.
    ASSERT_TRUE(WaitUntil(
        [&] {
            freeze();
            return frozen.size() >= turns.ForJobs;
        },
        std::chrono::seconds(60)));
    auto window = std::async(std::launch::async, [this] { return Quarters(*Decode(tiff)); });
    EXPECT_EQ(window.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // And no more than that, however long the others wait.
    freeze();
    EXPECT_EQ(frozen.size(), turns.ForJobs);
    for (Job& job : jobs)
        job.Stop.Cancel();
    for (Job& job : jobs)
        job.Done.get();
    EXPECT_EQ(window.get(), "RGBY");
    // As the tests after it expect, no worker is left waiting: each one killed is reaped, and none takes its place.
    EXPECT_TRUE(StopEveryWorker());
}

// Each request says what it waits for, each wait counted from its own start: a turn while the jobs' turns are all
// held, then the worker that it was given. The job's request that goes first takes the next turn that comes free,
// before the others that waited longer.
TEST_F(Workers, AJobsRequestThatGoesFirstTakesTheNextTurnAndEachSaysWhatItWaitsFor) {
    ASSERT_TRUE(StopEveryWorker());
    std::optional<FrozenWorkers> frozen(std::in_place);
    struct Request {
        BasicCancellationObject Stop;
        std::future<void> Done;
    };
    std::deque<Request> requests;
    const auto ask = [&] {
        Request& request = requests.emplace_back();
        request.Done = std::async(std::launch::async, [this, token = request.Stop.Token()] {
            const JobWork asAJob;
            try {
                DecodeImage(InputOf(tiff), {}, token);
            } catch (const std::exception&) {
            }
        });
        return request.Stop.Token();
    };
    const auto allWaitFor = [](const std::vector<CancellationToken>& tokens, WorkerWait wait) {
        return std::ranges::all_of(tokens,
                                   [&](const CancellationToken& token) { return WaitOfRequest(token) == wait; });
    };
    std::vector<CancellationToken> holding, others;
    for (unsigned turn = 0; turn < WorkerTurnsOfThisMachine().ForJobs; ++turn)
        holding.push_back(ask());
    ASSERT_TRUE(WaitUntil([&] { return allWaitFor(holding, WorkerWait::ForWorker); }));
    for (int other = 0; other < 4; ++other)
        others.push_back(ask());
    const CancellationToken first = ask();
    const FirstAmongJobs goesFirst(first);
    ASSERT_TRUE(WaitUntil(
        [&] { return WaitOfRequest(first) == WorkerWait::ForTurn && allWaitFor(others, WorkerWait::ForTurn); }));
    requests.front().Stop.Cancel();
    EXPECT_TRUE(WaitUntil([&] { return WaitOfRequest(first) == WorkerWait::ForWorker; }));
    EXPECT_TRUE(allWaitFor(others, WorkerWait::ForTurn));
    for (Request& request : requests)
        request.Stop.Cancel();
    frozen.reset();
    for (Request& request : requests)
        request.Done.get();
    EXPECT_TRUE(StopEveryWorker());
}

// A job's requests go to workers of a job's priority, which an unprivileged process cannot raise again: they serve no
// request of the window's, which a worker of its own serves at the priority of this process.
TEST_F(Workers, AJobsWorkersAreLoweredAndServeNoWindow) {
    ASSERT_TRUE(StopEveryWorker());
    const std::pair<int, int> windows = PriorityOf(getpid());
    for (int round = 0; round < 2; ++round) {
        std::async(std::launch::async, [this] {
            const JobWork asAJob;
            Decode(tiff);
        }).get();
        EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
        std::multiset<std::pair<int, int>> priorities;
        for (const pid_t process : WorkerProcesses())
            priorities.insert(PriorityOf(process));
        EXPECT_EQ(priorities, (std::multiset<std::pair<int, int>>{windows, {19, SCHED_BATCH}})) << round;
    }
    // As the tests after it expect, no worker of a job's is left waiting.
    EXPECT_TRUE(StopEveryWorker());
}

// A process starts at the priority and on the cores of the thread that starts it, and a job's thread has lowered itself
// for good: a job's worker, asked for there, loads its libraries at the program's priority all the same, which on a
// busy machine is seconds sooner, and lowers itself only then; its threads run on the cores of the thread that asked.
TEST_F(Workers, AJobsWorkerAskedForOnAJobsThreadLoadsAtTheProgramsPriorityOnThatThreadsCores) {
    ASSERT_TRUE(StopEveryWorker());
    const std::pair<int, int> windows = PriorityOf(getpid());
    const cpu_set_t all = CoresOf(0);
    cpu_set_t asked;
    CPU_ZERO(&asked);
    for (int core = 0; CPU_COUNT(&asked) < std::max(1, CPU_COUNT(&all) / 2); ++core)
        if (CPU_ISSET(core, &all))
            CPU_SET(core, &asked);
    std::optional<FrozenWorkers> frozen(std::in_place);
    std::promise<void> served;
    JobThreads::Post([this, &served, all, asked] {
        try {
            if (sched_setaffinity(0, sizeof asked, &asked) != 0)
                throw std::system_error(errno, std::generic_category(), "Keeping to half the cores");
            const auto restore = qScopeGuard([&] { sched_setaffinity(0, sizeof all, &all); });
            try {
                Decode(tiff);
            } catch (const MediaLoadError&) {
                // The frozen worker is killed; the decode that it stood in for is not what is looked at.
            }
            Decode(tiff);
        } catch (...) {
            served.set_exception(std::current_exception());
            return;
        }
        served.set_value();
    });
    std::optional<pid_t> loading;
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<pid_t> workers = WorkerProcesses();
        if (!workers.empty())
            loading = workers.front();
        return loading.has_value();
    }));
    if (loading) {
        EXPECT_EQ(PriorityOf(*loading), windows);
        const cpu_set_t loadingOn = CoresOf(*loading);
        EXPECT_TRUE(CPU_EQUAL(&loadingOn, &asked)) << CPU_COUNT(&loadingOn) << " cores";
    }
    frozen.reset();
    served.get_future().get();
    // The one that was killed is reaped as its request ends.
    ASSERT_TRUE(WaitUntil([] { return WorkerProcesses().size() == 1; }));
    for (const pid_t process : WorkerProcesses()) {
        EXPECT_EQ(PriorityOf(process), std::pair(19, SCHED_BATCH));
        for (const fs::path& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task")) {
            const cpu_set_t cores = CoresOf(std::stoi(task.filename()));
            EXPECT_TRUE(CPU_EQUAL(&cores, &asked)) << CPU_COUNT(&cores) << " cores";
        }
    }
    EXPECT_TRUE(StopEveryWorker());
}

/// While it lives, this process and the workers that it starts run in a group of the older hierarchy of control groups
/// with a quota of one core. Not made where that hierarchy is not mounted, or not writable.
class OneCoreQuota {
public:
    OneCoreQuota() {
        std::ifstream lines("/proc/self/cgroup");
        for (std::string line; std::getline(lines, line) && group.empty();) {
            // "1:cpu:/group", or "4:cpu,cpuacct:/group"
            const std::size_t first = line.find(':'), second = line.find(":/", first + 1);
            if (first == std::string::npos || second == std::string::npos || line.starts_with("0::"))
                continue;
            const std::string controllers = line.substr(first + 1, second - first - 1);
            if (controllers == "cpu" || controllers.starts_with("cpu,") ||
                controllers.find(",cpu,") != std::string::npos)
                group = fs::path("/sys/fs/cgroup") / controllers / line.substr(second + 2);
        }
        std::error_code failed;
        if (group.empty() || !fs::create_directory(quota = group / ("quota-" + std::to_string(getpid())), failed))
            return;
        isMade = (std::ofstream(quota / "cpu.cfs_period_us") << 100000).flush() &&
                 (std::ofstream(quota / "cpu.cfs_quota_us") << 100000).flush() &&
                 (std::ofstream(quota / "cgroup.procs") << getpid()).flush();
    }
    ~OneCoreQuota() {
        if (isMade)
            std::ofstream(group / "cgroup.procs") << getpid();
        // Once its workers are gone.
        if (!quota.empty())
            EXPECT_TRUE(WaitUntil([&] { return rmdir(quota.c_str()) == 0 || errno == ENOENT; }));
    }
    OneCoreQuota(const OneCoreQuota&) = delete;
    OneCoreQuota& operator=(const OneCoreQuota&) = delete;

    bool IsMade() const { return isMade; }

private:
    fs::path group, quota;
    bool isMade = false;
};

std::size_t ThreadsOf(pid_t process) {
    std::error_code gone;
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/" + std::to_string(process) + "/task", gone), {}));
}

// A worker counts its cores while its control group's quota can still be read, before it confines itself, and the
// libraries that start threads of their own start no more than that: LibRaw's OpenMP and FFmpeg's video decoder would
// count every core of the affinity.
TEST_F(Workers, StartNoMoreThreadsThanTheQuotaOfTheirGroupAllows) {
    if (const cpu_set_t all = CoresOf(0); CPU_COUNT(&all) < 3)
        GTEST_SKIP() << "This process runs on fewer than three cores, as many as a quota of one lets a decode start.";
    const TemporaryFolder folder;
    const fs::path video = MakeVideo(folder / "clip.mp4", {.Size = {640, 480}, .Seconds = 2});
    ASSERT_TRUE(StopEveryWorker());
    const OneCoreQuota quota;
    if (!quota.IsMade())
        GTEST_SKIP() << "The older hierarchy of control groups cannot be written here.";
    Decode(tiff);
    ASSERT_EQ(WorkerProcesses().size(), 1U);
    const pid_t worker = WorkerProcesses().front();
    // Its own, which wait for the next request.
    const std::size_t idle = ThreadsOf(worker);
    // OpenMP keeps the threads of its loops for the next ones.
    EXPECT_EQ(Decode(MakeDng(1, false))->FullSize, QSize(64, 48));
    EXPECT_LE(ThreadsOf(worker), idle + 1);
    auto still = std::async(std::launch::async, [&] { return DecodeVideoStill(MediaInput::Open(video)); });
    std::size_t most = 0;
    while (still.wait_for(std::chrono::microseconds(100)) != std::future_status::ready)
        most = std::max(most, ThreadsOf(worker));
    EXPECT_EQ(still.get()->FullSize, QSize(640, 480));
    EXPECT_LE(most, idle + 1);
    EXPECT_TRUE(StopEveryWorker());
}

/// What a worker that waits for its next request may still do of its own accord.
class ConfinedWorkers : public Workers {
protected:
    static bool KernelHasLandlock() { return syscall(SYS_landlock_create_ruleset, nullptr, 0, 1U) >= 1; }

    /// Each thread's own line of its status.
    static std::vector<std::string> Seccomp(pid_t process) {
        std::vector<std::string> modes;
        for (const fs::path& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task")) {
            std::ifstream status(task / "status");
            for (std::string line; std::getline(status, line);) {
                if (line.starts_with("Seccomp:"))
                    modes.push_back(line);
            }
        }
        return modes;
    }

    void SetUp() override {
        Decode(tiff);
        worker = WorkerProcesses().at(0);
    }

    /// The worker still serves, on the socket that it was given.
    void TearDown() override {
        EXPECT_EQ(Quarters(*Decode(tiff)), "RGBY");
        EXPECT_EQ(WorkerProcesses(), std::vector{worker});
    }

    const TemporaryFolder folder;
};

TEST_F(ConfinedWorkers, AreRefusedNewSocketsAndProcesses) {
    WorkerCalls calls(worker);
    if (!calls.IsAttached())
        GTEST_SKIP() << "This system lets no process trace its child.";
    ASSERT_EQ(calls.Call(SYS_getpid, {}), worker);
    const std::map<std::string, long> made{
        {"a TCP socket", calls.Call(SYS_socket, {AF_INET, SOCK_STREAM, 0})},
        {"a local socket", calls.Call(SYS_socket, {AF_UNIX, SOCK_DGRAM, 0})},
        {"a pair of sockets", calls.Call(SYS_socketpair, {AF_UNIX, SOCK_STREAM, 0, calls.Place("")})},
        {"a process", calls.Call(SYS_clone, {SIGCHLD, 0, 0, 0, 0})},
        {"another program", calls.Call(SYS_execve, {calls.Place("/bin/true"), 0, 0})}};
    if (!KernelFiltersCalls()) {
        EXPECT_GE(made.at("a TCP socket"), 0);
        GTEST_SKIP() << "This kernel has no seccomp filters: the worker runs unfiltered, and made a socket.";
    }
    for (const auto& [what, result] : made)
        EXPECT_EQ(result, -EPERM) << what;
    // Every thread, also those that started after the filter.
    EXPECT_THAT(Seccomp(worker), testing::Each(testing::MatchesRegex("Seccomp:.2")));
}

// A library's call to move a thread elsewhere is answered as done, and the thread stays on the cores that the worker
// was given.
TEST_F(ConfinedWorkers, KeepTheirThreadsOnTheCoresThatTheyWereGiven) {
    const cpu_set_t given = CoresOf(worker);
    if (CPU_COUNT(&given) < 2)
        GTEST_SKIP() << "This worker runs on one core.";
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int core = 0; CPU_COUNT(&one) == 0; ++core)
        if (CPU_ISSET(core, &given))
            CPU_SET(core, &one);
    WorkerCalls calls(worker);
    if (!calls.IsAttached())
        GTEST_SKIP() << "This system lets no process trace its child.";
    const auto move = [&](const cpu_set_t& cores) {
        return calls.Call(
            SYS_sched_setaffinity,
            {0, sizeof cores, calls.Place(std::string(reinterpret_cast<const char*>(&cores), sizeof cores))});
    };
    const long moved = move(one);
    const cpu_set_t after = CoresOf(worker);
    if (!KernelFiltersCalls()) {
        move(given);
        GTEST_SKIP() << "This kernel has no seccomp filters: the worker moved its thread to one core.";
    }
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(CPU_EQUAL(&after, &given));
}

TEST_F(ConfinedWorkers, AreRefusedAFileThatTheyWereNotHanded) {
    const std::string secret = folder.Write("not handed", "private").native();
    WorkerCalls calls(worker);
    if (!calls.IsAttached())
        GTEST_SKIP() << "This system lets no process trace its child.";
    const long reading = calls.Call(SYS_openat, {static_cast<unsigned long>(AT_FDCWD), calls.Place(secret), O_RDONLY});
    const long making = calls.Call(
        SYS_openat, {static_cast<unsigned long>(AT_FDCWD), calls.Place(secret + " too"), O_CREAT | O_WRONLY, 0600});
    if (!KernelHasLandlock()) {
        EXPECT_GE(reading, 0);
        calls.Call(SYS_close, {static_cast<unsigned long>(reading)});
        calls.Call(SYS_close, {static_cast<unsigned long>(making)});
        GTEST_SKIP() << "This kernel has no Landlock: the worker can open any file of the user's, and opened one.";
    }
    EXPECT_EQ(reading, -EACCES);
    EXPECT_EQ(making, -EACCES);
    EXPECT_FALSE(fs::exists(secret + " too"));
}

} // namespace
} // namespace Vistaloom::Testing
