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
    QObject::connect(&store, &ExportProfilesManager::ExportProfileReplaced, &hub,
                     [&hub](const ExportProfilePtr& profile, const ExportProfilePtr& replaced) {
                         if (!replaced || replaced->Name.isEmpty())
                             return;
                         const QString name = profile ? profile->Name : QString();
                         const QString current = hub.SettingsManager().CloneSettings().DefaultExportProfile;
                         if (name != replaced->Name && !current.isEmpty() &&
                             current.compare(replaced->Name, Qt::CaseInsensitive) == 0)
                             SaveDefaultName(hub, name);
                     });
    QObject::connect(&store, &ExportProfilesManager::ExportProfileListChanged, &hub, [&hub, &store] {
        const QString current = hub.SettingsManager().CloneSettings().DefaultExportProfile;
        if (!current.isEmpty() && store.HasLoaded() && !store.FindExportProfileByName(current))
            SaveDefaultName(hub, {});
    });
}

} // namespace Vistaloom
