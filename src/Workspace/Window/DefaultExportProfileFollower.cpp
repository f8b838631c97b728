#include "Workspace/Window/DefaultExportProfileFollower.h"

#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {

namespace {

void SaveDefaultName(CombinedWorkspace& hub, const QString& name) {
    AppSettings settings = hub.SettingsManager().CloneSettings();
    settings.DefaultExportProfile = name;
    hub.SettingsManager().SaveSettings(std::move(settings));
}

} // namespace

void FollowDefaultExportProfile(CombinedWorkspace& hub) {
    auto& store = ExportProfilesManager::AppManager();
    // A renamed default keeps being the default. A removed one is left to the list's check: another profile of its
    // name may take its place, as when a profile is stored over one of the same name.
    QObject::connect(&store, &ExportProfilesManager::ExportProfileReplaced, &hub,
                     [&hub](const ExportProfilePtr& profile, const ExportProfilePtr& replaced) {
                         if (!profile || !replaced || replaced->Name.isEmpty() || profile->Name == replaced->Name)
                             return;
                         const QString current = hub.SettingsManager().CloneSettings().DefaultExportProfile;
                         if (!current.isEmpty() && current.compare(replaced->Name, Qt::CaseInsensitive) == 0)
                             SaveDefaultName(hub, profile->Name);
                     });
    const auto clearIfMissing = [&hub, &store] {
        const QString current = hub.SettingsManager().CloneSettings().DefaultExportProfile;
        if (!current.isEmpty() && store.HasLoaded() && !store.FindExportProfileByName(current))
            SaveDefaultName(hub, {});
    };
    QObject::connect(&store, &ExportProfilesManager::ExportProfileListChanged, &hub, clearIfMissing);
    // The list that a load brings is in place before the store counts as loaded.
    QObject::connect(&store, &JsonStore::Loaded, &hub, clearIfMissing);
}

} // namespace Vistaloom
