/*
 * Splits a metadata value into pages, of text or of palette colours, and shows one page at a time
 * with navigation, display choices and saving. Pages are computed on demand, each starting where
 * the one before was cut, so they are built strictly in order and all dropped when the value or
 * the byte format changes. User actions change the page state or a display flag and then call
 * UpdateControls, which derives the whole view from them. Saving uses a copy of the page state
 * taken when the menu opens, since closing the flyout releases the value.
 */
#include "Panels/MetadataDetails/MetadataValueFlyout.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Platform/NumberText.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QPlainTextEdit>

namespace Vistaloom {
namespace {

using ByteFormat = MetadataValueToStringByteFormat;

/// The colours of a palette page, as squares that wrap.
class PaletteSwatches : public QWidget {
public:
    // The height depends on the number of colours, so the layout is told to ask for it again,
    // besides the repaint.
    void SetColors(std::vector<QColor> list) {
        colors = std::move(list);
        updateGeometry();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the rows up: at 16 squares to a row, 17 colours give (17 + 15) / 16 = 2 rows, and
    // none give a height of 0. At least one square per row is assumed, so a width below one step
    // does not divide by zero.
    int heightForWidth(int width) const override {
        const int perRow = std::max(1, width / Step());
        return int((colors.size() + perRow - 1) / perRow) * Step();
    }
    QSize sizeHint() const override { return {Step() * 16, heightForWidth(Step() * 16)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const ThemeColors& theme = Theme::Colors(palette());
        // Has to match the count in heightForWidth, or the last rows would fall outside the widget
        // or leave a gap.
        const int perRow = std::max(1, width() / Step());
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Each square is 2 pixels smaller than its step, which leaves the gap between
            // neighbours.
            const QRect square(int(i % perRow) * Step(), int(i / perRow) * Step(), Step() - 2, Step() - 2);
            painter.fillRect(square, colors[i]);
            painter.setPen(theme.Line);
            // A one-pixel outline from drawRect reaches one pixel past the rectangle's width and
            // height, so the rectangle is shrunk to keep the line on the square's edge.
            painter.drawRect(square.adjusted(0, 0, -1, -1));
        }
    }

private:
    static int Step() { return Theme::Scaled(18); }
    std::vector<QColor> colors;
};

// Counts UTF-16 units for a string, bytes for a byte array and elements for other containers; a
// value without size and begin counts as 0. The first branch exists to convert Qt's signed sizes.
std::size_t LengthOf(const MetadataValue& value) {
    return std::visit(
        [](const auto& v) -> std::size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QStringList>)
                return std::size_t(v.size());
            else if constexpr (requires {
                                   v.size();
                                   v.begin();
                               })
                return v.size();
            else
                return 0;
        },
        value);
}

// Strings and item lists also have a size but are excluded by type: SizeText words strings
// separately and gives no size for item lists. A byte array does count as an array.
bool IsArray(const MetadataValue& value) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            return !std::is_same_v<T, QString> && !std::is_same_v<T, MetadataItemList> && requires {
                v.size();
                v.begin();
            };
        },
        value);
}

} // namespace

// Returns whether anything was replaced, so the caller can skip its refresh. The same value shown
// the same way keeps the current page; when no value is held, the call always goes through.
bool MetadataValuePages::SetValue(std::optional<CustomMetadataSubBlockFormat> newFormat, MetadataValue newId,
                                  MetadataValue newValue, bool raw) {
    if (hasValue && format == newFormat && id == newId && value == newValue && showRawValue == raw)
        return false;
    format = newFormat;
    id = std::move(newId);
    value = std::move(newValue);
    showRawValue = raw;
    hasValue = !std::holds_alternative<std::monostate>(value);
    current = 0;
    // Has to come before ComputePage, which only adds a page when `current` equals the number of
    // pages; here both are 0, so the first page is made.
    pages.clear();
    ComputePage();
    return true;
}

// The same bytes take a different number of characters in another format, so the old cuts no
// longer apply and paging starts over.
void MetadataValuePages::SetByteFormat(MetadataValueToStringByteFormat newFormat) {
    if (byteFormat == newFormat)
        return;
    byteFormat = newFormat;
    current = 0;
    pages.clear();
    ComputePage();
}

// Appends the page at `current` if it is the next one not yet computed, and otherwise does
// nothing. Pages are therefore stored without gaps, and going back and forth reuses them.
void MetadataValuePages::ComputePage() {
    if (!hasValue || current != int(pages.size()))
        return;
    MetadataValueToStringOptions options{.MaxStringLength = PageCharacters, .DisplayByteFormat = byteFormat};
    // A palette is cut by number of colours instead of characters, so that its text page and its
    // swatch page cover the same colours.
    if (IsPalette())
        options = {.MaxNonStringArrayLength = PageColors, .DisplayByteFormat = byteFormat};
    // Continues from the cut of the page before: if page 0 stopped at array index 300, page 1
    // starts at 300. Both the array and the string position are carried over, since either may
    // hold the cut.
    if (current > 0 && !pages.empty()) {
        const auto& previous = pages[std::min<std::size_t>(current - 1, pages.size() - 1)];
        options.StartAtArrayIndex = previous.TruncatedAtArrayIndex;
        options.StartAtStringIndex = previous.TruncatedAtStringIndex;
    }
    // The raw text needs the value alone; the processed text also depends on the format and id,
    // with a default format standing in when none was given.
    pages.push_back(showRawValue ? MetadataDisplayHelper::MetadataValueToStringWithoutLookup(false, value, options)
                                 : MetadataDisplayHelper::MetadataValueToProcessedString(
                                       format.value_or(CustomMetadataSubBlockFormat{}), id, value, options));
}

// True if a later page is already stored, or if the last stored page was cut and so has something
// after it.
bool MetadataValuePages::CanGoToNextPage() const {
    if (pages.empty())
        return false;
    if (current < int(pages.size()) - 1)
        return true;
    return pages.back().TruncatedAtArrayIndex.has_value() || pages.back().TruncatedAtStringIndex.has_value();
}

void MetadataValuePages::GoToFirstPage() {
    if (current > 0)
        current = 0;
    ComputePage();
}

void MetadataValuePages::GoToPreviousPage() {
    if (current > 0)
        --current;
    ComputePage();
}

// On the last page `current` stays, and ComputePage then finds that page stored and returns.
void MetadataValuePages::GoToNextPage() {
    if (CanGoToNextPage())
        ++current;
    ComputePage();
}

QString MetadataValuePages::PageText() const {
    return current < int(pages.size()) ? pages[current].Result : QString();
}

// Gives the half-open range of palette entries on the current page, from the previous page's cut
// to its own. With 600 colours and cuts at 256 and 512, the pages give {0, 256}, {256, 512} and
// {512, 600}; the last has no cut and runs to the end.
std::pair<std::size_t, std::size_t> MetadataValuePages::PageColorRange() const {
    const auto* palette = std::get_if<std::vector<MetadataColor>>(&value);
    if (!palette)
        return {0, 0};
    std::size_t start = 0;
    if (current > 0 && pages.size() >= 2)
        start =
            std::size_t(pages[std::min<std::size_t>(current - 1, pages.size() - 2)].TruncatedAtArrayIndex.value_or(0));
    std::size_t end = palette->size();
    if (!pages.empty())
        if (const auto cut = pages[std::min<std::size_t>(current, pages.size() - 1)].TruncatedAtArrayIndex)
            end = std::size_t(*cut);
    // Keeps start <= end <= palette size, which lets UpdateControls index the palette without
    // checks of its own.
    end = std::min(end, palette->size());
    return {std::min(start, end), end};
}

// Describes the whole value, not the current page. A result is empty for a single number or an
// item list, and the size label is then hidden.
QString MetadataValuePages::SizeText() const {
    if (std::holds_alternative<QString>(value))
        return FormatNumber(double(LengthOf(value)), u"N0") + " characters";
    if (!IsArray(value))
        return {};
    return FormatNumber(double(LengthOf(value)), u"N0") + (IsBytes() ? " bytes" : " entries");
}

MetadataDetailsExpandFlyoutContent::MetadataDetailsExpandFlyoutContent(QWidget* parent)
    : QWidget(parent),
      mainText(new QPlainTextEdit),
      colorPalette(new PaletteSwatches),
      sizeText(new Label(QString(), TextRole::Quiet)),
      firstPageButton(new IconButton("skip-start"_icon, "First page")),
      previousPageButton(new IconButton("chevron-left"_icon, "Previous page")),
      nextPageButton(new IconButton("chevron-right"_icon, "Next page")),
      pageLabel(new Label(QString(), TextRole::Quiet)),
      moreButton(new IconButton("three-dots"_icon, "Save and display options")) {
    mainText->setReadOnly(true);
    mainText->setFrameShape(QFrame::NoFrame);
    mainText->setAccessibleName("Value");
    mainText->setMinimumHeight(Theme::Scaled(60));
    mainText->setMaximumHeight(Theme::Scaled(320));
    // Leaves the viewport unfilled so that the background behind the text shows through.
    mainText->viewport()->setAutoFillBackground(false);
    pageNavigation = Group(Row({firstPageButton, previousPageButton, pageLabel, nextPageButton, Stretch{}}));
    auto* layout = Column({Row({sizeText, Stretch{}, moreButton}), mainText, colorPalette, pageNavigation});
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    setMinimumWidth(Theme::Scaled(240));

    connect(firstPageButton, &QToolButton::clicked, this, [this] {
        pages.GoToFirstPage();
        UpdateControls();
    });
    connect(previousPageButton, &QToolButton::clicked, this, [this] {
        pages.GoToPreviousPage();
        UpdateControls();
    });
    connect(nextPageButton, &QToolButton::clicked, this, [this] {
        pages.GoToNextPage();
        UpdateControls();
    });

    auto* menu = new FlyoutMenu;
    // Made before the rows, because the display choices capture it to hide the menu.
    CustomFlyout* menuFlyout = menu->MakeFlyout(this);
    menu->AddCommand("download"_icon, "Save as text...", [this] { Save(false); });
    saveBytesRow = menu->AddCommand("file-earmark-binary"_icon, "Save the bytes...", [this] { Save(true); });
    menu->AddSeparator();
    // The display choices close the menu only: the value stays open, shown the new way.
    const auto choice = [&](const char* label, std::function<void()> choose) {
        auto* row = new MenuRow({}, label);
        row->setCheckable(true);
        connect(row, &QPushButton::clicked, this, [menuFlyout, choose = std::move(choose)] {
            menuFlyout->Hide();
            choose();
        });
        menu->AddRow(row);
        return row;
    };
    // Each row is stored with its format, from which UpdateControls later sets the check marks.
    for (const auto& [format, label] : {std::pair{ByteFormat::Decimal, "Bytes as decimal numbers"},
                                        std::pair{ByteFormat::Hex, "Bytes as hexadecimal numbers"},
                                        std::pair{ByteFormat::Ascii, "Bytes as ASCII text"}})
        byteRows.emplace_back(choice(label, [this, format] { SetDisplayByteFormat(format); }), format);
    menu->AddSeparator();
    gridRow = choice("Colors as swatches", [this] { SetShowColorGrid(true); });
    colorTextRow = choice("Colors as values", [this] { SetShowColorGrid(false); });
    connect(menuFlyout, &CustomFlyout::Opening, this, [this] {
        // Choosing a save closes this flyout, which releases the value, before the save runs.
        menuValue = pages;
        // Sets the check marks again at each opening: clicking a row that is already checked
        // unchecks it, and SetShowColorGrid returns early when the choice is unchanged.
        UpdateControls();
    });
    connect(moreButton, &QToolButton::clicked, this, [this, menuFlyout] { menuFlyout->ShowAt(*moreButton); });
    UpdateControls();
}

void MetadataDetailsExpandFlyoutContent::SetMetadataItem(std::optional<CustomMetadataSubBlockFormat> format,
                                                         MetadataValue id, MetadataValue value, bool showRawValue) {
    // An unchanged value skips the refresh, so no ContentChanged is sent for it.
    if (pages.SetValue(format, std::move(id), std::move(value), showRawValue))
        UpdateControls();
}

void MetadataDetailsExpandFlyoutContent::SetShowColorGrid(bool show) {
    if (showColorGrid == show)
        return;
    showColorGrid = show;
    UpdateControls();
}

void MetadataDetailsExpandFlyoutContent::SetDisplayByteFormat(MetadataValueToStringByteFormat format) {
    // The refresh follows even when the format is the same, which restores the check mark that a
    // click on the chosen row has just removed.
    pages.SetByteFormat(format);
    UpdateControls();
}

void MetadataDetailsExpandFlyoutContent::UpdateControls() {
    // The swatch choice is kept while other values are shown, but takes effect only for a palette.
    const bool grid = showColorGrid && pages.IsPalette();
    std::vector<QColor> colors;
    if (grid) {
        // Relies on IsPalette being true only when the value holds a colour vector; std::get would
        // throw for another type.
        const auto& palette = std::get<std::vector<MetadataColor>>(pages.Value());
        const auto [start, end] = pages.PageColorRange();
        for (std::size_t i = start; i < end; ++i)
            colors.push_back(QColor(palette[i].R, palette[i].G, palette[i].B, palette[i].A));
    }
    // The member is handled as a plain widget because the swatch class is local to this source;
    // the constructor always puts a PaletteSwatches there, which makes the cast valid.
    static_cast<PaletteSwatches*>(colorPalette)->SetColors(std::move(colors));
    colorPalette->setVisible(grid);
    mainText->setVisible(!grid);
    // Setting the text resets the selection and the scroll position, so a refresh that leaves the
    // page's text unchanged does not touch it.
    if (!grid && mainText->toPlainText() != pages.PageText())
        mainText->setPlainText(pages.PageText());

    // The last page has no next one, so the page number is tested too; otherwise the buttons would
    // vanish there and leave no way back.
    const bool paged = pages.CurrentPage() > 0 || pages.CanGoToNextPage();
    pageNavigation->setVisible(paged);
    nextPageButton->setEnabled(pages.CanGoToNextPage());
    previousPageButton->setEnabled(pages.CurrentPage() > 0);
    firstPageButton->setEnabled(pages.CurrentPage() > 0);
    pageLabel->setText("Page: " + QString::number(pages.CurrentPage() + 1));

    saveBytesRow->setVisible(pages.IsBytes());
    for (const auto& [row, format] : byteRows) {
        row->setVisible(pages.IsBytes());
        row->setChecked(format == pages.ByteFormat());
    }
    gridRow->setVisible(pages.IsPalette());
    colorTextRow->setVisible(pages.IsPalette());
    gridRow->setChecked(showColorGrid);
    colorTextRow->setChecked(!showColorGrid);

    const QString size = pages.SizeText();
    sizeText->SetTextOrHide(size.isEmpty() ? QString() : "Size: " + size);
    Q_EMIT ContentChanged();
}

// Works from its arguments alone, so Save can run it later without the widget. Nothing to write,
// be it an empty value or bytes asked of another type, gives no contents.
std::optional<QByteArray> MetadataDetailsExpandFlyoutContent::ValueFileContents(const MetadataValuePages& pages,
                                                                                bool asBytes) {
    if (asBytes) {
        const auto* bytes = std::get_if<QByteArray>(&pages.Value());
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        return *bytes;
    }
    // The whole value, whatever its length.
    const MetadataValueToStringOptions options{.DisplayByteFormat = pages.ByteFormat()};
    // Chooses between raw and processed text just as ComputePage does, so the file matches what
    // was shown, but without the page limits.
    const MetadataValueToStringResult text =
        pages.ShowRawValue()
            ? MetadataDisplayHelper::MetadataValueToStringWithoutLookup(false, pages.Value(), options)
            : MetadataDisplayHelper::MetadataValueToProcessedString(
                  pages.Format().value_or(CustomMetadataSubBlockFormat{}), pages.Id(), pages.Value(), options);
    if (text.Result.isEmpty())
        return std::nullopt;
    return text.Result.toUtf8();
}

void MetadataDetailsExpandFlyoutContent::Save(bool asBytes) {
    // Takes the copy made when the menu opened and leaves an empty one behind, so the value is not
    // held longer than the save needs.
    const MetadataValuePages value = std::exchange(menuValue, {});
    if (!uiManager || std::holds_alternative<std::monostate>(value.Value()) || (asBytes && !value.IsBytes()))
        return;
    // May release the flyout's own value, which is why everything below reads the local copy.
    Q_EMIT Closed();
    MetadataSave save{.Shown = shownFile, .FailureMessage = "Failed to save the metadata."};
    if (!asBytes) {
        save.FileTypes = {{"TXT", {".txt"}}};
        save.SuggestedFileName = "metadata.txt";
    } else if (const auto type = MetadataDisplayHelper::GetDataFileType(
                   value.Format().value_or(CustomMetadataSubBlockFormat{}), value.Id(), value.Value())) {
        // Used as an extension with its dot, like ".bin" below. A recognised type is offered first
        // under its own name, or under the extension if it has no name, with BIN as the second
        // choice.
        const std::string extension = type->toStdString();
        const CustomFileExtensionName name = FileTypeHelper::GetCustomFileExtensionName(extension);
        const auto& images = FileTypeHelper::ImageFileExtensionsOrdered();
        // The extension is lowered before the search, so ".JPG" is found as ".jpg".
        const bool image =
            std::ranges::find(images, QString::fromStdString(extension).toLower().toStdString()) != images.end();
        save.FileTypes = {{name.Name.empty() ? *type : QString::fromStdString(name.Name), {*type}}, {"BIN", {".bin"}}};
        // A type found among the image extensions is suggested as a thumbnail: ".jpg" would give
        // "thumbnail.jpg", a type not listed there "metadata" plus its extension.
        save.SuggestedFileName = (image ? "thumbnail" : "metadata") + extension;
    } else {
        save.FileTypes = {{"BIN", {".bin"}}};
        save.SuggestedFileName = "metadata.bin";
    }
    // The lambda owns a copy of the value, so the contents can still be produced after this
    // function has returned.
    save.Produce = [value, asBytes] { return ValueFileContents(value, asBytes); };
    SaveMetadataToPickedFile(uiManager, window(), std::move(save));
}

} // namespace Vistaloom
