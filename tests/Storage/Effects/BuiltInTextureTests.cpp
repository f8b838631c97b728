/*
 * Checks the catalogue of built-in textures, first the shipped one and then damaged ones written
 * to a temporary folder. The manager reads its catalogue once on demand; after that the tests
 * compare its list of textures and look up files by key. Shipped pictures are also decoded, and
 * those marked as tiles are measured at their edges.
 */
#include "Imaging/Codecs/DecodeImage.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <set>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

QStringList Keys(const std::vector<BuiltInEffectAssetData>& textures) {
    QStringList keys;
    for (const auto& texture : textures)
        keys << texture.Key;
    return keys;
}

TEST(BuiltInEffectAssets, TheShippedCatalogueNamesRealSeamlessPicturesAndBlendModes) {
    auto& manager = BuiltInEffectAssetsManager::AppManager();
    Await(manager.EnsureDataLoaded());
    const auto textures = manager.Textures();
    ASSERT_GE(textures.size(), 10U);
    std::set<QString> keys;
    for (const auto& texture : textures) {
        SCOPED_TRACE(texture.Key.toStdString());
        // `insert` reports false for a key already seen, so this checks that the keys are unique.
        EXPECT_TRUE(keys.insert(texture.Key).second);
        EXPECT_FALSE(texture.Name.isEmpty());
        EXPECT_FALSE(texture.OriginalSource.isEmpty());
        EXPECT_TRUE(texture.SuggestedBlendModeValue());
        const StorageFilePtr file = Await(manager.GetTextureFileByKey(texture.Key));
        ASSERT_TRUE(file);
        const auto frame = DecodeImage(MediaInput::Open(file->Path())).Frame;
        EXPECT_GE(frame->Pixels.Width(), 2000);
        if (!texture.OriginalSource.endsWith("tiles"))
            continue;
        // The edges of a tiling texture meet: the step across the seam is no larger than those beside it.
        const QImage image =
            QImage(QString::fromStdString(file->Path().string())).convertToFormat(QImage::Format_Grayscale8);
        // For each row, `seam` adds the step from the last pixel to the first, and `inside` the
        // step between the first two.
        double seam = 0;
        double inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            seam += std::abs(line[0] - line[image.width() - 1]);
            inside += std::abs(line[1] - line[0]);
        }
        // Half as much again is allowed, plus one grey level a row. With 2000 rows and an inner
        // step of 4 on average, `inside` is 8000 and the limit 14,000, a seam step of 7.
        EXPECT_LT(seam, inside * 1.5 + image.height());
    }
}

TEST(BuiltInEffectAssets, ADamagedOrMissingCatalogueGivesNoTexturesAndLaterKeysWin) {
    const TemporaryFolder folder;
    // In the last case the null and the 5 are dropped, the number as a key becomes an empty one,
    // and both entries named A stay in the list.
    const struct {
        const char* Text;
        QStringList Keys;
    } cases[] = {
        {nullptr, {}},
        {"{ broken", {}},
        {R"({"Textures": null})", {}},
        {R"([1, 2])", {}},
        {R"({"Textures": [null, 5, {"Key": 7, "Path": "a.jpg"}, {"Key": "A", "Path": "first.jpg"}, {"Key": "A", "Path": "second.jpg"}, {"Key": "", "Path": "none.jpg"}]})",
         {"", "A", "A", ""}},
    };
    for (const auto& c : cases) {
        // The position in the table names the folder, from 0 to 4; the lookups after the loop rely
        // on 4 being the last case.
        const std::string name = std::to_string(&c - cases);
        const std::filesystem::path place = folder / name;
        std::filesystem::create_directory(place);
        if (c.Text)
            folder.Write(name + "/BuiltInEffectAssets.json", c.Text);
        BuiltInEffectAssetsManager manager(place);
        Task<> first = manager.EnsureDataLoaded();
        Task<> second = manager.EnsureDataLoaded();
        Await(second);
        EXPECT_TRUE(first.IsCompleted()) << "one read serves both";
        EXPECT_TRUE(manager.HasDataLoaded());
        EXPECT_EQ(Keys(manager.Textures()), c.Keys) << (c.Text ? c.Text : "no file");
    }
    BuiltInEffectAssetsManager manager(folder / "4");
    const auto file = Await(manager.GetTextureFileByKey("A"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Path().filename(), "second.jpg");
    EXPECT_FALSE(Await(manager.GetTextureFileByKey("a"))) << "keys keep their case";
    // Entries with an empty key are listed, yet asking for one finds nothing.
    EXPECT_FALSE(Await(manager.GetTextureFileByKey("")));
}

} // namespace
} // namespace Vistaloom::Testing
