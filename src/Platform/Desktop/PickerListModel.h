// The picker's list of the shown folder: its entries in the order of the column that the user sorts by, folders
// first, with hidden ones shown or not. Each row is the same height and is read only as the view draws it, so a
// folder of any size costs the interface thread only its sorting. Interface thread.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

#include <functional>
#include <string>
#include <vector>

namespace Vistaloom {

struct PickerEntry {
    QString Name;
    /// Its natural order, as StringWithNumbersComparer gives it: made with the listing, away from the window.
    std::string SortKey;
    bool IsFolder = false;
    bool HasDetails = false;
    std::uint64_t Size = 0;
    /// In milliseconds since 1970, which sort as they are.
    qint64 Modified = 0;

    bool IsHidden() const { return Name.startsWith(u'.'); }
};

/// A file's size and date, as a picker thread read them.
struct PickerDetails {
    bool IsKnown = false;
    std::uint64_t Size = 0;
    qint64 Modified = 0;
};

class PickerListModel final : public QAbstractTableModel {
public:
    enum Column { Name, Size, Type, Modified, Columns };

    std::function<void(QString oldName, QString newName)> OnRename;

    void Set(std::vector<PickerEntry> shown);
    /// The details of the entries from `first` on, in the order that Set gave them.
    void SetDetails(std::size_t first, const std::vector<PickerDetails>& details);
    void Rename(const QString& oldName, const QString& newName);
    void ShowHidden(bool isShown);
    bool IsShowingHidden() const { return isShowingHidden; }

    /// The entries in the order that Set gave them, hidden ones too.
    const std::vector<PickerEntry>& Entries() const { return entries; }
    const PickerEntry& At(int row) const { return entries[std::size_t(rows[std::size_t(row)])]; }
    /// The row of a shown entry, or -1.
    int Find(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct TypeInfo {
        QString Comment;
        QIcon Icon;
    };

    const TypeInfo& TypeOf(const QString& name) const;
    /// The shown rows, in order, from the entries. Cheap in a folder of any size: each entry's place in the order of
    /// names is known, and the other columns sort by a number each.
    std::vector<int> Ordered() const;
    /// Puts the rows in `order`, keeping the selection and the current row on their entries.
    void Reorder(std::vector<int> order);

    std::vector<PickerEntry> entries;
    /// Each entry's place among them in the order of names, folders first: as Set gives them until a rename.
    std::vector<int> nameRanks;
    /// The entries that the list shows, in its order.
    std::vector<int> rows;
    bool isShowingHidden = false;
    int sortColumn = Name;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QMimeDatabase mimeTypes;
    mutable QHash<QString, TypeInfo> types;
};

} // namespace Vistaloom
