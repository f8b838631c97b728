// The two other flyouts of the metadata panel: everything known about one item, with the ways to its whole value,
// and an embedded preview or thumbnail at one image pixel per screen pixel, which can be saved. Interface thread.
#pragma once

#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "MetadataDetailsPanelComponents/MetadataItemViewModel.h"
#include "Platform/Task.h"

#include <QWidget>

#include <filesystem>

class QLabel;
class QPushButton;

namespace Vistaloom {

class IUIManager;
class Label;

class MetadataDetailsMoreFlyoutContent : public QWidget {
    Q_OBJECT

public:
    explicit MetadataDetailsMoreFlyoutContent(QWidget* parent = nullptr);

    /// None shows an empty item.
    void SetMetadataItem(std::shared_ptr<MetadataItemViewModel> item);
    const std::shared_ptr<MetadataItemViewModel>& ViewModel() const { return item; }

Q_SIGNALS:
    void Closed();
    void ExpandMetadataValueRequested(QWidget* anchor, std::shared_ptr<MetadataItemViewModel> item);
    void ExpandMetadataRawValueRequested(QWidget* anchor, std::shared_ptr<MetadataItemViewModel> item);

private:
    void UpdateControls();

    std::shared_ptr<MetadataItemViewModel> item;
    QMetaObject::Connection itemChanged;
    Label* name;
    Label* subItem;
    Label* valueLabel;
    Label* value;
    Label* rawValueLabel;
    Label* rawValue;
    Label* schemaLabel;
    Label* schema;
    Label* id;
    QPushButton* expandValueButton;
    QPushButton* expandRawValueButton;
};

class MetadataDetailsThumbnailViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxThumbnailWidth = 500;
    static constexpr int MaxThumbnailHeight = 500;

    explicit MetadataDetailsThumbnailViewer(QWidget* parent = nullptr);

    void SetUIManager(IUIManager* manager) { uiManager = manager; }
    /// The same file, kind and frame keep the picture shown; none releases it.
    void SetSource(std::optional<std::filesystem::path> file, EmbeddedImageKind kind, std::uint32_t frameIndex,
                   ImageCanvasProcessingOptions options);
    /// Once the picture is decoded, or known to be missing.
    bool HasImage() const { return !image.isNull(); }
    bool IsLoading() const { return updating; }
    QSize ImagePixelSize() const { return image.size(); }
    static QString SuggestedFileName(EmbeddedImageKind kind);

Q_SIGNALS:
    void Closed();
    /// Its save starts, as it closes.
    void SaveStarted();
    /// The picture came, or is known to be missing: the flyout takes its new size.
    void ImageChanged();

private:
    Task<> UpdateImageSource();
    Task<> SaveToFile();
    void UpdateControls();

    IUIManager* uiManager = nullptr;
    std::optional<std::filesystem::path> file;
    EmbeddedImageKind kind = EmbeddedImageKind::ContainerThumbnail;
    std::uint32_t frameIndex = 0;
    ImageCanvasProcessingOptions options;
    QImage image;
    bool updating = false;
    bool continueUpdating = false;
    QLabel* picture;
    Label* loadingText;
    Label* missingText;
    QPushButton* saveButton;
};

} // namespace Vistaloom
