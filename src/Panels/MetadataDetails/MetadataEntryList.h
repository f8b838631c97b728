// The panel's one list: section heads, summary lines, notes, block heads and item rows, painted and wrapped by one
// delegate, so that thousands of rows cost no widgets. Each section is a run of entries; a list fill appends to the
// end of its section. Interface thread.
#pragma once

#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace Vistaloom {

class MetadataItemLayoutController;

enum class MetadataSection { FileProperties, Container, Frame, Count };

struct MetadataEntry {
    enum class Type { SectionHead, Line, Error, Warning, Note, BlockHead, Row };
    Type EntryType = Type::Line;
    MetadataSection Section = MetadataSection::FileProperties;
    /// Heads and notes: the text; lines: the label.
    QString Text;
    QString Value;
    std::shared_ptr<MetadataSubBlockViewModel> Block;
    std::shared_ptr<MetadataItemViewModel> Row;
    /// The painted height at a width and column layout, kept since the list asks for it again on every change.
    mutable int CachedHeight = -1;
    mutable int CachedFor = -1;
};

class MetadataEntryModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const MetadataEntry* Entry(int row) const;

    /// The fixed part of a section: its head, summary and notes. Its shown blocks are dropped.
    void SetSectionHead(MetadataSection section, std::vector<MetadataEntry> entries);
    void ClearShown(MetadataSection section);
    void AppendShown(MetadataSection section, const std::vector<MetadataShownEntry>& batch);
    /// Hides the body of a section but its head, or shows it again.
    void SetSectionCollapsed(MetadataSection section, bool collapsed);
    bool IsSectionCollapsed(MetadataSection section) const { return parts[Index(section)].Collapsed; }
    int ShownCount(MetadataSection section) const;

private:
    struct Part {
        std::vector<MetadataEntry> Head;
        std::vector<MetadataEntry> Shown;
        bool Collapsed = false;
        int Visible() const { return Collapsed ? std::min<int>(1, int(Head.size())) : int(Head.size() + Shown.size()); }
    };
    static int Index(MetadataSection section) { return static_cast<int>(section); }
    int Offset(MetadataSection section) const;

    std::array<Part, static_cast<int>(MetadataSection::Count)> parts;
};

/// Paints an entry of the model, wrapping its texts to the list's width.
class MetadataEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    /// The image rows' columns follow `layout`.
    MetadataEntryDelegate(MetadataItemLayoutController& layout, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// Where a row's name, value, raw value and schema go.
    struct RowColumns {
        QRect Name, Value, RawValue, Schema;
    };
    RowColumns Columns(const QRect& rect, const MetadataEntry& entry) const;

private:
    int Height(const QRect& rect, const MetadataEntry& entry) const;

    MetadataItemLayoutController& layout;
};

} // namespace Vistaloom
