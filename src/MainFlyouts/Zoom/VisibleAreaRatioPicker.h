// Picks the ratio of a window's viewport or clip, and applies each choice at once. Interface thread.
#pragma once

#include "CoreComponents/SelectAspectRatioMenu.h"

namespace Vistaloom {

class CombinedWorkspace;
enum class VisibleAreaOption;

class VisibleAreaRatioPicker : public SelectAspectRatioMenu {
    Q_OBJECT

public:
    /// With an option it is a command of a menu, which a final choice closes as well. Without, it leaves the way of
    /// showing the area as it is.
    explicit VisibleAreaRatioPicker(CombinedWorkspace& workspace, std::optional<VisibleAreaOption> option = {});

protected:
    void showEvent(QShowEvent*) override;

private:
    void Apply();
    void Close();

    CombinedWorkspace& workspace;
    const std::optional<VisibleAreaOption> option;
};

} // namespace Vistaloom
