// A layout that puts its items one after another and starts a new row, or column, when the next does not fit.
// Its padding is its contents margins. An item fills the thickness of its row unless it has an alignment of its own.
// A separator, such as the bar between two links, shows only between two items of one row: a row never starts or ends
// with one.
#pragma once

#include "CoreComponents/Layout/UvMeasure.h"

#include <QLayout>

#include <memory>
#include <vector>

namespace Vistaloom {

class WrapPanel : public QLayout {
public:
    explicit WrapPanel(int horizontalSpacing = 0, int verticalSpacing = 0,
                       Qt::Orientation orientation = Qt::Horizontal);

    /// Of each row along its length, and of the block of rows. Stretch spreads the spare room between the items.
    void SetContentAlignment(ContentAlignment horizontal, ContentAlignment vertical = ContentAlignment::Start);
    /// The items stand on one row, or each on a row of its own at the start, so that they read in order: for items
    /// that stand for places along something, such as the boxes under a slider's handles.
    void SetOneRowOrOneEach(bool isOneRowOrOneEach);
    /// Items that need several rows are shared out between as few rows as evenly as they go, so that none is left
    /// alone on the last: for a row of buttons.
    void SetBalancesRows(bool isBalanced);

    void addItem(QLayoutItem* item) override;
    /// Owns it, as addWidget does.
    void AddSeparator(QWidget* separator);
    int count() const override { return static_cast<int>(items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return orientation == Qt::Horizontal; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        std::unique_ptr<QLayoutItem> Item;
        bool IsSeparator = false;
    };
    struct Run {
        std::vector<std::pair<QLayoutItem*, UvMeasure>> Items;
        UvMeasure Size;
    };

    UvMeasure Measure(const QLayoutItem& item, int available) const;
    std::vector<Run> BreakIntoRuns(int available) const;
    /// Each item measured for `available`, rows ending before `length`.
    std::vector<Run> BreakIntoRunsOf(int available, int length) const;
    UvMeasure TotalSize(const std::vector<Run>& runs) const;
    QSize Padded(UvMeasure size) const;

    std::vector<Entry> items;
    const Qt::Orientation orientation;
    UvMeasure gaps;
    ContentAlignment alongRun = ContentAlignment::Start;
    bool isOneRowOrOneEach = false;
    bool balancesRows = false;
    ContentAlignment acrossRuns = ContentAlignment::Start;
};

} // namespace Vistaloom
