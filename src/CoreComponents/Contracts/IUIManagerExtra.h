// The further services of a window, which panels, overlays and menus need. Interface thread only.
#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Contracts/ToggleOptions.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

/// One medium at a time, or the thumbnails filling the window, beside the image, or below it.
enum class UIMediaViewModeOption { Single = 0, Grid = 1, Sidebar = 2, BottomBar = 3 };
enum class CurrentlyVisibleMediaSourceType { None = 0, BitmapImage = 1, CanvasBitmap = 2, Video = 3, Unknown = 4 };
enum class PickFileTypeGroup { AllowedMediaTypes = 0, All = 1, Media = 2, Image = 3, Video = 4 };
enum class PickFolderType { Media = 0, Other = 1 };

class IUIManagerExtra : public IUIManager {
    Q_OBJECT

public:
    using IUIManager::IUIManager;

    virtual void TogglePanel(PanelType panelType, const PanelToggleOptions& options) = 0;
    virtual bool IsPanelOpen(PanelType panelType) const = 0;
    /// Toggles when `showOrHide` is absent.
    virtual void ToggleMainMenu(std::optional<bool> showOrHide, bool force = false) = 0;
    virtual bool IsMainMenuOpen() const = 0;

    virtual CustomDeferral BlockEdgeClick() = 0;
    virtual CustomDeferral BlockDropFiles() = 0;
    /// Moving to another file or frame.
    virtual CustomDeferral BlockChangePicture() = 0;
    virtual CustomDeferral BlockSlideshowPlay() = 0;
    virtual CustomDeferral BlockGridViewMode() = 0;

    virtual bool IsPlayingSlideshow() const = 0;
    virtual void PauseSlideshow(bool resetImageTime) = 0;

    virtual UIMediaViewModeOption CurrentViewMode() const = 0;
    virtual Vistaloom::CurrentlyVisibleMediaSourceType CurrentlyVisibleMediaSourceType() const = 0;
    virtual bool IsCurrentFileBlanked() const = 0;

    // Empty or null when the user cancels.
    virtual Task<std::vector<StorageFilePtr>> PickMultipleFiles(PickFileTypeGroup fileTypeGroup) = 0;
    virtual Task<StorageFilePtr> PickSingleFile(PickFileTypeGroup fileTypeGroup) = 0;
    /// `title`, which names what the folder is for, also labels the picker's button; "Select folder" when empty.
    virtual Task<StorageFolderPtr> PickSingleFolder(PickFolderType pickFolderType, QString title = {}) = 0;

Q_SIGNALS:
    void IsMainMenuOpenChanged();
    void ViewModeChanging(Vistaloom::UIMediaViewModeOption newMode, Vistaloom::UIMediaViewModeOption oldMode);
    void ViewModeChanged(Vistaloom::UIMediaViewModeOption newMode, Vistaloom::UIMediaViewModeOption oldMode);
    void CurrentlyVisibleMediaSourceChanged();
    void SignificantMemoryChangeOccurred(std::optional<std::int64_t> newLimit);
};

} // namespace Vistaloom
