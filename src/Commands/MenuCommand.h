#pragma once

namespace Vistaloom {

/// The commands that no key can be bound to.
enum class MenuCommand {
    // Files
    Remove,
    ClearSession,
    Duplicate,
    OpenWith,
    ShowInFolder,
    NewWindow,
    NewWindowWithoutNeighbors,
    NewWindowWithNeighbors,
    SetAsWallpaper,
    SetAsLockScreen,
    AddCurrentFolderToQuickAccessList,
    AddSelectedFilesToQuickAccessList,

    // The selection, flags and the flag filter
    SelectAll,
    SelectNone,
    SelectInvert,
    SelectFlagged,
    SelectUnflagged,
    Flag,
    Unflag,
    FilterToFlagged,
    FilterToUnflagged,
    Unfilter,

    // The view
    PlaySlideshow,
    ZoomToFit,
    ZoomToFill,
    ZoomOneToOne,
    ZoomToSize,
    QuickSelectVisibleArea,
    QuickSelectViewport,
    QuickSelectClip,
    FineSelectVisibleArea,
    FineSelectViewport,
    FineSelectClip,
    ResetVisibleArea,
    ReleaseVisibleArea,
    SingleImageView,
    GridView,
    SidebarView,
    BottomBarView,

    // The menu bar, and panels
    CloseMenu,
    MoreMenu,
    ViewMenu,
    ZoomMenu,
    ToolsMenu,
    WatchingPanel,
    ChangelogPanel,
    ErrorLogPanel,
    ExportAsBase64Panel,
    ExportBuiltInColorProfilePanel,
};

} // namespace Vistaloom
