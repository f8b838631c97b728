// How panels, overlays and dialogs join a window that knows none of them. The program fills one registry, with
// a row for each, and a window makes each thing when it is first wanted. Interface thread.
//     features.Panels[PanelType::HelpPanel] = Make<HelpPanel>;
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "Platform/Task.h"

#include <functional>
#include <map>

class QWidget;

namespace Vistaloom {

class CombinedWorkspace;
class IBaseOverlay;
class IBasePanel;
struct FeatureRegistry;

/// What a part of a window is made with. Both outlive it, so it may keep a copy.
struct WindowContext {
    CombinedWorkspace& Workspace;
    const FeatureRegistry& Features;
};

/// Makes its product without a parent. The window owns it, and destroys it before the workspace.
template <class Product>
using Factory = std::function<Product*(const WindowContext&)>;

/// The factory of a class that is constructed from the context.
template <class Product>
Product* Make(const WindowContext& context) {
    return new Product(context);
}

struct FeatureRegistry {
    std::map<PanelType, Factory<IBasePanel>> Panels;
    /// An overlay covers the image area. The pointer events that it ignores go on to the image.
    std::map<OverlayType, Factory<IBaseOverlay>> Overlays;
    /// Each shows its dialog. The folder and file pickers need no row.
    std::map<ViewDialogType, std::function<Task<>(WindowContext)>> ViewDialogs;
    /// As a side bar it gets the width of its size hint and as a bottom bar the height, up to half of the window.
    Factory<QWidget> ThumbnailGrid;
    /// The foot of the more menu. Following one of its links closes the flyout that it lies in.
    Factory<QWidget> AboutControl;

    bool Has(PanelType type) const { return Panels.contains(type); }
    bool Has(OverlayType type) const { return Overlays.contains(type); }
    bool Has(ViewDialogType type) const {
        return type == ViewDialogType::SelectFolderDialog || type == ViewDialogType::SelectFilesDialog ||
               ViewDialogs.contains(type);
    }
};

} // namespace Vistaloom
