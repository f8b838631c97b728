// What the picker's completer offers: the names of one folder in plain order, each after the typed text up to its
// last slash. A view of a listing that a picker thread read and sorted: the completer finds a prefix among them by
// halving, and its list, whose rows are all one height, draws only those on screen. Interface thread.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace Vistaloom {

class PickerCompletions final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    /// `names` in plain order, hidden ones too: what the user types tells which are meant.
    void Set(const QString& head, QStringList names);
    const QString& Head() const { return head; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString head;
    QStringList names;
};

} // namespace Vistaloom
