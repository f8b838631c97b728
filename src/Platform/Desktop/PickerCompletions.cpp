/*
 * Serves completions as a flat list, joining head and name only when a row is asked for; a new
 * listing replaces both within one model reset.
 */
#include "Platform/Desktop/PickerCompletions.h"

namespace Vistaloom {

void PickerCompletions::Set(const QString& shownHead, QStringList shownNames) {
    beginResetModel();
    head = shownHead;
    names = std::move(shownNames);
    endResetModel();
}

int PickerCompletions::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names.size());
}

QVariant PickerCompletions::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Head "docs/" and name "a.txt" give "docs/a.txt".
    return head + names[index.row()];
}

} // namespace Vistaloom
