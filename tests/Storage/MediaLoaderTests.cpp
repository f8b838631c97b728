/*
 * Checks how the media loader orders, limits, shares, retries, cancels and abandons file loads.
 * The tests queue loads for the basic, extra and media parts of files, then look at load states,
 * awaited results and the fixture's counters. A decode waits for the file's basic properties, so
 * tests that want decodes to start at once load those first. The last two tests throw random
 * requests at a loader, also from inside its own signal, and wait until the requests and the file
 * states have settled.
 */
#include "LoaderFixture.h"
#include "Platform/Pool.h"
#include "Storage/Loading/FileLoadRetries.h"

#include <csignal>

#include <fcntl.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using MediaLoader = LoaderFixture;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST_F(MediaLoader, ServesByPriorityThenInOrderWithinItsLimits) {
    const auto files = AddMany(100);
    std::vector<FileLoadDataToken> tokens;
    for (const auto& file : files)
        tokens.push_back(loader->QueueLoadFileData(file, BasicProperties, {.Priority = Rank::Low}));
    // The same file and part with plain options joins the queued request and lifts its priority
    // from Low to the default.
    EXPECT_EQ(loader->QueueLoadFileData(files.back(), BasicProperties), tokens.back()) << "Joined, and raised";
    // A request with its own cancel test does not join the plain one, so it gets a separate token.
    EXPECT_NE(loader->QueueLoadFileData(files[50], BasicProperties,
                                        {.Priority = Rank::Low, .ShouldCancel = [] { return false; }}),
              tokens[50]);
    loader->QueueLoadFileData(files[70], ExtraProperties, {.Priority = Rank::Low});
    // Queueing alone starts nothing; the pass below does.
    EXPECT_FALSE(loader->IsLoadingFileData());

    loader->ProcessAwaitingLoadFileData();
    // Ten loads of basic properties fit at once. The raised file 99 takes one place and files 0 to
    // 8 fill the other nine in queue order.
    for (int index = 0; index < 100; ++index)
        EXPECT_EQ(files[index]->BasicPropertiesLoadState() == State::Loading, index < 9 || index == 99) << index;
    EXPECT_EQ(files[70]->ExtraPropertiesLoadState(), State::Loading) << "A full lane does not hold up another";

    Finish(tokens);
    EXPECT_EQ(CountInState(files, BasicProperties, State::Loaded), 100);
    // The tokens leave out the request with the cancel test and the one for extra properties, so
    // the loader may still be busy after Finish.
    EXPECT_TRUE(WaitUntil([&] { return !loader->IsLoadingFileData(); }));
}

TEST_F(MediaLoader, DecodesTwoAtOnceAndOneWhenToldOrShortOfMemory) {
    const auto files = AddMany(3);
    // With the basic properties in place, one pass can go straight to decoding.
    Await(loader->LoadAllBasicPropertiesAsync(files));
    const auto decodesAtOnce = [&] {
        // Unloading everything first makes each call queue three fresh decodes.
        loader->UnloadMediaIfNotInList({});
        std::vector<FileLoadDataToken> tokens;
        for (const auto& file : files)
            tokens.push_back(loader->QueueLoadFileData(file, Media));
        loader->ProcessAwaitingLoadFileData();
        // Counted between the pass and Finish, while the decodes that got a place still show as
        // Loading.
        const int count = CountInState(files, Media, State::Loading);
        Finish(tokens);
        return count;
    };

    EXPECT_EQ(decodesAtOnce(), 2);
    loader->SetSettings({.DisableParallelFileReads = true});
    EXPECT_EQ(decodesAtOnce(), 1);
    // Parallel reads are allowed again, so the last result of one comes from the memory limit
    // alone.
    loader->SetSettings({});
    memoryLimit = 0;
    EXPECT_EQ(decodesAtOnce(), 1);
}

TEST_F(MediaLoader, KeepsTheCurrentFileAndTheMostRecentOthers) {
    const auto files = AddMany(5);
    loader->SetCurrentFile(files[0]);
    loader->SetExtraAllowedLoadedFile(files[1]);
    for (const auto& file : files)
        Load(file, Media);
    // Files 0 and 1 are held as the current and the extra file. Of 2, 3 and 4, loaded in that
    // order, only the latest stays.
    EXPECT_THAT(loader->GetLoadedMediaFiles(), UnorderedElementsAre(files[0], files[1], files[4]));

    // There is room for 1 MiB already, so nothing is dropped.
    loader->TryMakeSpace(1 << 20, false);
    EXPECT_EQ(loader->GetLoadedMediaFiles().size(), 3u);
    // Even a limit of zero drops only file 4 and spares the two held files.
    loader->ReduceMemoryUsageToLimit(0);
    EXPECT_THAT(loader->GetLoadedMediaFiles(), UnorderedElementsAre(files[0], files[1]));
    // No unloading can free 1 TiB, so all that may go does go. With true the current file is
    // spared; with false it goes as well.
    loader->TryMakeSpace(1ll << 40, true);
    EXPECT_THAT(loader->GetLoadedMediaFiles(), ElementsAre(files[0]));
    loader->TryMakeSpace(1ll << 40, false);
    EXPECT_TRUE(loader->GetLoadedMediaFiles().empty());
}

TEST_F(MediaLoader, PreloadsAsFarAsThereIsRoom) {
    const auto files = AddMany(3);
    const auto preload = [&] {
        loader->UnloadMediaIfNotInList({});
        Await(loader->LoadFileMediaIfSpace(files));
        EXPECT_TRUE(WaitUntil([&] { return !loader->IsLoadingFileData(); }));
        return loader->GetLoadedMediaFiles();
    };
    EXPECT_THAT(preload(), UnorderedElementsAre(files[0], files[1]));
    // Leaves 64 * 48 * 4 + 100 = 12388 bytes above the present use and the reserve: enough for one
    // file, not for two.
    memoryLimit = memory.MemoryUsage() + loader->DesiredMemoryRemaining() + 64 * 48 * 4 + 100;
    EXPECT_THAT(preload(), ElementsAre(files[0]));
    memoryLimit = 0;
    EXPECT_THAT(preload(), ElementsAre());
}

TEST_F(MediaLoader, CancelsOnlyTheOwnersRequestsForOtherFiles) {
    const auto files = AddMany(4);
    Await(loader->LoadAllBasicPropertiesAsync(files));
    // Only its address matters, as a second owner beside this.
    const int other = 0;
    const auto running = loader->LoadFileDataAndWait(files[0], Media, {.Owner = this});
    const auto foreign = loader->LoadFileDataAndWait(files[1], Media, {.Owner = &other});
    const auto waiting = loader->LoadFileDataAndWait(files[2], Media, {.Owner = this});
    const auto kept = loader->LoadFileDataAndWait(files[3], Media, {.Owner = this});
    const auto otherPart = loader->LoadFileDataAndWait(files[0], ExtraProperties, {.Owner = this});

    // Spared are file 3, which is in the list, file 1, which has another owner, and the extra
    // properties of file 0, which are another part than Media.
    loader->CancelLoadingIfNotInList({files[3]}, this, Media);
    // This decode had already begun, so it is marked to end instead of being dropped from the
    // queue. The state is read before anything is awaited, while the mark is still there.
    EXPECT_EQ(files[0]->MediaLoadState(), State::CancelLoading);
    EXPECT_TRUE(Await(running).IsCanceled() && Await(waiting).IsCanceled());
    EXPECT_TRUE(Await(foreign).IsSuccess() && Await(kept).IsSuccess() && Await(otherPart).IsSuccess());
    // Files 0, 1 and 3 reached the decoder; file 2 was cancelled while it waited for a place.
    EXPECT_EQ(mediaLoads, 3);
}

TEST_F(MediaLoader, ADecodeThatAnotherWantsSurvivesACancel) {
    const auto file = Add("a.jpg");
    Load(file, BasicProperties);
    loader->LoadFileData(file, Media, {.Owner = this});
    const auto wanted = loader->LoadFileDataAndWait(file, Media);
    // The empty list spares no file, but only the owner's request is withdrawn. The second request
    // has no owner and keeps the shared decode alive.
    loader->CancelLoadingIfNotInList({}, this);
    EXPECT_TRUE(Await(wanted).IsSuccess());
}

TEST_F(MediaLoader, CancelsMediaThatStillWaitsForItsProperties) {
    const auto files = AddMany(4);
    // No basic properties are loaded here, so both media requests are still waiting for them when
    // the cancel comes.
    const auto byOwner = loader->LoadFileDataAndWait(files[0], Media, {.Owner = this});
    const auto planned = loader->LoadFileMediaIfSpace({files[1]}, {.Owner = this});
    loader->CancelLoadingIfNotInList({}, this, Media);
    EXPECT_TRUE(Await(byOwner).IsCanceled());
    Await(planned);

    const auto byAll = loader->LoadFileDataAndWait(files[2], Media);
    const auto plannedToo = loader->LoadFileMediaIfSpace({files[3]});
    loader->CancelAllFileDataLoading();
    EXPECT_TRUE(Await(byAll).IsCanceled());
    // A preload gives no result to check; what counts is that its task ends.
    Await(plannedToo);
    ASSERT_TRUE(WaitUntil([&] { return !loader->IsLoadingFileData(); }));
    EXPECT_EQ(mediaLoads, 0);
}

TEST_F(MediaLoader, RetriesABusyFileAndReportsOnce) {
    const auto file = Add("a.jpg");
    Load(file, BasicProperties);
    // A lease makes the file busy for whoever else opens it, and tells its holder by a signal.
    std::signal(SIGIO, SIG_IGN);
    // SIGIO ends a process by default, so it is ignored before the lease is taken. The descriptor
    // must stay open during the load, as closing it gives up the lease.
    const FileDescriptor holder(open(file->File()->Path().c_str(), O_RDWR));
    if (fcntl(holder.Get(), F_SETLEASE, F_WRLCK) != 0)
        GTEST_SKIP() << "This file system has no leases.";

    EXPECT_EQ(Load(file, Media).Error, CustomMediaIOError::Busy);
    // One first try and the five retries that a busy file is granted. Listeners hear only of the
    // final failure.
    EXPECT_EQ(mediaLoads, 6);
    EXPECT_EQ(ResultsFor(Media).size(), 1u);
}

TEST_F(MediaLoader, WaitsLongerBeforeEachRetry) {
    const auto delays = [&](CustomMediaIOError error) {
        FileLoadRequest request{.File = Add("a.jpg")};
        const CustomFileDataLoadResult failure{CustomMediaLoadResult::FromError({error, "It failed."})};
        std::vector<std::int64_t> waits;
        // The request carries the number of tries from call to call. A wait of zero is still a
        // value, so the loop ends only when no retry is granted.
        while (const auto wait = FileLoadRetries::Prepare(request, failure, false, nullptr))
            waits.push_back(wait->count());
        EXPECT_EQ(request.RunsAlone, error == CustomMediaIOError::Busy);
        return waits;
    };
    // Busy gives 20 times the number of earlier retries, five times over; another error gives a
    // single retry, and a missing file none.
    EXPECT_THAT(delays(CustomMediaIOError::Busy), ElementsAre(0, 20, 40, 60, 80));
    EXPECT_THAT(delays(CustomMediaIOError::Other), ElementsAre(20));
    EXPECT_THAT(delays(CustomMediaIOError::NotFound), ElementsAre());
}

TEST_F(MediaLoader, LoadsAListWithProgressThatAddsUp) {
    auto files = AddMany(100);
    std::filesystem::remove(files[7]->File()->Path());
    files.push_back(files[3]);
    int done = 0;
    Await(loader->LoadAllBasicAndExtraPropertiesAsync(files, {}, [&](int count) { done += count; }));
    // The list has 101 entries but 100 different files: the repeated file counts once, and the
    // deleted one counts although it cannot be read.
    EXPECT_EQ(done, 100);
    // The repeated entry is counted twice here, and the deleted file ends as Loaded too, which
    // makes 101.
    EXPECT_EQ(CountInState(files, ExtraProperties, State::Loaded), 101);

    files.resize(3);
    // All three are loaded, so the task is complete on return.
    EXPECT_TRUE(loader->LoadAllBasicPropertiesAsync(files).IsCompleted());
    Rewrite(files[2], MakeJpeg({.Size = {32, 16}}));
    Await(loader->LoadAllBasicPropertiesAsync(files, {.Refresh = Refresh::Full, .WaitForRefresh = true}));
    EXPECT_EQ(files[2]->BasicMediaProperties()->Width, 32u);
}

TEST_F(MediaLoader, AListStopsForItsCancelTestOrItsOwner) {
    const auto files = AddMany(200);
    int done = 0;
    // The test turns true with the first result. Files that are then skipped still count as
    // progress, so the sum reaches 200, while at most the ten loads already running can end as
    // Loaded.
    Await(loader->LoadAllBasicPropertiesAsync(files, {.ShouldCancel = [&] { return !results.empty(); }},
                                              [&](int count) { done += count; }));
    EXPECT_EQ(done, 200);
    EXPECT_LE(CountInState(files, BasicProperties, State::Loaded), 10);

    const auto owned = loader->LoadAllBasicPropertiesAsync(files, {.Owner = this});
    loader->CancelLoadingIfNotInList({files.back()}, this);
    Await(owned);
    // At most ten from the first run, ten that were running at the cancel, and the last file,
    // which the list spares.
    EXPECT_LE(CountInState(files, BasicProperties, State::Loaded), 21);
    EXPECT_EQ(files.back()->BasicPropertiesLoadState(), State::Loaded);
}

// Adds random actions to the fixture, and keeps the tasks they return so that a test can check
// that each one ends.
class LoaderStorm : public LoaderFixture {
protected:
    LoaderStorm() {
        // Twelve good files come from the member initializer, which runs before this body. These
        // three add text posing as an image, a GIF and a path with no file.
        files.push_back(Add("bad.png", "just some text"));
        files.push_back(Add("a.gif", MakeGif()));
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(folder / "gone.jpg")));
    }

    void DoSomething() {
        const auto& file = files[random() % files.size()];
        const auto part = static_cast<CustomFilePart>(random() % 3);
        // The first three elements of files lend their addresses as owners. The list must not grow
        // after construction, or those addresses would change.
        FileLoadOptions options{
            .Owner = &files[random() % 3],
            .Priority = static_cast<Rank>(random() % 3),
            .Refresh = static_cast<Refresh>(random() % 4),
            .WaitForRefresh = true,
        };
        // Draws 0 to 7 cancel, unload, preload, destroy and the like; the other five of the
        // thirteen are plain loads of one part.
        switch (random() % 13) {
        case 0: return loader->CancelLoadingIfNotInList({file}, options.Owner);
        case 1: return loader->UnloadMediaIfNotInList({file});
        case 2: return file->UnloadFileData(part);
        case 3: return loader->SetCurrentFile(file);
        case 4: return waits.push_back(loader->LoadFileMediaIfSpace({file}, options));
        case 5:
            return waits.push_back(loader->LoadAllBasicPropertiesAsync({files.begin(), files.begin() + 4}, options));
        case 6:
            return answers.push_back(loader->LoadThumbnailAndWait(
                file, std::make_shared<LoadThumbnailData>(LoadThumbnailData{.Width = 16}), options));
        // As when the file leaves its list, while its loads run on.
        case 7: return file->Destroy();
        default: return answers.push_back(loader->LoadFileDataAndWait(file, part, options));
        }
    }

    // Finished tasks are not enough: a file part that is still queued, loading or being cancelled
    // is neither Loaded nor Unloaded.
    bool HaveAllEnded() const {
        const auto isFinal = [](const CustomFilePtr& file) {
            return std::ranges::all_of(std::array{BasicProperties, ExtraProperties, Media}, [&](auto part) {
                return file->GetLoadState(part) == State::Loaded || file->GetLoadState(part) == State::Unloaded;
            });
        };
        return std::ranges::all_of(waits, &Task<>::IsCompleted) &&
               std::ranges::all_of(answers, &Task<Result>::IsCompleted) && std::ranges::all_of(files, isFinal);
    }

    // The seed is fixed, but listeners draw from the same generator, so timing decides which
    // action gets which number.
    std::mt19937 random{1};
    CustomFileList files = AddMany(12);
    std::vector<Task<>> waits;
    std::vector<Task<Result>> answers;
};

TEST_F(LoaderStorm, EveryRequestEndsAndFewImagesStayLoaded) {
    int steps = 0;
    QObject::connect(loader.get(), &Loader::FileDataPartiallyLoaded, [&] {
        // Only the first 800 results may trigger an action. Without that bound, loads started by
        // results could bring new results forever and the wait below would not end.
        if (steps++ < 800 && random() % 2)
            DoSomething();
    });
    const auto holdsFewImages = [&] {
        // Two that stay, and two whose decodes have only just ended.
        EXPECT_LE(std::ranges::count_if(files, &CustomFile::HasMediaSource), 4);
    };
    for (int step = 0; step < 800; ++step) {
        DoSomething();
        // Events run at every eighth step only, so requests pile up in between.
        if (step % 8 == 0)
            QCoreApplication::processEvents();
        holdsFewImages();
    }
    ASSERT_TRUE(WaitUntil([&] { return holdsFewImages(), HaveAllEnded() && !loader->IsLoadingFileData(); }));
    // Who asks for no refresh is answered with what there is, even while another's refresh is under way.
    for (const auto& answer : answers)
        EXPECT_TRUE(answer.Result().LoadDataStatus == FileLoadDataStatus::Complete || answer.Result().IsStillLoading);
    EXPECT_LE(std::ranges::count_if(files, &CustomFile::HasMediaSource), 2);
}

TEST_F(LoaderStorm, TheLoaderCanBeDestroyedAtAnyMomentEvenByAListener) {
    for (int round = 0; round < 30; ++round) {
        loader = std::make_unique<Loader>(dispatcher, [this](const CustomFilePtr&) { return mediaOptions; });
        // Round 0 destroys the loader at its first result, round 5 at its sixth, from within the
        // signal itself.
        int resultsToGo = round;
        QObject::connect(loader.get(), &Loader::FileDataPartiallyLoaded, [&] {
            if (resultsToGo-- == 0)
                loader.reset();
        });
        for (int step = 0; loader && step < 30; ++step)
            DoSomething();
        // Every third round skips the wait, so the loader is destroyed with requests still open.
        if (round % 3 != 0)
            ASSERT_TRUE(WaitUntil([&] { return !loader || HaveAllEnded(); }));
        loader.reset();
        // Tasks and file states must settle with no loader left. The tasks of earlier rounds are
        // checked again too.
        ASSERT_TRUE(WaitUntil([&] { return HaveAllEnded(); })) << round;
    }
}

} // namespace
} // namespace Vistaloom
