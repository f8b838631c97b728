/*
 * Loads single thumbnails through the loader and checks their size, colour, source and errors.
 * Most tests write a small picture of known size and colour and pass it to Make, which waits for
 * the load and returns the request that the loader has filled in, while the outcome goes into
 * last. Pictures from different sources get different colours, so the centre pixel that LooksLike
 * reads tells which source was used.
 */
#include "Imaging/Color/ColorProfile.h"
#include "LoaderFixture.h"
#include "Storage/CustomFolder.h"
#include "Storage/Thumbnails/AnimatedThumbnail.h"
#include "Storage/Thumbnails/LoadThumbnailData.h"
#include "Support/Media/CachedThumbnail.h"

namespace Vistaloom {
namespace {

using namespace Testing;
using enum CustomThumbnailType;

class Thumbnails : public LoaderFixture {
protected:
    // The request is taken by value and moved into a shared one of its own, so a table of cases
    // can be reused. Each call overwrites last, so check it before the next call.
    LoadThumbnailDataPtr Make(const CustomFileFolderPtr& item, LoadThumbnailData wanted) {
        auto request = std::make_shared<LoadThumbnailData>(std::move(wanted));
        last = Await(loader->LoadThumbnailAndWait(item, request));
        return request;
    }

    Result last;
};

// Compares only the centre pixel, by its largest difference in one channel. A tolerance of 0 asks
// for the exact colour; lossy formats and colour conversion need more.
MATCHER_P2(LooksLike, expected, tolerance, "") {
    const QColor actual = arg.pixelColor(arg.rect().center()), wanted(expected);
    *result_listener << actual.name().toStdString();
    return std::max({std::abs(actual.red() - wanted.red()), std::abs(actual.green() - wanted.green()),
                     std::abs(actual.blue() - wanted.blue())}) <= tolerance;
}

TEST_F(Thumbnails, HaveTheSizeAskedForAndAreNeverEnlarged) {
    // Orientation 6 turns the picture by a quarter, so the 300 x 400 pixels count as 400 x 300. A
    // width of 200 then gives 200 * 300 / 400 = 150 in height. With both sides given, the default
    // kind returns exactly that box, while SystemOnly fits the picture inside it: 60 wide, 45
    // high.
    const auto file = Add("a.jpg", MakeJpeg({.Size = {300, 400}, .Orientation = 6}));
    const std::pair<LoadThumbnailData, QSize> cases[] = {
        {{.Width = 200}, {200, 150}},
        {{.Height = 30}, {40, 30}},
        {{.Width = 50, .Height = 50}, {50, 50}},
        {{.Width = 4000}, {400, 300}},
        {{}, {400, 300}},
        {{.Height = 30, .ThumbnailType = SystemOnly}, {40, 30}},
        {{.Width = 60, .Height = 60, .ThumbnailType = SystemOnly}, {60, 45}},
    };
    for (const auto& [wanted, size] : cases)
        EXPECT_EQ(Make(file, wanted)->LoadedDimensions(), size);

    // At a width of 20 the height would be 0.01, so it has to be held at 1 pixel. For SystemOnly
    // the width ends at 1600, below the picture's own 2000.
    const auto strip = Add("strip.png", MakePng({2000, 1}, Qt::red));
    EXPECT_EQ(Make(strip, {.Width = 20})->LoadedDimensions(), QSize(20, 1));
    EXPECT_EQ(Make(strip, {.Width = 3000, .ThumbnailType = SystemOnly})->LoadedDimensions(), QSize(1600, 1));
}

TEST_F(Thumbnails, AreColorManaged) {
    // The profile is linear, so 128 / 255 = 0.502 is the light itself, which sRGB encodes as about
    // 188. The other way round, 128 in sRGB is 0.216 of full light, which is 55 in the linear
    // profile. Greys keep the primaries out of the sums.
    const auto linear = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AdobeRgbG10);
    const QColor half(128, 128, 128), lighter(188, 188, 188), darker(55, 55, 55);
    const auto tagged = Add("tagged.jpg", MakeJpeg({.Color = half, .IccProfile = linear->IccBytes()}));
    const auto plain = Add("plain.jpg", MakeJpeg({.Color = half}));

    for (const auto type : {AppGenerated, SystemOnly}) {
        EXPECT_THAT(Make(tagged, {.Width = 8, .ThumbnailType = type})->ImageSource, LooksLike(lighter, 2));
        EXPECT_THAT(
            Make(tagged, {.Width = 8, .ThumbnailType = type, .InputImageUseEmbeddedProfile = false})->ImageSource,
            LooksLike(half, 2));
    }
    // The fallback profile is tried on the plain file because that one has no embedded profile to
    // go by.
    EXPECT_THAT(Make(plain, {.Width = 8, .InputImageFallbackColorProfile = linear})->ImageSource,
                LooksLike(lighter, 2));
    EXPECT_THAT(Make(plain, {.Width = 8, .OutputColorProfile = linear})->ImageSource, LooksLike(darker, 2));
}

TEST_F(Thumbnails, KeepTheHighlightsOfHdrPicturesApart) {
    // As PQ these are about 360 and 2,700 cd/m², both far above white.
    QImage picture = SolidImage({64, 16}, QColor(164, 164, 164));
    for (int x = 32; x < 64; ++x) {
        for (int y = 0; y < 16; ++y)
            picture.setPixelColor(x, y, QColor(220, 220, 220));
    }
    const auto file = Add("a.png", MakePng(picture));
    const auto pq = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::Bt2020G2084);
    for (const auto type : {AppGenerated, SystemOnly}) {
        const QImage made =
            Make(file, {.Width = 16, .ThumbnailType = type, .InputImageFallbackColorProfile = pq})->ImageSource;
        // The width shrinks from 64 to 16, so the two halves meet at x = 8 and both samples lie
        // well inside their own half. Highlights clipped to the same white would be equal and
        // fail.
        EXPECT_LT(made.pixelColor(2, 2).green() + 15, made.pixelColor(13, 2).green());
    }
}

TEST_F(Thumbnails, ComeFromTheDesktopsCacheOnlyWhenFreshAndLargeEnough) {
    const auto file = Add("a b.png", MakePng({400, 300}, Qt::red));
    const auto path = file->File()->Path();
    // The cached copies are blue and the file is red. The normal one covers a width of 100 but not
    // 200; the large one would cover 200, so red there shows that it was passed over as not fresh.
    WriteCachedThumbnail(path, "normal", SolidImage({128, 96}, Qt::blue));
    WriteCachedThumbnail(path, "large", SolidImage({256, 192}, Qt::blue), 60);

    EXPECT_THAT(Make(file, {.Width = 100, .ThumbnailType = SystemOnly})->ImageSource, LooksLike(Qt::blue, 0));
    EXPECT_THAT(Make(file, {.Width = 200, .ThumbnailType = SystemOnly})->ImageSource, LooksLike(Qt::red, 0));
    EXPECT_THAT(Make(file, {.Width = 100})->ImageSource, LooksLike(Qt::red, 0));
}

TEST_F(Thumbnails, SwitchKindAfterAFailureUnlessAListenerObjects) {
    const auto file = Add("bad.png", "just some text");
    int switches = 0;
    bool objects = false;
    QObject::connect(loader.get(), &Loader::BeforeSwitchThumbnailLoadType,
                     [&](auto& args) { args.StopLoading = objects; });
    QObject::connect(loader.get(), &Loader::AfterSwitchThumbnailLoadType, [&] { ++switches; });

    EXPECT_TRUE(Make(file, {.Width = 32})->ImageSource.isNull());
    EXPECT_EQ(last.Error, CustomMediaIOError::UnsupportedFormat);
    // SystemOnly has no other kind to turn to, so the count stays at the one switch of the load
    // before.
    Make(file, {.Width = 32, .ThumbnailType = SystemOnly});
    EXPECT_EQ(switches, 1);

    WriteCachedThumbnail(file->File()->Path(), "normal", SolidImage({128, 96}, Qt::blue));
    EXPECT_EQ(Make(file, {.Width = 32})->LoadedDimensions(), QSize(32, 24));

    // The cached picture that made the last load succeed is still there, so an error now can only
    // come from the listener's objection.
    objects = true;
    const auto state = std::make_shared<ThumbnailLoadingState>();
    Make(file, {.Width = 32, .LoadingState = state});
    EXPECT_TRUE(last.IsError() && state->WasLoadingThumbnailStoppedTryingToSwitchType);
    // Four calls of Make gave four results, so a switch of kind does not report a result of its
    // own.
    EXPECT_EQ(results.size(), 4u);
}

TEST_F(Thumbnails, AFolderShowsItsFirstFileThatDecodes) {
    const auto record = [&](const char* name) {
        return std::make_shared<CustomFolder>(StorageFolder::FromPath(folder / name));
    };
    folder.Write("photos/1.png", "just some text");
    // The files are taken in numeric order: 1.png does not decode and 2.png comes next. Plain text
    // order would put 10.png before 2.png and show red.
    folder.Write("photos/2.png", MakePng({40, 20}, Qt::blue));
    folder.Write("photos/10.png", MakePng({40, 20}, Qt::red));
    folder.Write("texts/a.txt");

    EXPECT_THAT(Make(record("photos"), {.Width = 20})->ImageSource, LooksLike(Qt::blue, 0));
    Make(record("texts"), {.Width = 20});
    EXPECT_EQ(last.DetailedException.value().Message, "No system thumbnail found.");
}

TEST_F(Thumbnails, AVideoHasOneWithoutAnyThumbnailerAndAtAGivenTime) {
    const auto file = std::make_shared<CustomFile>(StorageFile::FromPath(MakeVideo(folder / "a.mp4")));
    EXPECT_EQ(Make(file, {.Width = 32, .ThumbnailType = SystemOnly})->LoadedDimensions(), QSize(32, 24));

    const auto at = [&](double seconds, bool fromEnd) {
        const auto request = std::make_shared<LoadThumbnailData>(
            LoadThumbnailData{.Width = 32,
                              .MediaPlaybackPosition = TimeSpan::FromSeconds(seconds),
                              .IsMediaPlaybackPositionFromEnd = fromEnd});
        // Goes through the file itself rather than Make, so last is left untouched.
        Await(file->LoadThumbnail(request, false, {}));
        return request->ImageSource;
    };
    EXPECT_THAT(at(0.5, true), LooksLike(Qt::blue, 40));
    EXPECT_THAT(at(90, true), LooksLike(Qt::red, 40));
}

TEST_F(Thumbnails, ASizeMayBeMeantForTheFrameOrForTheCanvas) {
    const auto file =
        Add("a.gif", MakeGif({400, 200}, {{Qt::red}, {.Color = Qt::blue, .Area = QRect(0, 0, 100, 100)}}));
    // The canvas is 400 x 200 and frame 1 covers 100 x 100 of it. Meant for the frame, a width of
    // 40 is a scale of 0.4, which makes the whole canvas 160 x 80. Meant for the canvas it is a
    // scale of 0.1, which leaves the frame alone at 10 x 10.
    const auto size = [&](bool composed, bool forFrame) {
        return Make(file,
                    {.Width = 40, .FrameIndex = 1, .ReturnComposedFrame = composed, .DimensionsApplyToFrame = forFrame})
            ->LoadedDimensions();
    };
    EXPECT_EQ(size(false, true), QSize(40, 40));
    EXPECT_EQ(size(true, false), QSize(40, 20));
    EXPECT_EQ(size(true, true), QSize(160, 80));
    EXPECT_EQ(size(false, false), QSize(10, 10));
}

TEST_F(Thumbnails, AnAnimationPlaysAtTheThumbnailsSize) {
    const auto file = Add("a.gif", MakeGif());
    EXPECT_FALSE(Make(file, {.Width = 8})->Animation);
    const auto animation =
        Make(file, {.Width = 8, .ThumbnailType = SystemOnly, .PreserveAnimatedBitmaps = true})->Animation;
    ASSERT_TRUE(animation);

    animation->Play();
    // The first frame is red, so another colour at the centre of the 8 x 6 picture shows that
    // playback has moved on. Stop must then bring the first frame back.
    ASSERT_TRUE(WaitUntil([&] { return animation->CurrentImage().pixelColor(4, 3) != Qt::red; }));
    EXPECT_EQ(animation->CurrentImage().size(), QSize(8, 6));
    animation->Stop();
    EXPECT_THAT(animation->CurrentImage(), LooksLike(Qt::red, 0));
}

} // namespace
} // namespace Vistaloom
