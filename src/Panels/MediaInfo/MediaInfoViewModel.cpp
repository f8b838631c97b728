/*
 * Turns the layout state of the workspace into the texts for the visible area, its aspect ratio
 * and the zoom, and keeps the last set of them for the panel. An empty area text stands for
 * nothing to show.
 */
#include "Panels/MediaInfo/MediaInfoViewModel.h"

#include "Platform/NumberText.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

QString VisibleAreaTexts::FullString() const {
    if (Area.isEmpty())
        return {};
    return Area + (AspectRatio.isEmpty() ? QString() : "   (" + AspectRatio + ')') +
           (Zoom.isEmpty() ? QString() : "   " + Zoom);
}

QString ZoomText(double scale) {
    const double zoom = scale * 100;
    // Fewer decimals the larger the zoom: a scale of 1.234 gives 123%, 0.1234 gives 12.3% and
    // 0.0025 gives 0.25%.
    const char16_t* pattern = zoom >= 99.95 ? u"0" : zoom >= 0.95 ? u"0.#" : u"0.##";
    return FormatNumber(zoom, pattern) + '%';
}

VisibleAreaTexts GetVisibleAreaTexts(const CombinedWorkspace& workspace, const CustomFileList& files) {
    if (files.size() != 1 || files.front() != workspace.Media().CurrentlyVisibleFile())
        return {};
    const MediaLayoutState& layout = workspace.Layout().State();
    const auto area = layout.GetVisibleArea();
    const Size imageSize = layout.OriginalImageSize();
    if (!area || (imageSize.Width == 0 && imageSize.Height == 0))
        return {};
    VisibleAreaTexts texts{.Area = FileInfoText::GetVisibleAreaString(area->X, area->Y, area->Width, area->Height)};
    if (area->Height > 0)
        texts.AspectRatio = FileInfoText::GetAspectRatioString(double(area->Width) / area->Height);
    texts.Zoom = ZoomText(layout.Scale());
    return texts;
}

void MediaInfoViewModel::SetVisibleArea(VisibleAreaTexts value) {
    // The exchange hands back the old texts, which are then compared with the new ones already in
    // the member, so setting equal texts emits nothing.
    if (std::exchange(visibleArea, std::move(value)) != visibleArea)
        Q_EMIT VisibleAreaChanged();
}

} // namespace Vistaloom
