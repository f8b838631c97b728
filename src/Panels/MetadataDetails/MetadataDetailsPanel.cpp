#include "Panels/MetadataDetails/MetadataDetailsPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileError.h"
#include "Platform/NumberText.h"
#include "Platform/Pool.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Storage/FileInfo/FileInfoText.h"
#include "Theme/Icon.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace Vistaloom {
namespace {

using ImageKind = ImageMetadataViewModelUpdateType;
using Type = MetadataEntry::Type;

constexpr auto applyFilterMinInterval = std::chrono::milliseconds(100);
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

/// The date format of the file properties, always with seconds.
DateTimeFormatSettings WithSeconds(DateTimeFormatSettings format) {
    if (!format.UseCustomDateTimeFormat)
        format.TimeFormat = CustomTimeFormat::HoursMinutesSeconds;
    return format;
}

/// Lets clicks on section heads fold and open them.
class EntryListView : public QListView {
public:
    std::function<void(const QModelIndex&)> Clicked;

    QSize sizeHint() const override { return {Theme::Scaled(640), Theme::Scaled(900)}; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QListView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && Clicked)
            if (const QModelIndex index = indexAt(event->position().toPoint()); index.isValid())
                Clicked(index);
    }
};

} // namespace

QString MetadataDetailsPanel::FileSizeText(std::uint64_t bytes) {
    return FileInfoText::GetFileSizeString(double(bytes)) + "   (" + FormatNumber(double(bytes), u"N0") + " bytes)";
}

MetadataDetailsPanel::MetadataDetailsPanel(const WindowContext& context)
    : PanelBase(PanelType::MetadataDetailsPanel, "Metadata details", context.Workspace,
                context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      imageController(workspace.GetDispatcher(), this),
      list(new EntryListView),
      searchBox(new QLineEdit),
      saveCsvButton(new QPushButton("Save as CSV...")),
      frameRow(nullptr),
      loadingText(new Label("Reading the metadata...", TextRole::Quiet)),
      errorText(new Label(QString(), TextRole::Error)),
      updates(workspace.GetDispatcher(), [this](Kinds kinds, MetadataDetailsRuns<Kind>::CancellationPtr c) {
          return UpdateDirect(std::move(kinds), std::move(c));
      }) {
    imageController.LayoutController().SetRawValueMaxWidth(230);
    imageController.LayoutController().SetSchemaMaxWidth(230);

    searchBox->setPlaceholderText("Search by name or id");
    searchBox->setClearButtonEnabled(true);
    searchBox->setAccessibleName("Search metadata");
    saveCsvButton->setToolTip("Save every item of the file as a table");

    const std::array<std::pair<Icon, const char*>, 4> frameActions{{{"skip-start"_icon, "First frame"},
                                                                    {"chevron-left"_icon, "Previous frame"},
                                                                    {"chevron-right"_icon, "Next frame"},
                                                                    {"skip-end"_icon, "Last frame"}}};
    for (std::size_t i = 0; i < frameButtons.size(); ++i) {
        frameButtons[i] = new QToolButton;
        frameButtons[i]->setIcon(ToQIcon(frameActions[i].first));
        frameButtons[i]->setAutoRaise(true);
        frameButtons[i]->setToolTip(frameActions[i].second);
        frameButtons[i]->setAccessibleName(frameActions[i].second);
    }
    frameRow = Group(Row({frameButtons[0], frameButtons[1], frameButtons[2], frameButtons[3], Stretch{}}));
    connect(frameButtons[0], &QToolButton::clicked, this, [this] { GoToFrame(0); });
    connect(frameButtons[1], &QToolButton::clicked, this,
            [this] { GoToFrame(std::int64_t(imageController.ViewModel().CurrentFrameIndexRaw) - 1); });
    connect(frameButtons[2], &QToolButton::clicked, this,
            [this] { GoToFrame(std::int64_t(imageController.ViewModel().CurrentFrameIndexRaw) + 1); });
    connect(frameButtons[3], &QToolButton::clicked, this,
            [this] { GoToFrame(std::int64_t(imageController.ViewModel().FrameCountRaw) - 1); });

    QWidget* header = Group(Column({searchBox, frameRow, loadingText, errorText}));
    header->setContentsMargins(Theme::PanelMargin, 0, Theme::PanelMargin, Theme::Spacing);
    AddHeader(header);

    list->setModel(&model);
    list->setItemDelegate(new MetadataEntryDelegate(imageController.LayoutController(), list));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    list->setAccessibleName("Metadata");
    list->viewport()->setAutoFillBackground(false);
    static_cast<EntryListView*>(list)->Clicked = [this](const QModelIndex& index) {
        if (const MetadataEntry* entry = model.Entry(index.row()); entry && entry->EntryType == Type::SectionHead)
            model.SetSectionCollapsed(entry->Section, !model.IsSectionCollapsed(entry->Section));
    };
    QWidget* body = Group(Column({Stretch{list}}));
    body->setContentsMargins(Theme::PanelMargin - 4, 0, Theme::PanelMargin - 4, 0);
    ReplaceBody(body);

    QWidget* footer = Group(Row({Stretch{}, saveCsvButton}));
    footer->setContentsMargins(Theme::PanelMargin, Theme::Spacing, Theme::PanelMargin, Theme::Spacing);
    AddFooter(footer);

    filterTimer.setSingleShot(true);
    connect(&filterTimer, &QTimer::timeout, this, &MetadataDetailsPanel::ApplyFilter);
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
    connect(&imageController.ViewModel(), &ImageMetadataDetailsViewModel::Changed, this, [this] {
        ShowImageHeads();
        UpdateControls();
    });
    connect(&imageController.LayoutController(), &MetadataItemLayoutController::Changed, list,
            [this] { list->doItemsLayout(); });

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
    UpdateControls();
}

void MetadataDetailsPanel::OnOpened() {
    Refresh(true);
    searchBox->setFocus();
}

void MetadataDetailsPanel::OnClosed() {}

void MetadataDetailsPanel::resizeEvent(QResizeEvent* event) {
    PanelBase::resizeEvent(event);
    UpdateColumns();
}

void MetadataDetailsPanel::UpdateColumns() {
    auto& layout = imageController.LayoutController();
    layout.SetRawValueMaxWidth(width() >= Theme::Scaled(rawValueThreshold) ? 230 : 0);
    layout.SetSchemaMaxWidth(width() >= Theme::Scaled(schemaThreshold) ? 230 : 0);
}

void MetadataDetailsPanel::Refresh(bool force) {
    auto& media = workspace.Media();
    // A blanked file shows nothing, and shows afresh once it is back.
    const CustomFilePtr file = media.IsCurrentFileBlanked() ? nullptr : media.CurrentlyVisibleFile();
    const std::optional<DateTimeOffset> modified = file ? file->DateModified() : std::nullopt;
    if (file != currentFile) {
        currentFile = file;
        modifiedWhenRequested = modified;
        imageController.ClearViewModelObservableLists();
        imageController.ClearViewModel();
        hasFileProperties = false;
        ShowFileProperties();
        if (file)
            RequestUpdate({Kind::FileBasicMetadata, Kind::Full});
        else
            updates.CancelAllAndForget({Kind::FileBasicMetadata, Kind::Full, Kind::Frame});
        return;
    }
    if (file && modified && modifiedWhenRequested && *modified > *modifiedWhenRequested) {
        modifiedWhenRequested = modified;
        RequestUpdate({Kind::FileBasicMetadata, Kind::Full});
        return;
    }
    if (force && file)
        RequestUpdate({Kind::FileBasicMetadata, Kind::Full});
}

void MetadataDetailsPanel::HandleViewUpdated(ViewUpdates updates) {
    if (!IsOpen())
        return;
    if (updates.Concerns({ViewUpdateType::FileInfo, ViewUpdateType::CurrentFile, ViewUpdateType::Session}))
        Refresh(false);
    if (updates.Concerns({ViewUpdateType::Settings}) && currentFile && appliedDateFormat &&
        WithSeconds(workspace.SettingsManager().Settings().StandardDateTimeFormat) != *appliedDateFormat)
        RequestUpdate({Kind::FileBasicMetadata});
}

void MetadataDetailsPanel::RequestUpdate(const Kinds& kinds) {
    ShowLoadingUntil(updates.Request(kinds));
}

Task<> MetadataDetailsPanel::ShowLoadingUntil(Task<> run) {
    UpdateControls();
    co_await run;
    UpdateControls();
}

Task<> MetadataDetailsPanel::UpdateDirect(Kinds kinds, MetadataDetailsRuns<Kind>::CancellationPtr cancellation) {
    const CustomFilePtr file = currentFile;
    if (!file)
        co_return;
    if (kinds.contains(Kind::FileBasicMetadata)) {
        co_await FillFileProperties();
        if (cancellation->IsCancellationRequested(Kind::Full) || file != currentFile)
            co_return;
    }
    ImageMetadataDetailsController::Kinds imageKinds;
    if (kinds.contains(Kind::Full))
        imageKinds.insert(ImageKind::Full);
    if (kinds.contains(Kind::Frame))
        imageKinds.insert(ImageKind::Frame);
    if (imageKinds.empty())
        co_return;
    imageController.SetCurrentFile(file->IsVideo() ? std::nullopt : std::optional(file->File()->Path()));
    shownPath = file->File()->Path();
    UpdateControls();
    co_await imageController.UpdateViewModel(imageKinds);
    UpdateControls();
    if (cancellation->IsCancellationRequestedAny({Kind::Full, Kind::Frame}) || file != currentFile)
        co_return;
    imageController.ApplyFilterToViewModel(searchBox->text());
    co_await imageController.UpdateViewModelObservableLists(imageKinds);
    UpdateControls();
}

Task<> MetadataDetailsPanel::FillFileProperties() {
    const CustomFilePtr file = currentFile;
    const std::filesystem::path path = file->File()->Path();
    const auto format = WithSeconds(workspace.SettingsManager().Settings().StandardDateTimeFormat);
    std::optional<FileStatus> status;
    try {
        status = co_await RunOnPool([path] { return GetFileStatus(path); });
    } catch (const std::exception&) {
    }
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

void MetadataDetailsPanel::ShowImageHeads() {
    const auto& vm = imageController.ViewModel();
    const auto profiles = [](std::vector<MetadataEntry>& entries, MetadataSection s,
                             const std::optional<std::vector<ColorProfileViewModel>>& list, bool noteNone) {
        if (list)
            for (const auto& profile : *list)
                entries.push_back(Line(s, &profile == &list->front() ? "Color profiles" : "", profile.DisplayString));
        else if (noteNone)
            entries.push_back(Line(s, "Color profiles", "None"));
    };
    const auto notes = [](std::vector<MetadataEntry>& entries, MetadataSection s, const ImageMetadataSection& section) {
        if (!section.Error.isEmpty())
            entries.push_back(Note(s, Type::Error, section.Error));
        if (!section.Warning.isEmpty())
            entries.push_back(Note(s, Type::Warning, section.Warning));
    };
    std::vector<MetadataEntry> container;
    if (const auto& c = vm.ContainerMetadata) {
        const auto s = MetadataSection::Container;
        container = {Head(s, "Container"), Line(s, "Format", c->ContainerFormat), Line(s, "Frames", c->FrameCount)};
        profiles(container, s, c->ColorProfiles, false);
        if (c->ColorPaletteMetadataItem)
            container.push_back(Line(s, "Color palette", c->ColorPaletteMetadataItem->Value()));
        if (!vm.EmbeddedContainerPreviewSize.isEmpty())
            container.push_back(Line(s, "Embedded preview", vm.EmbeddedContainerPreviewSize));
        if (!vm.EmbeddedContainerThumbnailSize.isEmpty())
            container.push_back(Line(s, "Embedded thumbnail", vm.EmbeddedContainerThumbnailSize));
        notes(container, s, *c);
    }
    std::vector<MetadataEntry> frame;
    if (const auto& f = vm.FrameMetadata) {
        const auto s = MetadataSection::Frame;
        frame = {Head(s, vm.FrameMetadataTitle()), Line(s, "Dimensions", f->Dimensions)};
        if (!f->Dpi.isEmpty())
            frame.push_back(Line(s, "DPI", f->Dpi));
        frame.push_back(Line(s, "Decoded pixel format", f->DecodedPixelFormat));
        profiles(frame, s, f->ColorProfiles, true);
        if (f->ColorPaletteMetadataItem)
            frame.push_back(Line(s, "Color palette", f->ColorPaletteMetadataItem->Value()));
        if (!vm.EmbeddedFrameThumbnailSize.isEmpty())
            frame.push_back(Line(s, "Embedded thumbnail", vm.EmbeddedFrameThumbnailSize));
        if (vm.EmbeddedFrameThumbnailMayNotBeEmbedded)
            frame.push_back(
                Note(s, Type::Note, "This thumbnail may not be embedded in the file: the decoder may have made it."));
        notes(frame, s, *f);
    }
    // The shown rows stay: the heads also change while the thumbnail check goes on.
    model.SetSectionHead(MetadataSection::Container, std::move(container));
    model.SetSectionHead(MetadataSection::Frame, std::move(frame));
}

void MetadataDetailsPanel::ApplyFilter() {
    lastFilterTime = std::chrono::steady_clock::now();
    if (imageController.ApplyFilterToViewModel(searchBox->text()))
        ShowLoadingUntil(imageController.UpdateViewModelObservableLists({ImageKind::Full}));
}

void MetadataDetailsPanel::GoToFrame(std::int64_t index) {
    const auto count = std::int64_t(imageController.ViewModel().FrameCountRaw);
    if (count <= 1)
        return;
    // Previous and next wrap around.
    index = (index % count + count) % count;
    if (index == imageController.ViewModel().CurrentFrameIndexRaw)
        return;
    imageController.SetCurrentFrameIndex(std::uint32_t(index));
    RequestUpdate({Kind::Frame});
}

bool MetadataDetailsPanel::IsLoading() const {
    return updates.IsRunning() || imageController.IsUpdating() || imageController.IsFilling();
}

void MetadataDetailsPanel::UpdateControls() {
    const auto& vm = imageController.ViewModel();
    frameRow->setVisible(vm.HasMultipleFrames() && vm.FrameMetadata);
    frameButtons[0]->setEnabled(vm.CanGoToPreviousFrame());
    frameButtons[3]->setEnabled(vm.CanGoToNextFrame());
    errorText->setText(vm.Error);
    errorText->setVisible(!vm.Error.isEmpty());
    const bool loading = IsLoading();
    loadingText->setVisible(loading);
    saveCsvButton->setEnabled(!loading && currentFile);
}

QByteArray MetadataDetailsPanel::CurrentCsv() const {
    std::vector<QStringList> table;
    if (hasFileProperties) {
        table.push_back({"File properties"});
        table.push_back({"Path:", fileProperties.Path});
        table.push_back({"Size:", fileProperties.Size});
        table.push_back({"Date created:", fileProperties.DateCreated});
        table.push_back({"Date modified:", fileProperties.DateModified});
    }
    auto image = imageController.GetAllMetadataAsStringTableDirect();
    if (!image.empty()) {
        if (!table.empty())
            table.insert(table.end(), 2, QStringList());
        std::ranges::move(image, std::back_inserter(table));
    }
    PadMetadataTable(table);
    return MetadataTableToCsv(table);
}

Task<> MetadataDetailsPanel::SaveCsv() {
    if (!currentFile)
        co_return;
    // Copied now: the file may change while the picker is open.
    const QByteArray csv = CurrentCsv();
    const std::filesystem::path shown = currentFile->File()->Path();
    const auto target = co_await PickSaveFile(this, {.SettingsIdentifier = "MainPicker",
                                                     .CommitButtonText = "Save",
                                                     .FileTypes = {{"CSV file", {".csv"}}},
                                                     .SuggestedStartLocation = PickerStartLocation::Home,
                                                     .SuggestedFileName = "metadata.csv"});
    if (!target)
        co_return;
    QString failure;
    try {
        co_await RunOnPool([target = *target, shown, csv] { SaveMetadataFile(target, shown, csv); });
    } catch (const std::invalid_argument& refused) {
        failure = QString::fromUtf8(refused.what());
    } catch (const std::exception& error) {
        failure = "The metadata could not be saved: " + QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_await ShowError(&workspace, failure);
}

} // namespace Vistaloom
