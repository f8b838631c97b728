/*
 * Fetches the built-in groups through a pool and keeps them in memory; callers await
 * EnsureDataLoaded before they use the list.
 */
#include "Storage/SavedEffects/BuiltInSavedEffectsManager.h"

#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"

namespace Vistaloom {

namespace {

/// The groups of the file; none when it cannot be read.
GroupedSavedEffectList ReadBuiltInFile(const std::filesystem::path& file) {
    try {
        return ReadSavedEffectListDocument(ParseJson(ReadFile(file, 64 << 20)));
    } catch (const FileError&) {
    } catch (const JsonError&) {
    }
    return {};
}

} // namespace

BuiltInSavedEffectsManager& BuiltInSavedEffectsManager::AppManager() {
    // Not deleted, so it stays usable while other statics are destroyed at exit.
    static auto& manager = *new BuiltInSavedEffectsManager(BuiltInEffectResourcesFolder() / FileName);
    return manager;
}

std::filesystem::path BuiltInSavedEffectsManager::BuiltInEffectResourcesFolder() {
    return BuiltInEffectResourcesCommon::BuiltInEffectResourcesFolderPath();
}

Task<> BuiltInSavedEffectsManager::EnsureDataLoaded() {
    // The stored task is shared, so a call made during the first read waits for that read instead
    // of starting another.
    if (!loading)
        loading = Load();
    return *loading;
}

Task<> BuiltInSavedEffectsManager::Load() {
    // The path is captured by copy, so that the work on the pool does not reach into this object.
    list = co_await RunOnPool([file = file] { return ReadBuiltInFile(file); });
    hasLoaded = true;
}

} // namespace Vistaloom
