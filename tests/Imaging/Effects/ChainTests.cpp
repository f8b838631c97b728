// Trees of effects: copying them, rendering them, and rendering them again after an edit.
#include "Imaging/Effects/BuiltIn/ClampEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/GaussianBlurEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"
#include "Imaging/Effects/BuiltIn/WhiteLevelScaleEffectData.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Imaging/Effects/EffectPipeline.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Graph/EffectTileCache.h"
#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Platform/UnhandledException.h"

#include <QCryptographicHash>

namespace Vistaloom::Testing {
namespace {

std::shared_ptr<GroupedEffectData> Group(std::vector<EffectDataPtr> effects) {
    return Make<GroupedEffectData>([&](auto& group) { group.SetEffectList(effects); });
}

/// Renders a grey image through the chain, and returns how many pixels of it were read.
int CountReads(const std::vector<EffectDataPtr>& effects, EffectTileCache& cache, QSize size) {
    int reads = 0;
    const EffectSourceLevel level{size, 1, 1, [&](const TileView& view) {
                                      // A pixel that is read twice counts twice, so the sum can
                                      // exceed the size of the image. Zero means that the cache
                                      // supplied everything.
                                      reads += view.Area.width() * view.Area.height();
                                      for (int y = view.Area.top(); y <= view.Area.bottom(); ++y)
                                          std::fill_n(view.Row(y), view.Area.width(), Rgba{0.5, 0.5, 0.5, 1});
                                  }};
    const EffectPipeline pipeline(*ExactOptions(effects).Effects, {.FullSize = size}, level, cache);
    pipeline.Render(ScratchTile(QRect({}, size)));
    return reads;
}

TEST(EffectTree, ClonesShareNothingButIdentifiers) {
    const auto invert = Make<InvertEffectData>([](auto& e) { e.EffectMask = MaskOf({LayerOver({0, 0, 2, 2})}); });
    // The list may hold a null entry. The group is still found at index 0 of the clone.
    const auto chain = CombinedExtraEffectData::FromEffects({Group({invert}), nullptr});
    const auto clone = chain->Clone();
    const auto copy = clone->Root()->EffectList().at(0)->GetChildren()[0];
    EXPECT_EQ(copy->EffectInstanceId, invert->EffectInstanceId);
    EXPECT_TRUE(clone->IsEqualTo(*chain));
    EXPECT_FALSE(clone->Root()->IsEqualTo(*chain->Root(), false));

    // Only the clone may change here. If both trees shared the mask, they would still compare
    // equal on the next line.
    copy->EffectMask->Layers[0].Opacity = 0.5;
    EXPECT_FALSE(clone->IsEqualTo(*chain));
    // With the last argument false, the comparison passes over the changed opacity of the mask
    // layer.
    EXPECT_TRUE(clone->Root()->IsEqualTo(*chain->Root(), true, false));
    EXPECT_FALSE(chain->Root()->Clone(false)->CanHaveAssets(true));
    EXPECT_TRUE(chain->Root()->CanHaveAssets(true));

    GroupedEffectData named;
    named.Name = "Evening";
    // The name arrives and the effects stay. Load, below, also takes over the empty list of the
    // other group.
    clone->Root()->LoadExcludingEffectList(named);
    EXPECT_EQ(clone->Root()->Name, "Evening");
    EXPECT_TRUE(clone->HasEffects());
    clone->Root()->Load(named);
    EXPECT_FALSE(clone->HasEffects());
}

TEST(EffectTree, RepairsValuesFromFiles) {
    LevelsEffectData levels;
    // Both parts are cut to 0..1, which puts the second part of the start at 1. The end point's
    // 0.4 would then lie below it, so it is raised to 1 as well.
    levels.RedStartPointMapping = {-0.2, 1.3};
    levels.RedEndPointMapping = {0.5, 0.4};
    levels.GreenGamma = -3;
    levels.EnsureValidValues();
    EXPECT_EQ(levels.RedStartPointMapping, Vector2(0, 1));
    EXPECT_EQ(levels.RedEndPointMapping, Vector2(0.5, 1));
    EXPECT_EQ(levels.GreenGamma, 0);

    WhiteLevelScaleEffectData scale;
    // A zero in the second part becomes the smallest permitted denominator, and the negative first
    // part becomes 0.
    scale.AmountRatio = {-1, 0};
    // 9 is not a valid choice, so the repair returns to the default, which the untouched field of
    // levels still holds.
    scale.EffectColorSpaceGamma = CustomEffectColorSpaceGamma(9);
    scale.EnsureValidValues();
    EXPECT_EQ(scale.AmountRatio, Vector2(0, scale.MinAmountRatioDenominator));
    EXPECT_EQ(scale.EffectColorSpaceGamma, levels.EffectColorSpaceGamma);
}

TEST(EffectChain, RunsInOrderWhatIsSwitchedOnForTheTarget) {
    // Clamping 0.6 to 0.25 and then inverting gives 0.75; the other order would give 0.25.
    // ExactOptions renders for Image, so once the clamp is meant for Display it is skipped and 1 -
    // 0.6 = 0.4 remains. With the group off as well, 0.6 passes through.
    const auto limit = Make<ClampEffectData>([](auto& e) { e.ClampRedEnd = e.ClampGreenEnd = e.ClampBlueEnd = 0.25; });
    const auto group = Group({Make<InvertEffectData>()});
    const auto red = [&] { return PixelAt(Render(Flat({0.6F, 0, 0, 1}), ExactOptions({limit, group})), 0, 0).R; };
    EXPECT_NEAR(red(), 0.75, 1e-3);
    limit->ProcessingTarget = EffectProcessingTarget::Display;
    EXPECT_NEAR(red(), 0.4, 1e-3);
    group->IsEnabled = false;
    EXPECT_NEAR(red(), 0.6, 1e-3);
}

TEST(EffectChain, OverridesTheInputColorSpace) {
    CombinedExtraEffectData data{.ExtraData = std::make_shared<ExtraProcessingEffectData>()};
    // Extra data that is present but overrides nothing counts as no effects at all, and the
    // snapshot is null.
    EXPECT_EQ(EffectSnapshot::Take(&data), nullptr);
    data.ExtraData->OverrideInputColorSpace = {ImageFallbackColorSpace::BuiltIn, BuiltInColorSpaceSetting::Srgb};
    const QImage image =
        Render(Flat({0.2F, 0.2F, 0.2F, 1}), ImageCanvasProcessingOptions{.Effects = EffectSnapshot::Take(&data)});
    // Read as sRGB, 0.2 comes out as 0.2 * 255 = 51. Read as linear light it would come out near
    // 124.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 51);
}

TEST(EffectChain, AnEditReusesWhatComesBeforeIt) {
    const auto last = Make<ExposureEffectData>();
    const std::vector<EffectDataPtr> chain{Make<GaussianBlurEffectData>(), Make<InvertEffectData>(), last};
    EffectTileCache cache;
    std::vector<int> reads;
    // Only the last effect changes. The first edit may still read the source, but from the second
    // edit on the result of the blur and the invert must come from the cache. Going back to 2.0
    // reads nothing either.
    for (const double amount : {1.0, 2.0, 3.0, 2.0}) {
        last->Amount = amount;
        reads.push_back(CountReads(chain, cache, {200, 150}));
    }
    EXPECT_THAT(reads, testing::ElementsAre(testing::Gt(0), testing::Gt(0), 0, 0));
}

TEST(EffectChain, NothingStaleComesFromTheCache) {
    const auto scene = Scene({150, 140});
    const auto first = Make<InvertEffectData>([](auto& e) { e.EffectMask = MaskOf({LayerOver({10, 10, 90, 90})}); });
    const auto blur = Make<GaussianBlurEffectData>([](auto& e) { e.BlurRadius = 50; });
    const auto last = Make<ExposureEffectData>();
    ImageCanvasProcessingCache cache;
    // The edits add up and move from the end of the chain to its head, since a change at the head
    // must also invalidate what was kept for the effects after it. The first entry changes nothing
    // and fills the cache.
    const std::function<void()> edits[] = {
        [] {},
        [&] { last->Amount = 1; },
        [&] { blur->BlurRadius = 55; },
        [&] { first->Amount = 0.3; },
        [&] { first->EffectMask->Layers[0].FeatherRadius = 30; },
        [&] { first->EffectMask->Layers[0] = LayerOver({10, 10, 50, 90}); },
        [&] { first->IsEnabled = false; },
    };
    for (const auto& edit : edits) {
        edit();
        const auto options = ExactOptions({first, Group({blur}), last});
        // Two sizes share one cache, so tiles of one scale must not turn up in the other. The
        // render without a cache is the reference.
        for (const QSize size : {QSize(150, 140), QSize(75, 70)})
            EXPECT_LT(MaxDifference(Render(scene, options, size, &cache), Render(scene, options, size)), 1e-5);
    }
}

TEST(EffectChain, MasksAndBlursDoNotMultiplyTheWork) {
    std::vector<EffectDataPtr> chain;
    // A masked effect needs its input twice, once to blur and once to show through where the mask
    // is empty. Computing that input anew each time would double the work per effect, up to 2^30
    // here. The limit is four reads per pixel, 78400 in all.
    for (int i = 0; i < 30; ++i)
        chain.push_back(
            Make<GaussianBlurEffectData>([](auto& e) { e.EffectMask = MaskOf({LayerOver({0, 0, 9, 9})}); }));
    EffectTileCache cache;
    EXPECT_LT(CountReads(chain, cache, {140, 140}), 4 * 140 * 140);
}

TEST(EffectChain, TheLongestChainFitsOnTheStackOfAnyThread) {
    // Calling one function inside another for each effect could use up a small stack. The list
    // holds the same invert 4000 times, an even number, so red must come back as red.
    const auto effects = Group(std::vector<EffectDataPtr>(4000, Make<InvertEffectData>()));
    EXPECT_THAT(PixelAt(Render(Flat({1, 0, 0, 1}, {1100, 2}), effects), 1099, 1), IsColor({1, 0, 0, 1}));
}

TEST(EffectChain, AnEndlessChainFailsAnExportAndLeavesTheViewBareButInPlace) {
    const auto image = Picture({2, 1}, [](int x, int) { return Rgba{float(x), 0, 0, 1}; });
    // The count is odd, so inverts that did run would turn black into white and could not be
    // mistaken for the bare picture.
    auto options = ExactOptions({Group(std::vector<EffectDataPtr>(50'001, Make<InvertEffectData>()))});
    EXPECT_THROW(Render(image, options), std::length_error);

    // Static, because the handler captures nothing and can still reach it.
    static int reports = 0;
    SetUnhandledExceptionHandler([](const std::exception_ptr&) { ++reports; });
    options.ProcessingTarget = ImageProcessingTarget::Display;
    // Maps (x, y) to (4 - 4y, 4x). The black pixel fills rows 0 to 3 of the view and the red one
    // rows 4 to 7, so both checks fail if the fallback ignores the transform.
    const Matrix3x2 turnedAndEnlarged{0, 4, -4, 0, 4, 0};
    const QImage shown = RenderImage(image, options, turnedAndEnlarged, {0, 0, 4, 8}).Image;
    EXPECT_EQ(shown.pixel(3, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(0, 7), qRgb(255, 0, 0));
    EXPECT_EQ(reports, 1);
}

TEST(EffectChain, TheCacheKeepsToItsBudget) {
    EffectTileCache cache(1 << 20);
    // At 16 bytes per pixel, one whole stage of this image takes 3.2 MB, about three times the
    // budget, so tiles must be dropped on the way.
    CountReads({Make<GaussianBlurEffectData>(), Make<GaussianBlurEffectData>()}, cache, {1000, 200});
    EXPECT_THAT(cache.ByteCount(), testing::AllOf(testing::Gt(0U), testing::Le(1U << 20)));
}

TEST(EffectTree, IdentifiersNeverChange) {
    // Saved effects name kinds by these, so a change here breaks people's files.
    QCryptographicHash digest(QCryptographicHash::Md5);
    // Order counts in the digest, so these 35 must also keep their places. Kinds appended after
    // them leave it unchanged.
    for (const EffectDescriptor* kind : BuiltInEffects().first(35))
        digest.addData(kind->TypeId.ToString().toLatin1());
    EXPECT_EQ(digest.result().toHex().toStdString(), "5b1fdd5847f51038409f9f9f0d5667a2");
}

} // namespace

} // namespace Vistaloom::Testing
