// The flyout that shows one metadata value in full: a long text page by page, bytes as decimal, hexadecimal or ASCII
// numbers, a palette as colour swatches or as text, with the value's size, and saves of the value. Interface thread.
#pragma once

#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"

#include <QWidget>

class QPlainTextEdit;

namespace Vistaloom {

class IconButton;
class IUIManager;
class Label;
class MenuRow;

/// The pages of one value, each computed when first shown and kept until the value or the byte format changes.
class MetadataValuePages {
public:
    static constexpr std::int32_t PageCharacters = 2048;
    static constexpr std::int32_t PageColors = 256;

    /// Tells whether it was another value; the same one keeps its page.
    bool SetValue(std::optional<CustomMetadataSubBlockFormat> format, MetadataValue id, MetadataValue value,
                  bool showRawValue);
    const MetadataValue& Value() const { return value; }
    const MetadataValue& Id() const { return id; }
    std::optional<CustomMetadataSubBlockFormat> Format() const { return format; }
    bool ShowRawValue() const { return showRawValue; }

    bool IsBytes() const { return std::holds_alternative<QByteArray>(value); }
    bool IsPalette() const { return std::holds_alternative<std::vector<MetadataColor>>(value); }

    MetadataValueToStringByteFormat ByteFormat() const { return byteFormat; }
    /// Back to the first page, every page computed anew.
    void SetByteFormat(MetadataValueToStringByteFormat format);

    int CurrentPage() const { return current; }
    bool CanGoToNextPage() const;
    void GoToFirstPage();
    void GoToPreviousPage();
    void GoToNextPage();
    /// The text of the page shown.
    QString PageText() const;
    /// The palette entries of the page shown, from the first to one past the last.
    std::pair<std::size_t, std::size_t> PageColorRange() const;
    /// "1,000 bytes", "12 entries", "5,000 characters"; empty for a single number.
    QString SizeText() const;

private:
    void ComputePage();

    std::optional<CustomMetadataSubBlockFormat> format;
    MetadataValue id;
    MetadataValue value;
    bool showRawValue = false;
    bool hasValue = false;
    MetadataValueToStringByteFormat byteFormat = MetadataValueToStringByteFormat::Decimal;
    int current = 0;
    std::vector<MetadataValueToStringResult> pages;
};

class MetadataDetailsExpandFlyoutContent : public QWidget {
    Q_OBJECT

public:
    explicit MetadataDetailsExpandFlyoutContent(QWidget* parent = nullptr);

    void SetUIManager(IUIManager* manager) { uiManager = manager; }
    /// The file that the panel shows, which a save never replaces.
    void SetShownFile(std::filesystem::path file) { shownFile = std::move(file); }
    /// Nothing releases the value.
    void SetMetadataItem(std::optional<CustomMetadataSubBlockFormat> format, MetadataValue id, MetadataValue value,
                         bool showRawValue);
    const MetadataValuePages& Pages() const { return pages; }
    void SetShowColorGrid(bool show);
    void SetDisplayByteFormat(MetadataValueToStringByteFormat format);

    /// The whole value, as the text or the bytes that a save writes.
    static std::optional<QByteArray> ValueFileContents(const MetadataValuePages& pages, bool asBytes);

Q_SIGNALS:
    /// Asks the owner to close the flyout.
    void Closed();
    /// Another page or way of showing it: the flyout takes its new size.
    void ContentChanged();

private:
    void UpdateControls();
    void Save(bool asBytes);

    IUIManager* uiManager = nullptr;
    std::filesystem::path shownFile;
    MetadataValuePages pages;
    /// What the menu was opened for.
    MetadataValuePages menuValue;
    bool showColorGrid = true;
    QPlainTextEdit* mainText;
    QWidget* colorPalette;
    Label* sizeText;
    QWidget* pageNavigation;
    IconButton* firstPageButton;
    IconButton* previousPageButton;
    IconButton* nextPageButton;
    Label* pageLabel;
    IconButton* moreButton;
    MenuRow* saveBytesRow = nullptr;
    std::vector<std::pair<MenuRow*, MetadataValueToStringByteFormat>> byteRows;
    MenuRow* gridRow = nullptr;
    MenuRow* colorTextRow = nullptr;
};

} // namespace Vistaloom
