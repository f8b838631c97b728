#include "CoreComponents/BarButton.h"
#include "CoreComponents/ComboBox.h"
#include "CoreComponents/ElidedText.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/RenameBox.h"
#include "CoreComponents/TextBox.h"
#include "CoreComponents/TextButton.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Theme/Emoji.h"
#include "Theme/Theme.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBoundaryFinder>

#include <cmath>
#include <functional>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

/// A control that draws a name, and how it is given one.
struct NamePlace {
    const char* Name;
    std::function<QWidget*()> Make;
    std::function<void(QWidget&, const QString&)> Show;
    /// Where the text is drawn, where that is not the control itself: the viewport of a list.
    std::function<QWidget&(QWidget&)> Surface;
    QSize Size{260, 44};
    /// Whether its size hint is that of its text, in which it shows the text whole.
    bool IsSizedByItsText = false;
};

template <class Widget>
std::function<void(QWidget&, const QString&)> Shows(void (Widget::*set)(const QString&)) {
    return [set](QWidget& widget, const QString& text) { (static_cast<Widget&>(widget).*set)(text); };
}

/// The columns of `place` in which the text inks what the control without it leaves bare.
int TextColumns(const NamePlace& place, QWidget& widget, const QString& text) {
    QWidget& surface = place.Surface ? place.Surface(widget) : widget;
    place.Show(widget, {});
    const QImage blank = surface.grab().toImage();
    place.Show(widget, text);
    const QImage drawn = surface.grab().toImage();
    int columns = 0;
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                ++columns;
                break;
            }
    return columns;
}

std::vector<NamePlace> NamePlaces() {
    return {
        {"a label that elides",
         [] {
             auto* label = new Label({});
             label->SetElideMode(Qt::ElideRight);
             return label;
         },
         Shows(&QLabel::setText),
         {},
         {260, 44},
         true},
        {"a label that wraps", [] { return new Label({}); }, Shows(&QLabel::setText)},
        {"a menu row",
         [] { return new MenuRow("bookmark"_icon, {}); },
         [](QWidget& row, const QString& text) { static_cast<MenuRow&>(row).SetLabel(text); },
         {},
         {260, 44},
         true},
        {"a text button",
         [] { return new TextButton; },
         [](QWidget& button, const QString& text) { static_cast<TextButton&>(button).SetLabel(text); },
         {},
         {260, 44},
         true},
        {"a bar button's label", [] { return new BarButton("folder"_icon, {}, "Open"); },
         Shows(&QAbstractButton::setText)},
        {"a push button",
         [] { return new QPushButton; },
         [](QWidget& button, const QString& text) {
             static_cast<QPushButton&>(button).setText(EscapeAmpersands(text));
         },
         {},
         {260, 44},
         true},
        {"a drop-down list", [] { return new ComboBox; },
         [](QWidget& widget, const QString& text) {
             auto& box = static_cast<ComboBox&>(widget);
             box.clear();
             box.addItem(text);
         }},
        {"a check box that the style draws", [] { return new QCheckBox; },
         [](QWidget& box, const QString& text) { static_cast<QCheckBox&>(box).setText(EscapeAmpersands(text)); }},
        // A tool tip is a label of Qt's: plain text as such, a name as PlainToolTip makes it.
        {"a plain tool tip", [] { return new QLabel; }, Shows(&QLabel::setText)},
        {"the tool tip of a name", [] { return new QLabel; },
         [](QWidget& label, const QString& text) { static_cast<QLabel&>(label).setText(PlainToolTip(text)); }},
        {"a row of a list, as of a drop-down list open or the file picker", [] { return new QListWidget; },
         [](QWidget& widget, const QString& text) {
             auto& list = static_cast<QListWidget&>(widget);
             list.clear();
             list.addItem(text);
             list.doItemsLayout(); // Which the list would wait for an event to do.
         },
         [](QWidget& list) -> QWidget& { return *static_cast<QListWidget&>(list).viewport(); }, QSize(260, 90)},
        {"a text box", [] { return new TextBox; }, Shows(&TextBox::SetStoredText)},
        {"a rename box", [] { return new RenameBox; }, Shows(&QLineEdit::setText)},
        {"a text box of Qt's own, as in a dialog", [] { return new QLineEdit; }, Shows(&QLineEdit::setText)},
    };
}

} // namespace

// Every control that draws a name draws an emoji of several characters whole, as the desktop does, where Qt would take
// a font for each character apart: a white flag and a rainbow for the rainbow flag, a "1" beside a keycap's frame.
TEST(TextLine, EveryPlaceThatDrawsANameDrawsAnEmojiWhole) {
    TestWindow window;
    ASSERT_TRUE(Theme::ColorEmojiFont(Theme::Font(TextRole::Body))) << "No colour emoji font is installed";
    for (const NamePlace& place : NamePlaces()) {
        SCOPED_TRACE(place.Name);
        QWidget& widget = window.Add(place.Make());
        widget.setFixedSize(place.Size);
        const int one = TextColumns(place, widget, QString::fromUtf8("🌈"));
        ASSERT_GT(one, 4);
        for (const char* sequence : {"🏳️‍🌈", "1️⃣", "🏴‍☠️"})
            EXPECT_LE(TextColumns(place, widget, QString::fromUtf8(sequence)), one + 2) << sequence;
    }
}

// A control as wide as it asks to be for a name shows the name whole, with nothing shortened.
TEST(TextLine, AControlSizedForANameShowsItWhole) {
    TestWindow window;
    const QString name = QString::fromUtf8("Pride 🏳️‍🌈 parade 1️⃣");
    for (const NamePlace& place : NamePlaces()) {
        if (!place.IsSizedByItsText)
            continue;
        SCOPED_TRACE(place.Name);
        QWidget& widget = window.Add(place.Make());
        place.Show(widget, name);
        const QSize hint = widget.sizeHint();
        widget.setFixedSize(hint + QSize(200, 0));
        const int whole = TextColumns(place, widget, name);
        widget.setFixedSize(hint);
        EXPECT_EQ(TextColumns(place, widget, name), whole);
    }
}

// A name is shortened only where it is wider than it is drawn, with its emoji whole: QFontMetrics alone measures the
// rainbow flag as a white flag and a rainbow side by side.
TEST(TextLine, ANameAsWideAsItIsDrawnIsNotShortened) {
    Theme::Install();
    for (const TextRole role : {TextRole::Body, TextRole::Heading, TextRole::BarLabel}) {
        const QFont font = Theme::Font(role);
        for (const char* name : {"Pride 🏳️‍🌈 parade.jpg", "Keys 1️⃣ 2️⃣", "Plain.jpg", "&Save && close"}) {
            const QString text = QString::fromUtf8(name);
            EXPECT_EQ(ElidedText(font, text, Qt::ElideRight, TextLineWidth(font, text)), text) << name;
            EXPECT_NE(ElidedText(font, text, Qt::ElideRight, TextLineWidth(font, text) - 6), text) << name;
        }
        const QString button = QString::fromUtf8("&Save && close 🏳️‍🌈");
        EXPECT_EQ(TextLineWidth(font, button, Qt::TextShowMnemonic),
                  TextLineWidth(font, QString::fromUtf8("Save & close 🏳️‍🌈")));
    }
}

// Shortened to any width, from either end or in the middle, a name keeps every character whole as a reader sees it:
// a Tamil letter with its virama or vowel sign, a Devanagari one with its marks, a letter with an accent written apart.
TEST(TextLine, AShortenedNameKeepsEachCharacterWhole) {
    Theme::Install();
    const QFont font = Theme::Font(TextRole::BarLabel);
    for (const char* name :
         {"003 க்ஷேத்திரம் கோயில்.jpg", "नमस्ते दुनिया क्षत्रिय.png", "Cafe\u0301 cre\u0300me bru\u0302le\u0301e.jpg"}) {
        const QString text = QString::fromUtf8(name);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        const auto isWhole = [&](qsizetype at) {
            characters.setPosition(at);
            return characters.isAtBoundary();
        };
        for (const Qt::TextElideMode mode : {Qt::ElideLeft, Qt::ElideMiddle, Qt::ElideRight}) {
            for (int width = TextLineWidth(font, text) - 1; width > 0; width -= 3) {
                const QString shown = ElidedText(font, text, mode, width);
                const qsizetype at = shown.indexOf(QChar(0x2026));
                if (at < 0) {
                    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
                    continue;
                }
                const qsizetype after = shown.size() - at - 1;
                EXPECT_TRUE(isWhole(at) && isWhole(text.size() - after))
                    << shown.toStdString() << " (" << mode << ", " << width << " px)";
                EXPECT_LE(TextLineWidth(font, shown), width) << shown.toStdString();
            }
        }
    }
}

namespace {

int CursorX(const QLineEdit& box) {
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

} // namespace

// A text box keeps the emoji whole as it is typed, its cursor where the emoji ends as it is drawn, through a change of
// its font; what draws them changes nothing that the box holds, neither the selection nor what can be undone.
TEST(TextLine, ATextBoxKeepsAnEmojiWholeAsItIsTyped) {
    TestWindow window;
    ASSERT_TRUE(Theme::ColorEmojiFont(Theme::Font(TextRole::Body))) << "No colour emoji font is installed";
    const QString typed = QString::fromUtf8("Pride 🏳️‍🌈 🏴‍☠️");
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{new TextBox, new RenameBox}) {
        SCOPED_TRACE(box->metaObject()->className());
        window.Add(box).setFixedWidth(400);
        Click(*box);
        const int start = CursorX(*box);
        for (const char32_t code : typed.toUcs4())
            QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key_unknown, QString::fromUcs4(&code, 1), {});
        ASSERT_EQ(box->text(), typed);
        const auto standsAtTheDrawnEnd = [&] {
            return std::abs(CursorX(*box) - start - TextLineWidth(box->font(), typed)) <= 2;
        };
        EXPECT_TRUE(standsAtTheDrawnEnd());

        box->setSelection(1, 4);
        QFont larger = box->font();
        larger.setPixelSize(larger.pixelSize() * 2);
        box->setFont(larger);
        Settle();
        EXPECT_EQ(box->selectedText(), "ride");
        box->end(false);
        EXPECT_TRUE(standsAtTheDrawnEnd());
        ASSERT_TRUE(box->isUndoAvailable());
        box->undo();
        EXPECT_NE(box->text(), typed);
    }
}

// A line with pictures of the colour font is drawn as its whole layout draws it, though each picture is laid out only
// once: at the same place, in either direction, centred as it was, and shortened around the pictures, never within.
TEST(TextLine, ALineWithEmojiIsDrawnAsItsLayoutDrawsIt) {
    Theme::Install();
    ASSERT_TRUE(Theme::ColorEmojiFont(Theme::Font(TextRole::Body))) << "No colour emoji font is installed";
    const QRect area(0, 0, 320, 30);
    const auto painted = [&](const QFont& font, const std::function<void(QPainter&)>& paint) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        paint(painter);
        return image;
    };
    for (const TextRole role : {TextRole::Small, TextRole::Heading}) {
        const QFont font = Theme::Font(role);
        for (const char* name : {"Sunset 🌅 family 👨‍👩‍👧 👍🏽 🇫🇷 ✅.jpg",
                                 "Pride 🏳️‍🌈 parade", "שלום 🌅 עולם.jpg", "♥ 1️⃣"}) {
            const QString text = QString::fromUtf8(name);
            SCOPED_TRACE(name);
            for (const int flags : {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom}) {
                const QImage drawn =
                    painted(font, [&](QPainter& painter) { PaintTextLine(painter, area, flags, text); });
                const QImage whole = painted(font, [&](QPainter& painter) {
                    QTextLayout layout(text, font);
                    QTextOption option((Qt::Alignment(flags) & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
                    option.setTextDirection(DirectionOf(text));
                    layout.setTextOption(option);
                    layout.setFormats(Theme::EmojiSequences(text, font));
                    layout.beginLayout();
                    layout.createLine().setLineWidth(area.width());
                    layout.endLayout();
                    const qreal height = layout.boundingRect().height();
                    layout.draw(&painter,
                                {0, flags & Qt::AlignBottom ? area.height() - height : (area.height() - height) / 2});
                });
                EXPECT_EQ(drawn, whole) << flags;
            }
            QTextLayout layout(text, font);
            layout.setFormats(Theme::EmojiSequences(text, font));
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            EXPECT_EQ(TextLineWidth(font, text), static_cast<int>(std::ceil(line.naturalTextWidth())));
            const QString shortened = ElidedText(font, text, Qt::ElideMiddle, TextLineWidth(font, text) - 10);
            EXPECT_LE(TextLineWidth(font, shortened), TextLineWidth(font, text) - 10) << shortened.toStdString();
            for (const Theme::EmojiCluster& cluster : Theme::EmojiClusters(text)) {
                const QString picture = text.sliced(cluster.Start, cluster.Length);
                // Its first two characters, or its one, are a part that a cut inside it would leave.
                const QString start = picture.first(std::min<qsizetype>(2, picture.size()));
                EXPECT_TRUE(shortened.contains(picture) || !shortened.contains(start)) << shortened.toStdString();
            }
        }
    }
}
