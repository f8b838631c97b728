/*
 * Feeds the display info from the session's settings and the profile of the window's screen.
 * Update hands the ColorProfileSource a file, bytes or nothing, and what it reads reaches the
 * display info through Changed.
 */
#include "Workspace/Color/WorkspaceDisplayInfoManager.h"

#include "Platform/Desktop/DisplayProfile.h"
#include "Session/PhotoSession.h"

#include <QGuiApplication>
#include <QWidget>

namespace Vistaloom {

WorkspaceDisplayInfoManager::WorkspaceDisplayInfoManager(QObject& parent, const QWidget& window,
                                                         const PhotoSession& session)
    : QObject(&parent), window(window), session(session) {
    connect(&profile, &ColorProfileSource::Changed, this, [this] { displayInfo.SetColorProfile(profile.Profile()); });
    connect(&session, &PhotoSession::SettingsChanged, this, &WorkspaceDisplayInfoManager::Update);
    // The screen's profile is chosen in another program, from which the user then comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            HandleScreenChanged();
    });
    // Comes after the connections, so that a Changed from this first choice is heard.
    Update();
}

void WorkspaceDisplayInfoManager::HandleScreenChanged() {
    // Makes Update read the screen again if the settings call for its profile. If the bytes are
    // the same as before, ColorProfileSource starts no new load.
    screenProfile.reset();
    Update();
}

void WorkspaceDisplayInfoManager::Update() {
    const SessionSettings& settings = session.Settings();
    const auto oneChange = displayInfo.DeferInfoChanged();
    displayInfo.SetColorProfileOption(settings.DisplayColorProfileOptionWithExtra);
    if (settings.ImageRenderMode != CustomImageRenderMode::CanvasBitmap) {
        profile.Clear();
    } else if (settings.DisplayColorProfileOptionWithExtra.Option == DisplayColorProfileOption::Custom) {
        profile.UseFile(settings.DisplayColorProfileFile, settings.DisplayColorProfileFilePath);
    } else {
        // Update also runs at each settings change, so the bytes are kept until
        // HandleScreenChanged drops them.
        if (!screenProfile)
            screenProfile = ReadDisplayProfile(window.screen());
        profile.UseBytes(*screenProfile);
    }
}

} // namespace Vistaloom
