/*
 * Measures the session's filtered files as cells for the layout, and turns the lines in view back
 * into rectangles to paint. Invalidations only leave a mark until Update, which takes in the new
 * list first, then the arrangement, then single sizes, and reveals the current file last, when the
 * lines are final. Files of unknown size are measured with the average ratio of the known ones, so
 * one newly read file can resize many others. Cells and files share their indices throughout.
 */
#include "ImageGridComponent/Layout/ImageGridItemsManager.h"

#include "Session/PhotoSession.h"

namespace Vistaloom {

namespace {

/// Enough for their sizes to be known by the time that the user has scrolled there.
constexpr int filesBeyondOnEachSide = 500;

/// The properties of such a file could not be read, and it is left out.
bool IsUnreadable(const CustomFile& file) {
    return !file.BasicMediaProperties() && file.BasicPropertiesLoadState() == CustomFileDataLoadState::Loaded;
}

} // namespace

void ImageGridItemsManager::Update(const Arrangement& newArrangement) {
    const Arrangement before = std::exchange(arrangement, newArrangement);
    const bool hasCurrentFileChanged = std::exchange(lastCurrentFile, session.CurrentFile()) != session.CurrentFile();
    // The view is to stay as it is, not to follow the file that was current.
    if (hasCurrentFileChanged)
        layout.ScrollTo(layout.Scroll());

    // The exchange stands first so that the flag is spent on this update, even if the current file
    // is the same.
    bool isNewlyShown = (std::exchange(wasHidden, false) && hasCurrentFileChanged) || before.Mode != arrangement.Mode;
    if (std::exchange(haveFilesChanged, false) && files != session.FilesFiltered()) {
        // Those that a filter hides keep their thumbnails, and so their failures.
        std::erase_if(failedFiles, [&](const auto& failed) { return session.GetFileOrderedIndex(failed.second) < 0; });
        // The layout asks by the indices of the old list, so that list is kept here to translate
        // them.
        const CustomFileList previous = std::exchange(files, session.FilesFiltered());
        isNewlyShown |= previous.empty();
        layout.ReplaceItems(
            MeasureFiles(), [&](int index) { return session.GetFileFilteredIndex(previous[index]); },
            session.CurrentFileFilteredIndex());
        // MeasureFiles has just taken every size afresh, these included.
        changedFiles.clear();
    }
    if (before != arrangement) {
        // The lines of the bottom bar run downwards: a size of 800 by 120 gives a line length of
        // 120 and an extent of 800.
        const QSizeF size = ScrollOrientation() == Qt::Vertical ? arrangement.Size : arrangement.Size.transposed();
        layout.Reset({size.width(), size.height(), IsBar()}, MeasureFiles());
        changedFiles.clear();
    }
    UpdateChangedFiles();

    if (isNewlyShown || hasCurrentFileChanged)
        RevealCurrentFile(isNewlyShown);
}

void ImageGridItemsManager::NoteFailed(const CustomFilePtr& file, bool hasFailed) {
    // Both branches are true only if the state really changes, so a repeated report queues
    // nothing.
    if (hasFailed ? failedFiles.emplace(file.get(), file).second : failedFiles.erase(file.get()) > 0) {
        // Its size had gone into the average, which unknown cells take.
        haveFailuresChanged = true;
        InvalidateFile(file);
    }
}

void ImageGridItemsManager::Clear() {
    // Update fills this list again only after InvalidateFiles.
    files = CustomFileList();
    changedFiles.clear();
    failedFiles.clear();
    lastCurrentFile.reset();
    layout.Reset(layout.GetViewport(), {});
}

Qt::Orientation ImageGridItemsManager::ScrollOrientation() const {
    return arrangement.Mode == UIMediaViewModeOption::BottomBar ? Qt::Horizontal : Qt::Vertical;
}

double ImageGridItemsManager::WheelStep() const {
    const ImageGridMetrics& metrics = arrangement.Metrics;
    const double line = ScrollOrientation() == Qt::Vertical ? metrics.RowHeight() + metrics.YSpacing
                                                            : metrics.RowHeight() * averageRatio + metrics.XSpacing;
    // A third of a line, or of the view if that is shorter. A line of 210 in a view of 600 gives
    // 70, while a line of 300 would give 100 and is held to 80.
    return std::clamp(std::min(layout.GetViewport().Extent, line) / 3, 16.0, 80.0);
}

QSize ImageGridItemsManager::DesiredSize() const {
    const ImageGridMetrics& metrics = arrangement.Metrics;
    // While no size is known, the average ratio stands in for the widest cell.
    const double width = metrics.SidebarWidth(widestCell > 0 ? widestCell : averageRatio * metrics.ImageHeight);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.BottomBarHeight()))};
}

std::vector<ImageGridItem> ImageGridItemsManager::ItemsInView() const {
    std::vector<ImageGridItem> items;
    for (const GridLayout::Line& line : layout.LinesInView()) {
        const double across = line.Position - layout.Scroll();
        double along = IsBar() ? (layout.GetViewport().LineLength - line.Length) / 2 : 0;
        for (int index = line.Begin; index < line.End; ++index) {
            const double length = layout.Cells()[index].Length;
            // A file without properties gives no item, but its length is still added below, so its
            // neighbours stay where the layout put them.
            if (length > 0 && files[index]->BasicMediaProperties())
                items.push_back(MakeItem(files[index], ScrollOrientation() == Qt::Vertical
                                                           ? QRectF(along, across, length, line.Thickness)
                                                           : QRectF(across, along, line.Thickness, length)));
            along += length;
        }
    }
    return items;
}

ImageGridNearbyFiles ImageGridItemsManager::NearbyFiles() const {
    const auto inView = layout.LinesInView();
    if (inView.empty())
        return {};

    int begin = std::clamp(layout.AnchorIndex(), inView.front().Begin, inView.back().End);
    int end = begin;
    // Takes turns between the two sides, starting with the anchor. With the anchor at 10 and a
    // view of 8 to 12 the order is 10, 9, 11, 8, 12. As begin and end are shared between the
    // calls, each call goes on where the last one stopped and no file is listed twice.
    const auto grow = [&](CustomFileList& list, int newBegin, int newEnd) {
        while (begin > newBegin || end < newEnd) {
            if (end < newEnd)
                list.push_back(files[end++]);
            if (begin > newBegin)
                list.push_back(files[--begin]);
        }
    };

    ImageGridNearbyFiles nearby;
    // A margin only widens the span, so it cannot be empty here.
    const auto near = layout.LinesInView(layout.GetViewport().Extent);
    grow(nearby.Near, inView.front().Begin, inView.back().End);
    grow(nearby.Near, near.front().Begin, near.back().End);
    // The limits are passed by value, so they stay fixed while grow moves begin and end.
    grow(nearby.Beyond, std::max(begin - filesBeyondOnEachSide, 0),
         std::min(end + filesBeyondOnEachSide, static_cast<int>(files.size())));
    return nearby;
}

CustomFilePtr ImageGridItemsManager::FileInAdjacentLine(const CustomFilePtr& file, bool isNext) const {
    const int index = IndexOf(file);
    if (index < 0)
        return nullptr;
    const auto& cells = layout.Cells();
    const GridLayout::Line& line = layout.LineOf(index);
    const int neighbor = isNext ? line.End : line.Begin - 1;
    if (neighbor < 0 || neighbor >= std::ssize(files))
        return nullptr;

    // Finds the cell of the other line that lies under the middle of this one. For the second of
    // two cells of 100 the middle is 150; against cells of 120 and 80 it drops to 30 and then to
    // -50, so the second is found. If the other line is shorter, its last cell with a length is
    // taken.
    double middle = cells[index].Length / 2;
    for (int before = line.Begin; before < index; ++before)
        middle += cells[before].Length;

    const GridLayout::Line& adjacent = layout.LineOf(neighbor);
    CustomFilePtr found;
    for (int candidate = adjacent.Begin; candidate < adjacent.End && middle >= 0; ++candidate) {
        if (cells[candidate].Length > 0)
            found = files[candidate];
        middle -= cells[candidate].Length;
    }
    return found;
}

/// -1 also for a file that has moved since the last update.
int ImageGridItemsManager::IndexOf(const CustomFilePtr& file) const {
    const int index = session.GetFileFilteredIndex(file);
    return index >= 0 && index < std::ssize(files) && files[index] == file ? index : -1;
}

/// Null for a file whose size is unknown or not to be trusted.
const BasicMediaProperties* ImageGridItemsManager::PropertiesOf(const CustomFile& file) const {
    return failedFiles.contains(&file) ? nullptr : file.BasicMediaProperties().get();
}

ImageGridCellSize ImageGridItemsManager::SizeOf(const CustomFile& file) const {
    return arrangement.Metrics.ComputeItemSize(PropertiesOf(file), averageRatio, arrangement.Size);
}

GridLayout::Cell ImageGridItemsManager::CellOf(const CustomFile& file) const {
    if (IsUnreadable(file))
        return {};
    QSizeF size = SizeOf(file).Outer + QSizeF(arrangement.Metrics.XSpacing, arrangement.Metrics.YSpacing);
    // A cell's length runs along its line, which in the bottom bar is the height.
    if (ScrollOrientation() == Qt::Horizontal)
        size.transpose();
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

void ImageGridItemsManager::NoteSizes() {
    sumOfRatios = widestCell = knownCount = 0;
    for (const CustomFilePtr& file : files)
        NoteSize(*file);
}

std::vector<GridLayout::Cell> ImageGridItemsManager::MeasureFiles() {
    haveFailuresChanged = false;
    NoteSizes();
    // Has to come before the cells are measured, because those of unknown size depend on the
    // average.
    UpdateAverageRatio();

    std::vector<GridLayout::Cell> cells;
    cells.reserve(files.size());
    for (const CustomFilePtr& file : files)
        cells.push_back(CellOf(*file));
    return cells;
}

void ImageGridItemsManager::NoteSize(const CustomFile& file) {
    const BasicMediaProperties* properties = PropertiesOf(file);
    if (!properties)
        return;
    // Measured without a limit, so that the width asked for does not depend on the width that the
    // bar has now.
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    const auto size = arrangement.Metrics.ComputeItemSize(properties, averageRatio, {unlimited, unlimited});
    widestCell = std::max(widestCell, size.Outer.width());
    sumOfRatios += ImageGridMetrics::RatioOf(*properties);
    ++knownCount;
}

void ImageGridItemsManager::UpdateChangedFiles() {
    // A file that drops out cannot be taken back from a maximum such as widestCell, so a change of
    // failures counts all files again.
    const bool isRecounted = std::exchange(haveFailuresChanged, false);
    if (isRecounted)
        NoteSizes();
    for (const CustomFilePtr& file : std::exchange(changedFiles, {})) {
        if (const int index = IndexOf(file); index >= 0) {
            // The recount has already included this file, and adding it again would give it double
            // weight.
            if (!isRecounted)
                NoteSize(*file);
            layout.SetCell(index, CellOf(*file));
        }
    }
    if (UpdateAverageRatio()) {
        // SetCell ignores a cell that stays equal, so only those that really change size are
        // wrapped again.
        for (int index = 0; index < std::ssize(files); ++index)
            layout.SetCell(index, CellOf(*files[index]));
    }
    layout.Reflow();
}

/// Tells whether it has changed. That resizes every unknown cell, so a small drift is ignored.
bool ImageGridItemsManager::UpdateAverageRatio() {
    constexpr double maxDrift = 0.1;
    // The first test also rules out a division by a count of zero. From 1.5, a new average of 1.6
    // is off by about 7 percent and ignored, while 1.7 is off by about 13 percent and taken.
    if (sumOfRatios <= 0 || std::abs(sumOfRatios / knownCount / averageRatio - 1) < maxDrift)
        return false;
    averageRatio = sumOfRatios / knownCount;
    return true;
}

void ImageGridItemsManager::RevealCurrentFile(bool isNewlyShown) {
    const int index = IndexOf(lastCurrentFile);
    if (index < 0)
        return;
    // The bars centre the current file even if it is in view already. The grid puts it at the top
    // when newly shown, and otherwise moves only if some of its line is out of view.
    if (!IsBar() && isNewlyShown)
        layout.ScrollToStart(index);
    else if (IsBar() || !layout.IsWhollyInView(index))
        layout.ScrollToCenter(index);
}

ImageGridItem ImageGridItemsManager::MakeItem(const CustomFilePtr& file, const QRectF& outerBounds) const {
    const ImageGridMetrics& metrics = arrangement.Metrics;
    const QMarginsF spacing(metrics.XSpacing, metrics.YSpacing, metrics.XSpacing, metrics.YSpacing);
    // The bounds include the spacing, half of it on each side: with an XSpacing of 8, each of two
    // neighbours gives up 4, which leaves a gap of 8.
    const QRectF content = outerBounds.marginsRemoved(spacing / 2);
    // Keeps a strip at the bottom free of the image, which is centred in what remains.
    const QRectF container = content.adjusted(0, 0, 0, -metrics.ExtraRowHeight);
    QRectF image({}, SizeOf(*file).Image);
    image.moveCenter(container.center());
    return {file, outerBounds, content, container, image};
}

} // namespace Vistaloom
