// Derives from the page's size, and from the buttons that the settings put on the menu bar, whether the window is
// narrow, how large the bar is and below which width it splits. Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;

class MainShellUICommonViewModelManager : public QObject {
public:
    static constexpr double NarrowWindowThreshold = 794;
    static constexpr double VeryNarrowWindowThreshold = 480;

    explicit MainShellUICommonViewModelManager(CombinedWorkspace& workspace);

    void SetMainContainerSize(Size size);

private:
    CombinedWorkspace& workspace;
};

} // namespace Vistaloom
