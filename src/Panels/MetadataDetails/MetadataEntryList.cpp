/*
 * Keeps the panel's entries as one flat list of rows and measures, lays out and paints them. Each
 * section is a part made of head entries followed by shown entries, and a row number is resolved
 * by walking the parts and subtracting their visible counts. Folding changes no entry; it changes
 * which rows count as visible, so changes go through one function that announces the rows to the
 * view before and after. The delegate reads entries straight from the model, and its measuring and
 * painting share the same column, button and text layout functions, so a change to one of these
 * moves both. Measured heights are cached on the entries.
 */
#include "Panels/MetadataDetails/MetadataEntryList.h"

#include "MetadataDetailsPanelComponents/MetadataItemLayoutController.h"
#include "Theme/Emoji.h"
#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace Vistaloom {
namespace {

using Type = MetadataEntry::Type;

/// Between words, and within a word only when it is wider than the line.
QTextOption WrapOption() {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
// Unscaled, unlike the button and column sizes. Height, Columns, Buttons and paint subtract it
// separately, so they have to keep agreeing on it.
constexpr int padding = 4;
/// The widest that the raw-value and schema columns become.
constexpr int columnWidth = 230;
constexpr int buttonSize = 24;

using Action = MetadataEntryAction;

// With `forValue`, a row's processed value is set in italics, which can wrap differently, so
// Height and paint both pass the flag for the value column.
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

/// Lays the text out as it is drawn, wrapped to `width`, at each line feed too, with each emoji of several characters
/// whole; returns its height.
int LayOut(QTextLayout& layout, const QString& text, const QFont& font, int width) {
    // QTextLayout does not break a line at a line feed, but does at a line separator. The
    // replacement works in place, hence the copy, and it swaps one character for one, so text
    // positions stay the same.
    layout.setText(QString(text).replace(u'\n', QChar::LineSeparator));
    layout.setFont(font);
    layout.setTextOption(WrapOption());
    // The formats refer to positions in the text, so they are taken from the layout's own text and
    // set before the lines are created.
    layout.setFormats(Theme::EmojiSequences(layout.text(), font));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, std::ceil(height)));
        height = std::ceil(height) + line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// An empty text or a column without width takes no height, just as paint draws nothing for it. A
// column left as a default QRect therefore doesn't raise its row.
int TextHeight(const QFont& font, int width, const QString& text) {
    if (text.isEmpty() || width <= 0)
        return 0;
    QTextLayout layout;
    return LayOut(layout, text, font, width);
}

// The friendly name with the id on a second line. The id stands alone when there is no friendly
// name, and is left out when it is empty or would repeat the name.
QString RowName(const MetadataItemViewModel& row) {
    const QString name = row.FriendlyNameWithUnits();
    if (name.isEmpty())
        return row.Id();
    return row.Id().isEmpty() || row.Id() == name ? name : name + "\n" + row.Id();
}

} // namespace

// The list is flat: no row has children, so a valid parent has to answer 0, as Qt expects of a
// list model.
int MetadataEntryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    int count = 0;
    for (const Part& part : parts)
        count += part.Visible();
    return count;
}

// Maps a visible row of this part to its entry. With six head entries, a summary starting at 2 and
// three of its lines hidden, row 2 becomes Head[5]. With three head rows visible, row 3 is
// Shown[0]. The row has to be below Visible(), which Entry checks first.
const MetadataEntry& MetadataEntryModel::Part::At(int row) const {
    const int head = VisibleHead();
    if (row >= head)
        return Shown[row - head];
    // The folded summary is skipped.
    return Head[row >= SummaryStart ? row + HiddenSummary() : row];
}

// Returns null for a row outside the list. The pointer leads into the part's own storage, so it
// must not be kept across a change to the model.
const MetadataEntry* MetadataEntryModel::Entry(int row) const {
    if (row < 0)
        return nullptr;
    for (const Part& part : parts) {
        if (row < part.Visible())
            return &part.At(row);
        // From here the row counts from the start of the next part.
        row -= part.Visible();
    }
    return nullptr;
}

// Gives a row's text as one string, for display and for screen readers; the delegate's paint takes
// the entry itself instead. A row entry without its item falls through to the plain text at the
// end.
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

// The list row at which a section starts: the sum of the visible rows of the sections before it,
// so folding one section shifts those after it.
int MetadataEntryModel::Offset(MetadataSection section) const {
    int offset = 0;
    for (int i = 0; i < Index(section); ++i)
        offset += parts[i].Visible();
    return offset;
}

void MetadataEntryModel::RemoveVisible(MetadataSection section, int first, int count,
                                       const std::function<void()>& change) {
    ChangeVisible(section, first, count, false, change);
}

void MetadataEntryModel::InsertVisible(MetadataSection section, int first, int count,
                                       const std::function<void()>& change) {
    ChangeVisible(section, first, count, true, change);
}

// Runs `change` between the begin and end calls that Qt requires around a change of rows. `first`
// counts from the section's start: with an offset of 10, `first` 2 and `count` 3, rows 12 to 14
// are announced. `count` has to be exactly the number of rows by which `change` alters the visible
// count, or the view and the model fall out of step.
void MetadataEntryModel::ChangeVisible(MetadataSection section, int first, int count, bool inserting,
                                       const std::function<void()>& change) {
    // A change that touches no visible row still has to happen, but an empty range can't be
    // announced, as its last row would come before its first.
    if (count <= 0) {
        change();
        return;
    }
    // Taken before `change` runs, since the announced row numbers refer to the state before it.
    const int offset = Offset(section) + first;
    if (inserting)
        beginInsertRows({}, offset, offset + count - 1);
    else
        beginRemoveRows({}, offset, offset + count - 1);
    change();
    if (inserting)
        endInsertRows();
    else
        endRemoveRows();
}

// Replaces the head in two announced steps, a removal and then an insertion, which leaves the
// shown entries and both folding flags as they were.
void MetadataEntryModel::SetSectionHead(MetadataSection section, std::vector<MetadataEntry> entries) {
    Part& part = Of(section);
    RemoveVisible(section, 0, part.VisibleHead(), [&] { part.Head.clear(); });
    // The summary is kept as a start and a count, so the entries marked as in it have to stand
    // next to each other. Without any, the start is the number of entries and the count 0, so no
    // row is skipped.
    int start = int(entries.size());
    int count = 0;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[i].InSummary) {
            start = std::min(start, i);
            ++count;
        }
    // The shown rows stay where they are.
    Part next;
    // Used just to work out how many rows the new head will show, which has to be known before the
    // change. The entries can stay empty, as their number, the folding flags and the summary's
    // range are what is set here.
    next.Head.resize(entries.size());
    next.Collapsed = part.Collapsed;
    next.SummaryCollapsed = part.SummaryCollapsed;
    next.SummaryStart = start;
    next.SummaryCount = count;
    InsertVisible(section, 0, next.VisibleHead(), [&] {
        part.SummaryStart = start;
        part.SummaryCount = count;
        part.Head = std::move(entries);
    });
}

// Drops the entries below the head. When the section is folded they have no visible rows, so the
// count is 0 and they are cleared without an announcement.
void MetadataEntryModel::ClearShown(MetadataSection section) {
    Part& part = Of(section);
    if (part.Shown.empty())
        return;
    RemoveVisible(section, part.VisibleHead(), part.Collapsed ? 0 : int(part.Shown.size()),
                  [&] { part.Shown.clear(); });
}

// Adds a batch at the end of the section, so that a long list can be filled piece by piece. An
// entry with a row item becomes a row, and one without becomes a block head. Into a folded section
// the batch goes unannounced and appears when the section is opened.
void MetadataEntryModel::AppendShown(MetadataSection section, const std::vector<MetadataShownEntry>& batch) {
    if (batch.empty())
        return;
    Part& part = Of(section);
    std::vector<MetadataEntry> entries;
    entries.reserve(batch.size());
    for (const auto& shown : batch)
        entries.push_back({.EntryType = shown.Row ? Type::Row : Type::BlockHead,
                           .Section = section,
                           .Block = shown.Block,
                           .Row = shown.Row});
    InsertVisible(section, part.Visible(), part.Collapsed ? 0 : int(entries.size()),
                  [&] { std::ranges::move(entries, std::back_inserter(part.Shown)); });
}

void MetadataEntryModel::SetSectionCollapsed(MetadataSection section, bool collapsed) {
    Part& part = Of(section);
    if (part.Collapsed == collapsed)
        return;
    const auto change = [&] { part.Collapsed = collapsed; };
    // Without a head there is no row to leave standing, so just the flag is set; SetSectionHead
    // carries it over to the head that comes later.
    if (part.Head.empty()) {
        change();
        return;
    }
    if (collapsed) {
        // The first head entry stays visible, as it is what opens the section again, so the rows
        // removed start at 1.
        RemoveVisible(section, 1, part.Visible() - 1, change);
    } else {
        // A summary that was folded stays folded. With 6 head entries, 40 shown entries and 3
        // hidden summary lines, 6 + 40 - 3 - 1 = 42 rows come back below the head.
        InsertVisible(section, 1, int(part.Head.size() + part.Shown.size()) - part.HiddenSummary() - 1, change);
    }
    // The head's own entry is unchanged, but its chevron has to be painted anew.
    const QModelIndex head = index(Offset(section));
    Q_EMIT dataChanged(head, head);
}

// The flag can change while the whole section is folded: the count is then 0, nothing is
// announced, and the new state shows once the section opens.
void MetadataEntryModel::SetSummaryCollapsed(MetadataSection section, bool collapsed) {
    Part& part = Of(section);
    if (part.SummaryCollapsed == collapsed)
        return;
    const auto change = [&] { part.SummaryCollapsed = collapsed; };
    const int count = part.Collapsed ? 0 : part.SummaryCount;
    if (collapsed)
        RemoveVisible(section, part.SummaryStart, count, change);
    else
        InsertVisible(section, part.SummaryStart, count, change);
    if (!part.Collapsed && part.SummaryStart > 0) {
        // The summary's own head, just above its lines.
        const QModelIndex head = index(Offset(section) + part.SummaryStart - 1);
        Q_EMIT dataChanged(head, head);
    }
}

// Counts the entries held, not the rows visible: a folded section still reports them.
int MetadataEntryModel::ShownCount(MetadataSection section) const {
    return int(Of(section).Shown.size());
}

MetadataEntryDelegate::MetadataEntryDelegate(MetadataItemLayoutController& layout, QObject* parent)
    : QStyledItemDelegate(parent), layout(layout) {}

// A row's own layout controller goes before the delegate's shared one, so column visibility can
// differ from row to row.
const MetadataItemLayoutController& MetadataEntryDelegate::LayoutOf(const MetadataEntry& entry) const {
    if (entry.Row && entry.Row->LayoutController())
        return *entry.Row->LayoutController();
    return layout;
}

// The order is that in which the buttons are drawn, and paint matches the focused button by its
// index in it. For a row, the actions follow from its item and its layout; other entries carry
// their own.
std::vector<MetadataEntryAction> MetadataEntryDelegate::ActionsOf(const MetadataEntry& entry) const {
    if (entry.EntryType != Type::Row)
        return entry.Actions;
    std::vector<MetadataEntryAction> actions;
    if (!entry.Row)
        return actions;
    const auto& row = *entry.Row;
    const MetadataItemLayoutController& layout = LayoutOf(entry);
    if (row.CanShowExpandedValue())
        actions.push_back(Action::ExpandValue);
    if (layout.IsRawValueVisible() && row.CanShowExpandedRawValue() && !row.RawValue().isEmpty())
        actions.push_back(Action::ExpandRawValue);
    // A hidden column's text is in the more menu.
    if (layout.IsMoreVisible())
        actions.push_back(Action::More);
    return actions;
}

// The one source of button positions for painting and tooltips. A button that is disabled still
// gets its area and tooltip.
std::vector<MetadataEntryDelegate::Button> MetadataEntryDelegate::Buttons(const QRect& rect,
                                                                          const MetadataEntry& entry) const {
    const std::vector<Action> actions = ActionsOf(entry);
    std::vector<Button> buttons;
    if (actions.empty())
        return buttons;
    const int size = Theme::Scaled(buttonSize);
    const bool frames = entry.Section == MetadataSection::Frame;
    const bool atLeft = entry.EntryType == Type::Navigation;
    // The strip ends `padding` short of the right edge; the +1 is there because QRect::right() is
    // the last pixel inside. With a right edge of 299 and two buttons of 24, x is 248, and the
    // second button covers 272 to 295.
    int x = atLeft ? rect.left() + padding : rect.right() - padding - size * int(actions.size()) + 1;
    const int y = rect.top() + padding / 2;
    for (const Action action : actions) {
        Button button{QRect(x, y, size, size),
                      action,
                      {},
                      {},
                      std::ranges::find(entry.DisabledActions, action) == entry.DisabledActions.end()};
        switch (action) {
        case Action::First:
            button.Glyph = "skip-start"_icon;
            button.ToolTip = frames ? "First frame" : "First track";
            break;
        case Action::Previous:
            button.Glyph = "chevron-left"_icon;
            button.ToolTip = frames ? "Previous frame" : "Previous track";
            break;
        case Action::Next:
            button.Glyph = "chevron-right"_icon;
            button.ToolTip = frames ? "Next frame" : "Next track";
            break;
        case Action::Last:
            button.Glyph = "skip-end"_icon;
            button.ToolTip = frames ? "Last frame" : "Last track";
            break;
        case Action::ExpandValue:
            button.Glyph = "arrows-angle-expand"_icon;
            button.ToolTip = entry.EntryType == Type::Line ? "Show every color" : "Show the whole value";
            break;
        case Action::ExpandRawValue:
            button.Glyph = "code"_icon;
            button.ToolTip = "Show the whole raw value";
            break;
        case Action::More:
            button.Glyph = "three-dots"_icon;
            button.ToolTip = "More about this item";
            break;
        case Action::ShowPicture:
            button.Glyph = "image"_icon;
            button.ToolTip = "Show the picture";
            break;
        case Action::SaveColorProfile:
            button.Glyph = "download"_icon;
            button.ToolTip = "Save the color profile...";
            break;
        }
        buttons.push_back(std::move(button));
        x += size;
    }
    return buttons;
}

bool MetadataEntryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // The cast is unchecked, so the view has to hold a MetadataEntryModel directly; a proxy model
    // in between would break this, sizeHint and paint.
    const auto* model = static_cast<const MetadataEntryModel*>(index.model());
    if (const MetadataEntry* entry = model ? model->Entry(index.row()) : nullptr; entry && event)
        for (const Button& button : Buttons(option.rect, *entry))
            if (button.Area.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), button.ToolTip, view->viewport(), button.Area);
                return true;
            }
    QToolTip::hideText();
    // True for a tooltip event even away from the buttons, so that the view takes it as handled.
    return event && event->type() == QEvent::ToolTip;
}

// Splits a row from the right: the button strip, then the schema and raw-value columns if shown
// and filled, and what is left goes to name and value. A column that isn't used stays an empty
// QRect, which measures as 0 and isn't drawn.
MetadataEntryDelegate::RowColumns MetadataEntryDelegate::Columns(const QRect& rect, const MetadataEntry& entry) const {
    RowColumns columns;
    const MetadataItemLayoutController& layout = LayoutOf(entry);
    const int strip = int(ActionsOf(entry).size()) * Theme::Scaled(buttonSize);
    const QRect inner = rect.adjusted(padding + (entry.Row && entry.Row->IsSubItem() ? Theme::Spacing * 2 : 0), padding,
                                      -padding - (strip > 0 ? strip + Theme::Spacing : 0), -padding);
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
    // Names line up with the labels of the summary lines, whatever the buttons and columns of the row.
    const int lined = (rect.width() - 2 * padding) * 2 / 5;
    // The lined-up width holds as long as it leaves two fifths of the rest for the value;
    // otherwise the name gets two fifths itself. In a rect 508 wide the lined-up width is 200: a
    // rest of 450 leaves 250, at least 180, so the name takes 200, while a rest of 300 leaves 100,
    // less than 120, so the name takes 120.
    const int name = rest - lined >= rest * 2 / 5 ? lined : rest * 2 / 5;
    columns.Name = QRect(inner.left(), inner.top(), name, inner.height());
    columns.Value = QRect(inner.left() + name + Theme::Spacing, inner.top(), std::max(0, rest - name - Theme::Spacing),
                          inner.height());
    return columns;
}

// Has to reserve what paint uses: the same strip, label widths and extra spacing above the heads.
// Changing a measure in one of them without the other cuts text off or leaves gaps.
int MetadataEntryDelegate::Height(const QRect& rect, const MetadataEntry& entry) const {
    const int strip = int(ActionsOf(entry).size()) * Theme::Scaled(buttonSize);
    const int width = rect.width() - 2 * padding - (strip > 0 ? strip + Theme::Spacing : 0);
    // The least height of an entry with buttons, which start half the padding below the top. With
    // a scaled size of 24 this is 28, leaving 2 above and 2 below.
    const int buttons = strip > 0 ? Theme::Scaled(buttonSize) + padding : 0;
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
        return std::max(height + 2 * padding, buttons);
    }
    case Type::BlockHead:
        return TextHeight(FontOf(entry, false), width, entry.Block ? entry.Block->SubBlockPathString() : QString()) +
               padding * 2 + Theme::Spacing;
    case Type::SectionHead:
        // The 24 kept free at the right holds the chevron, which paint draws 20 wide.
        return TextHeight(FontOf(entry, false), width - Theme::Scaled(24), entry.Text) + padding * 2 + Theme::Spacing;
    case Type::SummaryHead:
        return TextHeight(FontOf(entry, false), width - Theme::Scaled(24), entry.Text) + padding * 2;
    case Type::Navigation: return buttons + padding;
    case Type::Line: {
        // Lines line up whether they have buttons or not.
        const int label = (rect.width() - 2 * padding) * 2 / 5;
        const int text = std::max(TextHeight(FontOf(entry, false), label, entry.Text),
                                  TextHeight(FontOf(entry, false), width - label - Theme::Spacing, entry.Value));
        return std::max(text + padding * 2, buttons);
    }
    default: return TextHeight(FontOf(entry, false), width, entry.Text) + padding * 2;
    }
}

QSize MetadataEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const MetadataEntryModel*>(index.model());
    const MetadataEntry* entry = model->Entry(index.row());
    if (!entry)
        return {};
    const MetadataItemLayoutController& layout = LayoutOf(*entry);
    // Multiplying the width by 4 frees the two lowest bits for the column flags, so different
    // combinations can't collide. A width of 300 with raw values shown and schemas hidden gives
    // 1202.
    const int key = option.rect.width() * 4 + (layout.IsRawValueVisible() ? 2 : 0) + (layout.IsSchemaVisible() ? 1 : 0);
    // Measuring lays out every text of the entry, so it is repeated only when the key differs from
    // that of the cached height.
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
    const std::vector<Button> buttons = Buttons(rect, *entry);
    // Navigation buttons stand at the left with no text beside them, so they take nothing from the
    // right.
    const int strip = buttons.empty() || entry->EntryType == Type::Navigation
                          ? 0
                          : int(buttons.size()) * Theme::Scaled(buttonSize) + Theme::Spacing;
    const QRect inner = rect.adjusted(padding, padding, -padding - strip, -padding);
    painter->save();
    if (option.state & QStyle::State_MouseOver && entry->EntryType == Type::Row)
        painter->fillRect(rect, colors.Hover);
    const QWidget* view = option.widget;
    // Only Tab brings the keys to the list, so its focus is always marked, with the ring of every control: on the head,
    // or on the button, that has it.
    const bool hasFocus = option.state & QStyle::State_HasFocus && view && view->hasFocus();
    // The view passes its focused button through a dynamic property: a negative number marks the
    // row itself, and 0 or more is an index into `buttons`. A property that was never set reads as
    // 0, not as -1.
    const int chosen = hasFocus ? view->property("focusedButton").toInt() : -1;
    if (hasFocus && chosen < 0)
        PaintFocusRing(*painter, rect, Theme::ControlRadius, colors);
    const auto draw = [&](const QRect& area, const QString& text, const QFont& font, const QColor& color) {
        if (text.isEmpty() || area.width() <= 0)
            return;
        QTextLayout layout;
        LayOut(layout, text, font, area.width());
        painter->setPen(color);
        painter->save();
        // Intersected with the clip already set, so that text neither leaves its column nor paints
        // outside the region being updated.
        painter->setClipRect(area, Qt::IntersectClip);
        layout.draw(painter, area.topLeft());
        painter->restore();
    };
    const auto chevron = [&](const QRect& text, bool collapsed) {
        // Tells whether a click opens or folds it.
        const QRect area(rect.right() - padding - Theme::Scaled(20), text.top(), Theme::Scaled(20), Theme::Scaled(20));
        PaintIcon(*painter, collapsed ? "chevron-right"_icon : "chevron-down"_icon, area, colors.QuietText);
    };
    switch (entry->EntryType) {
    case Type::SectionHead: {
        const QRect text = inner.adjusted(0, Theme::Spacing, -Theme::Scaled(24), 0);
        draw(text, entry->Text, FontOf(*entry, false), colors.Text);
        chevron(text, model->IsSectionCollapsed(entry->Section));
        painter->setPen(colors.Line);
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    }
    case Type::SummaryHead: {
        const QRect text = inner.adjusted(0, 0, -Theme::Scaled(24), 0);
        draw(text, entry->Text, FontOf(*entry, false), colors.QuietText);
        chevron(text, model->IsSummaryCollapsed(entry->Section));
        break;
    }
    case Type::Navigation: break;
    case Type::Line: {
        const int label = (rect.width() - 2 * padding) * 2 / 5;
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
            // A placeholder in the raw-value column is set apart from a real raw value by italics.
            font.setItalic(row.IsRawValuePlaceholder());
            draw(columns.RawValue, row.RawValue(), font, colors.QuietText);
        }
        if (!columns.Schema.isEmpty())
            draw(columns.Schema, row.Schema(), Theme::Font(TextRole::Quiet), colors.QuietText);
        break;
    }
    }
    // Asked only of the row under the pointer: on X11 each question is a round trip.
    const bool rowHovered = option.state & QStyle::State_MouseOver && !buttons.empty() && option.widget;
    const QPoint pointer = rowHovered ? option.widget->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    for (const Button& button : buttons) {
        const bool hovered = rowHovered && button.Enabled && button.Area.contains(pointer);
        // The distance from the vector's first element is the button's index, which is what
        // `chosen` holds; at -1 no button matches.
        if (&button - buttons.data() == chosen)
            PaintFocusRing(*painter, button.Area, Theme::ControlRadius, colors);
        if (hovered) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.Hover);
            painter->drawRoundedRect(button.Area, 4, 4);
        }
        // A disabled button can't count as hovered, so it stays in the quiet colour, faded.
        QColor tint = hovered ? colors.Accent : colors.QuietText;
        if (!button.Enabled)
            tint.setAlphaF(0.35f);
        PaintIcon(*painter, button.Glyph, button.Area, tint);
    }
    painter->restore();
}

} // namespace Vistaloom
