// The side panel that says what the shown files are: the current file, or the files selected in a thumbnail view.
// For several files it shows what they share and marks what differs. With editing on, fourteen fields can be edited
// for all of them at once, and the file's name changed. Its rows are built once and refreshed in place.
// Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/MediaInfo/MediaInfoEditManager.h"
#include "Panels/MediaInfo/MediaInfoLoadManager.h"
#include "Panels/MediaInfo/MediaInfoViewModel.h"
#include "Platform/CoalescingLoop.h"
#include "Settings/Model/SessionOptions.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <QPointer>

#include <array>
#include <unordered_set>

class QToolButton;

namespace Vistaloom {

class CombinedWorkspace;
class CustomRatingControl;
class IconButton;
class LinkButton;
class LostFocusGroup;
class MediaInfoFieldEditor;
class ProgressRing;
struct WindowContext;

class MediaInfoPanel : public PanelBase {
    Q_OBJECT

public:
    explicit MediaInfoPanel(const WindowContext& context);
    ~MediaInfoPanel() override;

    void SetOptions(const std::any& options) override;

    MediaInfoViewModel& ViewModel() { return viewModel; }
    MediaInfoEditManager& EditManager() { return editManager; }
    MediaInfoLoadManager& LoadManager() { return loadManager; }
    MediaInfoFieldEditor& Editor(MediaInfoField field) const { return *editors[Index(field)]; }
    /// Editing is allowed by the settings and, where it offers one, the switch.
    bool IsEditingEnabled() const;
    IconButton& EditToggle() const { return *enableEditToggle; }
    CustomFileList DisplayedFiles() { return fileStore.GetFiles(); }

    /// As the buttons do.
    Task<> StartEdit(MediaInfoField field);
    Task<> StartEditFileName();

protected:
    void OnOpened() override;
    void OnClosed() override;
    void showEvent(QShowEvent* event) override;

private:
    /// From so many files on, what they share is worked out on the pool, and shown once it is.
    static constexpr std::size_t DescribeOnPoolFrom = 100;
    /// The files whose records are read at one go meanwhile.
    static constexpr std::size_t DescribeSlice = 500;

    static std::size_t Index(MediaInfoField field) { return static_cast<std::size_t>(field); }
    CustomFileList GetFilesToDisplay() const;
    void InvalidateFiles();
    void StartLoading();
    void UpdateControls();
    void UpdateItemVisibilities();
    void UpdateMultiFrameImageButtons();
    void UpdateVisibleAreaInfo();
    Task<> DescribeOnPool();
    /// What the header of the shown file says of its pixels once it is read, where the file did not decode.
    std::optional<CustomPixelFormatInfo> StoredPixelFormat(const CustomFile& file, std::uint32_t frameIndex);
    Task<> ReadStoredPixelFormat();
    void ShowInfo();
    void ApplyOpenOptionsIfNeeded();
    void HandleViewUpdated(ViewUpdates updates);
    void HandleFileLoaded(const CustomFileDataLoadResultExtra& result);
    void HandleEnter(MediaInfoField field, bool shift);
    void ArrangeLostFocusGroup(MediaInfoField field);
    Task<> SaveOnLeaving(MediaInfoField field);
    Task<> SaveRatingOnChange();
    void FocusAfterStart(MediaInfoField field);
    void OpenFolder();
    void LoadFolder();
    void BuildRows();

    CombinedWorkspace& workspace;
    MediaInfoViewModel viewModel;
    CachingCustomFileStore fileStore;
    MediaInfoLoadManager loadManager;
    MediaInfoEditManager editManager;

    std::array<MediaInfoFieldEditor*, MediaInfoFieldCount> editors{};
    std::array<QPointer<LostFocusGroup>, MediaInfoFieldCount> lostFocusGroups{};
    std::map<QString, QWidget*> rows;
    std::map<QString, Label*> values;
    LinkButton* fileLocationButton;
    LinkButton* loadFolderButton;
    LinkButton* locationTakenButton;
    Label* locationTakenText;
    Label* altitudeText;
    CustomRatingControl* ratingStars;
    std::array<QToolButton*, 5> frameButtons{};
    IconButton* enableEditToggle;
    IconButton* showMetadataDetailsButton;
    IconButton* reloadButton;
    ProgressRing* loadingIndicator;
    QWidget* imageGroup;
    QWidget* videoGroup;

    std::vector<const void*> currentFileKeys;
    std::unordered_set<const void*> displayedKeys;
    /// Counts the changes of the files and the descriptions shown at once, so that a late one from the pool is not
    /// shown over them.
    std::uint64_t describeRound = 0;
    bool isUpdatingControls = false;
    std::uint32_t currentlyVisibleFrameIndex = 0;
    std::optional<MediaInfoPanelOpenOptions> optionsToApplyOnOpen;
    std::optional<ShowEditMetadataButtonOption> cachedShowEditMetadataButtonOption;
    bool hasEverToggledEditToggle = false;
    QPointer<QWidget> elementToFocusOnShow;
    CoalescingLoop refreshLoop;
    CoalescingLoop loadingLoop;
    CoalescingLoop describeLoop;
    struct StoredPixelFormatOfFile {
        std::filesystem::path File;
        std::optional<DateTimeOffset> DateModified;
        std::uint32_t FrameIndex = 0;
        std::optional<CustomPixelFormatInfo> Format;

        bool IsOf(const StoredPixelFormatOfFile& other) const {
            return File == other.File && DateModified == other.DateModified && FrameIndex == other.FrameIndex;
        }
    } storedPixelFormat;
    CoalescingLoop storedPixelFormatLoop;
};

} // namespace Vistaloom
