// What clicks in a grid do to the selection, the current file, the view mode and the main menu. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

namespace Vistaloom {

class CombinedWorkspace;
class PhotoSession;

class ImageGridActions {
public:
    explicit ImageGridActions(CombinedWorkspace& workspace);

    void ClickItem(const CustomFilePtr& file, Qt::KeyboardModifiers modifiers);
    void ClickCheckBox(const CustomFilePtr& file);
    void ClickPlayButton(const CustomFilePtr& file);
    void ClickBackground();
    /// Opens the file of the click before, wherever that has scrolled to since. Tells whether there was one.
    bool DoubleClick();
    void ForgetClick() { clickedFile.reset(); }
    /// Makes the selection what the menu should act on. The file is null beside the items.
    void PrepareContextMenu(const CustomFilePtr& file);

private:
    void Select(const CustomFilePtr& file, Qt::KeyboardModifiers modifiers);
    void ToggleSelected(const CustomFilePtr& file);
    void Open(const CustomFilePtr& file);
    void ClosePanels(bool isClickOutside);
    bool HidesMenuAfterChangingPhotos() const;

    CombinedWorkspace& workspace;
    PhotoSession& session;
    std::weak_ptr<CustomFile> clickedFile;
    bool wasMainMenuOpenBeforeClick = false;
};

} // namespace Vistaloom
