/*
 * Shows the metadata of the visible file as one list of foldable sections, with search, flyouts
 * for long values and pictures, and saves. Refresh compares the visible file with the one shown
 * last and asks the `updates` runner for a read, which calls UpdateDirect. That fills the file
 * properties, lets the image or the video controller read, applies the search and has the rows
 * appended to the model in batches. Section heads are rebuilt apart from the rows whenever a
 * controller's view model changes. Work that resumes after a wait first checks that `currentFile`
 * is still the file it began with.
 */
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/SearchBox.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Panels/MetadataDetails/MetadataItemFlyouts.h"
#include "Panels/MetadataDetails/MetadataValueFlyout.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileError.h"
#include "Platform/NumberText.h"
#include "Platform/Pool.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Theme/Icon.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace Vistaloom {
namespace {

using ImageKind = ImageMetadataViewModelUpdateType;
using VideoKind = VideoMetadataViewModelUpdateType;
using Type = MetadataEntry::Type;
using Action = MetadataEntryAction;

// The least time between two runs of the filter while text is being typed.
constexpr auto applyFilterMinInterval = std::chrono::milliseconds(100);
// Panel widths before scaling: from 520 on there is room for raw values, and from 700 on for the
// schema as well.
constexpr int rawValueThreshold = 520;
constexpr int schemaThreshold = 700;

MetadataEntry Head(MetadataSection section, const QString& text) {
    return {.EntryType = Type::SectionHead, .Section = section, .Text = text};
}
MetadataEntry Line(MetadataSection section, const QString& label, const QString& value) {
    return {.EntryType = Type::Line, .Section = section, .Text = label, .Value = value};
}
MetadataEntry Note(MetadataSection section, Type type, const QString& text) {
    return {.EntryType = type, .Section = section, .Text = text};
}
/// A line of the section's summary.
MetadataEntry Summary(MetadataSection section, const QString& label, const QString& value,
                      std::vector<Action> actions = {}) {
    return {.EntryType = Type::Line,
            .Section = section,
            .Text = label,
            .Value = value,
            .InSummary = true,
            .Actions = std::move(actions)};
}
MetadataEntry SummaryHead(MetadataSection section) {
    return {.EntryType = Type::SummaryHead, .Section = section, .Text = "Summary"};
}
/// First and last are enabled while there is somewhere to go; previous and next wrap around.
MetadataEntry Navigation(MetadataSection section, bool canGoToPrevious, bool canGoToNext) {
    MetadataEntry entry{.EntryType = Type::Navigation,
                        .Section = section,
                        .Actions = {Action::First, Action::Previous, Action::Next, Action::Last}};
    if (!canGoToPrevious)
        entry.DisabledActions.push_back(Action::First);
    if (!canGoToNext)
        entry.DisabledActions.push_back(Action::Last);
    return entry;
}
// The error comes before the warning. Callers add both after the summary lines, so they stand at
// the end of the head entries.
void AddNotes(std::vector<MetadataEntry>& entries, MetadataSection s, const MetadataSectionBlocks& section) {
    if (!section.Error.isEmpty())
        entries.push_back(Note(s, Type::Error, section.Error));
    if (!section.Warning.isEmpty())
        entries.push_back(Note(s, Type::Warning, section.Warning));
}

MetadataSection SectionOf(VideoTrackKind kind) {
    switch (kind) {
    case VideoTrackKind::Video: return MetadataSection::VideoTrack;
    case VideoTrackKind::Audio: return MetadataSection::AudioTrack;
    case VideoTrackKind::TimedMetadata: break;
    }
    return MetadataSection::TimedMetadataTrack;
}

/// Where a step of the navigation goes among `count`; previous and next wrap around.
std::uint32_t NavigationTarget(Action action, std::uint32_t current, std::uint32_t count) {
    if (count == 0)
        return 0;
    // With a count of 3, Previous from 0 goes to 2 and Next from 2 goes to 0. An index past the
    // end is tolerated: from 7, Previous gives min(7, 3) - 1 = 2 and Next gives 0.
    switch (action) {
    case Action::First: return 0;
    case Action::Last: return count - 1;
    case Action::Previous: return current == 0 ? count - 1 : std::min(current, count) - 1;
    default: return current + 1 < count ? current + 1 : 0;
    }
}

/// The date format of the file properties, always with seconds.
DateTimeFormatSettings WithSeconds(DateTimeFormatSettings format) {
    // A custom format is left as the user wrote it, even if it has no seconds.
    if (!format.UseCustomDateTimeFormat)
        format.TimeFormat = CustomTimeFormat::HoursMinutesSeconds;
    return format;
}

/// Lets clicks on heads fold and open them, and on painted buttons do what they show. To the keys the list is a row of
/// buttons: Tab and Shift+Tab go from head to head and from button to button before they leave it, and Enter and Space
/// press the one marked; every other key is the window's. A click leaves the keys where they were.
class EntryListView : public QListView {
public:
    /// With the button clicked, if any.
    std::function<void(const QModelIndex&, std::optional<Action>)> Clicked;

    EntryListView() {
        // Focus by Tab alone keeps a click from taking the keys. With the view's own Tab
        // navigation off, Tab and Shift+Tab reach focusNextPrevChild, where the stops are walked.
        setFocusPolicy(Qt::TabFocus);
        setTabKeyNavigation(false);
        FocusKeyBlock::TakeKeysAsAButton(*this);
    }

    QSize sizeHint() const override { return {Theme::Scaled(640), Theme::Scaled(900)}; }
    // The cast holds only after the panel has set its MetadataEntryDelegate; until then the view
    // has Qt's default delegate, so nothing may call this earlier.
    const MetadataEntryDelegate& Delegate() const { return *static_cast<MetadataEntryDelegate*>(itemDelegate()); }

    /// While the list has the keys, a stop that its rows took away, as a new file's do, gives them to the first one.
    void KeepAStop() {
        if (hasFocus() && !IsStop(Current()))
            MoveTo(First());
    }

    /// The button of the entry with the focus that Enter presses, or none when the entry itself is pressed.
    std::optional<int> FocusedButton() const {
        // The stop with the focus is kept in two places: the row is the view's current index, the
        // button this dynamic property. Both an unset property and -1 mean the entry itself.
        const QVariant button = property("focusedButton");
        return button.isValid() && button.toInt() >= 0 ? std::optional(button.toInt()) : std::nullopt;
    }

protected:
    // Tab enters at the first stop and Shift+Tab at the last, wherever the list was left. Focus
    // that comes back for another reason, such as the window being activated, keeps the old stop
    // if it still exists. The base class runs first because it may choose a current index itself,
    // which MoveTo then overrides.
    void focusInEvent(QFocusEvent* event) override {
        QListView::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || !IsStop(Current()))
            MoveTo(event->reason() == Qt::BacktabFocusReason ? Last() : First());
    }
    // Returning true uses up the key while there is another stop in that direction. Past the last
    // one the base class moves the focus on to the neighbouring widget, so the list does not trap
    // it.
    bool focusNextPrevChild(bool next) override {
        if (hasFocus())
            if (const std::optional<Stop> stop = Beside(Current(), next)) {
                MoveTo(*stop);
                return true;
            }
        return QListView::focusNextPrevChild(next);
    }
    // The bar's room is kept while it is hidden, as a panel's body keeps it, so that a search or a closed section that
    // leaves the rows shorter than the list moves no value or chevron sideways.
    void updateGeometries() override {
        QListView::updateGeometries();
        const int room = verticalScrollBar()->isVisibleTo(this)
                             ? 0
                             : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        // Setting the margins lays the view out again and leads back here, so they are set only
        // when they differ.
        if (viewportMargins().right() != room)
            setViewportMargins(0, 0, room, 0);
    }
    // The press selects nothing, and leaves the stop where it was.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Acts on the release, at the place where the button came up. The button areas are worked out
    // from the row's visual rectangle at that moment, so scrolling needs no bookkeeping.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !Clicked)
            return;
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        const MetadataEntry* entry = EntryAt(index.row());
        if (!entry)
            return;
        const auto buttons = Delegate().Buttons(visualRect(index), *entry);
        // Iterates by reference, because the distance of an element from the start of the vector
        // serves as its button index. A disabled button swallows the click, so it does not count
        // as one on the entry behind it.
        for (const auto& button : buttons)
            if (button.Area.contains(at)) {
                if (button.Enabled) {
                    // The stop moves before the handler runs, since the handler may fold, refill
                    // or replace rows and the index would then no longer fit.
                    MoveTo({index.row(), int(&button - buttons.data())});
                    Clicked(index, button.Action);
                }
                return;
            }
        // Only a head is a stop as a whole. A click on a plain line is still reported, without an
        // action, but leaves the marked stop alone.
        if (IsStop({index.row(), -1}))
            MoveTo({index.row(), -1});
        Clicked(index, std::nullopt);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const Stop stop = Current();
        const MetadataEntry* entry = EntryAt(stop.Row);
        const bool presses =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
        // The stop is checked again at the moment of the press, because rows may have changed
        // since it was set. This also ensures that the button index used below stands for an
        // enabled button. An ignored event travels on to the parent widgets.
        if (!presses || !entry || !Clicked || !IsStop(stop)) {
            event->ignore();
            return;
        }
        if (stop.Button < 0)
            Clicked(model()->index(stop.Row, 0), std::nullopt);
        else
            Clicked(model()->index(stop.Row, 0),
                    Delegate().Buttons(visualRect(currentIndex()), *entry)[stop.Button].Action);
    }

private:
    /// A head, or one of an entry's buttons.
    struct Stop {
        // Row -1 means no stop at all; button -1 means the head itself.
        int Row = -1;
        int Button = -1;
    };

    const MetadataEntry* EntryAt(int row) const { return static_cast<const MetadataEntryModel*>(model())->Entry(row); }
    Stop Current() const { return {currentIndex().row(), FocusedButton().value_or(-1)}; }

    /// The enabled buttons of an entry, or the entry itself when it is a head, from the left.
    std::vector<int> StopsOf(int row) const {
        const MetadataEntry* entry = EntryAt(row);
        if (!entry)
            return {};
        if (entry->EntryType == MetadataEntry::Type::SectionHead ||
            entry->EntryType == MetadataEntry::Type::SummaryHead)
            return {-1};
        std::vector<int> stops;
        // Only which buttons there are and whether they are enabled matters here, not where they
        // are, so a dummy rectangle one pixel high at the viewport's width will do.
        const auto buttons = Delegate().Buttons(QRect(0, 0, viewport()->width(), 1), *entry);
        for (int i = 0; i < int(buttons.size()); ++i)
            if (buttons[i].Enabled)
                stops.push_back(i);
        return stops;
    }
    bool IsStop(Stop stop) const {
        const std::vector<int> stops = StopsOf(stop.Row);
        return std::ranges::find(stops, stop.Button) != stops.end();
    }
    /// The stop after `from`, or before it, in the list's order.
    std::optional<Stop> Beside(Stop from, bool next) const {
        // Walks the rows from the starting one; in that row only buttons beyond `from` count, in
        // later rows the first stop found. If row 4 has buttons 0 and 2 enabled, going forward
        // from button 0 gives button 2, and from button 2 the next row that has a stop. Disabled
        // buttons and rows without stops are passed over.
        const int count = model()->rowCount();
        for (int row = next ? std::max(from.Row, 0) : std::min(from.Row, count - 1); row >= 0 && row < count;
             row += next ? 1 : -1) {
            std::vector<int> stops = StopsOf(row);
            if (!next)
                std::ranges::reverse(stops);
            for (const int button : stops)
                if (row != from.Row || (next ? button > from.Button : button < from.Button))
                    return Stop{row, button};
        }
        return std::nullopt;
    }
    // Starts from row -1, outside the list: the walk is clamped to row 0, which differs from -1,
    // so even its head counts. Last does the same from one past the end. Without any stop both
    // give the empty one.
    Stop First() const { return Beside({-1, -1}, true).value_or(Stop{}); }
    Stop Last() const { return Beside({model()->rowCount(), -1}, false).value_or(Stop{}); }
    // The button is stored before the current index changes, so that a repaint caused by the
    // change already finds the right one. The update at the end is needed for a move between two
    // buttons of one row, where the current index stays the same. An empty stop clears the button
    // but leaves the current index.
    void MoveTo(Stop stop) {
        setProperty("focusedButton", stop.Button);
        if (stop.Row >= 0) {
            setCurrentIndex(model()->index(stop.Row, 0));
            scrollTo(currentIndex());
        }
        viewport()->update();
    }
};

} // namespace

QString MetadataDetailsPanel::FileSizeText(std::uint64_t bytes) {
    return FileInfoText::GetFileSizeString(double(bytes)) + "   (" + FormatNumber(double(bytes), u"N0") + " bytes)";
}

// Builds the widgets and makes the connections once; afterwards everything runs through signals
// and callbacks. The controllers push rows into the model through the lists set here, and their
// Changed signals rebuild the heads. The `updates` runner gets its work through the lambda that
// calls UpdateDirect.
MetadataDetailsPanel::MetadataDetailsPanel(const WindowContext& context)
    : PanelBase(PanelType::MetadataDetailsPanel, "Metadata details", context.Workspace,
                context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      imageController(workspace.GetDispatcher(), this),
      videoController(workspace.GetDispatcher(), this),
      list(new EntryListView),
      searchBox(new SearchBox("Search by name or id")),
      saveCsvButton(new QPushButton("Save as CSV...")),
      loadingText(new Label("Reading the metadata...", TextRole::Quiet)),
      errorText(new Label(QString(), TextRole::Error)),
      updates(workspace.GetDispatcher(), [this](Kinds kinds, MetadataDetailsRuns<Kind>::CancellationPtr c) {
          return UpdateDirect(std::move(kinds), std::move(c));
      }) {
    // Starting widths; each resize sets them again in UpdateColumns. A maximum of 0 leaves a
    // column no room.
    imageController.LayoutController().SetRawValueMaxWidth(230);
    imageController.LayoutController().SetSchemaMaxWidth(230);
    // Video items have no schema.
    videoController.LayoutController().SetRawValueMaxWidth(230);
    videoController.LayoutController().SetSchemaMaxWidth(0);
    videoController.SetFileLoadDataOwnerKey(this);

    searchBox->setAccessibleName("Search metadata");
    saveCsvButton->setToolTip("Save every item of the file as a table");

    QWidget* header = Group(Column({searchBox, loadingText, errorText}));
    header->setContentsMargins(Theme::PanelMargin, 0, Theme::PanelMargin, Theme::Spacing);
    AddHeader(header);

    list->setModel(&model);
    // After the view has moved its current entry.
    for (auto change : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(&model, change, list, [this] { static_cast<EntryListView*>(list)->KeepAStop(); }, Qt::QueuedConnection);
    list->setItemDelegate(new MetadataEntryDelegate(imageController.LayoutController(), list));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    list->setAccessibleName("Metadata");
    list->viewport()->setAutoFillBackground(false);
    // The entry is looked up again by its row, as the model may have changed since it was painted.
    // A button's action wins over folding, and a click beside the buttons of a line, a note or a
    // metadata row does nothing.
    static_cast<EntryListView*>(list)->Clicked = [this](const QModelIndex& index, std::optional<Action> action) {
        const MetadataEntry* entry = model.Entry(index.row());
        if (!entry)
            return;
        if (action)
            Activate(index.row(), *action);
        else if (entry->EntryType == Type::SectionHead)
            model.SetSectionCollapsed(entry->Section, !model.IsSectionCollapsed(entry->Section));
        else if (entry->EntryType == Type::SummaryHead)
            model.SetSummaryCollapsed(entry->Section, !model.IsSummaryCollapsed(entry->Section));
    };
    QWidget* body = Group(Column({Stretch{list}}));
    body->setContentsMargins(Theme::PanelMargin - 4, 0, Theme::PanelMargin - 4, 0);
    ReplaceBody(body);

    QWidget* footer = Group(Row({Stretch{}, saveCsvButton}));
    footer->setContentsMargins(Theme::PanelMargin, Theme::Spacing, Theme::PanelMargin, Theme::Spacing);
    AddFooter(footer);

    filterTimer.setSingleShot(true);
    connect(&filterTimer, &QTimer::timeout, this, &MetadataDetailsPanel::ApplyFilter);
    // The first change after a pause filters at once. Later ones start a single timer for the rest
    // of the interval: 30 ms after the last run it waits 70 ms, and after 95 ms it waits 16, the
    // least allowed. Changes while it runs need no action, because ApplyFilter reads the box when
    // the timer fires.
    connect(searchBox, &QLineEdit::textChanged, this, [this] {
        if (filterTimer.isActive())
            return;
        const auto since = std::chrono::steady_clock::now() - lastFilterTime;
        if (since >= applyFilterMinInterval)
            ApplyFilter();
        else
            filterTimer.start(
                std::max(std::chrono::milliseconds(16),
                         std::chrono::duration_cast<std::chrono::milliseconds>(applyFilterMinInterval - since)));
    });
    connect(saveCsvButton, &QPushButton::clicked, this, [this] { SaveCsv(); });

    // The image controller tells its two lists apart by update kind: Full stands for the
    // container's rows, and the other kind for those of the frame. Reset empties a section's rows,
    // and Append adds to them batch by batch.
    imageController.SetShownLists(
        {.Reset =
             [this](ImageKind which) {
                 model.ClearShown(which == ImageKind::Full ? MetadataSection::Container : MetadataSection::Frame);
             },
         .Append =
             [this](ImageKind which, std::vector<MetadataShownEntry> batch) {
                 model.AppendShown(which == ImageKind::Full ? MetadataSection::Container : MetadataSection::Frame,
                                   batch);
             }});
    // For a video, no track kind means the container.
    const auto videoSection = [](std::optional<VideoTrackKind> which) {
        return which ? SectionOf(*which) : MetadataSection::Container;
    };
    // Both callbacks hold a copy of `videoSection`, since they outlive this constructor.
    videoController.SetShownLists(
        {.Reset = [this, videoSection](std::optional<VideoTrackKind> which) { model.ClearShown(videoSection(which)); },
         .Append =
             [this, videoSection](std::optional<VideoTrackKind> which, std::vector<MetadataShownEntry> batch) {
                 model.AppendShown(videoSection(which), batch);
             }});
    // The heads and the error text both come from the view model, so both are brought up to date
    // on each change. The same goes for the video controller below.
    connect(&imageController.ViewModel(), &ImageMetadataDetailsViewModel::Changed, this, [this] {
        ShowHeads();
        UpdateControls();
    });
    connect(&videoController.ViewModel(), &VideoMetadataDetailsViewModel::Changed, this, [this] {
        ShowHeads();
        UpdateControls();
    });
    // The layout decides how much room the columns get, so a change calls for laying out the rows
    // again.
    for (MetadataItemLayoutController* layout :
         {&imageController.LayoutController(), &videoController.LayoutController()})
        connect(layout, &MetadataItemLayoutController::Changed, list, [this] { list->doItemsLayout(); });

    // A closed panel ignores changes of the file and does no reading; OnOpened catches up by
    // calling Refresh.
    auto& media = workspace.Media();
    connect(&media, &WorkspaceCurrentMediaManager::CurrentFileChanged, this, [this] {
        if (IsOpen())
            Refresh(false);
    });
    connect(&media, &WorkspaceCurrentMediaManager::CurrentlyBlankedFileChanged, this, [this] {
        if (IsOpen())
            Refresh(false);
    });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &MetadataDetailsPanel::HandleViewUpdated);
    // Brings the controls into their first state: no error or loading text, and saving disabled
    // until there is a file.
    UpdateControls();
}

MetadataDetailsPanel::~MetadataDetailsPanel() = default;

void MetadataDetailsPanel::OnOpened() {
    // Forced, because the date format may have changed while the panel was closed. For the same
    // unchanged file this renews only the dates.
    Refresh(true);
    searchBox->setFocus();
}

// The rows and `currentFile` stay, so opening the panel again on the same unchanged file needs no
// new read of its metadata.
void MetadataDetailsPanel::OnClosed() {
    HideFlyouts();
}

void MetadataDetailsPanel::resizeEvent(QResizeEvent* event) {
    PanelBase::resizeEvent(event);
    UpdateColumns();
}

// At a scale of 1, a panel 500 wide shows neither extra column, one of 600 shows raw values, and
// one of 720 shows both. The schema width of the video layout is left at the 0 set in the
// constructor.
void MetadataDetailsPanel::UpdateColumns() {
    const bool rawValues = width() >= Theme::Scaled(rawValueThreshold);
    imageController.LayoutController().SetRawValueMaxWidth(rawValues ? 230 : 0);
    imageController.LayoutController().SetSchemaMaxWidth(width() >= Theme::Scaled(schemaThreshold) ? 230 : 0);
    videoController.LayoutController().SetRawValueMaxWidth(rawValues ? 230 : 0);
}

// Empties both controllers, whichever kind the old file was, because the new one may be of the
// other. The flyouts go first, as they show items of the old file. Clearing `hasFileProperties`
// makes ShowFileProperties take that section away.
void MetadataDetailsPanel::ClearShown() {
    HideFlyouts();
    imageController.ClearViewModelObservableLists();
    imageController.ClearViewModel();
    videoController.ClearViewModelObservableLists();
    videoController.ClearViewModel();
    videoController.SetCurrentFile(nullptr);
    hasFileProperties = false;
    ShowFileProperties();
}

// Decides how much has to be read: everything for another file or for a newer date of the same
// file, only the basic properties for a new date format, and otherwise nothing. `force` matters
// for the date format alone.
void MetadataDetailsPanel::Refresh(bool force) {
    auto& media = workspace.Media();
    // A blanked file shows nothing, and shows afresh once it is back.
    const CustomFilePtr file = media.IsCurrentFileBlanked() ? nullptr : media.CurrentlyVisibleFile();
    const std::optional<DateTimeOffset> modified = file ? file->DateModified() : std::nullopt;
    if (file != currentFile) {
        // Set before the clearing, so that Changed handlers running meanwhile choose their heads
        // by the new file.
        currentFile = file;
        modifiedWhenRequested = modified;
        ClearShown();
        // Without a file there is nothing to request, so a read still running for the old one has
        // to be called off here.
        if (file)
            RequestUpdate({Kind::Full});
        else
            updates.CancelAllAndForget({Kind::Full});
        return;
    }
    // Only a later date counts; an equal, earlier or unknown one does not start a read. The new
    // date is stored before the request, so further events about the same change do not ask again.
    // The shown rows are not cleared first, unlike for another file.
    if (file && modified && modifiedWhenRequested && *modified > *modifiedWhenRequested) {
        modifiedWhenRequested = modified;
        RequestUpdate({Kind::Full});
        return;
    }
    // The same file, unchanged, is not read again: only its dates follow a new date format.
    if (force && file && appliedDateFormat &&
        WithSeconds(workspace.SettingsManager().Settings().StandardDateTimeFormat) != *appliedDateFormat)
        RequestUpdate({Kind::FileBasicMetadata});
}

void MetadataDetailsPanel::HandleViewUpdated(ViewUpdates updates) {
    if (!IsOpen())
        return;
    // The events of the view come for many reasons; those that concern none of these four are
    // dropped. Only a change of the settings can bring a new date format, so only that one forces.
    if (updates.Concerns(
            {ViewUpdateType::FileInfo, ViewUpdateType::CurrentFile, ViewUpdateType::Session, ViewUpdateType::Settings}))
        Refresh(updates.Concerns({ViewUpdateType::Settings}));
}

void MetadataDetailsPanel::RequestUpdate(const Kinds& kinds) {
    // An open flyout belongs to an item that the new read may replace.
    HideFlyouts();
    // A newer file or track makes the video controller's running read stale.
    if (kinds.contains(Kind::Full))
        videoController.CancelUpdateViewModel({VideoKind::Full});
    ShowLoadingUntil(updates.Request(kinds));
}

// Shows the loading text for as long as `run` takes. It takes the task by value, so the coroutine
// keeps it alive through the wait. The second update asks IsLoading again and does not simply hide
// the text, so another run that is still going keeps it visible.
Task<> MetadataDetailsPanel::ShowLoadingUntil(Task<> run) {
    UpdateControls();
    co_await run;
    UpdateControls();
}

// The work of one run. `file` is a local copy, to be compared with `currentFile` after each wait:
// if they differ, another file has taken over and nothing more may be written to the controllers
// or the model.
Task<> MetadataDetailsPanel::UpdateDirect(Kinds kinds, MetadataDetailsRuns<Kind>::CancellationPtr cancellation) {
    const CustomFilePtr file = currentFile;
    if (!file)
        co_return;
    const bool full = kinds.contains(Kind::Full);
    // The file properties come first, so the path, size and dates can be seen while the slower
    // read of the metadata goes on.
    if (full || kinds.contains(Kind::FileBasicMetadata)) {
        co_await FillFileProperties();
        if (cancellation->IsCancellationRequested(Kind::Full) || file != currentFile)
            co_return;
    }
    if (file->IsVideo()) {
        // Translates the kinds of the panel into those of the video controller. A request for the
        // basic properties alone, as after a new date format, leaves the set empty and ends here
        // without reading the video.
        VideoMetadataDetailsController::Kinds videoKinds;
        for (const auto& [kind, video] :
             {std::pair{Kind::Full, VideoKind::Full}, std::pair{Kind::VideoTrack, VideoKind::VideoTrack},
              std::pair{Kind::AudioTrack, VideoKind::AudioTrack},
              std::pair{Kind::TimedMetadataTrack, VideoKind::TimedMetadataTrack}})
            if (kinds.contains(kind))
                videoKinds.insert(video);
        if (videoKinds.empty())
            co_return;
        videoController.SetCurrentFile(file);
        UpdateControls();
        co_await videoController.UpdateViewModel(videoKinds);
        UpdateControls();
        if (cancellation->IsCancellationRequested(Kind::Full) || file != currentFile)
            co_return;
        // The search is applied before the rows are filled in, so the list starts out filtered and
        // does not first show entries that the search leaves out.
        videoController.ApplyFilterToViewModel(searchBox->text());
        co_await videoController.UpdateViewModelObservableLists(videoKinds);
        UpdateControls();
        co_return;
    }
    // Images follow the same steps as videos: choose the kinds, set the file, read, check, filter,
    // fill. As above, an empty set means that only the file properties were wanted.
    ImageMetadataDetailsController::Kinds imageKinds;
    if (full)
        imageKinds.insert(ImageKind::Full);
    if (kinds.contains(Kind::ImageFrame))
        imageKinds.insert(ImageKind::Frame);
    if (imageKinds.empty())
        co_return;
    imageController.SetCurrentFile(file->File()->Path());
    UpdateControls();
    co_await imageController.UpdateViewModel(imageKinds);
    UpdateControls();
    // Checked after the read and before anything is filled. A newer request for a frame ends this
    // run as well as one for the whole file.
    if (cancellation->IsCancellationRequestedAny({Kind::Full, Kind::ImageFrame}) || file != currentFile)
        co_return;
    imageController.ApplyFilterToViewModel(searchBox->text());
    co_await imageController.UpdateViewModelObservableLists(imageKinds);
    UpdateControls();
}

Task<> MetadataDetailsPanel::FillFileProperties() {
    const CustomFilePtr file = currentFile;
    const std::filesystem::path path = file->File()->Path();
    // Taken before the wait and stored afterwards as the applied format. If the setting changes in
    // between, `appliedDateFormat` still names the format the texts were made with, and the next
    // forced Refresh notices the difference.
    const auto format = WithSeconds(workspace.SettingsManager().Settings().StandardDateTimeFormat);
    std::optional<FileStatus> status;
    try {
        // Touches the disk, so it runs on the pool with its own copy of the path. If it throws,
        // `status` stays empty: the path is still shown, and the size and dates are left blank.
        status = co_await RunOnPool([path] { return GetFileStatus(path); });
    } catch (const std::exception&) {
    }
    // The panel may have moved on to another file during the wait, and these properties would then
    // overwrite that file's.
    if (file != currentFile)
        co_return;
    fileProperties.Path = QString::fromStdString(path.string());
    fileProperties.Size = status ? FileSizeText(status->Size) : QString();
    fileProperties.DateCreated =
        status ? DateTimeFormatSettingsHelper::FormatDateTime(format, status->DateCreated) : QString();
    fileProperties.DateModified =
        status ? DateTimeFormatSettingsHelper::FormatDateTime(format, status->DateModified) : QString();
    appliedDateFormat = format;
    hasFileProperties = true;
    ShowFileProperties();
}

// Hands over the whole section at once. Without properties it hands over an empty list, which
// leaves the section without a head.
void MetadataDetailsPanel::ShowFileProperties() {
    std::vector<MetadataEntry> entries;
    if (hasFileProperties) {
        const auto s = MetadataSection::FileProperties;
        entries = {Head(s, "File properties"), Line(s, "Path", fileProperties.Path),
                   Line(s, "Size", fileProperties.Size), Line(s, "Created", fileProperties.DateCreated),
                   Line(s, "Modified", fileProperties.DateModified)};
    }
    model.SetSectionHead(MetadataSection::FileProperties, std::move(entries));
}

// No file takes the image branch as well, which sets an empty list for each section that its view
// model has nothing for.
void MetadataDetailsPanel::ShowHeads() {
    if (currentFile && currentFile->IsVideo())
        ShowVideoHeads();
    else
        ShowImageHeads();
}

// Builds the head entries of the container and the frame from the view model, in the order in
// which they are shown: title, navigation, summary, notes. The three lambdas add lines that both
// sections share, and leave them out where there is nothing to say.
void MetadataDetailsPanel::ShowImageHeads() {
    const auto& vm = imageController.ViewModel();
    const auto profiles = [](std::vector<MetadataEntry>& entries, MetadataSection s,
                             const std::optional<std::vector<ColorProfileViewModel>>& list, bool noteNone) {
        // An absent list and an empty one differ: only an absent one can give the line "None", and
        // only where `noteNone` asks for it.
        if (list)
            for (const auto& profile : *list) {
                // The label stands on the first profile alone, found by comparing addresses, which
                // is why the loop goes by reference. Further profiles get an empty label and read
                // as a continuation.
                MetadataEntry line =
                    Summary(s, &profile == &list->front() ? "Color profiles" : "", profile.DisplayString);
                // Only a profile with bytes gets the save button. The line carries the profile's
                // own index, not its position in this loop, because SaveColorProfile passes it to
                // the reader.
                if (profile.HasBytes) {
                    line.Actions = {Action::SaveColorProfile};
                    line.ProfileIndex = profile.Index;
                }
                entries.push_back(std::move(line));
            }
        else if (noteNone)
            entries.push_back(Summary(s, "Color profiles", "None"));
    };
    const auto palette = [](std::vector<MetadataEntry>& entries, MetadataSection s,
                            const std::shared_ptr<MetadataItemViewModel>& item) {
        if (!item)
            return;
        // The item goes along in the entry, so that the expand button has a value to open in
        // ShowExpandedValue.
        MetadataEntry line = Summary(s, "Color palette", item->Value(), {Action::ExpandValue});
        line.Row = item;
        entries.push_back(std::move(line));
    };
    const auto picture = [](std::vector<MetadataEntry>& entries, MetadataSection s, const char* label,
                            const QString& size, bool has, EmbeddedImageKind kind) {
        // The size decides whether there is a line at all, and `has` only whether it gets a
        // button: a picture with a known size that cannot be shown is still listed.
        if (size.isEmpty())
            return;
        MetadataEntry line = Summary(s, label, size);
        if (has) {
            line.Actions = {Action::ShowPicture};
            line.Picture = kind;
        }
        entries.push_back(std::move(line));
    };
    std::vector<MetadataEntry> container;
    if (const auto& c = vm.ContainerMetadata) {
        const auto s = MetadataSection::Container;
        container = {Head(s, "Container"), SummaryHead(s), Summary(s, "Format", c->ContainerFormat),
                     Summary(s, "Frames", c->FrameCount)};
        profiles(container, s, c->ColorProfiles, false);
        palette(container, s, c->ColorPaletteMetadataItem);
        picture(container, s, "Embedded preview", vm.EmbeddedContainerPreviewSize, vm.HasEmbeddedContainerPreview,
                EmbeddedImageKind::Preview);
        picture(container, s, "Embedded thumbnail", vm.EmbeddedContainerThumbnailSize, vm.HasEmbeddedContainerThumbnail,
                EmbeddedImageKind::ContainerThumbnail);
        AddNotes(container, s, *c);
    }
    std::vector<MetadataEntry> frame;
    if (const auto& f = vm.FrameMetadata) {
        const auto s = MetadataSection::Frame;
        frame = {Head(s, vm.FrameMetadataTitle())};
        // A single frame gets no navigation row.
        if (vm.HasMultipleFrames())
            frame.push_back(Navigation(s, vm.CanGoToPreviousFrame(), vm.CanGoToNextFrame()));
        frame.push_back(SummaryHead(s));
        frame.push_back(Summary(s, "Dimensions", f->Dimensions));
        if (!f->Dpi.isEmpty())
            frame.push_back(Summary(s, "DPI", f->Dpi));
        // A header whose format did not read states none.
        if (!f->DecodedPixelFormat.isEmpty())
            frame.push_back(Summary(s, "Decoded pixel format", f->DecodedPixelFormat));
        // The frame says "None" where the container stays silent about missing profiles.
        profiles(frame, s, f->ColorProfiles, true);
        palette(frame, s, f->ColorPaletteMetadataItem);
        picture(frame, s, "Embedded thumbnail", vm.EmbeddedFrameThumbnailSize, vm.HasEmbeddedFrameThumbnail,
                EmbeddedImageKind::FrameThumbnail);
        if (vm.EmbeddedFrameThumbnailMayNotBeEmbedded) {
            MetadataEntry note = Note(s, Type::Note,
                                      "This thumbnail may not be embedded in the file: the decoder "
                                      "may have made it.");
            note.InSummary = true;
            frame.push_back(std::move(note));
        }
        AddNotes(frame, s, *f);
    }
    // The shown rows stay: the heads also change while the thumbnail check goes on.
    model.SetSectionHead(MetadataSection::Container, std::move(container));
    model.SetSectionHead(MetadataSection::Frame, std::move(frame));
    // Empties the track sections that an earlier video may have left.
    for (const auto s : {MetadataSection::VideoTrack, MetadataSection::AudioTrack, MetadataSection::TimedMetadataTrack})
        model.SetSectionHead(s, {});
}

// The counterpart of ShowImageHeads for videos: one container section and one section for each
// kind of track, with the frame section emptied because only images have one.
void MetadataDetailsPanel::ShowVideoHeads() {
    const auto& vm = videoController.ViewModel();
    std::vector<MetadataEntry> container;
    if (const auto& c = vm.ContainerMetadata) {
        const auto s = MetadataSection::Container;
        container = {Head(s, "Container"), SummaryHead(s), Summary(s, "Container type", c->ContainerType),
                     Summary(s, "Duration", c->Duration)};
        for (const VideoTrackKind kind : videoTrackKinds)
            container.push_back(Summary(s, TextsOf(kind).Plural, c->TracksString(kind)));
        if (!c->TotalBitrate.isEmpty())
            container.push_back(Summary(s, "Total bitrate", c->TotalBitrate));
        AddNotes(container, s, *c);
    }
    model.SetSectionHead(MetadataSection::Container, std::move(container));
    model.SetSectionHead(MetadataSection::Frame, {});
    // Goes through every kind, even those without a current track. For these `entries` stays
    // empty, which removes the head that a former file had there.
    for (const VideoTrackKind kind : videoTrackKinds) {
        const auto s = SectionOf(kind);
        const VideoTrackGroup& group = vm.Group(kind);
        std::vector<MetadataEntry> entries;
        if (const auto& t = group.Current) {
            entries.push_back(Head(s, vm.TrackMetadataTitle(kind)));
            if (group.HasMultiple())
                entries.push_back(Navigation(s, group.CanGoToPrevious(), group.CanGoToNext()));
            entries.push_back(SummaryHead(s));
            entries.push_back(Summary(s, "Type", t->Type));
            // Only video tracks have dimensions. The lines after it appear only when they have a
            // text, so that no empty values are listed.
            if (kind == VideoTrackKind::Video)
                entries.push_back(Summary(s, "Dimensions", t->Dimensions));
            if (!t->Name.isEmpty())
                entries.push_back(Summary(s, "Name", t->Name));
            if (!t->Language.isEmpty())
                entries.push_back(Summary(s, "Language", t->Language));
            if (!t->DispatchType.isEmpty())
                entries.push_back(Summary(s, "Dispatch type", t->DispatchType));
            AddNotes(entries, s, *t);
        }
        model.SetSectionHead(s, std::move(entries));
    }
}

// Runs from the search box or its timer and notes the time for the next interval. Both controllers
// get the text, whichever kind the file is. Each returns whether its lists have to be filled
// again, so a search that changes nothing leaves the rows alone.
void MetadataDetailsPanel::ApplyFilter() {
    lastFilterTime = std::chrono::steady_clock::now();
    const QString text = searchBox->text();
    if (imageController.ApplyFilterToViewModel(text))
        ShowLoadingUntil(imageController.UpdateViewModelObservableLists({ImageKind::Full}));
    if (videoController.ApplyFilterToViewModel(text))
        ShowLoadingUntil(videoController.UpdateViewModelObservableLists({VideoKind::Full}));
}

// Goes to another frame or track and asks for a read of that part alone.
void MetadataDetailsPanel::Navigate(MetadataSection section, Action action) {
    if (section == MetadataSection::Frame) {
        const auto& vm = imageController.ViewModel();
        if (!vm.FrameMetadata)
            return;
        // The target is worked out from the index in the view model but compared with the one
        // already requested. While frame 3 is being read and the view model still holds 2, another
        // press of Next gives 3 again and starts no second read.
        const std::uint32_t target = NavigationTarget(action, vm.CurrentFrameIndexRaw, vm.FrameCountRaw);
        if (target == imageController.CurrentFrameIndex())
            return;
        imageController.SetCurrentFrameIndex(target);
        RequestUpdate({Kind::ImageFrame});
        return;
    }
    // Finds the track kind that belongs to the section. A section that is none of a track matches
    // nothing, and nothing happens.
    for (const VideoTrackKind kind : videoTrackKinds) {
        if (SectionOf(kind) != section)
            continue;
        const VideoTrackGroup& group = videoController.ViewModel().Group(kind);
        const std::uint32_t target = NavigationTarget(action, group.CurrentIndexRaw, group.CountRaw);
        if (target == videoController.CurrentTrackIndex(kind))
            return;
        videoController.SetCurrentTrackIndex(kind, target);
        static const std::map<VideoTrackKind, Kind> kinds{{VideoTrackKind::Video, Kind::VideoTrack},
                                                          {VideoTrackKind::Audio, Kind::AudioTrack},
                                                          {VideoTrackKind::TimedMetadata, Kind::TimedMetadataTrack}};
        RequestUpdate({kinds.at(kind)});
    }
}

void MetadataDetailsPanel::Activate(int row, Action action) {
    const MetadataEntry* found = model.Entry(row);
    if (!found)
        return;
    // A copy, because the actions below can rebuild the rows of the model and leave the pointer
    // dangling.
    const MetadataEntry entry = *found;
    const QModelIndex index = model.index(row);
    // The flyouts open below the button.
    QPoint at = list->visualRect(index).bottomRight();
    // Looks for the button's area so that the flyout opens at its lower left corner. If the row
    // has no such button, the lower right corner of the row stays as the place.
    for (const auto& button : static_cast<EntryListView*>(list)->Delegate().Buttons(list->visualRect(index), entry))
        if (button.Action == action)
            at = button.Area.bottomLeft();
    switch (action) {
    case Action::First:
    case Action::Previous:
    case Action::Next:
    case Action::Last: Navigate(entry.Section, action); break;
    case Action::ExpandValue: ShowExpandedValue(at, entry.Row, false); break;
    case Action::ExpandRawValue: ShowExpandedValue(at, entry.Row, true); break;
    case Action::More: ShowMore(at, entry.Row); break;
    case Action::ShowPicture:
        if (entry.Picture)
            ShowPicture(at, *entry.Picture);
        break;
    case Action::SaveColorProfile: SaveColorProfile(entry.Section, entry.ProfileIndex); break;
    }
}

// Moves the keys to the panel itself, but only if the list or something inside it has them. Focus
// elsewhere, such as in the search box, is left alone.
void MetadataDetailsPanel::TakeKeysForASave() {
    // Left on the list, they would press the save again with Enter or Space, its ring on the button.
    if (const QWidget* focused = window()->focusWidget(); focused && IsWithin(focused, *list))
        setFocus(Qt::OtherFocusReason);
}

// Keeps a single flyout open at a time. The one about to be shown is passed as the exception, so
// it can move without closing first, which would run its Closed handler. A flyout does not exist
// until its first use, hence the null check.
void MetadataDetailsPanel::HideFlyouts(const CustomFlyout* except) {
    for (CustomFlyout* flyout : {valueFlyout, moreFlyout, thumbnailFlyout})
        if (flyout && flyout != except)
            flyout->Hide();
}

void MetadataDetailsPanel::ShowExpandedValue(QPoint at, std::shared_ptr<MetadataItemViewModel> item, bool raw) {
    // An item whose corrected value is empty has nothing to open.
    if (!item || std::holds_alternative<std::monostate>(item->CorrectedOriginalValue))
        return;
    // Made on first use and kept. The content is emptied when the flyout closes, so a large value
    // is not held while nothing shows it.
    if (!valueFlyout) {
        valueContent = new MetadataDetailsExpandFlyoutContent;
        valueContent->SetUIManager(&workspace);
        valueFlyout = new CustomFlyout(valueContent, this);
        valueFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
        connect(valueContent, &MetadataDetailsExpandFlyoutContent::Closed, valueFlyout, &CustomFlyout::Hide);
        connect(valueContent, &MetadataDetailsExpandFlyoutContent::ContentChanged, valueFlyout, [this] {
            // The content may grow or shrink after opening, so the flyout is placed again at the
            // remembered point. A closed one must not be opened by this.
            if (valueFlyout->IsOpen())
                valueFlyout->ShowAt(*list->viewport(), valueAt);
        });
        // Releases the value.
        connect(valueFlyout, &CustomFlyout::Closed, valueContent,
                [this] { valueContent->SetMetadataItem(std::nullopt, {}, {}, false); });
    }
    HideFlyouts(valueFlyout);
    valueFlyout->SetMaximumWidth(width());
    valueContent->SetShownFile(currentFile ? currentFile->File()->Path() : std::filesystem::path());
    // Stored before opening, because the ContentChanged handler reads it. The item is set after
    // ShowAt, when the flyout counts as open, so that a change of content places it afresh.
    valueAt = at;
    valueFlyout->ShowAt(*list->viewport(), at);
    valueContent->SetMetadataItem(item->ParentFormat, item->OriginalId, item->CorrectedOriginalValue, raw);
}

void MetadataDetailsPanel::ShowMore(QPoint at, std::shared_ptr<MetadataItemViewModel> item) {
    if (!item)
        return;
    if (!moreFlyout) {
        moreContent = new MetadataDetailsMoreFlyoutContent;
        moreFlyout = new CustomFlyout(moreContent, this);
        moreFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
        connect(moreContent, &MetadataDetailsMoreFlyoutContent::Closed, moreFlyout, &CustomFlyout::Hide);
        connect(moreFlyout, &CustomFlyout::Closed, moreContent, [this] { moreContent->SetMetadataItem(nullptr); });
        // Makes the handler for either the value or the raw value; the two differ only in the flag
        // passed on.
        const auto expand = [this](bool raw) {
            return [this, raw](QWidget* anchor, std::shared_ptr<MetadataItemViewModel> shown) {
                // The value opens where the more menu was, which closes.
                const QPoint where = list->viewport()->mapFromGlobal(anchor->mapToGlobal(QPoint(0, anchor->height())));
                // The position was mapped before this line, while the anchor in the menu was still
                // on screen. Hiding runs the Closed handler, which clears the menu's item, but
                // `shown` keeps the item alive for the next call.
                moreFlyout->Hide();
                ShowExpandedValue(where, std::move(shown), raw);
            };
        };
        connect(moreContent, &MetadataDetailsMoreFlyoutContent::ExpandMetadataValueRequested, this, expand(false));
        connect(moreContent, &MetadataDetailsMoreFlyoutContent::ExpandMetadataRawValueRequested, this, expand(true));
    }
    HideFlyouts(moreFlyout);
    moreFlyout->SetMaximumWidth(width());
    // The menu is filled before it opens, unlike the value flyout, and it has no handler that
    // would place it again later.
    moreContent->SetMetadataItem(std::move(item));
    moreFlyout->ShowAt(*list->viewport(), at);
}

void MetadataDetailsPanel::ShowPicture(QPoint at, EmbeddedImageKind kind) {
    // Embedded pictures are read for images only. The file may also have gone since the row was
    // painted.
    if (!currentFile || currentFile->IsVideo())
        return;
    if (!thumbnailFlyout) {
        thumbnailContent = new MetadataDetailsThumbnailViewer;
        thumbnailContent->SetUIManager(&workspace);
        thumbnailFlyout = new CustomFlyout(thumbnailContent, this);
        thumbnailFlyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
        // The viewer starts its saves itself, so it has to signal the moment at which the keys
        // should leave the list.
        connect(thumbnailContent, &MetadataDetailsThumbnailViewer::SaveStarted, this,
                &MetadataDetailsPanel::TakeKeysForASave);
        connect(thumbnailContent, &MetadataDetailsThumbnailViewer::Closed, thumbnailFlyout, &CustomFlyout::Hide);
        connect(thumbnailContent, &MetadataDetailsThumbnailViewer::ImageChanged, thumbnailFlyout, [this] {
            // The picture arrives after the flyout has opened and changes its size, so the flyout
            // is placed again at the stored point.
            if (thumbnailFlyout->IsOpen())
                thumbnailFlyout->ShowAt(*list->viewport(), thumbnailAt);
        });
        connect(thumbnailFlyout, &CustomFlyout::Closed, thumbnailContent,
                [this] { thumbnailContent->SetSource(std::nullopt, EmbeddedImageKind::ContainerThumbnail, 0, {}); });
    }
    HideFlyouts(thumbnailFlyout);
    const auto& vm = imageController.ViewModel();
    const QSize pixels = kind == EmbeddedImageKind::Preview          ? vm.EmbeddedContainerPreviewSizeRaw
                         : kind == EmbeddedImageKind::FrameThumbnail ? vm.EmbeddedFrameThumbnailSizeRaw
                                                                     : vm.EmbeddedContainerThumbnailSizeRaw;
    // Image pixels are divided by the device pixel ratio, so one of them covers one screen pixel.
    // At a ratio of 2 and a scale of 1, a picture 320 wide needs 160, and 220 with the 60 added;
    // 200 is the floor and the panel's width the ceiling.
    const int viewWidth = int(pixels.width() / devicePixelRatioF());
    thumbnailFlyout->SetMaximumWidth(std::min(width(), std::max(Theme::Scaled(200), viewWidth + Theme::Scaled(60))));
    // Colour-managed as the window shows images only in the render mode that manages colours.
    const SessionSettings& settings = workspace.Settings();
    ImageCanvasProcessingOptions options;
    if (settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap) {
        options = workspace.ImageProcessing().GetOptionsForDisplay(nullptr);
        // The picture is shown as stored, without the effects that the display options carry for
        // the main view.
        options.Effects = nullptr;
        options.InputImageUseEmbeddedProfile = settings.InputImageUseEmbeddedProfile;
    } else {
        // In the other render modes all three settings together switch the colour conversion off:
        // no embedded profile, no input transform and no output transform.
        options.InputImageUseEmbeddedProfile = false;
        options.DisableInputColorTransform = true;
        options.DisableOutputColorTransform = true;
    }
    thumbnailAt = at;
    thumbnailFlyout->ShowAt(*list->viewport(), at);
    // Set last, as the ImageChanged handler only places a flyout that is open. The frame index
    // comes from the view model, so the thumbnail belongs to the frame that is shown.
    thumbnailContent->SetSource(currentFile->File()->Path(), kind, vm.CurrentFrameIndexRaw, std::move(options));
}

// Counts both the reading and the filling of the rows, for either controller, so the loading text
// stays until the list is complete.
bool MetadataDetailsPanel::IsLoading() const {
    return updates.IsRunning() || imageController.IsUpdating() || imageController.IsFilling() ||
           videoController.IsUpdating() || videoController.IsFilling();
}

// Derives the state of all controls from the current values and keeps none of its own, so it can
// be called at any time and as often as needed.
void MetadataDetailsPanel::UpdateControls() {
    const bool video = currentFile && currentFile->IsVideo();
    const QString error = video ? videoController.ViewModel().Error : imageController.ViewModel().Error;
    const bool loading = IsLoading();
    errorText->setText(error);
    // An error is held back while something is loading, since it may belong to the read that is
    // being replaced.
    errorText->setVisible(!error.isEmpty() && !loading);
    loadingText->setVisible(loading);
    // The table is whole once the sections are read; the shown lists may still be filling.
    const bool reading = updates.IsRunning() || imageController.IsUpdating() || videoController.IsUpdating();
    saveCsvButton->setEnabled(!reading && currentFile);
}

// Builds the table from the file properties followed by the controller's full table, not from the
// rows in the list, so folded sections are saved as well.
QByteArray MetadataDetailsPanel::CurrentCsv() const {
    std::vector<QStringList> table;
    if (hasFileProperties) {
        table.push_back({"File properties"});
        table.push_back({"Path:", fileProperties.Path});
        table.push_back({"Size:", fileProperties.Size});
        table.push_back({"Date created:", fileProperties.DateCreated});
        table.push_back({"Date modified:", fileProperties.DateModified});
    }
    const bool video = currentFile && currentFile->IsVideo();
    auto media = video ? videoController.GetAllMetadataAsStringTableDirect()
                       : imageController.GetAllMetadataAsStringTableDirect();
    if (!media.empty()) {
        // Two empty rows separate the file properties from the metadata, but only if there is
        // something on both sides. The padding below fills them with empty cells, so each line of
        // the CSV has the same number of columns.
        if (!table.empty())
            table.insert(table.end(), 2, QStringList());
        std::ranges::move(media, std::back_inserter(table));
    }
    PadMetadataTable(table);
    return MetadataTableToCsv(table);
}

Task<> MetadataDetailsPanel::SaveCsv() {
    // The button's state is asked again here, because a read may have begun since the click; the
    // table would not be whole then.
    if (!currentFile || !saveCsvButton->isEnabled())
        co_return;
    // Copied now: the file may change while the picker is open.
    const QByteArray csv = CurrentCsv();
    // The path of the shown file is also taken now, before the picker opens, so the check against
    // overwriting it concerns the file that the table came from.
    co_await SaveMetadataToPickedFile(&workspace, this,
                                      {.FileTypes = {{"CSV", {".csv"}}},
                                       .SuggestedFileName = "metadata.csv",
                                       .Shown = currentFile->File()->Path(),
                                       .FailureMessage = "Failed to save the metadata.",
                                       .Produce = [csv] { return std::optional(csv); }});
}

Task<> MetadataDetailsPanel::SaveColorProfile(MetadataSection section, std::int32_t index) {
    // Profiles can be saved for images only. A negative index names no profile, and it has to be
    // refused before it is cast to an unsigned number below.
    if (!currentFile || currentFile->IsVideo() || index < 0 || !imageController.ViewModel().ContainerMetadata)
        co_return;
    TakeKeysForASave();
    // The path and the frame are copied before the picker opens, so going to another file or frame
    // meanwhile does not change which profile is saved.
    const std::filesystem::path file = currentFile->File()->Path();
    // Stays empty for a profile of the container; the lambda chooses the reader's method by it.
    std::optional<std::uint32_t> frame;
    if (section == MetadataSection::Frame)
        frame = imageController.ViewModel().CurrentFrameIndexRaw;
    co_await SaveMetadataToPickedFile(&workspace, this,
                                      {.FileTypes = {{"ICC", {".icc"}}},
                                       .SuggestedFileName = "color-profile.icc",
                                       .Shown = file,
                                       .FailureMessage = "Failed to save the color profile.",
                                       .Produce = [file, frame, index]() -> std::optional<QByteArray> {
                                           // The profile's bytes as the file holds them.
                                           const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(file));
                                           // A reader of its own is opened on the pool, apart from
                                           // the one behind the panel, so the save does not depend
                                           // on what the panel reads in the meantime.
                                           reader->InitializeReader();
                                           QByteArray bytes =
                                               frame ? reader->GetFrameColorProfileBytes(*frame, std::uint32_t(index))
                                                     : reader->GetContainerColorProfileBytes(std::uint32_t(index));
                                           // No bytes are reported as nothing, which makes
                                           // SaveMetadataToPickedFile fail with the message above
                                           // before it writes, so no empty file is left behind.
                                           if (bytes.isEmpty())
                                               return std::nullopt;
                                           return bytes;
                                       }});
}

} // namespace Vistaloom
