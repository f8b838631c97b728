/*
 * Checks how a loader fills a file record part by part: basic properties, extra properties and
 * media. A test adds a file to the fixture's folder, asks for a part, and looks at the task's
 * result, the entries gathered in `results` and the state left on the record. Other tests rewrite,
 * remove or unload the file around a load, or supply a desktop thumbnail as preview or fallback.
 * Where a task is checked without being awaited, the order of the lines matters, as a turn of the
 * event loop in between could change the state.
 */
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "LoaderFixture.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "Platform/Pool.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Media/CachedThumbnail.h"

namespace Vistaloom {
namespace {

using namespace Testing;
using FileRecord = LoaderFixture;

TEST_F(FileRecord, LoadsItsPartsOnceAndThenAnswersAtOnce) {
    const auto file = Add("a.jpg", MakeJpeg({.Orientation = 6, .Rating = 4}));
    EXPECT_TRUE(Load(file, Media).IsSuccess());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].FilePart == BasicProperties && results[0].DidFileModifiedDateChange);
    EXPECT_EQ(file->BasicMediaProperties()->Name, "a.jpg");
    // Orientation 6 is a quarter turn, so the stored 64 by 48 is reported as 48 by 64, and the
    // media source must agree.
    EXPECT_EQ(file->GetDimensionsFromBasicMediaProperties(), (PixelSize{48, 64}));
    EXPECT_EQ(file->MediaSource()->Dimensions(), Size(48, 64));
    EXPECT_EQ(file->ExtraPropertiesFromMediaSource()->PixelFormatInfo->BitsPerPixel, 24u);
    Load(file, ExtraProperties);
    EXPECT_EQ(file->ExtraMediaProperties()->Rating, 4u);

    results.clear();
    for (const auto part : {BasicProperties, ExtraProperties, Media}) {
        const auto again = loader->LoadFileDataAndWait(file, part, {.DoNotFireLoadedIfUnchanged = true});
        // Nothing is awaited before this check: a part that is already loaded must answer within
        // the call itself.
        ASSERT_TRUE(again.IsCompleted());
        EXPECT_TRUE(again.Result().IsUnchanged);
    }
    EXPECT_TRUE(results.empty());
}

TEST_F(FileRecord, ChoosesItsKindOfSourceAndRemembersAFrame) {
    const auto gif = Add("a.gif", MakeGif());
    // Frames count from 0, so this is the last of the three. It is set before the load because the
    // new source starts from it.
    gif->SavedProperties().StoredCurrentFrameIndex = 2;
    Load(gif, Media);
    EXPECT_EQ(dynamic_cast<CustomCanvasBitmapSource&>(*gif->MediaSource()).CurrentFrameIndex(), 2u);
    EXPECT_EQ(gif->SavedProperties().StoredCurrentFrameIndex, 2u);
    Load(gif, ExtraProperties);
    EXPECT_EQ(dynamic_cast<const ExtraPhotoProperties&>(*gif->ExtraMediaProperties()).FrameCount, 3u);

    // The gif already has a source, so a full refresh is asked for to get one of the other kind.
    // The remembered frame is cleared by that change.
    mediaOptions.SourceType = LoadMediaSourceType::BitmapImage;
    Load(gif, Media, Refresh::Full);
    EXPECT_TRUE(qobject_cast<CustomBitmapImageSource*>(gif->MediaSource().get()));
    EXPECT_FALSE(gif->SavedProperties().StoredCurrentFrameIndex);

    const auto video = std::make_shared<CustomFile>(StorageFile::FromPath(MakeVideo(folder / "a.mp4", {.Seconds = 1})));
    Load(video, Media);
    EXPECT_EQ(dynamic_cast<CustomVideoSource&>(*video->MediaSource()).Dimensions(), Size(64, 48));
    EXPECT_EQ(video->BasicMediaProperties()->Duration, TimeSpan::FromSeconds(1));
}

TEST_F(FileRecord, RefreshesOnlyWhatHasBeenModified) {
    const auto file = Add("a.jpg");
    Load(file, Media);
    const auto first = file->MediaSource();
    EXPECT_TRUE(Load(file, BasicProperties, Refresh::IfModified).IsUnchanged);
    EXPECT_TRUE(Load(file, Media, Refresh::IfModified).IsUnchanged);

    Rewrite(file, MakeJpeg({.Size = {32, 16}}));
    // The basic properties take in the new date first; the media must still count as modified
    // afterwards.
    EXPECT_TRUE(Load(file, BasicProperties, Refresh::IfModified).DidFileModifiedDateChange);
    results.clear();
    // Without `WaitForRefresh` the task ends at once and says that loading goes on, while the old
    // source stays in place. The end of the refresh is then awaited through the token.
    const auto meanwhile = loader->LoadFileDataAndWait(file, Media, {.Refresh = Refresh::IfModified});
    ASSERT_TRUE(meanwhile.IsCompleted());
    EXPECT_TRUE(meanwhile.Result().IsStillLoading);
    EXPECT_EQ(file->MediaLoadState(), State::Refreshing);
    EXPECT_EQ(file->MediaSource(), first);

    Finish({meanwhile.Result().LoadDataToken});
    EXPECT_EQ(file->MediaSource()->Dimensions(), Size(32, 16));
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(FileRecord, ARefreshAskedForDuringALoadReadsAgain) {
    const auto file = Add("a.jpg");
    loader->LoadFileData(file, BasicProperties);
    // The first load's read ends before the file is rewritten, so what it has read is the old
    // picture. The refresh must not settle for that, or the width would not be 32.
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(30)));
    Rewrite(file, MakeJpeg({.Size = {32, 16}}));
    Load(file, BasicProperties, Refresh::IfModified);
    EXPECT_EQ(file->BasicMediaProperties()->Width, 32u);
}

TEST_F(FileRecord, RefreshingAListFollowsWhatEachFileHasLoaded) {
    const auto files = AddMany(4);
    const auto &current = files[0], &neighbour = files[1], &described = files[2], &untouched = files[3];
    // Each file stands for one case: the current one, one with loaded media, one whose extra
    // properties are still loading, and one that nothing was asked of, which the refresh must
    // leave out.
    loader->SetCurrentFile(current);
    Load(neighbour, Media);
    // Only its extra properties are loading, and they may have been read before the change.
    loader->LoadFileData(described, ExtraProperties);
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(30)));
    for (const auto& file : files)
        Rewrite(file, MakeJpeg({.Size = {32, 16}, .Rating = 5}));

    std::vector<FileLoadDataToken> tokens;
    for (const auto& queued : loader->RefreshFileDataForFiles(files, {.Refresh = Refresh::Full}, this)) {
        EXPECT_NE(queued.File, untouched);
        tokens.push_back(queued.Token);
    }
    Finish(tokens);
    EXPECT_EQ(described->ExtraMediaProperties()->Rating, 5u);
    // A refresh renews what was asked for before and does not load further parts.
    EXPECT_EQ(described->BasicPropertiesLoadState(), State::Unloaded);
    EXPECT_EQ(current->MediaSource()->Dimensions(), Size(32, 16));
    // The neighbour's source may return later than the queued loads end, so it has a wait of its
    // own.
    ASSERT_TRUE(WaitUntil([&] { return neighbour->HasMediaSource(); }));
    EXPECT_EQ(neighbour->MediaSource()->Dimensions(), Size(32, 16));
}

TEST_F(FileRecord, AnUnloadCancelsALoadUnlessItIsAskedForAgain) {
    const auto file = Add("a.jpg");
    Load(file, BasicProperties);

    // An unload during a load only marks it for cancelling; the state becomes `Unloaded` once the
    // load has ended.
    const auto dropped = loader->LoadFileDataAndWait(file, Media);
    file->UnloadFileData(Media);
    EXPECT_EQ(file->MediaLoadState(), State::CancelLoading);
    EXPECT_TRUE(Await(dropped).IsCanceled());
    EXPECT_EQ(file->MediaLoadState(), State::Unloaded);

    // A new request that arrives before the cancelling takes effect withdraws it, so the earlier
    // task succeeds too.
    const auto resumed = loader->LoadFileDataAndWait(file, Media);
    file->UnloadFileData(Media);
    EXPECT_TRUE(Load(file, Media).IsSuccess());
    EXPECT_TRUE(Await(resumed).IsSuccess());

    // Not `Loaded` without a source, which is how a failure looks.
    const auto refreshed = loader->LoadFileDataAndWait(file, Media, {.Refresh = Refresh::Full, .WaitForRefresh = true});
    file->UnloadFileData(Media);
    EXPECT_TRUE(Await(refreshed).IsCanceled());
    EXPECT_EQ(file->MediaLoadState(), State::Unloaded);
}

TEST_F(FileRecord, EveryPartOfAMissingFileEndsInAnError) {
    const auto file = Add("a.jpg");
    std::filesystem::remove(file->File()->Path());
    for (const auto part : {BasicProperties, ExtraProperties, Media}) {
        EXPECT_EQ(Load(file, part).Error, CustomMediaIOError::NotFound);
        // `Loaded` says only that the attempt is over. Whether it worked shows in the error, or in
        // the missing source.
        EXPECT_EQ(file->GetLoadState(part), State::Loaded);
    }
    EXPECT_EQ(file->BasicMediaProperties()->Name, "a.jpg");
    EXPECT_FALSE(file->HasMediaSource());
}

TEST_F(FileRecord, AnImageThatCannotBeDecodedFallsBackToTheDesktopsThumbnail) {
    // Desktop thumbnails are filed under a hash of the file's URI, so the space, brackets and
    // accent check that the name is escaped as the desktop does it.
    const auto file = Add("bad (1) é.png", "just some text");
    EXPECT_EQ(Load(file, Media).Error, CustomMediaIOError::UnsupportedFormat)
        << "The decoder's error, not the stand-in's";
    EXPECT_EQ(ResultsFor(Media).size(), 1u);

    WriteCachedThumbnail(file->File()->Path(), "normal", TestCard({128, 64}));
    // No refresh is needed here: a failed load does not count as an answer, and the next request
    // tries again.
    EXPECT_TRUE(Load(file, Media).IsSuccess());
    EXPECT_EQ(file->MediaSource()->PreviewType(), CustomMediaSourcePreviewType::Fallback);
}

TEST_F(FileRecord, AnImageWithRememberedEffectsWaitsForTheirAssets) {
    const auto plain = Add("plain.jpg"), edited = Add("edited.jpg");
    // The record and `effects` share one object, so what is filled in below reaches the saved
    // properties.
    const auto effects = edited->SavedProperties().CombinedExtraEffectData =
        std::make_shared<CombinedExtraEffectData>();
    effects->ExtraData = std::make_shared<ExtraProcessingEffectData>();
    effects->ExtraData->OverrideInputColorSpace.emplace();

    std::optional<TaskCompletionSource<>> assets;
    loader->LoadEffectAssets = [&](auto&&...) { return assets.emplace().GetTask(); };
    mediaOptions.LoadEffectAssets = true;
    // A picture without effects must not call the hook. If it did, this load would wait for a task
    // that nobody completes.
    Load(plain, Media);
    const auto load = loader->LoadFileDataAndWait(edited, Media);
    ASSERT_TRUE(WaitUntil([&] { return assets.has_value(); }));
    EXPECT_EQ(edited->MediaLoadState(), State::Loading);
    assets->SetResult();
    EXPECT_TRUE(Await(load).IsSuccess());
}

// The thumbnail is 32 by 24 and the picture itself 64 by 48, so the size of a source tells which
// of the two is shown.
class RawPreview : public LoaderFixture {
protected:
    RawPreview() {
        loader->SetSettings({.RawFilePreview = RawFilePreviewOption::SystemGenerated});
        mediaOptions.UseSystemForPreviews = true;
        WriteCachedThumbnail(file->File()->Path(), "xx-large", TestCard({32, 24}));
    }

    // Members are initialised before the constructor's body runs, which needs this file's path for
    // the thumbnail.
    const CustomFilePtr file = Add("a.cr2", MakePng());
};

TEST_F(RawPreview, IsFollowedByTheFullImage) {
    std::vector<Size> shown;
    // The callback runs once for the preview and again for the full image, so the order of the
    // sizes is the order of showing.
    loader->LoadFileData(file, Media, {.ImmediateLoadCallback = [&](const Result&) {
                             shown.push_back(*file->MediaSource()->Dimensions());
                         }});
    ASSERT_TRUE(WaitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (std::vector{Size(32, 24), Size(64, 48)}));
    EXPECT_EQ(file->MediaSource()->PreviewType(), CustomMediaSourcePreviewType::None);
}

TEST_F(RawPreview, StaysUntilACancelledFullLoadHasEnded) {
    QSignalSpy unloads(loader.get(), &Loader::MediaSourceUnloaded);
    bool wasKept = false;
    loader->LoadFileData(file, Media, {.ImmediateLoadCallback = [&](const Result& result) {
                             // The callback may come again for the cancelled load, which must not
                             // overwrite what was seen during the preview.
                             if (!result.IsSuccess())
                                 return;
                             // This starts the full load, so that the unload below meets a running
                             // load with the preview still on display. The preview may go only
                             // when that load has ended.
                             loader->ProcessAwaitingLoadFileData();
                             file->UnloadFileData(Media);
                             wasKept = file->IsMediaSourceInitialPreview() && unloads.isEmpty();
                         }});
    ASSERT_TRUE(WaitUntil([&] { return unloads.count() == 1; }));
    EXPECT_TRUE(wasKept);
    EXPECT_EQ(file->MediaLoadState(), State::Unloaded);
}

TEST_F(FileRecord, CountsTheBytesThatItHolds) {
    mediaOptions.DecodePixelWidth = 100;
    const auto file = Add("a.jpg", MakeJpeg({.Size = {800, 400}}));
    file->TrackMemoryUsage();
    EXPECT_LT(file->MemoryUsage(), 500);

    Load(file, Media);
    // Decoding to a width of 100 makes 800 by 400 into 100 by 50, which at 4 bytes a pixel is
    // 20,000 bytes; the margin leaves room for the record itself.
    EXPECT_NEAR(file->MemoryUsage(), 100 * 50 * 4, 10'000);
    Await(dynamic_cast<CustomImageSource&>(*file->MediaSource()).GetFullFrame());
    // The full frame is counted on top once it has been asked for: 1,280,000 bytes for its pixels
    // alone.
    EXPECT_GT(file->MemoryUsage(), 800 * 400 * 4);

    // A weak pointer, since a shared one would itself keep the source alive past `Destroy`.
    const std::weak_ptr source = file->MediaSource();
    file->Destroy();
    EXPECT_EQ(file->MemoryUsage(), 0);
    EXPECT_TRUE(source.expired());
}

} // namespace
} // namespace Vistaloom
