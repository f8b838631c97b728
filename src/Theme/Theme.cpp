#include "Theme/Theme.h"

#include "Platform/Desktop/PickerIcons.h"
#include "Theme/CursorBlinking.h"
#include "Theme/NamedIcons.h"
#include "Theme/Style.h"

#include <QApplication>
#include <QCursor>
#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Vistaloom::Theme {
namespace {

constexpr ThemeColors dark{
    .Panel = {0x1f, 0x1f, 0x1f},
    .Card = {0x2a, 0x2a, 0x2a},
    .Field = {0x34, 0x34, 0x34},
    .Line = {0x3a, 0x3a, 0x3a},
    .FieldBorder = {0x47, 0x47, 0x47},
    .Text = {0xf2, 0xf2, 0xf2},
    .QuietText = {0xa6, 0xa6, 0xa6},
    .DisabledText = {0x6e, 0x6e, 0x6e},
    .Accent = {0x5c, 0xb3, 0xff},
    .OnAccent = {0x00, 0x00, 0x00},
    .Error = {0xff, 0x8f, 0x8f},
    .Hover = {0xff, 0xff, 0xff, 20},
    .Pressed = {0xff, 0xff, 0xff, 36},
    .Shadow = {0, 0, 0, 150},
    .Backdrop = {0, 0, 0, 120},
};

constexpr ThemeColors light{
    .Panel = {0xf3, 0xf3, 0xf3},
    .Card = {0xff, 0xff, 0xff},
    .Field = {0xfb, 0xfb, 0xfb},
    .Line = {0xe0, 0xe0, 0xe0},
    .FieldBorder = {0xcc, 0xcc, 0xcc},
    .Text = {0x1a, 0x1a, 0x1a},
    .QuietText = {0x5f, 0x5f, 0x5f},
    .DisabledText = {0xa3, 0xa3, 0xa3},
    .Accent = {0x00, 0x64, 0xc8},
    .OnAccent = {0xff, 0xff, 0xff},
    .Error = {0xc0, 0x26, 0x1c},
    .Hover = {0, 0, 0, 15},
    .Pressed = {0, 0, 0, 28},
    .Shadow = {0, 0, 0, 70},
    .Backdrop = {0, 0, 0, 90},
};

double textScale = 1;

QPalette MakePalette(const ThemeColors& colors) {
    QPalette palette(colors.Field, colors.Panel);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, colors.Panel},
        {QPalette::Base, colors.Card},
        {QPalette::AlternateBase, colors.Field},
        {QPalette::Button, colors.Field},
        {QPalette::Light, colors.FieldBorder},
        {QPalette::Midlight, colors.Line},
        {QPalette::Mid, colors.Line},
        {QPalette::Dark, colors.FieldBorder},
        {QPalette::Shadow, colors.Shadow},
        {QPalette::Highlight, colors.Accent},
        {QPalette::HighlightedText, colors.OnAccent},
        {QPalette::ToolTipBase, colors.Card},
        {QPalette::ToolTipText, colors.Text},
    };
    const std::pair<QPalette::ColorRole, QColor> textRoles[] = {
        {QPalette::WindowText, colors.Text},    {QPalette::Text, colors.Text},
        {QPalette::ButtonText, colors.Text},    {QPalette::PlaceholderText, colors.QuietText},
        {QPalette::BrightText, colors.Error},   {QPalette::Link, colors.Accent},
        {QPalette::LinkVisited, colors.Accent},
    };
    for (const auto& [role, color] : roles)
        palette.setColor(role, color);
    for (const auto& [role, color] : textRoles) {
        palette.setColor(role, color);
        palette.setColor(QPalette::Disabled, role, colors.DisabledText);
    }
    return palette;
}

/// Registers the interface font, which the program carries: Inter without its contextual alternates, which would
/// draw "4000x3000" with a multiplication sign and "->" as an arrow, so that a file name or a typed text would not
/// read as it is. Everything else is shaped as usual, so that Arabic joins and marks sit where they belong. Its face
/// for readouts has tabular figures, so that a readout keeps its width as its digits change.
void RegisterInterfaceFont() {
    static const bool isRegistered = [] {
        QDirIterator faces(QStringLiteral(":/fonts"), {QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files);
        while (faces.hasNext()) {
            const QResource face(faces.next());
            const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()), face.size());
            QFontDatabase::addApplicationFontFromData(data);
        }
        return true;
    }();
    (void)isRegistered;
}

/// The weight that a text of `weight` asks for, which the fonts that stand in for the scripts that Inter lacks are
/// asked for too. Of a family's faces, the text system takes the one whose weight is nearest; a desktop's documents
/// follow CSS's rule, which looks first to one side of the weight and which this keeps to:
/// - Up to a medium, the lighter side: a medium text takes the regular face of a family that has only a regular and a
///   bold, as the fonts for Tamil, Bengali, Hebrew and Arabic mostly do, and is drawn in no bolder face than the step
///   from Inter's regular to its medium. Asking for a little less than a medium gives the lighter of two faces as near
///   (a regular and a semibold) to the text, where the text system would take either; Inter's own face of the weight
///   is still the nearest.
/// - Above a medium, the heavier side, and a family with no face as heavy is drawn emboldened: a semibold text asks for
///   bold, which is what the text system emboldens, from a family that holds only Inter's semibold face, as its bold.
QFont::Weight AskedWeight(QFont::Weight weight) {
    constexpr int lighterOfTwoAsNear = 10;
    switch (weight) {
    case QFont::Medium: return static_cast<QFont::Weight>(QFont::Medium - lighterOfTwoAsNear);
    case QFont::DemiBold: return QFont::Bold;
    default: return weight;
    }
}

QFont MakeFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    RegisterInterfaceFont();
    QFont font(weight == QFont::DemiBold ? QStringLiteral("Vistaloom Inter Semi Bold")
                                         : QStringLiteral("Vistaloom Inter"));
    font.setPixelSize(Scaled(pixelSize));
    font.setWeight(AskedWeight(weight));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

void ApplyFont() {
    QApplication::setFont(Font(TextRole::Body));
    QToolTip::setFont(MakeFont(12));
}

} // namespace

void Install() {
    static bool isInstalled = false;
    if (std::exchange(isInstalled, true))
        return;
    QApplication::setStyle(new Style);
    SetOwnPickerIcons(OwnIconNamed);
    const QPalette palette = MakePalette(dark);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette); // One tool tip serves all windows, so it is dark in both themes.
    ApplyFont();
    StopCursorBlinkingWhenIdle();
}

void Apply(QWidget& window, bool isDark) {
    window.setPalette(MakePalette(Colors(isDark)));
}

bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).red() < 128;
}

const ThemeColors& Colors(bool isDark) {
    return isDark ? dark : light;
}

const ThemeColors& Colors(const QPalette& palette) {
    return Colors(IsDark(palette));
}

const ThemeColors& Colors(const QWidget& widget) {
    return Colors(widget.palette());
}

QFont Font(TextRole role) {
    switch (role) {
    case TextRole::Small: return MakeFont(12);
    case TextRole::Heading: return MakeFont(13, QFont::Medium);
    case TextRole::Section: return MakeFont(15, QFont::DemiBold);
    case TextRole::Title: return MakeFont(16, QFont::DemiBold);
    case TextRole::BarLabel: {
        // Half pixels can only be asked for in points.
        QFont font = MakeFont(10);
        font.setPointSizeF(9.5 * textScale * 72 / 96);
        return font;
    }
    case TextRole::Readout: {
        QFont font = MakeFont(13);
        font.setFamily(QStringLiteral("Vistaloom Inter Figures"));
        return font;
    }
    case TextRole::Code: {
        QFont font = MakeFont(12);
        font.setFamilies({QStringLiteral("monospace")});
        return font;
    }
    default: return MakeFont(13);
    }
}

double SystemTextScale() {
    // The common desktops use 9 to 11 points; anything above was chosen by someone who wants larger text.
    constexpr double largestUsualPoints = 11;
    const double points = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    return std::clamp(points / largestUsualPoints, 1.0, 2.5);
}

double TextScale() {
    return textScale;
}

void SetTextScale(double scale) {
    if (std::exchange(textScale, scale) == scale)
        return;
    ApplyFont();
    QEvent change(QEvent::StyleChange);
    for (QWidget* widget : QApplication::allWidgets())
        QApplication::sendEvent(widget, &change);
}

int Scaled(int length) {
    return static_cast<int>(std::nearbyint(length * textScale));
}

int ControlHeight() {
    return Scaled(30);
}

bool HasVisibleFocus(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

namespace {
constexpr const char* takesNoEnter = "vistaloomButtonsTakeNoEnter";
}

void SetButtonsTakeNoEnter(QWidget& area) {
    area.setProperty(takesNoEnter, true);
}

bool ButtonsTakeNoEnter(const QWidget& widget) {
    for (const QWidget* level = &widget; level; level = level->parentWidget())
        if (level->property(takesNoEnter).toBool())
            return true;
    return false;
}

void ForgetPointerIfGone(QWidget& widget) {
    if (widget.testAttribute(Qt::WA_UnderMouse) && !widget.rect().contains(widget.mapFromGlobal(QCursor::pos()))) {
        widget.setAttribute(Qt::WA_UnderMouse, false);
        widget.update();
    }
}

} // namespace Vistaloom::Theme
