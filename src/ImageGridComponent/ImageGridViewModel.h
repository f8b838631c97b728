// Keeps a grid's layout and loading in step with its window: the files, the current file, the view mode and the
// settings. Whatever changes between two idle moments costs one update. In single view nothing is laid out or loaded,
// and the thumbnails wait for the user's return. Interface thread.
#pragma once

#include "ImageGridComponent/ImageGridFileDataLoader.h"
#include "ImageGridComponent/Items/ThumbnailAnimator.h"
#include "ImageGridComponent/Layout/ImageGridItemsManager.h"
#include "Platform/CoalescingLoop.h"

namespace Vistaloom {

class CombinedWorkspace;
class ViewUpdates;

class ImageGridViewModel : public QObject {
    Q_OBJECT

public:
    explicit ImageGridViewModel(CombinedWorkspace& workspace);

    /// Lays out at once.
    void SetSize(QSize newSize);
    void ScrollTo(double position);

    const ImageGridItemsManager& Manager() const { return manager; }
    /// Those in view, in the order of the list.
    const std::vector<ImageGridItem>& Items() const { return items; }
    const LoadedThumbnail* ThumbnailOf(const CustomFile& file) const { return loader.Thumbnails().Find(file); }

Q_SIGNALS:
    /// The scroll range or the desired size may be different.
    void Updated();
    /// The items have moved, or all of them may look different.
    void ItemsChanged();
    /// Also for files that are not in view.
    void ItemChanged(const Vistaloom::CustomFilePtr& file);

private:
    bool IsShown() const;
    void HandleViewUpdated(ViewUpdates changes);
    void HandleViewModeChanged();
    void HandleFilesChanged();
    void HandleFileDataLoaded(const CustomFileDataLoadResultExtra& result);
    void ApplySettings();
    void Update();
    void UpdateLayout();
    void UpdateItems();
    void UpdateAnimations();

    CombinedWorkspace& workspace;
    PhotoSession& session;
    ImageGridItemsManager manager;
    ImageGridFileDataLoader loader;
    ThumbnailAnimator animator;
    ImageGridMetrics metrics;
    QSize size{0, 0};
    std::vector<ImageGridItem> items;
    bool isSuspended = false;
    CoalescingLoop updates;
};

} // namespace Vistaloom
