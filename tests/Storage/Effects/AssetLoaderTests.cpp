/*
 * Checks how the textures of an effect chain are loaded, shared, cached and released, and how the
 * cache limit and decoding depth are chosen. The loader tests write small or large pictures to a
 * temporary folder, wrap each in a chain, and hand it to a loader that is counted by its holders.
 * Large pictures keep a load running while the test makes its next calls, so those calls must
 * follow without an await in between. The last two tests are plain tables of inputs and expected
 * values.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/Loading/EffectAssetCache.h"
#include "Storage/Effects/AppEffectAssetCache.h"
#include "Storage/Effects/EffectChainAssetLoader.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QImage>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// A chain of one texture of `side` pixels square, written to a file of its own.
std::shared_ptr<CombinedExtraEffectData> TextureChain(const TemporaryFolder& folder, int side) {
    // The side is also the file name, so chains in one folder need different sides, or the later
    // picture replaces the earlier.
    const auto path = folder / (std::to_string(side) + ".png");
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(QString::fromStdString(path.string()));
    auto effect = std::make_shared<BlendWithTextureEffectData>();
    effect->TextureFile = {.FilePath = path};
    return CombinedExtraEffectData::FromEffects({effect});
}

// The reference points into the chain, which must outlive it. A first effect of another type makes
// the cast throw.
const EffectAssetFile& TextureOf(const CombinedExtraEffectData& chain) {
    return dynamic_cast<const BlendWithTextureEffectData&>(*chain.Root()->EffectList()[0]).TextureFile;
}

TEST(EffectChainAssetLoader, CountsItsHoldersAndCannotBeRevived) {
    // A loader starts with one holder. One add and two removes therefore go 1, 2, 1, 0 and dispose
    // of it, with the last remove still succeeding; a third remove finds nothing to release and
    // returns false.
    const struct {
        int Adds;
        int Removes;
        bool IsDisposed;
        bool LastRemoveSucceeds;
    } cases[] = {{0, 1, true, true}, {1, 1, false, true}, {1, 2, true, true}, {1, 3, true, false}, {0, 2, true, false}};
    for (const auto& c : cases) {
        const auto loader = std::make_shared<EffectChainAssetLoader>();
        for (int i = 0; i < c.Adds; ++i)
            EXPECT_TRUE(loader->AddReference());
        bool lastRemove = false;
        for (int i = 0; i < c.Removes; ++i)
            lastRemove = loader->RemoveReference();
        EXPECT_EQ(loader->IsDisposed(), c.IsDisposed) << c.Adds << " " << c.Removes;
        EXPECT_EQ(lastRemove, c.LastRemoveSucceeds) << c.Adds << " " << c.Removes;
        // Once the count has reached zero there is no way back: neither a new reference nor a
        // clone can be had.
        if (c.IsDisposed) {
            EXPECT_FALSE(loader->AddReference());
            EXPECT_EQ(loader->Clone(), nullptr);
        }
    }
}

TEST(EffectChainAssetLoader, ClonesShareTheLoadedAssets) {
    const TemporaryFolder folder;
    const auto chain = TextureChain(folder, 3);
    const auto loader = std::make_shared<EffectChainAssetLoader>();
    Await(loader->LoadAssetsAsync(chain, {}, nullptr));
    const auto texture = loader->Assets().Texture(TextureOf(*chain));
    ASSERT_TRUE(texture);

    EXPECT_TRUE(loader->LoadAssetsAsync(chain, {}, nullptr).IsCompleted()) << "nothing to load takes no trip";

    // The clone has an asset loader of its own but holds the very same texture, so releasing the
    // original must not take the texture from it.
    const auto copy = loader->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Assets().Texture(TextureOf(*chain)), texture);
    EXPECT_NE(copy->GetAssetLoaderForCombinedExtraEffectData(), loader->GetAssetLoaderForCombinedExtraEffectData());
    loader->RemoveReference();
    // The assets are not promised to be gone when `RemoveReference` returns, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return !loader->GetAssetLoaderForCombinedExtraEffectData(); }))
        << "the last release drops the assets";
    EXPECT_EQ(copy->Assets().Texture(TextureOf(*chain)), texture);
    Await(loader->LoadAssetsAsync(chain, {}, nullptr));
    EXPECT_FALSE(loader->GetAssetLoaderForCombinedExtraEffectData()) << "a disposed handle loads nothing";
}

TEST(EffectChainAssetLoader, LoadsThatWaitAreServedByOneLoadOfTheNewestRequest) {
    const TemporaryFolder folder;
    // Large enough that its load is still running while the others are asked for.
    const auto first = TextureChain(folder, 1500);
    // The order counts: the last chain is the newest request, and the only one of the three whose
    // texture is to be loaded.
    const std::vector waiting{TextureChain(folder, 2), TextureChain(folder, 3), TextureChain(folder, 4)};
    const auto cache = std::make_shared<EffectAssetCache>(1 << 26, 20, 100);
    const auto loader = std::make_shared<EffectChainAssetLoader>();

    std::vector<Task<>> loads{loader->LoadAssetsAsync(first, {}, cache)};
    for (const auto& chain : waiting)
        loads.push_back(loader->LoadAssetsAsync(chain, {}, cache));
    // The tasks of the chains that were passed over must complete as well, or this loop would not
    // end.
    for (Task<>& load : loads)
        Await(load);

    const EffectAssets assets = loader->Assets();
    const auto newest = assets.Texture(TextureOf(*waiting.back()));
    ASSERT_TRUE(newest) << "the chain set meanwhile got its assets";
    EXPECT_EQ(assets.ByKey.size(), 1U);
    // The cache has seen the running load's texture and the newest one's, and no other.
    const auto single = std::make_shared<EffectChainAssetLoader>();
    // A second cache measures what the first texture takes alone. The shared cache must hold
    // exactly that plus the newest texture; had the 2 or 3 pixel one been loaded too, the sum
    // would be larger.
    const auto alone = std::make_shared<EffectAssetCache>(1 << 26, 20, 100);
    Await(single->LoadAssetsAsync(first, {}, alone));
    EXPECT_EQ(cache->MemoryUsage(), alone->MemoryUsage() + EffectAssets::ByteCountOf(newest));
}

TEST(EffectChainAssetLoader, AClearCancelsTheRunningLoadAndANullChainDropsTheAssets) {
    const TemporaryFolder folder;
    // The picture is large so that the load is still running when the clear is asked for.
    const auto chain = TextureChain(folder, 2000);
    const auto loader = std::make_shared<EffectChainAssetLoader>();
    Task<> load = loader->LoadAssetsAsync(chain, {}, nullptr);
    Task<> clear = loader->ClearAssetsAsync();
    EXPECT_THROW(Await(load), OperationCanceled);
    Await(clear);
    EXPECT_FALSE(loader->GetAssetLoaderForCombinedExtraEffectData());

    // A clear empties the loader without disposing of it, so the same chain can be loaded again.
    Await(loader->LoadAssetsAsync(chain, {}, nullptr));
    EXPECT_TRUE(loader->Assets().Texture(TextureOf(*chain)));
    Await(loader->LoadAssetsAsync(nullptr, {}, nullptr));
    EXPECT_FALSE(loader->GetAssetLoaderForCombinedExtraEffectData());
}

TEST(AppEffectAssetCache, TakesATwentiethOfTheMemoryLimitWithinBounds) {
    // A twentieth of 1,000,000,000 is 50,000,000. For 150,000,000 it would be 7,500,000, which is
    // raised to 10,000,000; for 4 GiB about 214,700,000, which is cut to 128,000,000. Where a new
    // limit is given the smaller of the two counts, in whichever place it stands. The largest
    // 64-bit values check that nothing wraps round.
    const struct {
        std::uint64_t Application;
        std::optional<std::uint64_t> New;
        std::uint64_t Expected;
    } cases[] = {
        {std::uint64_t{4} << 30, {}, 128'000'000},
        {8'000'000'000, {}, 128'000'000},
        {1'000'000'000, {}, 50'000'000},
        {150'000'000, {}, 10'000'000},
        {8'000'000'000, 1'000'000'000, 50'000'000},
        {1'000'000'000, 8'000'000'000, 50'000'000},
        {~std::uint64_t{0}, ~std::uint64_t{0}, 128'000'000},
        {0, {}, 10'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppEffectAssetCache::GetMemoryLimitForEffectAssetCache(c.Application, c.New), c.Expected)
            << c.Application;
    // Repeated calls must give the same cache, as a second one would share no textures with the
    // first.
    EXPECT_EQ(AppEffectAssetCache::CurrentApp(), AppEffectAssetCache::CurrentApp());
}

TEST(AppEffectsHelper, DecodesAtTheDepthThatTheBuffersKeep) {
    using enum ImageProcessingBufferPrecision;
    // The first two rows both ask for 32 bits and differ only in whether high precision is
    // allowed, so the depth alone does not settle that flag.
    const struct {
        ImageProcessingBufferPrecision Precision;
        std::uint32_t Bits;
        bool AllowHigh;
    } cases[] = {{Use32Bit, 32, false},      {Prefer32Bit, 32, true},   {Auto32BitUInt64BitFloat, 64, true},
                 {AutoMax64Bit, 64, true},   {Use64BitFloat, 64, true}, {AutoMax128Bit, 128, true},
                 {Use128BitFloat, 128, true}};
    for (const auto& c : cases) {
        const auto options = AppEffectsHelper::GetEffectAssetLoadOptions(c.Precision, false, true);
        EXPECT_EQ(options.PreferredMaxBitsPerPixel, c.Bits) << int(c.Precision);
        EXPECT_EQ(options.AllowHighPrecision, c.AllowHigh) << int(c.Precision);
        EXPECT_TRUE(options.IgnoreColorProfile);
        EXPECT_TRUE(options.RequireColorProfileMatchesPixelFormat);
    }
}

} // namespace
} // namespace Vistaloom::Testing
