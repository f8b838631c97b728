// The side panel that lists what can be read of the shown file: its properties, and an image's container and shown
// frame, or a video's container and shown video, audio and timed-metadata tracks, with all their metadata blocks. One
// list shows every entry; the search box filters the rows by id and name. Values, items and embedded pictures open in
// flyouts, and the table, a colour profile, a value or a picture can be saved. Interface thread.
#pragma once

#include "MetadataDetailsPanelComponents/ImageMetadataDetailsController.h"
#include "MetadataDetailsPanelComponents/VideoMetadataDetailsController.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/MetadataDetails/MetadataEntryList.h"
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Storage/CustomFile.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <QTimer>

class QListView;
class QPushButton;

namespace Vistaloom {

class CombinedWorkspace;
class CustomFlyout;
class MetadataDetailsExpandFlyoutContent;
class MetadataDetailsMoreFlyoutContent;
class MetadataDetailsThumbnailViewer;
class SearchBox;
struct WindowContext;

/// What a panel-level update asks for.
enum class MetadataViewModelUpdateType {
    Full,
    FileBasicMetadata,
    ImageFrame,
    VideoTrack,
    AudioTrack,
    TimedMetadataTrack
};

struct FileBasicMetadataDetailsViewModel {
    QString Path;
    QString Size;
    QString DateCreated;
    QString DateModified;
};

class MetadataDetailsPanel : public PanelBase {
    Q_OBJECT

public:
    explicit MetadataDetailsPanel(const WindowContext& context);
    ~MetadataDetailsPanel() override;

    using Kind = MetadataViewModelUpdateType;
    using Kinds = std::set<Kind>;

    ImageMetadataDetailsController& ImageController() { return imageController; }
    VideoMetadataDetailsController& VideoController() { return videoController; }
    const MetadataEntryModel& Entries() const { return model; }
    QListView& List() const { return *list; }
    /// Whether a read or a fill is still going on.
    bool IsLoading() const;
    /// The CSV of what is shown now.
    QByteArray CurrentCsv() const;
    /// Does what the entry's painted button does, as a click on it would.
    void Activate(int row, MetadataEntryAction action);
    /// The flyouts, once first opened.
    MetadataDetailsExpandFlyoutContent* ValueFlyout() const { return valueContent; }
    MetadataDetailsMoreFlyoutContent* MoreFlyout() const { return moreContent; }
    MetadataDetailsThumbnailViewer* ThumbnailFlyout() const { return thumbnailContent; }

    static QString FileSizeText(std::uint64_t bytes);

protected:
    void OnOpened() override;
    void OnClosed() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh(bool force);
    void HandleViewUpdated(ViewUpdates updates);
    void RequestUpdate(const Kinds& kinds);
    Task<> ShowLoadingUntil(Task<> run);
    Task<> UpdateDirect(Kinds kinds, MetadataDetailsRuns<Kind>::CancellationPtr cancellation);
    Task<> FillFileProperties();
    void ShowFileProperties();
    void ShowHeads();
    void ShowImageHeads();
    void ShowVideoHeads();
    void ApplyFilter();
    void Navigate(MetadataSection section, MetadataEntryAction action);
    void UpdateColumns();
    void UpdateControls();
    void ClearShown();
    /// All but `except`.
    void HideFlyouts(const CustomFlyout* except = nullptr);
    /// A save of an entry's, started from the list or from a flyout that it opened, takes the keys from them, as a
    /// button whose job disables it does: they are the panel's once the picker and the save are over.
    void TakeKeysForASave();
    void ShowExpandedValue(QPoint at, std::shared_ptr<MetadataItemViewModel> item, bool raw);
    void ShowMore(QPoint at, std::shared_ptr<MetadataItemViewModel> item);
    void ShowPicture(QPoint at, EmbeddedImageKind kind);
    Task<> SaveCsv();
    Task<> SaveColorProfile(MetadataSection section, std::int32_t index);

    CombinedWorkspace& workspace;
    ImageMetadataDetailsController imageController;
    VideoMetadataDetailsController videoController;
    MetadataEntryModel model;
    QListView* list;
    SearchBox* searchBox;
    QPushButton* saveCsvButton;
    Label* loadingText;
    Label* errorText;
    QTimer filterTimer;
    std::chrono::steady_clock::time_point lastFilterTime;

    CustomFlyout* valueFlyout = nullptr;
    MetadataDetailsExpandFlyoutContent* valueContent = nullptr;
    CustomFlyout* moreFlyout = nullptr;
    MetadataDetailsMoreFlyoutContent* moreContent = nullptr;
    CustomFlyout* thumbnailFlyout = nullptr;
    MetadataDetailsThumbnailViewer* thumbnailContent = nullptr;
    QPoint thumbnailAt;
    QPoint valueAt;

    CustomFilePtr currentFile;
    std::optional<DateTimeOffset> modifiedWhenRequested;
    FileBasicMetadataDetailsViewModel fileProperties;
    bool hasFileProperties = false;
    std::optional<DateTimeFormatSettings> appliedDateFormat;
    MetadataDetailsRuns<Kind> updates;
};

} // namespace Vistaloom
