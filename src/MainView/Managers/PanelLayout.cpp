#include "MainView/Managers/PanelLayout.h"

#include "PanelCommonComponents/PanelSettingsHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Theme/Theme.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

namespace {

using enum PanelLayout::Alignment;
using enum SettingsWorkspacePanelType;

constexpr PanelLayout Side(int width, PanelLayout::Alignment alignment = Stretch) {
    return {PanelPosition::Right, alignment, width};
}

constexpr PanelLayout Middle(int width, PanelLayout::Alignment alignment = Top, int height = PanelLayout::Unlimited) {
    return {PanelPosition::Center, alignment, width, height};
}

struct PanelRow {
    PanelType Type;
    PanelLayout Usual;
    /// For a panel whose position the user may choose.
    std::optional<PanelLayout> AtSide = {};
};

constexpr PanelRow PanelRows[] = {
    {WelcomePanel, Middle(840)},         {HelpPanel, Side(500)},
    {MediaInfoPanel, Side(305, Top)},    {SettingsPanel, Side(450)},
    {PrivacyPolicyPanel, Side(500)},     {RotationPanel, Side(400, Top)},
    {PrintSetupPanel, Side(420)},        {ChangelogPanel, Side(500)},
    {ExportPanel, Side(420, Top)},       {QuickAccessListPanel, Side(380)},
    {WatchingPanel, Side(380)},          {MetadataDetailsPanel, Middle(1050), Side(500)},
    {ScriptingHelpPanel, Side(600)},     {EffectsPanel, Side(350, Top)},
    {AcknowledgementsPanel, Side(500)},  {ImageInspectorPanel, Side(350, Center)},
    {ExportAsBase64Panel, Middle(840)},  {ExportBuiltInColorProfilePanel, Middle(600)},
    {LogViewerPanel, Middle(1200)},      {TermsPanel, Side(500)},
    {KeyboardShortcutsPanel, Side(500)},
};

bool IsSetNotToOverlap(PanelType type, const SessionSettings& settings) {
    return settings.PanelsDoNotOverlapImage.contains(type) ||
           (settings.PanelsDoNotOverlapImageAll &&
            PanelSettingsHelper::PanelsDoNotOverlapImageAllAppliesToPanels().contains(type));
}

/// What a centred panel keeps from the edges above and below when its rows need the room.
constexpr int MinCenterMargin = Theme::Spacing;

QMargins CenterMargins(QSize page) {
    const int width = page.width();
    const int horizontal = width < 330 ? 7 : width < 350 ? 10 : width < 550 ? 20 : width < 820 ? 40 : 60;
    const int vertical = width < 550 || page.height() < 500 ? 20 : 40;
    return {horizontal, vertical, horizontal, vertical};
}

} // namespace

PanelLayout PanelLayout::For(PanelType type, const SessionSettings& settings, int availableWidth) {
    const PanelRow* row = std::ranges::find(PanelRows, type, &PanelRow::Type);
    if (row == std::end(PanelRows))
        return Side(600);

    const bool staysClear = IsSetNotToOverlap(type, settings);
    const auto chosen = settings.PanelPositions.find(type);
    const bool wantsSide =
        staysClear || (chosen != settings.PanelPositions.end() && chosen->second == PanelPosition::Right);
    PanelLayout layout = wantsSide ? row->AtSide.value_or(row->Usual) : row->Usual;
    if (staysClear && availableWidth >= WorkspaceUIManagerExtra::PanelsDoNotOverlapImageMinWidth) {
        layout.ShouldNotOverlapImage = true;
        layout.VerticalAlignment = Stretch;
        layout.MaxHeight = Unlimited;
    }
    return layout;
}

std::pair<int, int> PanelLayout::ColumnsIn(QRect area, QSize pageSize) const {
    const bool isCentered = Position == PanelPosition::Center;
    if (isCentered)
        area -= CenterMargins(pageSize);
    const int width = std::min(Width, area.width());
    return {area.x() + (area.width() - width) / (isCentered ? 2 : 1), width};
}

QRect PanelLayout::PlaceIn(QRect area, QSize pageSize, const std::function<int(int)>& heightForWidth,
                           std::optional<Shown> shown) const {
    const auto [left, width] = ColumnsIn(area, pageSize);
    const bool isCentered = Position == PanelPosition::Center;
    if (isCentered)
        area -= CenterMargins(pageSize);
    const int wanted = VerticalAlignment == Stretch ? Unlimited : heightForWidth(width);
    // Rows that would just miss the room take a part of the margins above and below: a scroll bar for a few pixels
    // would hide them behind empty room.
    if (isCentered && wanted > area.height()) {
        const int spare = std::max(0, CenterMargins(pageSize).top() - MinCenterMargin) * 2;
        const int taken = std::min(wanted - area.height(), spare);
        area.adjust(0, -taken / 2, 0, taken - taken / 2);
    }
    int height = std::min({wanted, MaxHeight, area.height()});
    int top = area.y() + (VerticalAlignment == Top ? 0 : (area.height() - height) / 2);
    // Re-centring as rows come and go, or moving up to make room for new ones, would move the buttons under the
    // pointer: while it is in use the panel grows downward and its body scrolls.
    if (VerticalAlignment == Center && shown) {
        const int bottom = area.y() + area.height();
        if (shown->IsInUse)
            height = std::min(height, std::max(bottom - shown->Top, shown->Height));
        top = std::clamp(shown->Top, area.y(), bottom - height);
    }
    return {left, top, width, height};
}

} // namespace Vistaloom
