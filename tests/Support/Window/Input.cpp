#include "Support/Window/Input.h"

#include "CoreComponents/PlainText.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/PathText.h"
#include "Support/Wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace Vistaloom::Testing {
namespace {

void SendMouse(QTest::MouseAction action, QWidget& widget, QPoint position, Qt::MouseButton button) {
    QWidget* window = widget.window();
    // To QTest the origin means the middle.
    const QPoint inWindow = widget.mapTo(window, position);
    QTest::mouseEvent(action, window->windowHandle(), button, {}, inWindow.isNull() ? QPoint(1, 0) : inWindow);
}

} // namespace

void Settle() {
    // A change of layout climbs one level of widgets with each turn of the event loop.
    for (int turn = 0; turn < 8; ++turn)
        RunQueuedWork();
}

QString NameOf(const QWidget& widget) {
    // The marks that keep a name's direction within a sentence are not seen.
    const auto seen = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("[\\x{2066}-\\x{2069}]")));
    };
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        return seen(UnescapeAmpersands(button->text()));
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return seen(label->text());
    return widget.accessibleName();
}

bool ShowsText(const QWidget& root, const QString& text) {
    return TryFind<QLabel>(root, text) || TryFind<QAbstractButton>(root, text);
}

QString ShownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << NameOf(*label);
    return texts.join('\n');
}

QString ToolTipOf(QWidget& widget) {
    // A tip that goes fades out first, and is still shown meanwhile.
    QToolTip::hideText();
    if (!WaitUntil([] { return !QToolTip::isVisible(); }))
        throw std::runtime_error("A tool tip stays.");
    const QPoint middle = widget.rect().center();
    QHelpEvent help(QEvent::ToolTip, middle, widget.mapToGlobal(middle));
    QCoreApplication::sendEvent(&widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QRegion StalePixels(QWidget& window) {
    Settle();
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size())
        return QRect(QPoint(), fresh.size());
    QRegion stale;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* shownLine = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* freshLine = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width();) {
            if (shownLine[x] == freshLine[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < shown.width() && shownLine[x] != freshLine[x])
                ++x;
            stale += QRect(start, y, x - start, 1);
        }
    }
    return stale;
}

void MoveTo(QWidget& widget, QPoint position) {
    SendMouse(QTest::MouseMove, widget, position, Qt::NoButton);
}

void Hover(QWidget& widget) {
    Settle();
    MoveTo(widget, widget.rect().center());
}

void Press(QWidget& widget, QPoint position, Qt::MouseButton button) {
    MoveTo(widget, position);
    SendMouse(QTest::MousePress, widget, position, button);
}

void Release(QWidget& widget, QPoint position, Qt::MouseButton button) {
    SendMouse(QTest::MouseRelease, widget, position, button);
    Settle();
}

void Click(QWidget& widget, QPoint position, Qt::MouseButton button) {
    QWidget& window = *widget.window(); // The press may be the end of the widget.
    const QPointer<QWidget> clicked(&widget);
    // The hand comes to the widget first. That runs what was due, such as a result that lays the panel out anew, so
    // the press comes where the widget stands once the move is over, and not where it stood before.
    MoveTo(widget, position);
    if (!clicked)
        return;
    const QPoint inWindow = widget.mapTo(&window, position);
    SendMouse(QTest::MousePress, window, inWindow, button);
    // The press runs what was due, such as a result that changes the layout and moves the widget: a click is one
    // move of the hand, so its release comes where the widget now is.
    const bool isStill = clicked && clicked->window() == &window && clicked->isVisible();
    Release(window, isStill ? clicked->mapTo(&window, position) : inWindow, button);
}

void DoubleClick(QWidget& widget, QPoint position) {
    QWidget& window = *widget.window(); // The first click may be the end of the widget.
    SendMouse(QTest::MouseDClick, window, widget.mapTo(&window, position), Qt::LeftButton);
    Settle();
}

void Click(QWidget& widget) {
    Settle();
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            area->ensureWidgetVisible(&widget);
    // Near the left, where a check box has its box however wide it is.
    Click(widget, QPoint(std::min(widget.width(), widget.height()) / 2, widget.height() / 2));
}

void Click(QWidget& root, const QString& name) {
    Settle();
    Click(Find(root, name));
}

void Drag(QWidget& widget, QPoint from, QPoint to) {
    Press(widget, from);
    MoveTo(widget, (from + to) / 2);
    MoveTo(widget, to);
    Release(widget, to);
}

void Wheel(QWidget& widget, int notches) {
    const QPoint global = widget.mapToGlobal(widget.rect().center());
    QWheelEvent event(widget.window()->mapFromGlobal(global), global, {}, QPoint(0, -120 * notches), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event); // Only such a wheel event travels up to the parents.
    qApp->notify(widget.window()->windowHandle(), &event);
}

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.window()->windowHandle(), key, modifiers);
    Settle();
}

void Type(QWidget& textBox, const QString& text) {
    Click(textBox);
    PressKey(textBox, Qt::Key_A, Qt::ControlModifier);
    PressKey(textBox, Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, textBox.window()->windowHandle(), Qt::Key(character.toUpper().unicode()),
                            QString(character), {});
}

void Enter(QWidget& textBox, const QString& text) {
    Type(textBox, text);
    PressKey(textBox, Qt::Key_Return);
}

void Choose(QWidget& comboBox, const QString& name) {
    auto& box = dynamic_cast<QComboBox&>(comboBox);
    const int index = box.findText(name);
    if (index < 0)
        throw std::runtime_error("There is no option called \"" + name.toStdString() + "\".");
    QWidget* window = box.window();
    box.showPopup();
    box.view()->setCurrentIndex(box.model()->index(index, 0));
    QTest::keyClick(box.view(), Qt::Key_Return);
    window->activateWindow();
    Settle();
}

void AnswerFilePicker(const std::filesystem::path& path, ReplaceQuestion replaceQuestion) {
    PickerDialog* picker = nullptr;
    if (!WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); }))
        throw std::runtime_error("No file picker is open.");
    QWidget* owner = picker->parentWidget();
    if (path.empty()) {
        picker->reject();
    } else {
        // Set as typed: the picker, which selects in its list what a name box that has no focus names, would write
        // the selected name back in place of the path, and it is the name box that says what is chosen.
        QLineEdit* name = &picker->NameBox();
        QSignalBlocker asTyped(name);
        name->setText(ToStoredText(path));
        asTyped.unblock();
        // A name that is taken brings the picker's own question, which is answered Yes.
        QTimer replace;
        QObject::connect(&replace, &QTimer::timeout, picker, [picker] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                question && question->parentWidget() == picker)
                if (QAbstractButton* yes = question->button(QMessageBox::Yes))
                    yes->click();
        });
        if (replaceQuestion == ReplaceQuestion::AnsweredYes)
            replace.start(10);
        // It takes the path once it has looked at it, or, as a file picker, opens the folder that the path names. A
        // folder picker may show the folder that it is given before it has taken it: it is done only once it closes,
        // else the next answer would go to it, still looking, and not to the picker that comes after it.
        std::error_code error;
        const bool opensFolder =
            picker->GetMode() != PickerDialog::Mode::Folder && std::filesystem::is_directory(path, error);
        std::filesystem::path folder = path.lexically_normal();
        if (folder.has_relative_path() && !folder.has_filename())
            folder = folder.parent_path();
        const QPointer open(picker);
        static_cast<QDialog*>(picker)->accept();
        if (!WaitUntil([&] { return !open || !open->isVisible() || (opensFolder && open->Folder() == folder); }))
            throw std::runtime_error("The file picker did not take " + path.string() + ".");
    }
    if (owner)
        owner->activateWindow();
    Settle();
}

QImage Screenshot(QWidget& widget, const QString& name) {
    Settle();
    QImage picture = widget.grab().toImage();
    if (const QString folder = qEnvironmentVariable("VISTALOOM_SCREENSHOTS"); !folder.isEmpty())
        picture.save(folder + '/' + name + ".png");
    return picture;
}

} // namespace Vistaloom::Testing
