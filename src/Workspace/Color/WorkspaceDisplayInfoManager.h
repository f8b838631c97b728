#pragma once

#include "Imaging/Color/CustomDisplayInfo.h"
#include "Workspace/Color/ColorProfileSource.h"

class QWidget;

namespace Vistaloom {

class PhotoSession;

/// Keeps a window's `CustomDisplayInfo` up to date: the profile of its screen, or the one that the user chose. Only
/// the colour-managed render mode has one. Interface thread.
class WorkspaceDisplayInfoManager : public QObject {
    Q_OBJECT

public:
    WorkspaceDisplayInfoManager(QObject& parent, const QWidget& window, const PhotoSession& session);

    /// Its `InfoChanged` tells of changes.
    const CustomDisplayInfo& DisplayInfo() const { return displayInfo; }
    /// Complete already, unless a profile is being read.
    Task<> EnsureMediaDisplayResources() const { return profile.WhenLoaded(); }
    void HandleScreenChanged();

private:
    void Update();

    const QWidget& window;
    const PhotoSession& session;
    CustomDisplayInfo displayInfo;
    /// Absent until it is needed.
    std::optional<QByteArray> screenProfile;
    ColorProfileSource profile{this};
};

} // namespace Vistaloom
