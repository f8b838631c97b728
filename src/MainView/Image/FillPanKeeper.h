// Tells the layout the size of the viewport. When the menu, a panel or the thumbnails take room from an image that
// fills it, and later give the room back, the image returns to where it was panned, unless the user has moved it in
// between. Interface thread.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "MediaLayout/LayoutOptions.h"
#include "MediaLayout/MediaLayoutProperties.h"

#include <QObject>

#include <set>

namespace Vistaloom {

class CombinedWorkspace;

class FillPanKeeper : public QObject {
public:
    explicit FillPanKeeper(CombinedWorkspace& workspace);

    void SetOuterSize(Size size);

private:
    /// What takes room from the image.
    struct Neighbors {
        bool HasMenu = false;
        bool HasThumbnails = false;
        std::set<PanelType> Panels;

        bool HasAnyBeyond(const Neighbors& other) const;
    };
    struct View {
        ImageZoomOption Zoom{};
        std::optional<ImageAlignOption> Align;
        MediaLayoutProperties Layout;

        bool operator==(const View&) const = default;
    };
    struct Kept {
        Point Translation;
        View AfterShrinking;
    };

    Neighbors NeighborsNow() const;
    View ViewNow() const;

    CombinedWorkspace& workspace;
    Size outerSize;
    Neighbors neighbors;
    std::optional<Kept> kept;
};

} // namespace Vistaloom
