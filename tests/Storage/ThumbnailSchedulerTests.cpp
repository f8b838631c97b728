/*
 * Feeds a ThumbnailScheduler one list of wanted files after another and checks what it holds once
 * it is idle. A test adds files through the fixture, passes a whole list to Want, waits, and reads
 * the outcome with Find or SizeOf. A new list replaces the one before, so a file left out of it is
 * no longer wanted.
 */
#include "LoaderFixture.h"
#include "Storage/Thumbnails/ThumbnailScheduler.h"

namespace Vistaloom::Testing {
namespace {

class ThumbnailSchedulerTest : public LoaderFixture {
protected:
    ThumbnailSchedulerTest() { scheduler->SetSettings({.Height = 24}); }

    void Want(const CustomFileList& files) { scheduler->SetWanted({files.begin(), files.end()}); }
    void WaitUntilLoaded() {
        ASSERT_TRUE(WaitUntil([&] { return !scheduler->IsLoading(); }));
    }
    // No entry gives QSize(-1, -1) and a failed one with a null image gives QSize(0, 0), so a
    // match with a real size also proves that the thumbnail loaded.
    QSize SizeOf(const CustomFilePtr& file) const {
        const auto* thumbnail = scheduler->Find(*file);
        return thumbnail ? thumbnail->Image.size() : QSize();
    }

    std::unique_ptr<ThumbnailScheduler> scheduler = std::make_unique<ThumbnailScheduler>(*loader, memory);
};

TEST_F(ThumbnailSchedulerTest, LoadsWhatIsWantedOnceAndPassesADamagedFile) {
    CustomFileList files = AddMany(12);
    files.insert(files.begin(), Add("damaged.jpg", "not a picture"));
    Want(files);
    WaitUntilLoaded();
    ASSERT_TRUE(scheduler->Find(*files.front()));
    EXPECT_TRUE(scheduler->Find(*files.front())->Image.isNull());
    EXPECT_EQ(SizeOf(files.back()), QSize(32, 24));

    // The damaged file keeps an entry with a null image, which counts as done, so the same list
    // again starts nothing. Only RetryFailed below takes it up once more.
    Want(files);
    EXPECT_FALSE(scheduler->IsLoading());

    Rewrite(files.front(), MakeJpeg());
    scheduler->RetryFailed();
    WaitUntilLoaded();
    EXPECT_EQ(SizeOf(files.front()), QSize(32, 24));
}

TEST_F(ThumbnailSchedulerTest, DropsWhatIsNoLongerWantedAndLoadsItWhenItIsAgain) {
    const CustomFileList files = AddMany(20);
    Want(files);
    Want({files.back()});
    // The first file is dropped and wanted again before any wait, while files[10] stays dropped
    // and must end without an entry.
    Want({files.back(), files.front()});
    WaitUntilLoaded();
    EXPECT_EQ(SizeOf(files.front()), QSize(32, 24));
    EXPECT_EQ(SizeOf(files.back()), QSize(32, 24));
    EXPECT_FALSE(scheduler->Find(*files[10]));
}

TEST_F(ThumbnailSchedulerTest, FollowsChangedSettingsAndChangedFiles) {
    const CustomFilePtr file = Add("a.jpg");
    Load(file, BasicProperties);
    Want({file});
    scheduler->SetSettings({.Height = 12});
    WaitUntilLoaded();
    EXPECT_EQ(SizeOf(file), QSize(16, 12));

    Rewrite(file, MakeJpeg({.Size = {48, 48}}));
    Load(file, BasicProperties, Refresh::IfModified);
    Want({file});
    WaitUntilLoaded();
    EXPECT_EQ(SizeOf(file), QSize(12, 12));
}

TEST_F(ThumbnailSchedulerTest, GivesTheDesktopLessTimeWhereAnotherKindCanFollow) {
    const auto timeout = [&](const CustomFilePtr& file, CustomThumbnailType type) {
        results.clear();
        scheduler->SetSettings({.Height = 24, .ThumbnailType = type});
        Want({file});
        WaitUntilLoaded();
        // An ASSERT cannot stand in a lambda that returns a value, hence the check for an empty
        // list in the return below.
        EXPECT_FALSE(results.empty());
        return results.empty() ? TimeSpan() : results.back().ThumbnailData->SystemThumbnailTimeout.value();
    };
    // Of a size that is not known yet, which counts as 20 megapixels.
    const auto photo = Add("a.jpg"), video = Add("a.mp4", "not a video");
    EXPECT_EQ(timeout(photo, CustomThumbnailType::AppGenerated), TimeSpan::FromSeconds(15));
    EXPECT_EQ(timeout(photo, CustomThumbnailType::SystemWithFallback), TimeSpan::FromSeconds(15));
    EXPECT_EQ(timeout(photo, CustomThumbnailType::SystemOnly), TimeSpan::FromSeconds(30));
    EXPECT_EQ(timeout(video, CustomThumbnailType::AppGenerated), TimeSpan::FromSeconds(15));
}

TEST_F(ThumbnailSchedulerTest, UnderMemoryPressureKeepsOnlyWhatIsWantedAndGivesAllBackInTheEnd) {
    const auto usageBefore = memory.MemoryUsage();
    const CustomFileList files = AddMany(12);
    Want({files[0], files[1]});
    WaitUntilLoaded();
    EXPECT_GT(memory.MemoryUsage(), usageBefore);

    // Any use at all now exceeds the limit: files[0] has to go, but files[1] stays because it is
    // still wanted.
    memoryLimit = 1;
    Want({files[1], files[2]});
    WaitUntilLoaded();
    EXPECT_FALSE(scheduler->Find(*files[0]));
    EXPECT_TRUE(scheduler->Find(*files[1]));
    EXPECT_TRUE(scheduler->Find(*files[2]));

    Want(files);
    // Loads may still be under way here, and they can hold memory, so the usage is compared only
    // after the loader has come to rest.
    scheduler.reset();
    ASSERT_TRUE(WaitUntil([&] { return !loader->IsLoadingFileData(); }));
    EXPECT_EQ(memory.MemoryUsage(), usageBefore);
}

} // namespace
} // namespace Vistaloom::Testing
