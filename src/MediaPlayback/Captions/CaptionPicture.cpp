/*
 * Turns a caption's texts, rating and folder into a transparent image with an outline round the
 * glyphs. RenderCaptions takes the outline's reach off the room, lets LayOut measure the items and
 * wrap them into rows, paints the rows and then puts the outline beneath them. An Item carries its
 * font and its broken lines from measuring to painting, so both work from the same numbers. Sizes
 * are in view pixels; MakeCanvas alone multiplies by the pixel ratio.
 */
#include "MediaPlayback/Captions/CaptionPicture.h"

#include "CoreComponents/CustomShadow.h"
#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"
#include "Foundation/CustomColorConverter.h"
#include "MediaPlayback/Captions/MainImageCaptions.h"
#include "Theme/Emoji.h"
#include "Theme/Icon.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace Vistaloom {

namespace {

constexpr double subTextScale = 0.7;

/// Icons, such as stars, followed by lines of text.
struct Item {
    QFont Font;
    Icon Symbol;
    int SymbolCount = 0;
    QStringList Lines;

    int LineHeight() const { return QFontMetrics(Font).height(); }
    // Wider than the icon painted in it, which leaves a gap: at a pixel size of 30 the pitch is 37
    // and the icon 27.
    int SymbolPitch() const { return Font.pixelSize() * 5 / 4; }
    int SymbolsWidth() const { return SymbolCount * SymbolPitch(); }
    QSize Size() const {
        int width = 0;
        for (const QString& line : Lines)
            width = std::max(width, QFontMetrics(Font).horizontalAdvance(line));
        // Counts at least one line, as an item of icons alone has no text lines but still needs a
        // row's height.
        return {SymbolsWidth() + width, std::max(static_cast<int>(Lines.size()), 1) * LineHeight()};
    }
};

struct ItemRow {
    std::vector<Item> Items;
    QSize Size{0, 0};
};

/// The last line is elided when the text goes on.
QStringList BreakIntoLines(QString text, const QFont& font, int width, int maxLines) {
    // QTextLayout breaks at a line separator but not at a newline. Dropping the carriage returns
    // first keeps a CR LF pair from leaving a stray character, and the layout gets this same
    // changed text, so its positions fit `text`.
    text.remove(u'\r').replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(Theme::EmojiSequences(text, font));
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all of the remaining text, not just what the layout put on
        // it, so that eliding can tell whether more follows. `simplified` turns later line breaks
        // into spaces. With a limit of 0 or 1 this happens on the first line, so text that is not
        // empty still yields one line.
        if (lines.size() + 1 >= maxLines) {
            lines << ElidedText(font, text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

Item MakeItem(const QString& text, double fontSize, std::optional<int> maxLines, QSize room, Icon symbol = {},
              int symbolCount = 0) {
    Item item{Theme::Font(TextRole::Body), symbol, symbolCount, {}};
    // QFont takes only pixel sizes above zero, hence the floor of 1. The size is rounded, not cut:
    // 9.8 becomes 10.
    item.Font.setPixelSize(std::max(1, static_cast<int>(std::nearbyint(fontSize))));
    const int linesThatFit = room.height() / item.LineHeight();
    // An absent limit compares as not greater than 0, so it means as many lines as fit, just as 0
    // does. In a room 100 high with lines of 30, three fit; a limit of 2 gives 2, a limit of 5
    // gives 3.
    const int limit = maxLines > 0 ? std::min(*maxLines, linesThatFit) : linesThatFit;
    if (!text.isEmpty())
        item.Lines = BreakIntoLines(text, item.Font, room.width() - item.SymbolsWidth(), limit);
    return item;
}

std::vector<ItemRow> LayOut(const MainImageCaptions& captions, double fontSize, int spacing, QSize room) {
    std::vector<ItemRow> rows;
    const auto add = [&](Item item, bool startsRow) {
        const QSize size = item.Size();
        // An item with neither text nor icons is dropped, and takes up no row and no spacing.
        if (size.width() == 0)
            return false;
        // `startsRow` is tested first because `rows` may still be empty, and then `rows.back()`
        // must not be touched. In a room of 400 with a spacing of 20, a row of 300 cannot take an
        // item of 100, as 420 is too wide, so the item opens a new row.
        if (startsRow || rows.back().Size.width() + spacing + size.width() > room.width())
            rows.emplace_back();
        ItemRow& row = rows.back();
        row.Size = {row.Size.width() + (row.Items.empty() ? 0 : spacing) + size.width(),
                    std::max(row.Size.height(), size.height())};
        row.Items.push_back(std::move(item));
        return true;
    };
    add(MakeItem(captions.MainText, fontSize, captions.Style.MaxLinesMainText, room), true);

    // Stars or a folder that are all there is have the full size.
    const bool hasText = !(captions.MainText + captions.SubText1 + captions.SubText2).isEmpty();
    // True when there is no text and at most one of rating and folder. At a font size of 40 a lone
    // rating is set at 40, while a rating with a folder is set at 28.
    const bool isAlone = !hasText && (captions.Rating == 0 || captions.FolderText.isEmpty());
    const double size = isAlone ? fontSize : fontSize * subTextScale;
    const auto maxLines = captions.Style.MaxLinesSubTextItem;
    // An icon gives an item width, so without the check for text an empty folder name would still
    // be laid out as a bare folder icon.
    const bool hasFolderIcon =
        captions.Style.DisplayFolder == ImageInfoFolderOption::FolderNameWithIcon && !captions.FolderText.isEmpty();
    bool isFirst = true;
    for (const Item& item :
         {MakeItem(captions.SubText1, size, maxLines, room), MakeItem(captions.SubText2, size, maxLines, room),
          MakeItem({}, size, maxLines, room, "star-fill"_icon, captions.Rating),
          MakeItem(captions.FolderText, size, maxLines, room, "folder"_icon, hasFolderIcon)}) {
        // Stays set until an item has really been added, so the first one that is not empty opens
        // the row below the main text. If that text was dropped too, it opens the very first row.
        if (add(item, isFirst))
            isFirst = false;
    }
    return rows;
}

void PaintItem(QPainter& painter, const Item& item, QPoint origin, Qt::Alignment alignment) {
    for (int index = 0; index < item.SymbolCount; ++index) {
        const QRect place(origin + QPoint(index * item.SymbolPitch(), 0), QSize(item.SymbolPitch(), item.LineHeight()));
        PaintIcon(painter, item.Symbol, place, painter.pen().color(), std::max(1, item.Font.pixelSize() * 9 / 10));
    }
    painter.setFont(item.Font);
    // The box is as wide as the item's longest line, so the alignment shifts the shorter lines
    // against that one.
    QRect line(origin + QPoint(item.SymbolsWidth(), 0),
               QSize(item.Size().width() - item.SymbolsWidth(), item.LineHeight()));
    for (const QString& text : item.Lines) {
        PaintTextLine(painter, line, alignment | Qt::TextSingleLine | Qt::TextDontClip, text);
        line.translate(0, line.height());
    }
}

QImage MakeCanvas(QSize size, double pixelRatio) {
    // A size of 200 by 50 at a ratio of 1.5 gives 300 by 75 pixels, while a painter on the canvas
    // still counts in view pixels. A new QImage has undefined contents, hence the fill.
    QImage canvas(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(pixelRatio);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

QImage RenderCaptions(const MainImageCaptions& captions, double fontSize, QSize room) {
    const Color fill = CustomColorConverter::ColorFromString(captions.Style.TextFillColor).value_or(Colors::White);
    const Color stroke = CustomColorConverter::ColorFromString(captions.Style.TextStrokeColor)
                             .value_or(CustomColorConverter::GetBlackOrWhiteComplimentaryColor(fill));
    CustomShadow outline;
    // Both grow with the type within limits: a font size of 64 gives a blur of 4 and a spread of
    // 2, and a font size of 8 gives 1 for each.
    outline.BlurRadius = std::clamp(fontSize / 16, 1.0, 6.0);
    outline.SpreadRadius = std::clamp(fontSize / 32, 1.0, 4.0);
    outline.Color = QColor::fromRgba(stroke.ToArgb());

    // Taken off before the layout and added again for the canvas, so that text and outline
    // together fit the room. The border is kept even when no outline is drawn.
    const QMargins border = QMargins() + outline.Reach();
    room = room.shrunkBy(border);
    if (room.isEmpty())
        return {};
    const int spacing = static_cast<int>(std::clamp(fontSize * 0.5, 10.0, 50.0));
    const std::vector<ItemRow> rows = LayOut(captions, fontSize, spacing, room);
    QSize size(0, 0);
    for (const ItemRow& row : rows)
        size = {std::max(size.width(), row.Size.width()), size.height() + row.Size.height()};
    if (size.isEmpty())
        return {};
    // Each item was measured against the whole room, so the rows together can be higher than it.
    // The canvas is held to the room all the same.
    size = size.boundedTo(room);

    // Only the horizontal part counts in here, where rows stack from the top. The vertical part
    // places the finished picture in the image area.
    const Qt::Alignment alignment = (captions.Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    QImage text = MakeCanvas(size.grownBy(border), captions.RawPixelsPerViewPixel);
    QPainter painter(&text);
    painter.setPen(QColor::fromRgba(fill.ToArgb()));
    QRect rest(QPoint(border.left(), border.top()), size);
    for (const ItemRow& row : rows) {
        QPoint origin = QStyle::alignedRect(Qt::LeftToRight, alignment, row.Size, rest).topLeft();
        for (const Item& item : row.Items) {
            PaintItem(painter, item, origin, alignment);
            origin.rx() += item.Size().width() + spacing;
        }
        rest.translate(0, row.Size.height());
    }
    // An empty stroke colour turns the outline off, whereas one that gives no colour falls back to
    // the one chosen from the fill. The shadow is rendered from the finished text, and
    // DestinationOver then lays it behind the glyphs.
    if (!captions.Style.TextStrokeColor.isEmpty()) {
        const QImage shadow = outline.Render(text);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        outline.Paint(painter, shadow, QRectF(QPointF(), text.deviceIndependentSize()));
    }
    painter.end();
    return text;
}

} // namespace Vistaloom
