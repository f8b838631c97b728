// Describes one image file for the metadata details panel: reads its container, the shown frame and the sizes of its
// embedded pictures through the metadata reader, and hands the shown lists their rows a batch at a time. The update,
// the thumbnail check and the list fill run apart, each coalesced and cancellable by kind. Interface thread.
#pragma once

#include "Imaging/Core/ColorDescription.h"
#include "MetadataDetailsPanelComponents/ImageMetadataDetailsViewModel.h"
#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"
#include "MetadataDetailsPanelComponents/MetadataDetailsRuns.h"
#include "MetadataDetailsPanelComponents/MetadataItemLayoutController.h"

#include <filesystem>

namespace Vistaloom {

enum class ImageMetadataViewModelUpdateType { Full, Frame };

/// The lists of the two sections as the panel shows them.
struct ImageMetadataShownLists {
    /// Empties the section's shown list.
    std::function<void(ImageMetadataViewModelUpdateType)> Reset;
    std::function<void(ImageMetadataViewModelUpdateType, std::vector<MetadataShownEntry>)> Append;
};

class ImageMetadataDetailsController : public QObject {
    Q_OBJECT

public:
    using Kind = ImageMetadataViewModelUpdateType;
    using Kinds = std::set<Kind>;

    explicit ImageMetadataDetailsController(const Dispatcher& dispatcher, QObject* parent = nullptr);

    ImageMetadataDetailsViewModel& ViewModel() { return viewModel; }
    MetadataItemLayoutController& LayoutController() { return layoutController; }

    /// An image file, or nothing.
    const std::optional<std::filesystem::path>& CurrentFile() const { return currentFile; }
    void SetCurrentFile(std::optional<std::filesystem::path> file) { currentFile = std::move(file); }
    std::uint32_t CurrentFrameIndex() const { return currentFrameIndex; }
    void SetCurrentFrameIndex(std::uint32_t index) { currentFrameIndex = index; }
    void SetShownLists(ImageMetadataShownLists lists) { shown = std::move(lists); }

    /// Completes when the sections are published; the thumbnail check goes on by itself.
    Task<> UpdateViewModel(const Kinds& kinds);
    void ClearViewModel();
    /// Tells whether the filtered lists changed.
    bool ApplyFilterToViewModel(const QString& text);
    Task<> UpdateViewModelObservableLists(const Kinds& kinds);
    void ClearViewModelObservableLists();
    /// Every item of both sections, unfiltered, with long texts written out further.
    MetadataStringTable GetAllMetadataAsStringTableDirect() const;

    static QString ColorProfileInfoToString(const CustomColorProfileInfo& profile);

    bool IsUpdating() const { return updates.IsRunning(); }
    bool IsCheckingThumbnails() const { return thumbnails.IsRunning(); }
    bool IsFilling() const { return fills.IsRunning(); }

    static inline const QString CheckingText = QStringLiteral("Checking...");
    static inline const QString NoneText = QStringLiteral("None");
    static inline const QString UnknownText = QStringLiteral("Unknown");

private:
    using Runs = MetadataDetailsRuns<Kind>;

    Task<> UpdateViewModelDirect(Kinds kinds, Runs::CancellationPtr cancellation);
    Task<> UpdateViewModelThumbnailsDirect(Kinds kinds, std::uint32_t frameIndex, Runs::CancellationPtr cancellation);
    Task<> UpdateViewModelObservableListsDirect(Kinds kinds, Runs::CancellationPtr cancellation);
    Task<> FillSection(Kind which, std::shared_ptr<const ImageMetadataSection> section, Kinds stopKinds,
                       Runs::CancellationPtr cancellation);
    void StartThumbnailCheck(const Kinds& kinds);
    void ClearViewModelThumbnails(const Kinds& kinds);
    /// What a thumbnail text that did not become a size reads: "Checking..." before the check, "None" after it, when
    /// the format may have such a picture at all.
    void SetThumbnailPlaceholders(const Kinds& kinds, const QString& text);

    ImageMetadataDetailsViewModel viewModel;
    MetadataItemLayoutController layoutController;
    std::optional<std::filesystem::path> currentFile;
    std::uint32_t currentFrameIndex = 0;
    ImageMetadataShownLists shown;
    QString filterText;
    Runs updates;
    Runs thumbnails;
    Runs fills;
};

} // namespace Vistaloom
