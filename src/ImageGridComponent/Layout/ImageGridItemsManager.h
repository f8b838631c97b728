// Lays a list of files out in one of the three positions, and tells which of them are in or near the view. It works on
// its own copy of the list, so it stays consistent between a change of the session and the next update. Interface
// thread.
#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "ImageGridComponent/Items/ImageGridItem.h"
#include "ImageGridComponent/Layout/GridLayout.h"
#include "ImageGridComponent/Layout/ImageGridMetrics.h"

#include <unordered_map>

namespace Vistaloom {

class PhotoSession;

/// Each list runs outwards from the view.
struct ImageGridNearbyFiles {
    /// In view, or within one more view of it.
    CustomFileList Near;
    CustomFileList Beyond;
};

class ImageGridItemsManager {
public:
    struct Arrangement {
        UIMediaViewModeOption Mode = UIMediaViewModeOption::Single;
        ImageGridMetrics Metrics;
        QSizeF Size;

        bool operator==(const Arrangement&) const = default;
    };

    explicit ImageGridItemsManager(const PhotoSession& session) : session(session) {}

    void InvalidateFiles() { haveFilesChanged = true; }
    /// Its basic properties have been read.
    void InvalidateFile(const CustomFilePtr& file) { changedFiles.push_back(file); }
    /// Whether the file's picture could not be loaded. The size that its properties give is then not to be trusted,
    /// and its cell has the size of one whose shape is unknown.
    void NoteFailed(const CustomFilePtr& file, bool hasFailed);
    /// The grid has left the screen. It comes back as it is now, unless the current file or the position differs.
    void NoteHidden() { wasHidden = true; }
    /// Catches up with all that has been invalidated, and with the current file.
    void Update(const Arrangement& newArrangement);

    /// Lets go of the files.
    void Clear();

    /// Only the bottom bar scrolls sideways.
    Qt::Orientation ScrollOrientation() const;
    const GridLayout& Layout() const { return layout; }
    void ScrollTo(double position) { layout.ScrollTo(position); }
    /// For one line of the wheel.
    double WheelStep() const;
    /// The width of the side bar and the height of the bottom bar.
    QSize DesiredSize() const;

    /// Without the files whose properties have not been read yet.
    std::vector<ImageGridItem> ItemsInView() const;
    ImageGridNearbyFiles NearbyFiles() const;
    /// The one that lies straight above or below it, or null.
    CustomFilePtr FileInAdjacentLine(const CustomFilePtr& file, bool isNext) const;

private:
    bool IsBar() const { return arrangement.Mode != UIMediaViewModeOption::Grid; }
    int IndexOf(const CustomFilePtr& file) const;
    const BasicMediaProperties* PropertiesOf(const CustomFile& file) const;
    ImageGridCellSize SizeOf(const CustomFile& file) const;
    GridLayout::Cell CellOf(const CustomFile& file) const;
    std::vector<GridLayout::Cell> MeasureFiles();
    void NoteSize(const CustomFile& file);
    /// Those of all the files.
    void NoteSizes();
    void UpdateChangedFiles();
    bool UpdateAverageRatio();
    void RevealCurrentFile(bool isNewlyShown);
    ImageGridItem MakeItem(const CustomFilePtr& file, const QRectF& outerBounds) const;

    const PhotoSession& session;
    Arrangement arrangement;
    CustomFileList files;
    GridLayout layout;
    bool haveFilesChanged = true;
    bool wasHidden = false;
    bool haveFailuresChanged = false;
    CustomFileList changedFiles;
    /// Held so that another file cannot come to have the same address.
    std::unordered_map<const CustomFile*, CustomFilePtr> failedFiles;
    CustomFilePtr lastCurrentFile;

    /// Assumed for the files whose size is not known.
    double averageRatio = 1.5;
    double sumOfRatios = 0;
    int knownCount = 0;
    double widestCell = 0;
};

} // namespace Vistaloom
