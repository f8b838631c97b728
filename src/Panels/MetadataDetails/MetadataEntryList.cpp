#include "Panels/MetadataDetails/MetadataEntryList.h"

#include "MetadataDetailsPanelComponents/MetadataItemLayoutController.h"
#include "Theme/Icon.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {
namespace {

using Type = MetadataEntry::Type;

constexpr int wrapFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
constexpr int padding = 4;
/// The widest that the raw-value and schema columns become.
constexpr int columnWidth = 230;

QFont FontOf(const MetadataEntry& entry, bool forValue) {
    switch (entry.EntryType) {
    case Type::SectionHead: return Theme::Font(TextRole::Section);
    case Type::BlockHead: return Theme::Font(TextRole::Heading);
    case Type::Row:
        if (forValue && entry.Row && entry.Row->IsValueProcessed()) {
            QFont font = Theme::Font(TextRole::Body);
            font.setItalic(true);
            return font;
        }
        return Theme::Font(TextRole::Body);
    default: return Theme::Font(TextRole::Body);
    }
}

int TextHeight(const QFont& font, int width, const QString& text) {
    if (text.isEmpty() || width <= 0)
        return 0;
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), wrapFlags, text).height();
}

QString RowName(const MetadataItemViewModel& row) {
    const QString name = row.FriendlyNameWithUnits();
    if (name.isEmpty())
        return row.Id();
    return row.Id().isEmpty() || row.Id() == name ? name : name + "\n" + row.Id();
}

} // namespace

int MetadataEntryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    int count = 0;
    for (const Part& part : parts)
        count += part.Visible();
    return count;
}

const MetadataEntry* MetadataEntryModel::Entry(int row) const {
    if (row < 0)
        return nullptr;
    for (const Part& part : parts) {
        if (row < part.Visible())
            return row < int(part.Head.size()) ? &part.Head[row] : &part.Shown[row - part.Head.size()];
        row -= part.Visible();
    }
    return nullptr;
}

QVariant MetadataEntryModel::data(const QModelIndex& index, int role) const {
    const MetadataEntry* entry = Entry(index.row());
    if (!entry || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    if (entry->EntryType == Type::Row && entry->Row)
        return RowName(*entry->Row) + ": " + entry->Row->Value();
    if (entry->EntryType == Type::BlockHead && entry->Block)
        return entry->Block->SubBlockPathString();
    return entry->Value.isEmpty() ? entry->Text : entry->Text + " " + entry->Value;
}

int MetadataEntryModel::Offset(MetadataSection section) const {
    int offset = 0;
    for (int i = 0; i < Index(section); ++i)
        offset += parts[i].Visible();
    return offset;
}

void MetadataEntryModel::SetSectionHead(MetadataSection section, std::vector<MetadataEntry> entries) {
    Part& part = parts[Index(section)];
    const int offset = Offset(section);
    const auto visibleHead = [&] {
        return part.Collapsed ? std::min<int>(1, int(part.Head.size())) : int(part.Head.size());
    };
    if (const int old = visibleHead(); old > 0) {
        beginRemoveRows({}, offset, offset + old - 1);
        part.Head.clear();
        endRemoveRows();
    }
    part.Head.clear();
    const int count = part.Collapsed ? std::min<int>(1, int(entries.size())) : int(entries.size());
    if (count > 0) {
        beginInsertRows({}, offset, offset + count - 1);
        part.Head = std::move(entries);
        endInsertRows();
    } else {
        part.Head = std::move(entries);
    }
}

void MetadataEntryModel::ClearShown(MetadataSection section) {
    Part& part = parts[Index(section)];
    if (part.Shown.empty())
        return;
    if (part.Collapsed) {
        part.Shown.clear();
        return;
    }
    const int first = Offset(section) + int(part.Head.size());
    beginRemoveRows({}, first, first + int(part.Shown.size()) - 1);
    part.Shown.clear();
    endRemoveRows();
}

void MetadataEntryModel::AppendShown(MetadataSection section, const std::vector<MetadataShownEntry>& batch) {
    if (batch.empty())
        return;
    Part& part = parts[Index(section)];
    std::vector<MetadataEntry> entries;
    entries.reserve(batch.size());
    for (const auto& shown : batch)
        entries.push_back({.EntryType = shown.Row ? Type::Row : Type::BlockHead,
                           .Section = section,
                           .Block = shown.Block,
                           .Row = shown.Row});
    if (part.Collapsed) {
        std::ranges::move(entries, std::back_inserter(part.Shown));
        return;
    }
    const int first = Offset(section) + part.Visible();
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    std::ranges::move(entries, std::back_inserter(part.Shown));
    endInsertRows();
}

void MetadataEntryModel::SetSectionCollapsed(MetadataSection section, bool collapsed) {
    Part& part = parts[Index(section)];
    if (part.Collapsed == collapsed || part.Head.empty())
        return;
    const int first = Offset(section) + 1;
    const int body = int(part.Head.size() + part.Shown.size()) - 1;
    if (body <= 0) {
        part.Collapsed = collapsed;
        return;
    }
    if (collapsed) {
        beginRemoveRows({}, first, first + body - 1);
        part.Collapsed = true;
        endRemoveRows();
    } else {
        beginInsertRows({}, first, first + body - 1);
        part.Collapsed = false;
        endInsertRows();
    }
    const QModelIndex head = index(first - 1);
    Q_EMIT dataChanged(head, head);
}

int MetadataEntryModel::ShownCount(MetadataSection section) const {
    return int(parts[Index(section)].Shown.size());
}

MetadataEntryDelegate::MetadataEntryDelegate(MetadataItemLayoutController& layout, QObject* parent)
    : QStyledItemDelegate(parent), layout(layout) {}

MetadataEntryDelegate::RowColumns MetadataEntryDelegate::Columns(const QRect& rect, const MetadataEntry& entry) const {
    RowColumns columns;
    const QRect inner = rect.adjusted(padding + (entry.Row && entry.Row->IsSubItem() ? Theme::Spacing * 2 : 0), padding,
                                      -padding, -padding);
    int right = inner.right();
    const int column = Theme::Scaled(columnWidth);
    // A column that the row leaves empty goes to its value, as a grid column sized to its content would.
    if (layout.IsSchemaVisible() && entry.Row && !entry.Row->Schema().isEmpty()) {
        columns.Schema = QRect(right - column + 1, inner.top(), column, inner.height());
        right -= column + Theme::Spacing;
    }
    if (layout.IsRawValueVisible() && entry.Row && !entry.Row->RawValue().isEmpty()) {
        columns.RawValue = QRect(right - column + 1, inner.top(), column, inner.height());
        right -= column + Theme::Spacing;
    }
    const int rest = std::max(0, right - inner.left() + 1);
    const int name = rest * 2 / 5;
    columns.Name = QRect(inner.left(), inner.top(), name, inner.height());
    columns.Value = QRect(inner.left() + name + Theme::Spacing, inner.top(), std::max(0, rest - name - Theme::Spacing),
                          inner.height());
    return columns;
}

int MetadataEntryDelegate::Height(const QRect& rect, const MetadataEntry& entry) const {
    const int width = rect.width() - 2 * padding;
    switch (entry.EntryType) {
    case Type::Row: {
        if (!entry.Row)
            return 0;
        const RowColumns columns = Columns(rect, entry);
        const auto& row = *entry.Row;
        int height = std::max({TextHeight(FontOf(entry, false), columns.Name.width(), RowName(row)),
                               TextHeight(FontOf(entry, true), columns.Value.width(), row.Value()),
                               TextHeight(FontOf(entry, false), columns.RawValue.width(), row.RawValue()),
                               TextHeight(Theme::Font(TextRole::Quiet), columns.Schema.width(), row.Schema())});
        return height + 2 * padding;
    }
    case Type::BlockHead:
        return TextHeight(FontOf(entry, false), width, entry.Block ? entry.Block->SubBlockPathString() : QString()) +
               padding * 2 + Theme::Spacing;
    case Type::SectionHead:
        return TextHeight(FontOf(entry, false), width - Theme::Scaled(24), entry.Text) + padding * 2 + Theme::Spacing;
    case Type::Line: {
        const int label = width * 2 / 5;
        return std::max(TextHeight(FontOf(entry, false), label, entry.Text),
                        TextHeight(FontOf(entry, false), width - label - Theme::Spacing, entry.Value)) +
               padding * 2;
    }
    default: return TextHeight(FontOf(entry, false), width, entry.Text) + padding * 2;
    }
}

QSize MetadataEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const MetadataEntryModel*>(index.model());
    const MetadataEntry* entry = model->Entry(index.row());
    if (!entry)
        return {};
    const int key = option.rect.width() * 4 + (layout.IsRawValueVisible() ? 2 : 0) + (layout.IsSchemaVisible() ? 1 : 0);
    if (entry->CachedFor != key) {
        entry->CachedHeight = Height(option.rect, *entry);
        entry->CachedFor = key;
    }
    return {option.rect.width(), entry->CachedHeight};
}

void MetadataEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const auto* model = static_cast<const MetadataEntryModel*>(index.model());
    const MetadataEntry* entry = model->Entry(index.row());
    if (!entry)
        return;
    const ThemeColors& colors = Theme::Colors(option.palette);
    const QRect rect = option.rect;
    const QRect inner = rect.adjusted(padding, padding, -padding, -padding);
    painter->save();
    if (option.state & QStyle::State_MouseOver && entry->EntryType == Type::Row)
        painter->fillRect(rect, colors.Hover);
    const auto draw = [&](const QRect& area, const QString& text, const QFont& font, const QColor& color) {
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(area, wrapFlags | Qt::AlignLeft | Qt::AlignTop, text);
    };
    switch (entry->EntryType) {
    case Type::SectionHead: {
        const QRect text = inner.adjusted(0, Theme::Spacing, -Theme::Scaled(24), 0);
        draw(text, entry->Text, FontOf(*entry, false), colors.Text);
        const bool collapsed = model->IsSectionCollapsed(entry->Section);
        // Tells whether a click opens or folds the section.
        const QRect chevron(inner.right() - Theme::Scaled(20), text.top(), Theme::Scaled(20), Theme::Scaled(20));
        PaintIcon(*painter, collapsed ? "chevron-right"_icon : "chevron-down"_icon, chevron, colors.QuietText);
        painter->setPen(colors.Line);
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    }
    case Type::Line: {
        const int label = inner.width() * 2 / 5;
        draw(QRect(inner.left(), inner.top(), label, inner.height()), entry->Text, FontOf(*entry, false),
             colors.QuietText);
        draw(QRect(inner.left() + label + Theme::Spacing, inner.top(), inner.width() - label - Theme::Spacing,
                   inner.height()),
             entry->Value, FontOf(*entry, false), colors.Text);
        break;
    }
    case Type::Error: draw(inner, entry->Text, FontOf(*entry, false), colors.Error); break;
    case Type::Warning:
    case Type::Note: draw(inner, entry->Text, Theme::Font(TextRole::Quiet), colors.QuietText); break;
    case Type::BlockHead:
        draw(inner.adjusted(0, Theme::Spacing, 0, 0), entry->Block ? entry->Block->SubBlockPathString() : QString(),
             FontOf(*entry, false), colors.Accent);
        break;
    case Type::Row: {
        if (!entry->Row)
            break;
        const auto& row = *entry->Row;
        const RowColumns columns = Columns(rect, *entry);
        draw(columns.Name, RowName(row), FontOf(*entry, false), colors.QuietText);
        draw(columns.Value, row.Value(), FontOf(*entry, true), colors.Text);
        if (!columns.RawValue.isEmpty()) {
            QFont font = FontOf(*entry, false);
            font.setItalic(row.IsRawValuePlaceholder());
            draw(columns.RawValue, row.RawValue(), font, colors.QuietText);
        }
        if (!columns.Schema.isEmpty())
            draw(columns.Schema, row.Schema(), Theme::Font(TextRole::Quiet), colors.QuietText);
        break;
    }
    }
    painter->restore();
}

} // namespace Vistaloom
