/*
 * Checks the looks that are installed with the application and how their manager deals with a bad
 * file. The first test loads the installed file, compares each look with the raw JSON, turns it
 * into a live effect and renders it on a small scene. The second gives managers a missing and a
 * broken file.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Json.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/SavedEffects/BuiltInSavedEffectsManager.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

TEST(BuiltInSavedEffects, EveryLookOfTheInstalledFileIsReadWholeAndChangesAPhoto) {
    // Set before any effect is created, since the loop below expects each built-in texture key to
    // have led to a file.
    SetBuiltInTextureFinder(
        [](QString key) { return BuiltInEffectAssetsManager::AppManager().GetTextureFileByKey(key); });
    auto& manager = BuiltInSavedEffectsManager::AppManager();
    // The manager is shared by the process, so this holds only if nothing has loaded it earlier.
    EXPECT_TRUE(manager.GetSavedEffectList().empty());
    Await(manager.EnsureDataLoaded());
    ASSERT_TRUE(manager.HasDataLoaded());
    const GroupedSavedEffectList& looks = manager.GetSavedEffectList();
    EXPECT_GE(looks.size(), 8U);
    EXPECT_LE(looks.size(), 12U);

    const Json file = ParseJson(
        ReadFile(BuiltInSavedEffectsManager::BuiltInEffectResourcesFolder() / BuiltInSavedEffectsManager::FileName));
    // Must hold before the loop, which pairs entry i of the file with look i.
    ASSERT_EQ(file["SavedEffectList"].size(), looks.size()) << "a look was dropped";
    const auto scene = Scene({48, 32}, false);
    // An empty group changes nothing, so this is the picture that each look is measured against.
    const QImage plain = Render(scene, std::make_shared<GroupedEffectData>());
    std::set<QString> names;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const GroupedSavedEffectPtr& look = looks[i];
        SCOPED_TRACE(look->Name.toStdString());
        EXPECT_TRUE(names.insert(look->Name).second);
        EXPECT_FALSE(look->Name.isEmpty());

        // Every value that the file gives is one that reading keeps.
        const Json& given = file["SavedEffectList"][i]["EffectList"];
        // Reading repairs values silently, so a bad one shows only as a difference after writing.
        // Keys that the writer adds are not compared.
        const Json written = look->ToJson()["EffectList"];
        ASSERT_EQ(written.size(), given.size()) << "an effect was dropped";
        for (std::size_t j = 0; j < given.size(); ++j)
            for (const auto& [key, value] : given[j].items())
                EXPECT_EQ(written[j][key], value) << key << " was repaired";

        const auto made = Await(look->CreateEffectData(nullptr));
        EXPECT_TRUE(made.FailedToLoadAssetPaths.empty());
        made.EffectData->ForEachNode([](const IEffectData& node) {
            if (const auto* texture = dynamic_cast<const BlendWithTextureEffectData*>(&node))
                EXPECT_TRUE(texture->TextureFile.File) << texture->BuiltInTextureKey.toStdString() << " is not found";
        });
        // One clearly changed spot is enough, as the largest difference is taken.
        EXPECT_GT(MaxDifference(Render(scene, made.EffectData), plain), 0.02F);
    }
}

TEST(BuiltInSavedEffects, AMissingOrDamagedFileGivesNoLooksAndIsReadOnce) {
    TemporaryFolder folder;
    BuiltInSavedEffectsManager missing(folder / "none.json");
    Await(missing.EnsureDataLoaded());
    // A missing file still counts as loaded, so HasDataLoaded does not tell whether there are
    // looks.
    EXPECT_TRUE(missing.HasDataLoaded());
    EXPECT_TRUE(missing.GetSavedEffectList().empty());

    const auto damaged = folder.Write("damaged.json", R"({"SavedEffectList": [)");
    BuiltInSavedEffectsManager broken(damaged);
    Await(broken.EnsureDataLoaded());
    folder.Write("damaged.json", R"({"SavedEffectList": [null]})");
    Await(broken.EnsureDataLoaded());
    EXPECT_TRUE(broken.GetSavedEffectList().empty());
}

} // namespace
} // namespace Vistaloom
