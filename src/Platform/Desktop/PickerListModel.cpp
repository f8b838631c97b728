/*
 * Keeps the folder's entries in the order they were handed in and shows them through a second list
 * of entry indexes, one per visible row. Sorting, hiding and renaming rebuild that index list
 * through Ordered and leave the entries where they are, so details that arrive later still find
 * their entry by position. Set and ShowHidden reset the model, while sorting, renaming and details
 * that affect the order go through Reorder, which carries the selection along.
 */
#include "Platform/Desktop/PickerListModel.h"

#include "Foundation/StringWithNumbersComparer.h"
#include "Platform/Desktop/PickerIcons.h"
#include "Platform/FileSizeText.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace Vistaloom {

namespace {

// Looked up on the first call and kept for the life of the program, so a change of icon source
// after that does not reach it.
QIcon FolderIcon() {
    static const QIcon icon = PickerIcon("folder");
    return icon;
}

} // namespace

void PickerListModel::Set(std::vector<PickerEntry> shown) {
    beginResetModel();
    entries = std::move(shown);
    // The ranks are simply 0, 1, 2 and so on: the caller must hand the entries in already sorted
    // by name with folders first, as nothing here checks it.
    nameRanks.resize(entries.size());
    std::iota(nameRanks.begin(), nameRanks.end(), 0);
    rows = Ordered();
    endResetModel();
}

void PickerListModel::SetDetails(std::size_t first, const std::vector<PickerDetails>& details) {
    // A batch is matched to entries by position alone, so it must belong to the listing last given
    // to Set; what reaches past the last entry is dropped.
    for (std::size_t i = 0; i < details.size() && first + i < entries.size(); ++i) {
        PickerEntry& entry = entries[first + i];
        entry.HasDetails = details[i].IsKnown;
        entry.Size = details[i].Size;
        entry.Modified = details[i].Modified;
    }
    if (rows.empty() || details.empty())
        return;
    // New sizes or dates can move rows when the list is sorted by them. The layout change that
    // Reorder signals also covers the new text.
    if (sortColumn == Size || sortColumn == Modified) {
        Reorder(Ordered());
        return;
    }
    // Only the rows whose details came, in runs: a change over every row of a large folder costs the view a look at
    // each of them.
    std::vector<int> changed;
    changed.reserve(details.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (const auto entry = std::size_t(rows[row]); entry >= first && entry < first + details.size())
            changed.push_back(int(row));
    // Rows 2, 3, 4 and 7, for example, give two signals: one for 2 to 4 and one for 7 alone.
    for (std::size_t start = 0, end = 0; start < changed.size(); start = end) {
        for (end = start + 1; end < changed.size() && changed[end] == changed[end - 1] + 1;)
            ++end;
        Q_EMIT dataChanged(index(changed[start], Size), index(changed[end - 1], Modified));
    }
}

void PickerListModel::Rename(const QString& oldName, const QString& newName) {
    const auto found = std::ranges::find(entries, oldName, &PickerEntry::Name);
    if (found == entries.end())
        return;
    found->Name = newName;
    found->SortKey = StringWithNumbersComparer::GetSortKey(newName);
    // The entry keeps its position, and only the ranks are worked out anew. If entry 2 now comes
    // first, then 0, then 1, byName is {2, 0, 1} and nameRanks becomes {1, 2, 0}.
    std::vector<int> byName(entries.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::ranges::sort(byName, [&](int first, int second) {
        const PickerEntry& a = entries[std::size_t(first)];
        const PickerEntry& b = entries[std::size_t(second)];
        if (a.IsFolder != b.IsFolder)
            return a.IsFolder;
        return a.SortKey != b.SortKey ? a.SortKey < b.SortKey : a.Name < b.Name;
    });
    for (std::size_t rank = 0; rank < byName.size(); ++rank)
        nameRanks[std::size_t(byName[rank])] = int(rank);
    Reorder(Ordered());
}

void PickerListModel::ShowHidden(bool isShown) {
    if (isShown == isShowingHidden)
        return;
    isShowingHidden = isShown;
    // Rows appear or vanish here, so this is a reset and not a Reorder; the view loses its
    // selection and current row.
    beginResetModel();
    rows = Ordered();
    endResetModel();
}

int PickerListModel::Find(const QString& name) const {
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (entries[std::size_t(rows[row])].Name == name)
            return int(row);
    return -1;
}

int PickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

int PickerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant PickerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    constexpr std::array titles{"Name", "Size", "Type", "Date Modified"};
    return QString(titles[std::size_t(section)]);
}

QVariant PickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const PickerEntry& entry = At(index.row());
    if (role == Qt::DecorationRole && index.column() == Name)
        return entry.IsFolder ? FolderIcon() : TypeOf(entry.Name).Icon;
    if (role == Qt::TextAlignmentRole && index.column() == Size)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The edit role gets the same text as the display role, so that an editor opens with the
    // present name in it.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Name: return entry.Name;
    case Size: return entry.IsFolder || !entry.HasDetails ? QString() : FormatFileSize(double(entry.Size));
    case Type: return entry.IsFolder ? QString("Folder") : TypeOf(entry.Name).Comment;
    case Modified:
        return entry.HasDetails
                   ? QLocale::system().toString(QDateTime::fromMSecsSinceEpoch(entry.Modified), QLocale::ShortFormat)
                   : QString();
    default: return {};
    }
}

Qt::ItemFlags PickerListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.column() == Name ? flags | Qt::ItemIsEditable : flags;
}

// Only passes the wish on to OnRename. It returns false even then, because the model still holds
// the old name until Rename is called.
bool PickerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QString name = value.toString();
    if (role != Qt::EditRole || index.column() != Name || name.isEmpty() || name == At(index.row()).Name)
        return false;
    if (OnRename)
        OnRename(At(index.row()).Name, name);
    return false;
}

void PickerListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= Columns)
        return;
    sortColumn = column;
    sortOrder = order;
    Reorder(Ordered());
}

// Cached by the lowercase text after the last dot, so "a.JPG" and "b.jpg" share one lookup. The
// reference points into the cache: use it before the next call, which may insert and move what is
// there.
const PickerListModel::TypeInfo& PickerListModel::TypeOf(const QString& name) const {
    // A name says its type: a file whose name says nothing (a pipe, or a device under /proc) is never read to guess.
    const QString key = name.contains(u'.') ? name.section(u'.', -1).toLower() : QString();
    auto found = types.find(key);
    if (found == types.end()) {
        const QMimeType type = mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        found = types.insert(key, {type.comment().isEmpty() ? type.name() : type.comment(),
                                   PickerIcon(type.iconName(), type.genericIconName(), "unknown")});
    }
    return *found;
}

std::vector<int> PickerListModel::Ordered() const {
    // Folders first, whichever the order; a column's ties in the order of names.
    struct Key {
        bool IsFile;
        qint64 Value;
        int NameRank;
        int Entry;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    // The types in the order of their names, for a number each.
    std::vector<QString> typeNames(sortColumn == Type ? entries.size() : 0);
    QHash<QString, int> typeRanks;
    for (std::size_t i = 0; i < typeNames.size(); ++i)
        if (!entries[i].IsFolder)
            typeRanks.insert(typeNames[i] = TypeOf(entries[i].Name).Comment, 0);
    QStringList sortedTypes = typeRanks.keys();
    sortedTypes.sort();
    for (int rank = 0; rank < sortedTypes.size(); ++rank)
        typeRanks[sortedTypes[rank]] = rank;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PickerEntry& entry = entries[i];
        if (!isShowingHidden && entry.IsHidden())
            continue;
        qint64 value = 0;
        switch (sortColumn) {
        // Folders all get 0 and so fall back to their names. A file whose details have not come
        // counts as 0 too, until SetDetails sorts again.
        case Size: value = entry.IsFolder ? 0 : qint64(entry.Size); break;
        case Type: value = entry.IsFolder ? 0 : typeRanks.value(typeNames[i]); break;
        case Modified: value = entry.Modified; break;
        default: break;
        }
        keys.push_back({!entry.IsFolder, value, nameRanks[i], int(i)});
    }
    const bool isDescending = sortOrder == Qt::DescendingOrder;
    // Two files of equal size with ranks 3 and 5 come as 3, 5 ascending and 5, 3 descending. Ranks
    // are unique, so no two keys tie and an unstable sort is enough.
    const auto isBefore = [&](const Key& a, const Key& b) {
        if (a.IsFile != b.IsFile)
            return b.IsFile;
        return isDescending ? std::tie(b.Value, b.NameRank) < std::tie(a.Value, a.NameRank)
                            : std::tie(a.Value, a.NameRank) < std::tie(b.Value, b.NameRank);
    };
    // As Set gives the entries, they are already in the order of names.
    if (!std::ranges::is_sorted(keys, isBefore))
        std::ranges::sort(keys, isBefore);
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.Entry);
    return order;
}

void PickerListModel::Reorder(std::vector<int> order) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Turns the order round, from entry to new row: {2, 0, 1} gives {1, 2, 0}. An entry no longer
    // shown, such as one renamed to start with a dot, stays at -1 and its index becomes invalid.
    std::vector<int> rowOf(entries.size(), -1);
    for (std::size_t row = 0; row < order.size(); ++row)
        rowOf[std::size_t(order[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // Needs the old rows to tell which entry an index stood for, so they may be replaced only
        // after this loop.
        const int row = rowOf[std::size_t(rows[std::size_t(index.row())])];
        after << (row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    rows = std::move(order);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Vistaloom
