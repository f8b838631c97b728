// What the panel shows of an image: its container, the shown frame and the embedded pictures. The sections are built
// whole and then published; only their filtered lists change afterwards. Interface thread.
#pragma once

#include "Imaging/Codecs/ImageContainerFormat.h"
#include "MetadataDetailsPanelComponents/MetadataDetailsLists.h"

#include <QObject>
#include <QSize>

namespace Vistaloom {

struct ColorProfileViewModel {
    QString DisplayString;
    /// An embedded ICC profile, whose bytes can be saved.
    bool HasBytes = false;
    /// In the reader's list of the container or the frame.
    std::int32_t Index = 0;
};

/// What both sections have.
struct ImageMetadataSection : MetadataSectionBlocks {
    std::optional<std::vector<ColorProfileViewModel>> ColorProfiles;
    std::shared_ptr<MetadataItemViewModel> ColorPaletteMetadataItem;
};

struct ImageContainerMetadataDetailsViewModel : ImageMetadataSection {
    std::optional<CustomImageContainerFormat> ContainerFormatRaw;
    QString ContainerFormat;
    QString FrameCount;
};

struct ImageFrameMetadataDetailsViewModel : ImageMetadataSection {
    QString Dimensions;
    QString Dpi;
    QString DecodedPixelFormat;
};

class ImageMetadataDetailsViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QString Error;
    std::uint32_t FrameCountRaw = 0;
    std::uint32_t CurrentFrameIndexRaw = 0;
    std::shared_ptr<ImageContainerMetadataDetailsViewModel> ContainerMetadata;
    std::shared_ptr<ImageFrameMetadataDetailsViewModel> FrameMetadata;

    QString EmbeddedContainerPreviewSize;
    bool HasEmbeddedContainerPreview = false;
    QSize EmbeddedContainerPreviewSizeRaw{0, 0};
    QString EmbeddedContainerThumbnailSize;
    bool HasEmbeddedContainerThumbnail = false;
    QSize EmbeddedContainerThumbnailSizeRaw{0, 0};
    QString EmbeddedFrameThumbnailSize;
    bool HasEmbeddedFrameThumbnail = false;
    QSize EmbeddedFrameThumbnailSizeRaw{0, 0};
    /// A sixteenth of the frame in each direction, which the decoder may have made.
    bool EmbeddedFrameThumbnailMayNotBeEmbedded = false;

    bool HasMultipleFrames() const { return FrameCountRaw > 1; }
    bool CanGoToPreviousFrame() const { return CurrentFrameIndexRaw > 0; }
    bool CanGoToNextFrame() const { return CurrentFrameIndexRaw + 1 < FrameCountRaw; }
    QString FrameMetadataTitle() const {
        return FrameCountRaw <= 1 ? QStringLiteral("Frame metadata")
                                  : QStringLiteral("Frame %1 metadata").arg(CurrentFrameIndexRaw + 1);
    }

    /// After any of the fields above changed.
    void Announce() { Q_EMIT Changed(); }

Q_SIGNALS:
    void Changed();
};

} // namespace Vistaloom
