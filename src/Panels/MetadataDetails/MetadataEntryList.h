// The panel's one list: section heads, summary lines, notes, block heads and item rows, painted and wrapped by one
// delegate, so that thousands of rows cost no widgets; their few buttons are painted too. Each section is a run of
// entries; a list fill appends to the end of its section. A section's body and its summary fold apart. Interface
// thread.
#pragma once

#include "Imaging/Codecs/ImageMetadataPart.h"
#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"
#include "Theme/Icon.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace Vistaloom {

class MetadataItemLayoutController;

/// In the order shown. An image has a container and a frame, a video a container and three current tracks.
enum class MetadataSection { FileProperties, Container, Frame, VideoTrack, AudioTrack, TimedMetadataTrack, Count };

/// What a painted button of an entry does.
enum class MetadataEntryAction {
    First,
    Previous,
    Next,
    Last,
    ExpandValue,
    ExpandRawValue,
    More,
    ShowPicture,
    SaveColorProfile,
};

struct MetadataEntry {
    enum class Type { SectionHead, SummaryHead, Navigation, Line, Error, Warning, Note, BlockHead, Row };
    Type EntryType = Type::Line;
    MetadataSection Section = MetadataSection::FileProperties;
    /// Heads and notes: the text; lines: the label.
    QString Text;
    QString Value;
    std::shared_ptr<MetadataSubBlockViewModel> Block;
    /// An item row's item; a palette line's palette.
    std::shared_ptr<MetadataItemViewModel> Row;
    /// Folds with the summary.
    bool InSummary = false;
    /// The buttons of a line or a navigation row; a row's follow from its item and the layout.
    std::vector<MetadataEntryAction> Actions;
    /// Shown dimmed, and doing nothing.
    std::vector<MetadataEntryAction> DisabledActions;
    /// Of a colour-profile line, in the reader's list of its section.
    std::int32_t ProfileIndex = -1;
    /// Of a line that shows an embedded picture.
    std::optional<EmbeddedImageKind> Picture;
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

    /// The fixed part of a section: its head, then its summary, which `InSummary` marks, then its notes. Its shown
    /// blocks stay.
    void SetSectionHead(MetadataSection section, std::vector<MetadataEntry> entries);
    void ClearShown(MetadataSection section);
    void AppendShown(MetadataSection section, const std::vector<MetadataShownEntry>& batch);
    /// Hides the body of a section but its head, or shows it again. The state stays from file to file.
    void SetSectionCollapsed(MetadataSection section, bool collapsed);
    bool IsSectionCollapsed(MetadataSection section) const { return Of(section).Collapsed; }
    /// The same for the summary inside the body.
    void SetSummaryCollapsed(MetadataSection section, bool collapsed);
    bool IsSummaryCollapsed(MetadataSection section) const { return Of(section).SummaryCollapsed; }
    int ShownCount(MetadataSection section) const;
    /// The first model row of the section, and whether it has any.
    int FirstRow(MetadataSection section) const { return Offset(section); }

private:
    struct Part {
        std::vector<MetadataEntry> Head;
        std::vector<MetadataEntry> Shown;
        bool Collapsed = false;
        bool SummaryCollapsed = false;
        /// Where the summary's lines are in `Head`.
        int SummaryStart = 0;
        int SummaryCount = 0;
        int HiddenSummary() const { return SummaryCollapsed ? SummaryCount : 0; }
        int VisibleHead() const {
            return Collapsed ? std::min<int>(1, int(Head.size())) : int(Head.size()) - HiddenSummary();
        }
        int Visible() const { return VisibleHead() + (Collapsed ? 0 : int(Shown.size())); }
        const MetadataEntry& At(int row) const;
    };
    static int Index(MetadataSection section) { return static_cast<int>(section); }
    Part& Of(MetadataSection section) { return parts[Index(section)]; }
    const Part& Of(MetadataSection section) const { return parts[Index(section)]; }
    int Offset(MetadataSection section) const;
    void RemoveVisible(MetadataSection section, int first, int count, const std::function<void()>& change);
    void InsertVisible(MetadataSection section, int first, int count, const std::function<void()>& change);
    /// Runs `change`, which removes or inserts `count` shown rows at `first` of the section, announced to the view.
    void ChangeVisible(MetadataSection section, int first, int count, bool inserting,
                       const std::function<void()>& change);

    std::array<Part, static_cast<int>(MetadataSection::Count)> parts;
};

/// Paints an entry of the model, wrapping its texts to the list's width.
class MetadataEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    /// A row's columns follow the layout of its controller, or else `layout`.
    MetadataEntryDelegate(MetadataItemLayoutController& layout, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// Where a row's name, value, raw value and schema go.
    struct RowColumns {
        QRect Name, Value, RawValue, Schema;
    };
    RowColumns Columns(const QRect& rect, const MetadataEntry& entry) const;

    struct Button {
        QRect Area;
        MetadataEntryAction Action;
        Icon Glyph;
        QString ToolTip;
        bool Enabled = true;
    };
    /// The painted buttons of an entry in `rect`, from the left.
    std::vector<Button> Buttons(const QRect& rect, const MetadataEntry& entry) const;
    /// Tells the buttons' tool tips.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    int Height(const QRect& rect, const MetadataEntry& entry) const;
    std::vector<MetadataEntryAction> ActionsOf(const MetadataEntry& entry) const;
    const MetadataItemLayoutController& LayoutOf(const MetadataEntry& entry) const;

    MetadataItemLayoutController& layout;
};

} // namespace Vistaloom
