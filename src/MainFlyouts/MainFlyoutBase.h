// What the four flyouts of the menu bar share: while one is open the cursor stays, the keys belong to it, Alt and the
// function keys too, and it follows the window. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/IBaseMainFlyout.h"
#include "Platform/CustomDeferral.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

namespace Vistaloom {

class MainFlyoutBase : public IBaseMainFlyout {
    Q_OBJECT

public:
    bool IsOpen() const final { return bool(keyBlock); }
    void Open() final;
    void Close() final;

protected:
    /// `interests` are the updates of the window that call for `UpdateControls`.
    explicit MainFlyoutBase(const WindowContext& context, ViewUpdates interests = {});

    /// As it opens, and then as often as need be.
    virtual void UpdateControls() = 0;
    /// Sets controls in from the flyout's edge, in line with the icons of menu rows.
    static QWidget* Inset(QLayout* controls);

    const WindowContext context;

private:
    CustomDeferral keyBlock;
    CustomDeferral cursorBlock;
};

} // namespace Vistaloom
