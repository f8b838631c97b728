/*
 * Loads textures, a colour profile and mask layers from files, and checks what happens when a file
 * is bad, changes or comes late. The effects keep the outcome in the FailedToLoad flag of their
 * file, while the loaded data sits in the loader and, when one is passed, in an EffectAssetCache
 * that later loaders can draw on. The last test fills that cache directly, to pin down the order
 * in which it gives entries up.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Imaging/Effects/Loading/EffectAssetCache.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

QImage Swatch(Qt::GlobalColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

std::shared_ptr<BlendWithTextureEffectData> Textured(const EffectAssetFile& file) {
    return Make<BlendWithTextureEffectData>([&](auto& e) { e.TextureFile = file; });
}

TEST(EffectAssets, EachFailsAlone) {
    const TemporaryFolder folder;
    // Opening a pipe that nobody writes to blocks a plain read for good, so a loader that just
    // opened it would hang this test.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    const auto good = Textured(TextureFile(folder / "red.png", Swatch(Qt::red)));
    const auto missing = Textured({.FilePath = folder / "later.png"});
    const auto pipe = Textured({.FilePath = folder / "pipe"});
    const auto proof = Make<SoftProofingEffectData>([&](auto& e) {
        e.TargetColorSpace.Option = ColorManagementRelatedEffectColorSpace::Custom;
        e.TargetColorProfileFile.FilePath = folder.Write("bad.icc", "no profile");
    });
    std::vector layers(3, LayerOver({0, 0, 2, 4}));
    // The layer now claims 9000 by 9000 pixels, but its data was encoded from a 2 by 4 bitmap.
    layers[0].DataDimensions = {9000, 9000};
    layers[1].SetDataFile({.FilePath = folder.Write("mask", layers[1].Data.toStdString())}, false, true);
    // This file never ends, so reading it to the end would never finish.
    layers[2].SetDataFile({.FilePath = "/dev/zero"}, false, true);
    const auto masked = Make<InvertEffectData>([&](auto& e) { e.EffectMask = MaskOf(layers); });

    const auto chain = CombinedExtraEffectData::FromEffects({good, missing, pipe, proof, masked});
    const auto loader = std::make_shared<CombinedExtraEffectAssetLoader>();
    Await(loader->LoadAssetsAsync(chain));
    EXPECT_FALSE(good->TextureFile.FailedToLoad);
    EXPECT_TRUE(missing->TextureFile.FailedToLoad);
    EXPECT_TRUE(pipe->TextureFile.FailedToLoad);
    EXPECT_TRUE(proof->TargetColorProfileFile.FailedToLoad);
    for (const int i : {0, 1, 2})
        EXPECT_EQ(masked->EffectMask->Layers[i].DataFile.FailedToLoad, i != 1);
    // The red texture covers black, then the masked invert turns columns 0 and 1 into cyan. Column
    // 3 lies outside the mask and stays red, so the effects that failed left no trace.
    const QImage image = Render(Flat({0, 0, 0, 1}), ExactOptions(chain->Root()->EffectList()));
    EXPECT_THAT(PixelAt(image, 0, 0), IsColor({0, 1, 1, 1}));
    EXPECT_THAT(PixelAt(image, 3, 0), IsColor({1, 0, 0, 1}));

    TextureFile(folder / "later.png", Swatch(Qt::blue));
    // The same loader runs again, so an earlier failure must not stick once the file exists.
    loader->LoadAssets(*chain);
    EXPECT_FALSE(missing->TextureFile.FailedToLoad);
}

TEST(EffectAssets, AreSharedThroughTheCacheUntilTheFileChanges) {
    const TemporaryFolder folder;
    const auto file = TextureFile(folder / "a.png", Swatch(Qt::red));
    const auto chain = CombinedExtraEffectData::FromEffects({Textured(file)});
    EffectAssetCache cache(1 << 20, 20, 100);
    const auto load = [&] {
        // Each call has a new loader, so an equal result can only come through the cache.
        CombinedExtraEffectAssetLoader loader;
        loader.LoadAssets(*chain, {}, &cache);
        return loader.Clone()->Assets().Texture(file);
    };
    const auto first = load();
    EXPECT_EQ(load(), first);
    // The path stays the same, so a cache that went by the path alone would hand back the first
    // texture.
    TextureFile(folder / "a.png", Swatch(Qt::blue).scaled(99, 99));
    EXPECT_NE(load(), first);

    CombinedExtraEffectAssetLoader loader;
    const BasicCancellationObject cancellation;
    cancellation.Cancel();
    EXPECT_THROW(loader.LoadAssets(*chain, {}, &cache, cancellation.Token()), OperationCanceled);
    EXPECT_EQ(loader.Assets().Texture(file), nullptr);
}

TEST(EffectAssets, TheCacheDropsWhatWasUsedLongestAgo) {
    const TemporaryFolder folder;
    EffectAssetCache cache(100, 0, 2);
    cache.Add("a", QByteArray(30, 'a'));
    cache.Add("b", QByteArray(20, 'b'));
    // This lookup makes "b" the entry unused for longest. Adding "c" then drops "b", although 53
    // bytes are well within 100, and leaves 30 + 3 = 33.
    cache.Find("a");
    EXPECT_EQ(cache.GetRawBuffer(folder.Write("c", "ccc")), "ccc");
    // At 101 bytes this exceeds the whole limit, so it is not kept and pushes nothing else out.
    cache.Add("huge", QByteArray(101, 'h'));
    EXPECT_EQ(cache.MemoryUsage(), 33U);
    cache.SetMemoryLimit(10);
    EXPECT_EQ(cache.MemoryUsage(), 3U);
}

} // namespace

} // namespace Vistaloom::Testing
