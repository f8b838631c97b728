// Drives a window as a user does. Pointer events enter at the window and go to whatever lies at that place, so a
// control that is covered, hidden or disabled is not reached. Keys go to the focus.
#pragma once

#include <QAbstractButton>

#include <filesystem>
#include <stdexcept>

namespace Vistaloom::Testing {

/// Lets queued work and layouts come to rest. The actions below do this themselves.
void Settle();

/// What a user would call the widget: its text, or else its accessible name.
QString NameOf(const QWidget& widget);

/// The first visible widget of that type below `root`, and of that name if one is given; or null.
template <class Widget = QAbstractButton>
Widget* TryFind(const QWidget& root, const QString& name = {}) {
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* widget = dynamic_cast<Widget*>(child); widget && child->isVisible())
            if (name.isEmpty() || NameOf(*child) == name)
                return widget;
    return nullptr;
}

/// The same, but throws when there is none.
template <class Widget = QAbstractButton>
Widget& Find(const QWidget& root, const QString& name = {}) {
    if (Widget* widget = TryFind<Widget>(root, name))
        return *widget;
    throw std::runtime_error("Nothing is shown that is called \"" + name.toStdString() + "\".");
}

/// Whether a visible label or button below `root` has exactly this text.
bool ShowsText(const QWidget& root, const QString& text);
/// The texts of the visible labels below `root`, one a line: what a failed wait for a text saw instead.
QString ShownTexts(const QWidget& root);
/// The tool tip that the widget shows when the pointer rests on its middle, as markup; empty when it shows none.
QString ToolTipOf(QWidget& widget);
/// Where what the window shows, as its widgets repainted it bit by bit, differs from the whole of it painted afresh:
/// what a change forgot to repaint. Empty when nothing is stale.
QRegion StalePixels(QWidget& window);

// Positions are in the widget's coordinates.
void MoveTo(QWidget& widget, QPoint position);
void Hover(QWidget& widget);
void Press(QWidget& widget, QPoint position, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget& widget, QPoint position, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget& widget, QPoint position, Qt::MouseButton button = Qt::LeftButton);
/// Two clicks close enough in time and place for a double click.
void DoubleClick(QWidget& widget, QPoint position);
/// Scrolls it into view first.
void Click(QWidget& widget);
/// The button of that name below `root`.
void Click(QWidget& root, const QString& name);
void Drag(QWidget& widget, QPoint from, QPoint to);
/// Positive notches scroll down.
void Wheel(QWidget& widget, int notches);

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
/// Clicks a text box and replaces its text, without committing.
void Type(QWidget& textBox, const QString& text);
/// The same, followed by Enter.
void Enter(QWidget& textBox, const QString& text);
/// Opens a combo box and picks the option of that name.
void Choose(QWidget& comboBox, const QString& name);

/// Whether `AnswerFilePicker` answers Yes when the picker asks to replace a file, or leaves the question to the test.
enum class ReplaceQuestion { AnsweredYes, LeftToTheTest };

/// Waits for a file picker and chooses `path` in it, answering Yes when asked to replace it unless told otherwise; an
/// empty one cancels.
void AnswerFilePicker(const std::filesystem::path& path, ReplaceQuestion replace = ReplaceQuestion::AnsweredYes);

/// Saves `<name>.png` in the folder that VISTALOOM_SCREENSHOTS names, if it is set. Returns the picture.
QImage Screenshot(QWidget& widget, const QString& name);

} // namespace Vistaloom::Testing
