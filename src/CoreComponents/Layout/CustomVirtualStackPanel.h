// A long list, inside a scroll area, that has widgets only for the items on or near the screen, and reuses them.
// Every item declares its own length, so nothing is measured. The padding is the contents margins.
#pragma once

#include "CoreComponents/Layout/UvMeasure.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Vistaloom {

class ICustomVirtualStackPanelData {
public:
    virtual ~ICustomVirtualStackPanelData() = default;
    /// Along the list. An item of length 0 is not shown.
    virtual double DesiredLength() const = 0;
};

/// Both ends belong to it; both are -1 when it is empty.
struct IndexRange {
    int First = -1;
    int Last = -1;

    bool Contains(int index) const { return index >= First && index <= Last; }
    bool operator==(const IndexRange&) const = default;
};

class CustomVirtualStackPanel : public QWidget {
    Q_OBJECT

public:
    using Item = std::shared_ptr<ICustomVirtualStackPanelData>;

    struct ItemTemplate {
        std::function<QWidget*()> Create;
        /// Makes a new or a used container show an item.
        std::function<void(QWidget& container, const Item& item)> Bind;
    };

    explicit CustomVirtualStackPanel(ItemTemplate itemTemplate, Qt::Orientation orientation = Qt::Vertical,
                                     QWidget* parent = nullptr);

    /// An item that stays, by identity, keeps its container.
    void SetItemsSource(std::vector<Item> newItems);
    /// To be called when the lengths of items may have changed.
    void ForceLayoutUpdate();
    /// Across the list; Stretch at first.
    void SetContentAlignment(ContentAlignment value);
    /// The thickness that the list asks for across itself, in place of that of the containers it has at present, which
    /// changes as it scrolls. It may still be given less.
    void SetPreferredThickness(std::optional<int> value);

    IndexRange VisibleIndexes() const { return visible; }
    IndexRange CacheIndexes() const { return cached; }
    /// Null for an item that has none at present.
    QWidget* ContainerFromItem(const ICustomVirtualStackPanelData* item) const;
    Item ItemFromContainer(const QWidget* container) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void VisibleOrCacheIndexesChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Realized {
        Item Data;
        QWidget* Container;
    };

    void WatchAncestors();
    void ScheduleLayout(bool isUrgent);
    void UpdateLayout();
    IndexRange RangeBetween(double start, double end) const;
    std::pair<int, int> Viewport() const;
    /// Where the row that had the focus was, along the list, if one of those released had it.
    std::optional<int> ReleaseContainersOutOfRange();
    void FocusRowNearest(int offset, int viewStart, int viewEnd);
    bool Realize(int index, int& creationBudget);
    void Place(QWidget& container, int index) const;
    bool IsShown(int index) const;

    const ItemTemplate itemTemplate;
    const Qt::Orientation orientation;
    ContentAlignment alignment = ContentAlignment::Stretch;
    std::optional<int> preferredThickness;

    std::vector<Item> items;
    std::vector<double> offsets; // Of each item's start, and then of the last one's end.
    IndexRange visible;
    IndexRange cached;
    std::unordered_map<const ICustomVirtualStackPanelData*, Realized> realized;
    std::vector<QWidget*> unusedContainers;
    std::vector<QPointer<QWidget>> ancestors;
    bool isUrgentLayoutQueued = false;
    bool isIdleLayoutQueued = false;
};

} // namespace Vistaloom
