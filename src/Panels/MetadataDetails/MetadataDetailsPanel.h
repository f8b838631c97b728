// The side panel that lists what can be read of the shown file: its properties, and an image's container and shown
// frame with all their metadata blocks. One list shows every entry; the search box filters the rows by id and name,
// and the table can be saved as CSV. Interface thread.
#pragma once

#include "MetadataDetailsPanelComponents/ImageMetadataDetailsController.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/MetadataDetails/MetadataEntryList.h"
#include "Settings/Formats/DateTimeFormatSettings.h"
#include "Storage/CustomFile.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <QTimer>

class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

namespace Vistaloom {

class CombinedWorkspace;
struct WindowContext;

/// What a panel-level update asks for.
enum class MetadataViewModelUpdateType { FileBasicMetadata, Full, Frame };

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

    using Kind = MetadataViewModelUpdateType;
    using Kinds = std::set<Kind>;

    ImageMetadataDetailsController& ImageController() { return imageController; }
    const MetadataEntryModel& Entries() const { return model; }
    /// Whether a read or a fill is still going on.
    bool IsLoading() const;
    /// The CSV of what is shown now.
    QByteArray CurrentCsv() const;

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
    void ShowImageHeads();
    void ApplyFilter();
    void GoToFrame(std::int64_t index);
    void UpdateColumns();
    void UpdateControls();
    Task<> SaveCsv();

    CombinedWorkspace& workspace;
    ImageMetadataDetailsController imageController;
    MetadataEntryModel model;
    QListView* list;
    QLineEdit* searchBox;
    QPushButton* saveCsvButton;
    QWidget* frameRow;
    std::array<QToolButton*, 4> frameButtons;
    Label* loadingText;
    Label* errorText;
    QTimer filterTimer;
    std::chrono::steady_clock::time_point lastFilterTime;

    CustomFilePtr currentFile;
    std::optional<DateTimeOffset> modifiedWhenRequested;
    std::optional<std::filesystem::path> shownPath;
    FileBasicMetadataDetailsViewModel fileProperties;
    bool hasFileProperties = false;
    std::optional<DateTimeFormatSettings> appliedDateFormat;
    MetadataDetailsRuns<Kind> updates;
};

} // namespace Vistaloom
