// What the export options make of one input: the output itself, encoded into memory by the real export path, decoded
// again at the size of the preview, with its pixel size and its size in bytes; the output's name, which the rename
// step gives; and arrows through the inputs when there are several. The host hands it the whole profile to show.
// Edits that come less than 200 ms apart cost one export; one runs at a time, on the pool, and a closed window or a
// hidden preview drops what is under way. Interface thread.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/ExportResult.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"
#include "Platform/Cancellation.h"
#include "Platform/CoalescingLoop.h"

#include <QImage>
#include <QTimer>

class QLabel;

namespace Vistaloom {

class CustomFile;
class IconButton;
class Label;
class OutputFileNameLine;
class ProgressRing;
class ViewUpdates;
struct ImageCanvasProcessingOptions;

class ExportPreviewComponent : public OutputOptionComponentBase {
    Q_OBJECT

public:
    /// What one generation gives.
    struct GenerateImagePreviewResult {
        CustomExportResult Result = CustomExportResult::GenericError;
        /// For a failure whose cause is known, the sentence that says it.
        QString FailureReason;
        /// Null when the output could not be made or read back.
        QImage Image;
        /// Of the decoded preview, in pixels.
        QSize PreviewDimensions;
        std::uint64_t ExportFileSize = 0;
        /// Of the output, upright.
        QSize ExportFileDimensions;
        /// Of a video's still, when the video breaks off before the moment asked for: the time of its picture.
        std::optional<TimeSpan> StandInVideoTime;
    };

    static constexpr double PreviewImageMaxDipWidth = 400;
    static constexpr double PreviewImageTargetDipHeight = 160;
    static constexpr std::chrono::milliseconds PreviewDelay{200};
    static constexpr std::chrono::milliseconds PreviewMicroDelay{15};

    explicit ExportPreviewComponent(QWidget* parent = nullptr);
    ~ExportPreviewComponent() override;

    /// Previews `profile`, or the default one for null; nothing happens when it equals the one shown.
    void SetExportProfile(const ExportImageProfile* profile);
    const ExportProfile& PreviewedProfile() const { return exportProfile; }
    /// Asks for a preview soon. With `forceUpdate` it is made again even when its inputs look unchanged; a forced
    /// request that comes while one is being made is kept for the next.
    void UpdatePreview(bool forceUpdate);
    /// Empties the preview, forgets what it was made from and stops the one being made.
    void ClearPreview(bool resetIndex);

    /// The cache that reads each colour-profile file once; the host may share its own, which outlives the component.
    void SetExportImageOptionsCreationCache(ExportImageOptionsCreationCache* cache);

    int PreviewImageIndex() const { return previewImageIndex; }
    /// The index, or 0 when it is out of range or its file is no longer the one previewed.
    int GetCorrectedPreviewImageIndex() const;
    void SetPreviewFileName(const QString& name);
    void SetShowPreviewFileName(bool show);

    /// Whether an image is shown now, and the text beside it.
    bool HasPreviewImage() const { return !shownImage.isNull(); }
    const QImage& PreviewImage() const { return shownImage; }
    QString PropertiesText() const;
    /// Whether a preview is waiting or being made.
    bool IsUpdating() const { return delay.isActive() || loop.IsProcessing(); }
    /// Whether a preview is being made now, past its wait.
    bool IsMakingPreview() const { return isInPass; }

    /// Within 400 by 160 view pixels at `rawPixelsPerViewPixel`, never larger than the output; ties round to even.
    static QSize GetPreviewImageSize(QSizeF fullExportSize, double rawPixelsPerViewPixel);
    /// "4000*3000    2345 kB", with 1 kB = 1000 bytes and halves rounded away from zero.
    static QString GetPropertiesText(QSize exportFileDimensions, std::uint64_t exportFileSize);

Q_SIGNALS:
    void PreviewImageIndexChanged();
    /// A preview has been made, with an image or without; a pass that found nothing changed raises nothing.
    void PreviewUpdated();

private:
    void RefreshControls(const CustomFileList& files) override;
    void OnShown() override;
    void OnHostSettingsChanged() override;

    void FollowWorkspace();
    void HandleViewUpdated(ViewUpdates updates);
    Task<> Pass();
    Task<> UpdatePreviewDirect(bool forceUpdate);
    static Task<GenerateImagePreviewResult> GeneratePreviewImageDirect(std::shared_ptr<CustomFile> file,
                                                                       ExportImageOptionsPtr options,
                                                                       ImageCanvasProcessingOptions display,
                                                                       double rawPixelsPerViewPixel,
                                                                       CancellationToken cancellation);
    void ShowResult(const GenerateImagePreviewResult& result);
    /// Shows the picture whole within the width that the panel gives it, at most at its own size.
    void FitPreviewImage();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ClearImagePreview();
    void ClearNavigation();
    void ShowNavigation(int index, int count);
    void SetPreviewImageIndex(int index);
    void Navigate(int index);
    void CancelRunningUpdate();
    double RawPixelsPerViewPixel() const;

    ExportProfile exportProfile;
    ExportImageOptionsCreationCache ownCreationCache;
    ExportImageOptionsCreationCache* creationCache = &ownCreationCache;
    QString previewFileName;
    bool showPreviewFileName = false;
    int previewImageIndex = 0;

    std::shared_ptr<CustomFile> cachedPreviewFile;
    ExportImageOptionsPtr cachedPreviewExportOptions;
    int cachedFileExportCount = 0;
    /// Whether the next pass must make its preview whatever the cache says.
    bool pendingForceUpdate = false;
    bool cancelUpdatingPreview = false;
    /// Whether a pass was asked for while another ran, so that the loading ring stays.
    bool passRequestedDuringPass = false;
    bool isInPass = false;
    std::unique_ptr<BasicCancellationObject> cancellation;
    QImage shownImage;

    CombinedWorkspace* followedWorkspace = nullptr;
    QMetaObject::Connection viewUpdated;
    QTimer delay;
    CoalescingLoop loop;

    QWidget* previewImageWrapper;
    QLabel* previewImage;
    ProgressRing* loadingGraphic;
    Label* previewPropertiesText;
    Label* previewStandInText;
    Label* previewIncorrectWarningText;
    Label* previewFailureText;
    OutputFileNameLine* previewFileNameText;
    QWidget* previewMultipleControls;
    Label* previewMultipleIndexText;
    IconButton* previewMultipleFirstButton;
    IconButton* previewMultiplePreviousButton;
    IconButton* previewMultipleNextButton;
    IconButton* previewMultipleLastButton;
};

} // namespace Vistaloom
