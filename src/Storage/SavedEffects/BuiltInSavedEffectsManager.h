// The saved effect groups that come with the program, read once from "BuiltInSavedEffects.json" in its effects
// folder. They are never changed. Interface thread.
#pragma once

#include "Storage/SavedEffects/SavedEffectData.h"

#include <QObject>

namespace Vistaloom {

class BuiltInSavedEffectsManager : public QObject {
    Q_OBJECT

public:
    static constexpr auto FileName = "BuiltInSavedEffects.json";

    static BuiltInSavedEffectsManager& AppManager();
    explicit BuiltInSavedEffectsManager(std::filesystem::path file) : file(std::move(file)) {}

    /// share/vistaloom/effects beside the program's folder, where the package puts the textures and looks.
    static std::filesystem::path BuiltInEffectResourcesFolder();

    /// Reads the file the first time. A missing or damaged one gives no groups, and is not read again.
    Task<> EnsureDataLoaded();
    bool HasDataLoaded() const { return hasLoaded; }
    /// Empty until the file has been read.
    const GroupedSavedEffectList& GetSavedEffectList() const { return list; }

private:
    Task<> Load();

    const std::filesystem::path file;
    GroupedSavedEffectList list;
    std::optional<Task<>> loading;
    bool hasLoaded = false;
};

} // namespace Vistaloom
