/*
 * Fills two flyout widgets: one lists the fields of a metadata item, the other decodes a picture
 * embedded in a file and offers to save it. After construction the item widget holds an item at
 * all times, if only an empty one, and reads all of it again when it reports a change. The picture
 * widget stores its source, decodes it on the pool, then swaps in the pixmap and emits
 * ImageChanged; a single running loop serves overlapping requests, and the newest wins. Saving
 * works from copies of the source and reads the file again.
 */
#include "Panels/MetadataDetails/MetadataItemFlyouts.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Imaging/Render/ImageRenderer.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Platform/Pool.h"
#include "Theme/Theme.h"

#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace Vistaloom {

MetadataDetailsMoreFlyoutContent::MetadataDetailsMoreFlyoutContent(QWidget* parent)
    : QWidget(parent),
      name(new Label(QString(), TextRole::Heading)),
      subItem(new Label("Part of the item above it", TextRole::Quiet)),
      valueLabel(new Label("Value", TextRole::Quiet)),
      value(new Label),
      rawValueLabel(new Label("Raw value", TextRole::Quiet)),
      rawValue(new Label),
      schemaLabel(new Label("Schema", TextRole::Quiet)),
      schema(new Label),
      id(new Label(QString(), TextRole::Quiet)),
      expandValueButton(new QPushButton("Show the whole value")),
      expandRawValueButton(new QPushButton("Show the whole raw value")) {
    // These five carry the item's own text, so it can be selected for copying; the fixed captions
    // cannot.
    for (Label* label : {name, value, rawValue, schema, id}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Ids and values from files may be long words.
        label->setWordWrap(true);
    }
    auto* layout = Column({name, id, subItem, valueLabel, value, rawValueLabel, rawValue, schemaLabel, schema,
                           Row({expandValueButton, expandRawValueButton, Stretch{}})});
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    setMinimumWidth(Theme::Scaled(220));
    // Both lambdas read `item` at the click, so the signal carries the item shown then and not the
    // one present at construction.
    connect(expandValueButton, &QPushButton::clicked, this,
            [this] { Q_EMIT ExpandMetadataValueRequested(expandValueButton, item); });
    connect(expandRawValueButton, &QPushButton::clicked, this,
            [this] { Q_EMIT ExpandMetadataRawValueRequested(expandRawValueButton, item); });
    // Puts an empty item in place, since UpdateControls dereferences `item` without a check.
    SetMetadataItem(nullptr);
}

void MetadataDetailsMoreFlyoutContent::SetMetadataItem(std::shared_ptr<MetadataItemViewModel> newItem) {
    // Null does not return here: it goes on to replace the held item with a fresh empty one, which
    // gives up this widget's reference to the old item.
    if (newItem && newItem == item)
        return;
    // The old item may live on elsewhere through its shared pointer; left connected, its changes
    // would keep refreshing this widget. On the first call the connection is still empty and this
    // does nothing.
    disconnect(itemChanged);
    item = newItem ? std::move(newItem) : std::make_shared<MetadataItemViewModel>();
    itemChanged = connect(item.get(), &MetadataItemViewModel::PropertyChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

void MetadataDetailsMoreFlyoutContent::UpdateControls() {
    const MetadataItemViewModel& row = *item;
    name->SetTextOrHide(row.FriendlyNameWithUnits());
    id->SetTextOrHide(row.Id().isEmpty() ? QString() : "Id: " + row.Id());
    subItem->setVisible(row.IsSubItem());
    // The caption is hidden along with an empty text. The font is set on each call because the
    // same label serves items with and without italics.
    const auto showPair = [](Label* label, Label* text, const QString& content, bool italic) {
        label->setVisible(!content.isEmpty());
        text->SetTextOrHide(content);
        QFont font = text->font();
        font.setItalic(italic);
        text->setFont(font);
    };
    showPair(valueLabel, value, row.Value(), row.ValueFontStyle() == MetadataItemViewModel::FontStyle::Italic);
    showPair(rawValueLabel, rawValue, row.RawValue(),
             row.RawValueFontStyle() == MetadataItemViewModel::FontStyle::Italic);
    showPair(schemaLabel, schema, row.Schema(), false);
    expandValueButton->setVisible(row.CanShowExpandedValue());
    expandRawValueButton->setVisible(row.CanShowExpandedRawValue());
}

MetadataDetailsThumbnailViewer::MetadataDetailsThumbnailViewer(QWidget* parent)
    : QWidget(parent),
      picture(new QLabel),
      loadingText(new Label("Reading the picture...", TextRole::Quiet)),
      missingText(new Label("The picture cannot be shown.", TextRole::Quiet)),
      saveButton(new QPushButton("Save as JPEG...")) {
    picture->setAccessibleName("Embedded picture");
    picture->setAlignment(Qt::AlignCenter);
    auto* layout = Column({picture, loadingText, missingText, Row({Stretch{}, saveButton})});
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveToFile(); });
    // With no file, no image and no update running, this hides all four children until a source is
    // set.
    UpdateControls();
}

QString MetadataDetailsThumbnailViewer::SuggestedFileName(EmbeddedImageKind kind) {
    return kind == EmbeddedImageKind::Preview ? "preview.jpg" : "thumbnail.jpg";
}

void MetadataDetailsThumbnailViewer::SetSource(std::optional<std::filesystem::path> newFile, EmbeddedImageKind newKind,
                                               std::uint32_t newFrameIndex, ImageCanvasProcessingOptions newOptions) {
    // Of the kinds, only a frame thumbnail keeps its frame index. Setting it to 0 for the others
    // stops the comparison below from seeing a change: a preview asked for at frame 0 and then at
    // frame 3 is not decoded twice.
    if (newKind != EmbeddedImageKind::FrameThumbnail)
        newFrameIndex = 0;
    // The options are not compared, so a call that differs in them alone leaves both the picture
    // and the stored options as they were.
    if (newFile == file && newKind == kind && newFrameIndex == frameIndex)
        return;
    file = std::move(newFile);
    kind = newKind;
    frameIndex = newFrameIndex;
    options = std::move(newOptions);
    image = {};
    UpdateImageSource();
}

Task<> MetadataDetailsThumbnailViewer::UpdateImageSource() {
    continueUpdating = true;
    UpdateControls();
    // The running call finds the flag set after its await and goes round again, so this widget
    // never has two decodes in progress.
    if (updating)
        co_return;
    updating = true;
    // The flag is cleared before each pass and set by calls that arrive during the await. If A is
    // being decoded when B and then C are set, the next pass drops A's result and decodes C; B is
    // never read.
    while (std::exchange(continueUpdating, false)) {
        image = {};
        if (!file)
            continue;
        // One image pixel to one pixel of the screen, within 500 by 500 view pixels.
        const double ratio = devicePixelRatioF();
        // At a pixel ratio of 1.5 the limit becomes 750 by 750 image pixels, and the ratio set on
        // the pixmap below brings that back to 500 view pixels.
        const QSize largest(int(std::nearbyint(MaxThumbnailWidth * ratio)),
                            int(std::nearbyint(MaxThumbnailHeight * ratio)));
        try {
            // The lambda gets its own copies, because SetSource may change the members while the
            // pool is still decoding.
            image = co_await RunOnPool([file = *file, kind = kind, frame = frameIndex, options = options, largest] {
                const ImageFramePtr decoded =
                    DecodeEmbeddedImage(MediaInput::Open(file), kind, frame,
                                        {.FrameIndex = frame, .WantedSize = largest, .FitWithinWantedSize = true});
                // The decoded picture may still exceed the wanted size. It is only ever scaled
                // down: with a limit of 500 by 500, 1500 by 1000 becomes 500 by 333, while 160 by
                // 120 stays.
                QSize size = decoded->Pixels.Size();
                if (size.width() > largest.width() || size.height() > largest.height())
                    size.scale(largest, Qt::KeepAspectRatio);
                return RenderThumbnail(decoded, size, options);
            });
        } catch (const std::exception&) {
            // A failed decode ends as a null image, which is also how a missing picture is
            // represented.
            image = {};
        }
    }
    updating = false;
    if (!image.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        picture->setPixmap(pixmap);
    } else {
        picture->clear();
    }
    UpdateControls();
    // Also sent when the loop ended without a picture, so a receiver has to ask HasImage.
    Q_EMIT ImageChanged();
}

void MetadataDetailsThumbnailViewer::UpdateControls() {
    loadingText->setVisible(updating);
    picture->setVisible(!updating && !image.isNull());
    missingText->setVisible(!updating && file && image.isNull());
    saveButton->setVisible(!updating && !image.isNull());
}

Task<> MetadataDetailsThumbnailViewer::SaveToFile() {
    if (!uiManager || !file)
        co_return;
    // Copied before the flyout closes and releases them.
    const std::filesystem::path source = *file;
    const EmbeddedImageKind what = kind;
    const std::uint32_t frame = frameIndex;
    QWidget* parent = window();
    Q_EMIT SaveStarted();
    Q_EMIT Closed();
    co_await SaveMetadataToPickedFile(
        uiManager, parent,
        {.FileTypes = {{"JPEG", {".jpg", ".jpeg"}}},
         .SuggestedFileName = SuggestedFileName(what).toStdString(),
         .Shown = source,
         .FailureMessage =
             QString("Failed to save the ") + (what == EmbeddedImageKind::Preview ? "preview" : "thumbnail") + ".",
         .Produce = [source, what, frame]() -> std::optional<QByteArray> {
             // Uses the captured copies alone, not the widget, and takes the picture from the file
             // again, so the 500-pixel limit of the display is not applied here.
             QByteArray jpeg = EmbeddedImageAsJpeg(MediaInput::Open(source), what, frame);
             if (jpeg.isEmpty())
                 return std::nullopt;
             return jpeg;
         }});
}

} // namespace Vistaloom
