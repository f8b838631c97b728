/*
 * Drives a complete test workspace over image files written to its folder and checks which picture
 * is visible, what is loaded and what the settings change. The usual path is to open photos, wait
 * until the next one is preloaded, step or jump, and then compare the visible file, its size and
 * its preview type. Tests about timing install hooks that return the task of a completion source,
 * so that a decode stays pending until the test sets the result. Checks that follow a call
 * directly demand an effect inside that call, while those in WaitUntil allow it to arrive later.
 * Signals are recorded through a local listener object, whose end also ends the connection.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/LoadingIndicator.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/NeighborPreloader.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

struct CurrentMedia : testing::Test, TestWorkspace {
    // Base classes are built before members, so Workspace already exists when this reference is
    // bound to it.
    WorkspaceCurrentMediaManager& Media = Workspace.Media();

    // Loaded means that loading has ended, not that it succeeded: a file that holds no picture
    // reaches this state too, with an error.
    bool WaitUntilPreloaded(const QString& name) {
        return WaitUntil([&] { return File(name)->MediaLoadState() == CustomFileDataLoadState::Loaded; });
    }
    Size ShownSize() const { return Workspace.Layout().State().OriginalImageSize(); }
    /// Opens that many photos of 640 x 480 and waits until the second is preloaded; every decode asked for after that
    /// waits until the returned source is set.
    TaskCompletionSource<> OpenPhotosAndHoldDecodes(int count) {
        OpenPhotos(count, {640, 480});
        // This wait has to come before the hook is set, or the decode of img2.jpg could be held as
        // well and the wait would fail. It is EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(WaitUntilPreloaded("img2.jpg"));
        const TaskCompletionSource<> decodes;
        // The hook keeps one copy of the source and the caller gets another; both share one state,
        // so SetResult on the caller's copy releases every decode that waits here.
        Session.FileMediaLoader().BeforeReadingMedia = [decodes](const CustomFilePtr&) { return decodes.GetTask(); };
        return decodes;
    }
    // Replaces a file's content and moves its date by a chosen distance from the old one. The age
    // is subtracted, so the default of -5s gives a date five seconds later and 1h gives one an
    // hour earlier. The date thus differs however quickly the rewrite follows the first write.
    void Rewrite(const char* name, QSize size, std::chrono::seconds age = -5s) {
        // Read before the rewrite, which would change it. The new date is set after the write,
        // since the path that Write returns is an argument of that call.
        const auto date = std::filesystem::last_write_time(Folder / name) - age;
        std::filesystem::last_write_time(Folder.Write(name, MakeJpeg({.Size = size})), date);
    }
};

TEST_F(CurrentMedia, PreloadedNeighborShowsInsideTheCallWithOneRefresh) {
    OpenPhotos(3);
    ASSERT_TRUE(WaitUntilPreloaded("img2.jpg"));
    // Only the direct neighbour of img1.jpg is loaded ahead, not the one after it.
    EXPECT_FALSE(File("img3.jpg")->HasMediaSource());
    int refreshes = 0;
    // Declared after the counter that the lambda captures, so it is destroyed first and the
    // connection ends while the counter still exists. The other tests keep the same order.
    const QObject listener;
    QObject::connect(&Workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, &listener,
                     [&](ViewUpdates kinds) {
                         refreshes += kinds.Concerns({ViewUpdateType::Image, ViewUpdateType::Layout});
                         // Whoever hears of the update must already find the layout of the new
                         // picture, not that of the one before.
                         EXPECT_TRUE(Media.IsCurrentlyVisibleFileLayoutLoaded());
                     });

    Workspace.Navigation().ShowNextPicture();

    // There is no wait between the step and these checks, so the switch has to be complete when
    // ShowNextPicture returns.
    EXPECT_EQ(VisibleName(), "img2.jpg");
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(Workspace.Loading().ShouldShowLoadingGraphic());
}

TEST_F(CurrentMedia, StepFindsTheNeighborsFittedViewRendered) {
    Folder.Write("img2.jpg", MakeJpeg({.Size = {1000, 1500}}));
    OpenPhotos(1);
    const MediaViews& views = Workspace.Views();
    ViewFramePtr found;
    // Going back and forth until the rendering has had its time.
    EXPECT_TRUE(WaitUntil([&] {
        // Without a media source the step would have no canvas source to build the request from,
        // so this round is given up and tried again.
        if (!File("img2.jpg")->HasMediaSource())
            return false;
        Workspace.Navigation().ShowNextPicture();
        // The lookup follows the step before queued work runs, so a hit was rendered earlier and
        // not by work that this step has only queued.
        found =
            views.Prepared().Find(*ViewRequest::For(*Workspace.Playback().CanvasSource(), views.GetMainImageState()));
        // Steps back before the queue runs, so that img2.jpg is a neighbour again while the
        // rendering gets its time.
        Workspace.Navigation().ShowPreviousPicture();
        RunQueuedWork();
        return found != nullptr;
    }));
}

TEST_F(CurrentMedia, QuickStepsEndOnTheRightPictureAndKeepOnlyItsNeighbors) {
    // The only file of this size, so the size proves at the end that the image itself has arrived
    // and not just its name. Starting at img1.jpg, 200 steps lead to it.
    Folder.Write("img201.jpg", MakeJpeg({.Size = {30, 20}}));
    OpenPhotos(200, {640, 480});
    // Weak pointers, so that the list itself does not keep alive the sources whose release is
    // checked below.
    std::vector<std::weak_ptr<CustomMediaSource>> shown;
    for (int step = 0; step < 200; ++step) {
        Workspace.Navigation().ShowNextPicture();
        // Steps 0, 20, 40 and so on to 180 let the picture finish loading; the steps between them
        // go on without waiting, so the run mixes finished and interrupted loads.
        if (step % 20 == 0)
            ASSERT_TRUE(WaitUntil([&] { return !Media.IsLoadingCurrentImage(); }));
        QCoreApplication::processEvents();
        shown.push_back(Media.CurrentlyVisibleMediaSource());
        // Checked after each step and not just at the end, so files passed on the way may not pile
        // up even for a while.
        ASSERT_LE(Session.FileMediaLoader().GetLoadedMediaFiles().size(), 4U);
    }
    ASSERT_TRUE(WaitUntilShown("img201.jpg"));
    EXPECT_EQ(ShownSize(), Size(30, 20));
    // Leaves out the sources of the last 30 steps, since the latest may still be in use. The first
    // 170 must all go; an empty weak pointer, from a step that had no source to show, counts as
    // expired too.
    shown.resize(170);
    EXPECT_TRUE(WaitUntil([&] { return std::ranges::all_of(shown, &std::weak_ptr<CustomMediaSource>::expired); }));
}

TEST_F(CurrentMedia, StepsFasterThanDecodesShowEachFilesQuickPictureBeforeTheNext) {
    using enum CustomMediaSourcePreviewType;
    // From here on only img2.jpg has its full image; img3.jpg to img6.jpg have to be shown from
    // what exists without a full decode.
    const TaskCompletionSource<> decodes = OpenPhotosAndHoldDecodes(6);
    const auto shownPreview = [&] { return Media.CurrentlyVisibleMediaSource()->PreviewType(); };

    for (int number = 2; number <= 6; ++number) {
        Workspace.Navigation().ShowNextPicture();
        ASSERT_TRUE(WaitUntilShown(QString("img%1.jpg").arg(number)));
        // The preloaded neighbour is sharp at once; the others have only their quick pictures while decodes wait.
        EXPECT_EQ(shownPreview(), number == 2 ? None : Initial) << number;
        // A quick picture is laid out at the size of the original, so the view does not jump when
        // the sharp image replaces it.
        EXPECT_EQ(ShownSize(), Size(640, 480)) << number;
    }
    // Releases the decodes of the files passed on the way too, which must not replace the file
    // reached last.
    decodes.SetResult();
    EXPECT_TRUE(WaitUntil([&] { return shownPreview() == None; }));
    EXPECT_EQ(VisibleName(), "img6.jpg");
}

TEST_F(CurrentMedia, StepBeyondThePreloadedNeighborFindsTheQuickPictureDecodedAhead) {
    using enum CustomMediaSourcePreviewType;
    const TaskCompletionSource<> decodes = OpenPhotosAndHoldDecodes(5);

    Workspace.Navigation().ShowNextPicture();
    ASSERT_EQ(VisibleName(), "img2.jpg");
    // Quick pictures do not go through the held hook, so the one for the next file can be ready
    // while its full decode still waits.
    ASSERT_TRUE(WaitUntil([&] { return Media.FileWithQuickPictureAhead() == File("img3.jpg"); }));
    Workspace.Navigation().ShowNextPicture();
    // Checked without a wait: because the quick picture was ready ahead, the step shows it inside
    // the call.
    EXPECT_EQ(VisibleName(), "img3.jpg");
    EXPECT_EQ(Media.CurrentlyVisibleMediaSource()->PreviewType(), Initial);
    EXPECT_EQ(ShownSize(), Size(640, 480));

    // A step back leaves the one ahead aside, and the file's own image replaces its quick picture.
    Workspace.Navigation().ShowPreviousPicture();
    EXPECT_EQ(VisibleName(), "img2.jpg");
    // Going back makes another file the likely next one, so the picture kept ahead is given up at
    // once.
    EXPECT_EQ(Media.FileWithQuickPictureAhead(), nullptr);
    decodes.SetResult();
    Workspace.Navigation().ShowNextPicture();
    EXPECT_TRUE(WaitUntil(
        [&] { return VisibleName() == "img3.jpg" && Media.CurrentlyVisibleMediaSource()->PreviewType() == None; }));
}

// The quick picture ahead is dropped at a step elsewhere: one that ends its decode only after that is never shown,
// where it would stand in for the file that the step reached, or overtake the switch to it.
TEST_F(CurrentMedia, AQuickPictureAheadThatEndsAfterItWasDroppedIsNeverShown) {
    const TaskCompletionSource<> decodes = OpenPhotosAndHoldDecodes(5);
    const TaskCompletionSource<> aheadDecoded;
    bool isAheadDecoded = false;
    // Holds back only the quick picture of img3.jpg, just before it would be shown. The flag tells
    // the test that this point has been reached.
    Media.BeforeShowingQuickPicture = [&](const CustomFilePtr& file) {
        if (file != File("img3.jpg"))
            return Task<>();
        isAheadDecoded = true;
        return aheadDecoded.GetTask();
    };
    // Collects the visible name at every change, so a picture that appears for only a moment is
    // caught as well.
    QStringList shown;
    const QObject listener;
    QObject::connect(&Media, &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaChanged, &listener,
                     [&] { shown << VisibleName(); });

    Workspace.Navigation().ShowNextPicture();
    ASSERT_EQ(VisibleName(), "img2.jpg");
    // The jump below must happen while the quick picture is held; without this wait it might not
    // have been begun and the test would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return isAheadDecoded; }));
    Session.SetCurrentFile(File("img4.jpg"));
    // Released while the full decode of img4.jpg is still held, and the queue is run, so a late
    // quick picture gets its best chance to appear wrongly before the real image arrives.
    aheadDecoded.SetResult();
    RunQueuedWork();
    decodes.SetResult();
    EXPECT_TRUE(WaitUntil([&] {
        return VisibleName() == "img4.jpg" &&
               Media.CurrentlyVisibleMediaSource()->PreviewType() == CustomMediaSourcePreviewType::None;
    }));
    EXPECT_FALSE(shown.contains("img3.jpg")) << shown.join(", ").toStdString();
}

// A file that remembers effects is shown once their assets have loaded. The quick pictures that end meanwhile, of a
// file passed on the way or of this one, must not overtake that switch: the window would keep them for good.
TEST_F(CurrentMedia, AQuickPictureThatEndsWhileTheReachedFileWaitsForItsEffectsNeverOvertakesIt) {
    // A folder of its own, so that the texture does not become one of the session's pictures and
    // change the order of steps.
    const TemporaryFolder textures;
    auto texture = std::make_shared<BlendWithTextureEffectData>();
    texture->TextureFile = {.FilePath = textures.Write("paper.jpg", MakeJpeg({.Size = {3000, 3000}}))};
    const TaskCompletionSource<> decodes = OpenPhotosAndHoldDecodes(5);
    // Set before the file is reached, so the effect is already among its saved properties when the
    // switch to it begins.
    File("img4.jpg")->SavedProperties().CombinedExtraEffectData = CombinedExtraEffectData::FromEffects({texture});
    // The image comes without the assets, so the switch to it has to wait for them.
    Session.FileMediaLoader().LoadEffectAssets = nullptr;
    // The file passed on the way, then the one reached.
    const std::map<QString, TaskCompletionSource<>> quickPictures{{"img3.jpg", {}}, {"img4.jpg", {}}};
    QStringList held;
    Media.BeforeShowingQuickPicture = [&](const CustomFilePtr& file) {
        // Files outside the map pass without being held; those in it are noted and wait for their
        // own source.
        const auto found = quickPictures.find(file->File()->Name());
        if (found == quickPictures.end())
            return Task<>();
        held << found->first;
        return found->second.GetTask();
    };
    QStringList shown;
    // Empty until the media of img4.jpg arrives, then tells whether the switch was still pending
    // at that moment. Having a value also makes the handler act only once.
    std::optional<bool> didSwitchWait;
    const QObject listener;
    QObject::connect(&Media, &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaChanged, &listener,
                     [&] { shown << VisibleName(); });
    // Comes after the manager's own handler, which has begun the switch.
    QObject::connect(&Session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, &listener,
                     [&](const CustomFileDataLoadResultExtra& result) {
                         if (result.File != File("img4.jpg") || result.FilePart != CustomFilePart::Media ||
                             didSwitchWait)
                             return;
                         // Noted before the quick pictures are released, since their release could
                         // change what is visible.
                         didSwitchWait = VisibleName() != "img4.jpg";
                         for (const auto& [name, decoded] : quickPictures)
                             decoded.SetResult();
                     });

    // Steps from img1.jpg through img2.jpg and img3.jpg to img4.jpg without a wait.
    for (int step = 0; step < 3; ++step)
        Workspace.Navigation().ShowNextPicture();
    ASSERT_EQ(Session.CurrentFile(), File("img4.jpg"));
    // Both quick pictures must be held before the full decodes go on; otherwise one could be shown
    // before the moment that the test is about.
    ASSERT_TRUE(WaitUntil([&] { return held.size() == 2; }));
    decodes.SetResult();
    EXPECT_TRUE(WaitUntil([&] {
        return VisibleName() == "img4.jpg" &&
               Media.CurrentlyVisibleMediaSource()->PreviewType() == CustomMediaSourcePreviewType::None;
    })) << shown.join(", ").toStdString();
    // Guards the test itself: had the switch not waited for the texture, there would have been
    // nothing to overtake. An empty value fails here as well.
    EXPECT_EQ(didSwitchWait, true);
    // The exact list shows that img3.jpg was skipped and that img4.jpg was announced only once,
    // with no quick picture before it.
    EXPECT_EQ(shown, QStringList({"img2.jpg", "img4.jpg"}));
}

TEST_F(CurrentMedia, ComingBackBeforeAnotherFileShowsPreloadsAgain) {
    OpenPhotos(6);
    ASSERT_TRUE(WaitUntilPreloaded("img2.jpg"));
    // Goes to the far end and back without a wait, so the first picture is current again before
    // the last one could finish loading.
    Workspace.Navigation().ShowLastPicture();
    Workspace.Navigation().ShowFirstPicture();
    EXPECT_TRUE(WaitUntilPreloaded("img2.jpg"));

    // Takes the loaded state away, so that the wait below can only succeed through a new preload.
    File("img2.jpg")->UnloadFileData(CustomFilePart::Media);
    Workspace.Navigation().ShowNextPicture();
    Workspace.Navigation().ShowPreviousPicture();
    EXPECT_TRUE(WaitUntilPreloaded("img2.jpg"));
}

TEST_F(CurrentMedia, ChoosesTheNeighborsThatTheSettingsAskFor) {
    OpenPhotos(3);
    // The last of three files: a next one exists only when the session loops, and then it is
    // img1.jpg. The list puts the next file before the previous one. No slideshow runs here, so
    // the option for slideshows asks for nothing.
    Show("img3.jpg");
    const struct {
        PreloadImagesOption Option;
        bool Loops;
        CustomFileList Expected;
    } cases[] = {{PreloadImagesOption::NextPrevious, false, {File("img2.jpg")}},
                 {PreloadImagesOption::NextPrevious, true, {File("img1.jpg"), File("img2.jpg")}},
                 {PreloadImagesOption::NextOnly, true, {File("img1.jpg")}},
                 {PreloadImagesOption::NextOnlyDuringSlideshow, true, {}}};
    for (const auto& test : cases) {
        ChangeAppSettings([&](AppSettings& settings) {
            settings.PreloadImages = test.Option;
            settings.SavedSessionSettings.LoopNextPrevious = test.Loops;
        });
        EXPECT_EQ(Media.Preloader().GetFilesToPreload(), test.Expected);
        // The visible file counts as one more: the cases expect 2, 3, 2 and 1 loaded files. The
        // falling numbers show that neighbours no longer asked for are unloaded.
        EXPECT_TRUE(WaitUntil(
            [&] { return Session.FileMediaLoader().GetLoadedMediaFiles().size() == test.Expected.size() + 1; }));
    }
}

TEST_F(CurrentMedia, NeighborThatFailedToPreloadShowsItsErrorAndRetryLoadsTheRealFile) {
    // Text under a picture's name, so its preload ends with an error instead of an image.
    Folder.Write("img2.png", "no picture");
    OpenPhotos(1);
    ASSERT_TRUE(WaitUntilPreloaded("img2.png"));
    Show("img2.png");
    // The error comes from the preload and is there once the file is shown, with no load still
    // running.
    EXPECT_EQ(Media.CurrentlyVisibleMediaSourceLoadInfo().Error, CustomMediaIOError::UnsupportedFormat);
    EXPECT_FALSE(Media.IsLoadingCurrentImage());

    // The file is valid from now on, but the failed result is kept until a reload is asked for.
    Folder.Write("img2.png", MakePng({20, 10}, Qt::red));
    Media.ReloadCurrentlyVisibleFile();
    ASSERT_TRUE(WaitUntil([&] { return ShownSize() == Size(20, 10); }));
    EXPECT_FALSE(Media.CurrentlyVisibleMediaSourceLoadInfo().Error);
}

TEST_F(CurrentMedia, PreloadedFilesThatChangedOrVanishedAreNoticedWhenShown) {
    OpenPhotos(4);
    ASSERT_TRUE(WaitUntilPreloaded("img2.jpg"));
    Rewrite("img2.jpg", {32, 16});
    Show("img2.jpg");
    // Waits for the new size, because the image preloaded from the old content may be visible
    // first.
    EXPECT_TRUE(WaitUntil([&] { return ShownSize() == Size(32, 16); }));

    ASSERT_TRUE(WaitUntilPreloaded("img3.jpg"));
    // The file goes only after it was preloaded, so the step would have an image to show for a
    // file that no longer exists. It must go on to img4.jpg and drop the name from the list.
    std::filesystem::remove(Folder / "img3.jpg");
    Workspace.Navigation().ShowNextPicture();
    EXPECT_TRUE(WaitUntilShown("img4.jpg"));
    EXPECT_EQ(Names(), QStringList({"img1.jpg", "img2.jpg", "img4.jpg"}));
}

TEST_F(CurrentMedia, FileRestoredWithAnEarlierDateIsLoadedAgain) {
    OpenPhotos(2);
    ASSERT_TRUE(WaitUntilPreloaded("img2.jpg"));
    // One hour earlier than the preloaded version. A test for a newer date would miss this, so any
    // difference has to count.
    Rewrite("img2.jpg", {32, 16}, 1h);
    Show("img2.jpg");
    EXPECT_TRUE(WaitUntil([&] { return ShownSize() == Size(32, 16); }));
}

TEST_F(CurrentMedia, GridLoadsNoMediaUntilItIsLeft) {
    OpenPhotos(5);
    Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    Workspace.Navigation().ShowLastPicture();
    // The properties are read in the grid too. Waiting for them shows that the file has been
    // handled before its media is checked to be unloaded.
    ASSERT_TRUE(WaitUntil([&] { return File("img5.jpg")->ExtraMediaProperties() != nullptr; }));
    EXPECT_EQ(File("img5.jpg")->MediaLoadState(), CustomFileDataLoadState::Unloaded);
    EXPECT_EQ(Session.SelectedFiles(), CustomFileList{File("img5.jpg")});

    // Leaving the grid loads the current file and clears the selection that the grid had made to
    // follow it.
    Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Single);
    EXPECT_TRUE(WaitUntilShown("img5.jpg"));
    EXPECT_TRUE(Session.SelectedFiles().empty());
}

TEST_F(CurrentMedia, AnotherRenderModeReloadsThePicture) {
    OpenPhotos(2);
    ChangeSettings(
        [](SessionSettings& settings) { settings.ImageRenderMode = CustomImageRenderMode::FullBitmapImage; });
    EXPECT_TRUE(WaitUntil(
        [&] { return Media.CurrentlyVisibleMediaSourceType() == CurrentlyVisibleMediaSourceType::BitmapImage; }));
}

TEST_F(CurrentMedia, LoadingIndicatorWaitsForItsDelay) {
    // Nine files, so that img5.jpg is no neighbour of img1.jpg, nor img9.jpg of img5.jpg. Neither
    // is preloaded and both really have to load.
    OpenPhotos(9);
    for (const double delay : {3600.0, 0.0}) {
        ChangeSettings([&](SessionSettings& settings) { settings.ImageLoadingIconDelay = delay; });
        Session.SetCurrentFile(File(delay > 0 ? "img5.jpg" : "img9.jpg"));
        // Asked right after the change of file: a delay of 3600 has not passed, while a delay of 0
        // shows the indicator at once. When loading ends it is hidden in both cases.
        EXPECT_EQ(Workspace.Loading().ShouldShowLoadingGraphic(), delay == 0);
        ASSERT_TRUE(WaitUntil([&] { return !Media.IsLoadingCurrentImage(); }));
        EXPECT_FALSE(Workspace.Loading().ShouldShowLoadingGraphic());
    }
}

TEST_F(CurrentMedia, FrameIsRememberedOnlyWhenTheSettingsSaySo) {
    // Sorts before img1.jpg, so the animation is the file that is current after opening.
    Folder.Write("a.gif", MakeGif());
    OpenPhotos(1);
    WorkspacePlaybackManager& playback = Workspace.Playback();
    // The run without remembering comes first, so no frame kept by the other run can disturb it.
    // Leaving frame 2 and coming back gives frame 0 in the first run and frame 2 in the second.
    for (const bool remembers : {false, true}) {
        ChangeSettings([&](SessionSettings& settings) { settings.MultiFrameImageSettings.RememberFrame = remembers; });
        playback.CanvasSource()->GoToFrame(2, true, false);
        ASSERT_TRUE(WaitUntil([&] { return playback.CurrentlyVisibleMediaFrameIndex() == 2U; }));
        EXPECT_EQ(playback.GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties()->FrameIndex, 2U);
        Show("img1.jpg");
        Show("a.gif");
        EXPECT_EQ(playback.CurrentlyVisibleMediaFrameIndex(), remembers ? 2U : 0U);
    }
}

TEST_F(CurrentMedia, FolderWithALongerNameIsNotTakenForTheLastOpenedOne) {
    const auto photo = Folder.Write("photos2/a.jpg", MakeJpeg());
    // The path of this folder is the beginning of the path of photos2, so comparing the texts
    // alone would take a.jpg for a file inside it, with subfolders included.
    Session.SetLastOpenedFolder(StorageFolder::FromPath(Folder / "photos"), true);
    std::optional<LastOpenedItem> opened;
    // The manager belongs to the application and outlives this test, so the connection must end
    // with a local object.
    const QObject listener;
    QObject::connect(&AppSettingsManager::AppManager(), &AppSettingsManager::LastOpenedFileOrFolderChanged, &listener,
                     [&](const LastOpenedItem& item) { opened = item; });
    Session.LoadStorageItemsFromList({StorageFile::FromPath(photo)}, {.SetCurrentFileToFirst = true});
    ASSERT_TRUE(WaitUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(opened->Folder->Path(), Folder / "photos2");
    // The earlier folder was set with subfolders, so false shows that a new item was made and the
    // old one was not carried on.
    EXPECT_FALSE(opened->IncludeSubfolders);
}

TEST_F(CurrentMedia, SwitchWaitsForAProfileAndALaterSwitchOvertakesIt) {
    OpenPhotos(2);
    ASSERT_TRUE(WaitUntilPreloaded("img2.jpg"));
    const auto profile = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AdobeRgb);
    AppSettings settings = Workspace.SettingsManager().CloneSettings();
    SessionSettings& own = settings.SavedSessionSettings;
    own.DisplayColorProfileOptionWithExtra.Option = DisplayColorProfileOption::Custom;
    own.DisplayColorProfileFilePath = Folder.Write("display.icc", profile->IccBytes().toStdString());
    own.DisplayColorProfileFile.Choose(StorageFile::FromPath(own.DisplayColorProfileFilePath));
    QStringList completed;
    const QObject listener;
    // Whenever a picture is reported complete, the display profile must already be there;
    // otherwise it would first have been shown in the wrong colours.
    QObject::connect(&Media, &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaFullyLoaded, &listener, [&] {
        EXPECT_TRUE(Workspace.ImageProcessing().GetOptionsForDisplay(nullptr).DisplayColorProfile);
        completed << VisibleName();
    });

    Workspace.SettingsManager().SaveSettings(settings);
    // Both steps are made while the profile from the saved settings may still be loading, so three
    // switches follow each other with no wait between them.
    Workspace.Navigation().ShowNextPicture();
    Workspace.Navigation().ShowPreviousPicture();

    ASSERT_TRUE(WaitUntilShown("img1.jpg"));
    // One entry only: the switch to img2.jpg was overtaken by the one back and was not reported as
    // complete.
    EXPECT_EQ(completed, QStringList{"img1.jpg"});
    EXPECT_TRUE(Workspace.ImageProcessing().GetComputedDisplayColorProfile()->IsEquivalentTo(*profile));
}

TEST_F(CurrentMedia, DisplayOptionsFollowTheBuiltInSpaceAndTheTypeOfFile) {
    Folder.Write("img2.png", MakePng());
    OpenPhotos(1);
    const auto& resources = Workspace.ImageProcessing();
    for (const auto space : {BuiltInColorSpaceSetting::AdobeRgb, BuiltInColorSpaceSetting::DisplayP3G22}) {
        ChangeSettings([&](SessionSettings& settings) {
            settings.DisplayColorProfileOptionWithExtra = {DisplayColorProfileOption::BuiltIn, space};
            settings.ImageBackgroundColor = "White";
        });
        // Without a file the options still carry the display space, and the change applies as soon
        // as the settings are changed.
        EXPECT_EQ(resources.GetOptionsForDisplay(nullptr).DisplayColorProfileOption.BuiltInColorSpace, space);
    }
    // The background is for files that can be transparent: the PNG gets the chosen white, while
    // the JPEG, which has no transparency, keeps Transparent.
    EXPECT_EQ(resources.GetOptionsForDisplay(File("img2.png").get()).ImageBackgroundColor, Colors::White);
    EXPECT_EQ(resources.GetOptionsForDisplay(File("img1.jpg").get()).ImageBackgroundColor, Colors::Transparent);
}

} // namespace
} // namespace Vistaloom::Testing
