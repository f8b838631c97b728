#include "Theme/Style.h"

#include "Theme/Emoji.h"
#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/TextLine.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace Vistaloom {
namespace {

constexpr int fieldPadding = 10;
constexpr int comboArrowWidth = 30;
constexpr int scrollBarExtent = 10;
constexpr int shortestScrollThumb = 32;

/// What every drawing routine asks of its option.
struct Look {
    explicit Look(const QStyleOption& option)
        : Colors(Theme::Colors(option.palette)),
          IsEnabled(option.state & QStyle::State_Enabled),
          IsHovered(IsEnabled && option.state & QStyle::State_MouseOver),
          IsPressed(option.state & QStyle::State_Sunken),
          IsOn(option.state & QStyle::State_On),
          HasFocus(option.state & QStyle::State_HasFocus),
          ShowsFocus(HasFocus && option.state & QStyle::State_KeyboardFocusChange) {}

    QColor Overlay() const { return IsPressed ? Colors.Pressed : IsHovered ? Colors.Hover : Qt::transparent; }
    QColor Text() const { return IsEnabled ? Colors.Text : Colors.DisabledText; }
    QColor QuietText() const { return IsEnabled ? Colors.QuietText : Colors.DisabledText; }
    QColor Accent() const { return IsEnabled ? Colors.Accent : Colors.DisabledText; }
    QColor Border() const { return IsEnabled ? Colors.FieldBorder : Colors.Line; }

    const ThemeColors& Colors;
    bool IsEnabled, IsHovered, IsPressed, IsOn, HasFocus, ShowsFocus;
};

/// The text as it fits `width` drawn in `font`: shortened where it is wider as PaintTextLine draws it, which
/// QFontMetrics alone overstates for an emoji of several characters.
QString FittedText(const QFont& font, const QString& text, int width, int flags = 0,
                   Qt::TextElideMode mode = Qt::ElideRight) {
    return TextLineWidth(font, text, flags) <= width ? text : QFontMetrics(font).elidedText(text, mode, width, flags);
}

bool IsPrimary(const QStyleOptionButton& button) {
    return button.features & QStyleOptionButton::DefaultButton && button.state & QStyle::State_Enabled;
}

void DrawButtonBox(const QStyleOptionButton& button, QPainter& painter) {
    const Look look(button);
    const QColor border = look.IsOn ? look.Accent() : look.Border();
    if (IsPrimary(button))
        PaintBox(painter, button.rect, Theme::ControlRadius, look.Colors.Accent);
    else if (!(button.features & QStyleOptionButton::Flat) || look.IsOn)
        PaintBox(painter, button.rect, Theme::ControlRadius, look.Colors.Field, border);
    PaintBox(painter, button.rect, Theme::ControlRadius, look.Overlay());
    if (look.ShowsFocus)
        PaintFocusRing(painter, button.rect, Theme::ControlRadius, look.Colors);
}

void DrawButtonLabel(const QStyleOptionButton& button, QPainter& painter) {
    const Look look(button);
    const QColor color = IsPrimary(button) ? look.Colors.OnAccent : look.Text();
    const int iconWidth = button.icon.isNull() ? 0 : button.iconSize.width();
    const int textStart = iconWidth + (iconWidth > 0 && !button.text.isEmpty() ? Theme::Spacing : 0);
    const QString text = FittedText(painter.font(), button.text, button.rect.width() - textStart, Qt::TextShowMnemonic);
    const int width = textStart + TextLineWidth(painter.font(), text, Qt::TextShowMnemonic);
    const QRect content = button.rect.adjusted((button.rect.width() - width) / 2, 0, 0, 0);

    const QRect iconArea(content.topLeft(), QSize(iconWidth, content.height()));
    if (const std::string name = button.icon.name().toStdString(); !name.empty())
        PaintIcon(painter, Icon{name}, iconArea, color, iconWidth);
    else
        button.icon.paint(&painter, iconArea);
    painter.setPen(color);
    PaintTextLine(painter, content.adjusted(textStart, 0, 0, 0), Qt::AlignVCenter | Qt::TextHideMnemonic, text);
}

void DrawIndicator(const QStyleOption& option, QPainter& painter, bool isRound) {
    const Look look(option);
    const int side = std::min(option.rect.width(), option.rect.height());
    const QRect box = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, {side, side}, option.rect);
    const double radius = isRound ? side / 2.0 : Theme::ControlRadius;
    const bool isMixed = option.state & QStyle::State_NoChange;
    if (!look.IsOn && !isMixed) {
        PaintBox(painter, box, radius, look.Overlay(), look.QuietText());
        return;
    }

    PaintBox(painter, box, radius, look.Accent());
    PaintBox(painter, box, radius, look.Overlay());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(side / 18.0, side / 18.0);
    painter.setPen(QPen(look.Colors.OnAccent, isRound ? 8 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (isRound)
        painter.drawPoint(QPointF(9, 9));
    else if (isMixed)
        painter.drawLine(QPointF(5.5, 9), QPointF(12.5, 9));
    else
        painter.drawPolyline(QPolygonF({{5.2, 9.4}, {7.9, 12}, {12.8, 6.3}}));
    painter.restore();
}

void DrawComboBox(const QStyleOption& option, QPainter& painter) {
    const Look look(option);
    const QColor border = look.ShowsFocus || look.IsOn ? look.Accent() : look.Border();
    PaintBox(painter, option.rect, Theme::ControlRadius, look.Colors.Field, border);
    PaintBox(painter, option.rect, Theme::ControlRadius, look.Overlay());
    const QRect arrow = option.rect.adjusted(option.rect.width() - Theme::Scaled(comboArrowWidth), 0, 0, 0);
    PaintIcon(painter, "chevron-down"_icon, arrow, look.Text(), Theme::Scaled(12));
}

void DrawComboBoxLabel(const QStyleOptionComboBox& combo, QRect area, QPainter& painter) {
    if (!combo.currentIcon.isNull()) {
        combo.currentIcon.paint(&painter, QRect(area.topLeft(), QSize(combo.iconSize.width(), area.height())));
        area.setLeft(area.left() + combo.iconSize.width() + Theme::Spacing);
    }
    if (combo.editable)
        return;
    painter.setPen(Look(combo).Text());
    PaintTextLine(painter, area, Qt::AlignVCenter | Qt::TextSingleLine,
                  FittedText(painter.font(), combo.currentText, area.width()));
}

/// A row of a list, such as a drop-down list's or the file picker's, with its text drawn as every line of text is:
/// Qt's own drawing lays the row out itself, with a font for each character apart.
void DrawItemViewItem(const QStyle& style, QStyleOptionViewItem item, QPainter& painter, const QWidget* widget) {
    const QString text = std::exchange(item.text, {});
    style.drawControl(QStyle::CE_ItemViewItem, &item, &painter, widget);
    item.text = text;
    // As Qt places the text of a row, within its focus frame's margin.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style.subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(margin, 0, -margin, 0);
    QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter.save();
    painter.setFont(item.font);
    painter.setPen(
        item.palette.color(group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    PaintTextLine(painter, area, static_cast<int>(item.displayAlignment) | Qt::TextSingleLine,
                  FittedText(item.font, text, area.width(), 0, item.textElideMode));
    painter.restore();
}

void DrawScrollThumb(const QStyleOptionSlider& bar, const QRectF& thumb, QPainter& painter) {
    // A bar that is kept though there is nothing to scroll, as the image's while a mask tool is in use, draws nothing:
    // anything along it would read as a thumb as long as the bar. Its owner shows what lies under it.
    if (bar.minimum == bar.maximum)
        return;
    const Look look(bar);
    const bool isActive = look.IsHovered || look.IsPressed;
    const double inset = isActive ? 2 : 3;
    QColor color = look.Colors.QuietText;
    color.setAlpha(isActive ? 230 : 130);
    PaintBox(painter, thumb.adjusted(inset, inset, -inset, -inset), scrollBarExtent / 2.0 - inset, color);
}

/// A scroll bar without arrow buttons.
QRect ScrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const bool isHorizontal = bar.orientation == Qt::Horizontal;
    const int length = isHorizontal ? bar.rect.width() : bar.rect.height();
    const double range = static_cast<double>(bar.maximum) - bar.minimum;
    const int share = range > 0 ? static_cast<int>(length * (bar.pageStep / (range + bar.pageStep))) : length;
    const int thumb = std::min(std::max(share, shortestScrollThumb), length);
    const int start =
        QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, length - thumb, bar.upsideDown);
    const auto span = [&](int from, int to) {
        return isHorizontal ? QRect(from, 0, to - from, bar.rect.height())
                            : QRect(0, from, bar.rect.width(), to - from);
    };
    switch (part) {
    case QStyle::SC_ScrollBarGroove: return span(0, length);
    case QStyle::SC_ScrollBarSubPage: return span(0, start);
    case QStyle::SC_ScrollBarSlider: return span(start, start + thumb);
    case QStyle::SC_ScrollBarAddPage: return span(start + thumb, length);
    default: return {};
    }
}

void DrawProgressBar(const QStyleOptionProgressBar& bar, QPainter& painter) {
    const Look look(bar);
    QRectF track(bar.rect.left(), bar.rect.center().y() - 1, bar.rect.width(), 4);
    PaintBox(painter, track, 2, look.Colors.FieldBorder);
    if (bar.maximum <= bar.minimum || bar.progress <= bar.minimum)
        return;
    track.setWidth(track.width() * (bar.progress - bar.minimum) / (bar.maximum - bar.minimum));
    PaintBox(painter, track, 2, look.Accent());
}

void DrawItemBackground(const QStyleOption& option, QPainter& painter) {
    const Look look(option);
    const QColor fill = option.state & QStyle::State_Selected ? look.Colors.Pressed : look.Overlay();
    painter.fillRect(option.rect, fill);
}

/// Selected rows get a quiet tint here, on which the usual text stays readable.
template <class Option>
Option WithQuietSelection(Option option) {
    const ThemeColors& colors = Theme::Colors(option.palette);
    option.palette.setColor(QPalette::Highlight, colors.Line);
    option.palette.setColor(QPalette::HighlightedText, colors.Text);
    return option;
}

bool ChangesOnWheel(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           qobject_cast<const QSlider*>(object);
}

bool ChangesOnTyping(const QWidget* widget) {
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QComboBox*>(widget);
}

/// Qt types the letter of Alt+S as if Alt were not held. AltGr is another modifier.
bool IsAltShortcut(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.modifiers() & Qt::AltModifier && !key.text().isEmpty() && key.text().front().isPrint();
}

/// How wide a window must be for a desktop's title bar to show its whole title, which Qt follows with the program's
/// name, beside the bar's buttons. A question of Qt's own, as the file dialog asks before it replaces a file, measures
/// only the title itself, and so came out too narrow for it.
int TitleBarWidth(const QWidget& window) {
    constexpr int buttonsAndMargins = 160;
    QString title = window.windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (const QString program = QGuiApplication::applicationDisplayName(); !program.isEmpty() && title != program)
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = Theme::Font(TextRole::Heading);
    font.setWeight(QFont::Bold);
    return QFontMetrics(font).horizontalAdvance(title) + buttonsAndMargins;
}

bool IsCommandButton(const QObject* object) {
    return qobject_cast<const QPushButton*>(object) || qobject_cast<const QToolButton*>(object);
}

QComboBox* ComboBoxOfList(const QWidget& widget) {
    return widget.windowType() == Qt::Popup ? qobject_cast<QComboBox*>(widget.parentWidget()) : nullptr;
}

/// A drop-down list is as wide as its longest entry, so that entries that differ only at their end read differently.
/// Qt then keeps it on the screen, which elides what is still too long at its end.
int ListWidth(const QComboBox& box) {
    const QAbstractItemView& view = *box.view();
    int widest = 0;
    for (int row = 0; row < box.count(); ++row)
        widest = std::max(widest, view.sizeHintForIndex(box.model()->index(row, box.modelColumn())).width());
    int chrome = 2 * view.frameWidth();
    if (const auto* container = qobject_cast<const QFrame*>(view.parentWidget())) {
        chrome += 2 * container->frameWidth();
        if (const QLayout* layout = container->layout())
            chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    if (box.count() > box.maxVisibleItems())
        chrome += view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    return widest + chrome;
}

/// The checked choice of the group that Tab or Shift+Tab has just entered at `button`, when it is another. Qt takes
/// Tab off the other buttons of a group as one of them gets the focus, so the checked one may have none.
QAbstractButton* CheckedChoiceToEnter(const QWidget& button, const QEvent& event) {
    const auto* radio = qobject_cast<const QRadioButton*>(&button);
    const auto reason =
        event.type() == QEvent::FocusIn ? static_cast<const QFocusEvent&>(event).reason() : Qt::NoFocusReason;
    if (!radio || radio->isChecked() || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason))
        return nullptr;
    for (QAbstractButton* choice : ChoicesOf(*radio))
        if (choice->isChecked() && choice->isVisible() && choice->isEnabled())
            return choice;
    return nullptr;
}

} // namespace

QList<QAbstractButton*> ChoicesOf(const QRadioButton& button) {
    if (button.group())
        return button.group()->buttons();
    QList<QAbstractButton*> choices;
    if (button.autoExclusive() && button.parentWidget())
        for (QRadioButton* sibling : button.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (sibling->autoExclusive())
                choices.append(sibling);
    return choices;
}

Style::Style() : QProxyStyle(QStringLiteral("Fusion")) {}

void Style::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Menus, drop-down lists and Qt's file dialog follow their window's theme.
    if (widget->windowType() == Qt::Popup || qobject_cast<QDialog*>(widget)) {
        widget->setAttribute(Qt::WA_WindowPropagation);
        widget->setPalette({}); // It has inherited nothing so far.
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->setAttribute(Qt::WA_Hover);
    if (QComboBox* box = ComboBoxOfList(*widget))
        box->view()->setTextElideMode(Qt::ElideRight); // Not in the middle, where entries that differ at the end meet.
    if (ChangesOnWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    // A click on a button, a check box or a closed drop-down leaves the keys where they were, and Tab still reaches
    // it: the window's rule for its keys (FocusKeyBlock) counts on that.
    if (auto* box = qobject_cast<QComboBox*>(widget);
        (qobject_cast<QAbstractButton*>(widget) || (box && !box->isEditable())) &&
        widget->focusPolicy() == Qt::StrongFocus)
        widget->setFocusPolicy(Qt::TabFocus);
    if (ChangesOnWheel(widget) || ChangesOnTyping(widget) || qobject_cast<QAbstractButton*>(widget) ||
        ComboBoxOfList(*widget))
        widget->installEventFilter(this);
    if (qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false); // Only the thumb is drawn.
    if (qobject_cast<QMessageBox*>(widget))
        widget->installEventFilter(this);
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        Theme::JoinEmojiIn(*box); // Qt 6.4 would draw a rainbow flag as a white flag and a rainbow.
}

bool Style::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* question = qobject_cast<QMessageBox*>(widget)) {
        // It gives itself a fixed size whenever it shows or changes.
        if (event->type() == QEvent::Resize && question->width() < TitleBarWidth(*question))
            question->setFixedWidth(TitleBarWidth(*question));
        return QProxyStyle::eventFilter(watched, event);
    }
    if (QComboBox* box = ComboBoxOfList(*widget)) {
        // The list held the pointer while it was open, and Qt may never tell the box that the pointer has gone since.
        if (event->type() == QEvent::Hide)
            Theme::ForgetPointerIfGone(*box);
        return QProxyStyle::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::Wheel && ChangesOnWheel(widget)) ||
        (IsAltShortcut(*event) && ChangesOnTyping(widget))) {
        event->ignore(); // So that it travels on to the page.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget* window = widget->window();
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        // Still focused, so the button takes no focus itself. Its command must see what was typed.
        if (auto* textBox = qobject_cast<QLineEdit*>(window->focusWidget()); textBox && !textBox->isAncestorOf(widget))
            textBox->clearFocus();
    }
    // Qt lets Tab stop at the button of a group that had the focus last, or at any of them before one had it: the
    // choice may have moved since, by a click or by the program.
    if (QAbstractButton* checked = CheckedChoiceToEnter(*widget, *event))
        checked->setFocus(static_cast<QFocusEvent*>(event)->reason());
    if (event->type() == QEvent::KeyPress && IsCommandButton(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (isEnter && !(key->modifiers() & ~Qt::KeypadModifier)) {
            // A held key must not answer the question that it has just raised.
            if (!key->isAutoRepeat() && !Theme::ButtonsTakeNoEnter(*static_cast<QWidget*>(watched)))
                static_cast<QAbstractButton*>(watched)->click();
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
    const Look look(*option);
    switch (element) {
    case PE_PanelButtonTool:
        return PaintBox(*painter, option->rect, Theme::ControlRadius, look.IsOn ? look.Colors.Hover : look.Overlay());
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->lineWidth > 0)
            PaintBox(*painter, option->rect, Theme::ControlRadius, look.Colors.Field,
                     look.HasFocus ? look.Accent() : look.Border());
        return;
    case PE_Frame: return PaintBox(*painter, option->rect, 0, Qt::transparent, look.Colors.FieldBorder);
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck: return DrawIndicator(*option, *painter, false);
    case PE_IndicatorRadioButton: return DrawIndicator(*option, *painter, true);
    case PE_FrameFocusRect:
        // In a drop-down list the lit row already is the focus.
        if (option->state & State_KeyboardFocusChange && !(widget && widget->window()->windowType() == Qt::Popup))
            PaintFocusRing(*painter, option->rect, Theme::ControlRadius, look.Colors);
        return;
    case PE_IndicatorToolBarSeparator: // What a drop-down list draws its dividers as, without giving its palette.
        return painter->fillRect(option->rect.x(), option->rect.center().y(), option->rect.width(), 1,
                                 (widget ? Theme::Colors(*widget) : look.Colors).FieldBorder);
    case PE_PanelItemViewItem: return DrawItemBackground(*option, *painter);
    case PE_PanelItemViewRow:
    case PE_PanelScrollAreaCorner: return;
    case PE_PanelMenu:
    case PE_PanelTipLabel: return PaintBox(*painter, option->rect, 0, look.Colors.Card, look.Colors.FieldBorder);
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && element == CE_PushButton) {
        DrawButtonBox(*button, *painter);
        return DrawButtonLabel(*button, *painter);
    }
    if (const auto* toggle = qstyleoption_cast<const QStyleOptionButton*>(option);
        toggle && (element == CE_CheckBox || element == CE_RadioButton)) {
        // Its focus is a ring around the mark, in the room that it keeps beside the mark, rather than one on its text.
        QStyleOptionButton inner = *toggle;
        inner.rect = toggle->rect - Theme::ToggleRingRoom;
        inner.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &inner, painter, widget);
        const bool isRadio = element == CE_RadioButton;
        if (Look(*toggle).ShowsFocus)
            PaintToggleFocusRing(
                *painter, subElementRect(isRadio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, &inner, widget),
                isRadio, Theme::Colors(toggle->palette));
        return;
    }
    // Qt would ask for the icon as a pixmap, which cannot know the window's theme.
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        tool && element == CE_ToolButtonLabel && !tool->icon.isNull())
        return tool->icon.paint(painter, alignedRect(Qt::LeftToRight, Qt::AlignCenter, tool->iconSize, tool->rect),
                                Qt::AlignCenter, Look(*tool).IsEnabled ? QIcon::Normal : QIcon::Disabled);
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        combo && element == CE_ComboBoxLabel)
        return DrawComboBoxLabel(*combo, subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget), *painter);
    if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option); bar && element == CE_ProgressBar)
        return DrawProgressBar(*bar, *painter);
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
        const auto quiet = WithQuietSelection(*item);
        if (element == CE_ItemViewItem && !Theme::EmojiSequences(item->text, item->font).isEmpty())
            return DrawItemViewItem(*this, quiet, *painter, widget);
        return QProxyStyle::drawControl(element, &quiet, painter, widget);
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        const auto quiet = WithQuietSelection(*item);
        return QProxyStyle::drawControl(element, &quiet, painter, widget);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void Style::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                               const QWidget* widget) const {
    if (control == CC_ComboBox)
        return DrawComboBox(*option, *painter);
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar)
        return DrawScrollThumb(*bar, ScrollBarPart(*bar, SC_ScrollBarSlider), *painter);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void Style::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool,
                         const QString& text, QPalette::ColorRole textRole) const {
    if (text.isEmpty())
        return;
    // The text of a check box, a radio button, a tool button or a plain tool tip, as every line of text is drawn.
    const QPen pen = painter->pen();
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), pen.widthF()));
    PaintTextLine(*painter, rect, flags, text);
    painter->setPen(pen);
}

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    switch (icon) { // Those of Qt's file dialog, which stands in where the desktop offers none.
    case SP_ArrowBack: return ToQIcon("arrow-left"_icon);
    case SP_ArrowForward: return ToQIcon("arrow-right"_icon);
    case SP_FileDialogToParent: return ToQIcon("arrow-up"_icon);
    case SP_FileDialogNewFolder: return ToQIcon("folder-plus"_icon);
    case SP_FileDialogListView: return ToQIcon("grid"_icon);
    case SP_FileDialogDetailedView: return ToQIcon("list-ul"_icon);
    default: return QProxyStyle::standardIcon(icon, option, widget);
    }
}

int Style::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return Theme::Scaled(18);
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing: return Theme::Spacing;
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: return qobject_cast<const QDialog*>(widget) ? Theme::CardMargin : 0;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical: return 0;
    case PM_ButtonIconSize:
    case PM_ListViewIconSize:
    case PM_SmallIconSize: return Theme::Scaled(Theme::IconSize);
    case PM_ScrollBarExtent: return scrollBarExtent;
    case PM_ToolTipLabelFrameWidth: return 5;
    case PM_FocusFrameHMargin: // Also the padding of the text in a list's rows.
        return qobject_cast<const QAbstractItemView*>(widget) ? fieldPadding - 2 : 2;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                     QStyleHintReturn* result) const {
    switch (hint) {
    case SH_UnderlineShortcut:
    case SH_EtchDisabledText:
    case SH_ComboBox_Popup:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_MenuBar_AltKeyNavigation: return false;
    case SH_ScrollBar_LeftClickAbsolutePosition: return true;
    case SH_ScrollBar_ContextMenu: return false;
    default: return QProxyStyle::styleHint(hint, option, widget, result);
    }
}

QSize Style::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                              const QWidget* widget) const {
    const int height = std::max(contents.height(), Theme::ControlHeight());
    const QSize usual = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton: return {contents.width() + 2 * Theme::Scaled(14), height};
    case CT_LineEdit: return {contents.width() + 2 * fieldPadding, height};
    case CT_ComboBox: return {contents.width() + fieldPadding + Theme::Scaled(comboArrowWidth) + 2, height};
    case CT_SpinBox: return {usual.width(), height};
    case CT_CheckBox:
    case CT_RadioButton:
        return QSize(usual.width(), std::max(contents.height(), Theme::Scaled(18))).grownBy(Theme::ToggleRingRoom);
    case CT_ItemViewItem:
    case CT_MenuItem:
        // Separators are far lower than a line of text, and stay so.
        return usual.height() < option->fontMetrics.height() ? usual : usual.expandedTo({0, Theme::Scaled(28)});
    case CT_ProgressBar: return {contents.width(), Theme::Spacing};
    default: return usual;
    }
}

QRect Style::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        frame && frame->lineWidth > 0 && element == SE_LineEditContents)
        return option->rect.adjusted(fieldPadding - 2, 1, 4 - fieldPadding, -1); // The box adds two pixels itself.
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect Style::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                            const QWidget* widget) const {
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar)
        return ScrollBarPart(*bar, part);
    const int arrow = Theme::Scaled(comboArrowWidth);
    if (control == CC_ComboBox && part == SC_ComboBoxEditField)
        return option->rect.adjusted(fieldPadding, 1, -arrow, -1);
    if (control == CC_ComboBox && part == SC_ComboBoxArrow)
        return option->rect.adjusted(option->rect.width() - arrow, 0, 0, 0);
    if (const auto* box = qobject_cast<const QComboBox*>(widget);
        box && control == CC_ComboBox && part == SC_ComboBoxListBoxPopup) {
        QRect list = option->rect;
        list.setWidth(std::max(list.width(), ListWidth(*box)));
        return list;
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

} // namespace Vistaloom
