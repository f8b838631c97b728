/*
 * Plays a user who types, clicks, drags, drops and resizes at random while files change
 * underneath. Each call to Act answers an open picker, or launches the program if it has no
 * window, or else rolls one weighted action for the open popup or the last window. Longer gestures
 * run the event loop between their steps through Hesitate, and stop when the window is gone.
 * Actions are printed as they are made, so the output tells what led up to a failure.
 */
#include "Soak/RandomUser.h"

#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "MainView/MainPage.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/PathText.h"
#include "Session/PhotoSession.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Soak/ChangingFolder.h"
#include "Soak/Soak.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <iostream>

namespace Vistaloom::Testing {

using namespace std::chrono_literals;

namespace {

// At this number Launch switches or closes a window instead of starting one more.
constexpr std::size_t MostWindows = 3;
// While a RandomUser exists, links of these schemes go to its IgnoreLink and not to a browser or
// another program.
constexpr const char* LinkSchemes[] = {"file", "http", "https", "mailto", "vistaloom"};

void Say(const QString& text) {
    // Flushed at once, so that the last action is still printed if the program crashes during it.
    std::cout << text.toStdString() << std::endl;
}

QString Text(QPoint point) {
    return QString("%1,%2").arg(point.x()).arg(point.y());
}

/// Whether it can be clicked, if need be after scrolling: it is not behind a dialog or a flyout.
bool IsInReach(const QWidget& control) {
    const QWidget* outer = &control;
    // The loop goes on to the top, so the outermost scroll area wins. Without one, outer stays the
    // control itself.
    for (const QWidget* ancestor = &control; ancestor; ancestor = ancestor->parentWidget())
        if (qobject_cast<const QScrollArea*>(ancestor))
            outer = ancestor;
    // A control may be scrolled out of sight, so the centre of its scroll area is tested in its
    // place. If the topmost child there is neither outer nor inside it, something else lies over
    // it.
    const QWidget* hit = outer->window()->childAt(outer->mapTo(outer->window(), outer->rect().center()));
    return hit && outer->isAncestorOf(hit);
}

} // namespace

RandomUser::RandomUser(ChangingFolder& folder, Dice& dice)
    : folder(folder), dice(dice), touchScreen(QTest::createTouchDevice()) {
    for (const char* scheme : LinkSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "IgnoreLink");
}

// The handlers refer to this object, so they must not outlast it.
RandomUser::~RandomUser() {
    for (const char* scheme : LinkSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void RandomUser::Act(App& running) {
    app = &running;
    // A modal dialog keeps input from the other windows, so it is dealt with first.
    if (AnswerPicker())
        return;
    if (app->Windows().empty())
        return Launch();
    // An open popup takes the input before the window beneath it does.
    window = QApplication::activePopupWidget();
    if (!window) {
        window = app->Windows().back().get();
        window->activateWindow();
    }

    using Action = void (RandomUser::*)();
    // The shares add up to 100, so each roll from 0 to 99 finds an action. A roll of 30 becomes
    // 10, then 2, then falls below 0 at UseControl. A changed share has to be made up for
    // elsewhere in the table.
    constexpr std::pair<int, Action> percentages[] = {{20, &RandomUser::PressShortcut},
                                                      {8, &RandomUser::PressControlKey},
                                                      {38, &RandomUser::UseControl},
                                                      {8, &RandomUser::ClickAnywhere},
                                                      {4, &RandomUser::Drag},
                                                      {4, &RandomUser::TurnWheel},
                                                      {3, &RandomUser::Touch},
                                                      {1, &RandomUser::DropFiles},
                                                      {3, &RandomUser::Resize},
                                                      {1, &RandomUser::SwitchOrCloseWindow},
                                                      {1, &RandomUser::Launch},
                                                      {7, &RandomUser::ChangeFiles},
                                                      {2, &RandomUser::Wait}};
    int roll = dice.Below(100);
    for (const auto& [share, action] : percentages)
        if ((roll -= share) < 0)
            return (this->*action)();
}

bool RandomUser::AnswerPicker() {
    auto* picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget());
    if (!picker)
        return false;
    const bool isFolderPicker = picker->GetMode() == PickerDialog::Mode::Folder;
    const auto answer = isFolderPicker ? folder.AnyFolder() : folder.AnyItem();
    const bool isSaving = picker->GetMode() == PickerDialog::Mode::Save;
    // The files change under the user, and may have put a file where a folder was, which a folder picker does not
    // take.
    const QFileInfo answered(ToStoredText(answer));
    // A picker that opens files gets only an answer that exists at this moment, although AnyItem
    // may also name a missing one.
    const bool isAcceptable = !isSaving && (isFolderPicker ? answered.isDir() : answered.exists());
    Say("answer the picker");
    // Saving gets a new name from a large range, so that it hardly ever meets an existing file.
    // The other pickers get an empty answer if the path is not acceptable, and otherwise one time
    // in five.
    if (isSaving)
        AnswerFilePicker(folder.Path() / ("saved" + std::to_string(dice.Below(1'000'000'000)) + ".json"));
    else
        AnswerFilePicker(isAcceptable && !dice.OneIn(5) ? answer : "");
    return true;
}

void RandomUser::PressShortcut() {
    const auto shortcut = dice.Pick(AppKeyboardShortcutDefinitions::DefaultKeyboardShortcuts());
    const QKeyCombination key = ToQtKey(shortcut.KeyCode);
    // Starts from what the key brings along. setFlag then sets or clears Control, Shift and Alt as
    // the shortcut says, so other modifiers of the key are kept.
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    modifiers.setFlag(Qt::ControlModifier, HasModifier(shortcut.Modifiers, CustomKeyboardShortcutModifier::Control));
    modifiers.setFlag(Qt::ShiftModifier, HasModifier(shortcut.Modifiers, CustomKeyboardShortcutModifier::Shift));
    modifiers.setFlag(Qt::AltModifier, HasModifier(shortcut.Modifiers, CustomKeyboardShortcutModifier::Alt));
    // Five times in seven a single press, else 2 or 7 in a row. A shortcut may close the window,
    // which ends the run.
    for (int count = dice.Pick({1, 1, 1, 1, 1, 2, 7}); count > 0 && window; --count) {
        Press(QKeyCombination(modifiers, key.key()));
        Hesitate();
    }
}

void RandomUser::PressControlKey() {
    Press(QKeyCombination(AnyModifiers(),
                          dice.Pick({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space,
                                     Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                     Qt::Key_PageDown, Qt::Key_End, Qt::Key_Menu, Qt::Key_A})));
}

QWidget* RandomUser::AnyControl() {
    QWidgetList controls = window->findChildren<QWidget*>();
    controls.removeIf([this](const QWidget* widget) {
        // Buttons are let in even if they take no focus, since they can still be clicked.
        const bool takesInput = widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(widget);
        return !takesInput || !widget->isVisible() || !widget->isEnabled() || widget->window() != window;
    });
    // Reach is tested only for the controls that are picked. The same one can come up again, so
    // after 100 misses the result is null even if some other control could be reached, and
    // UseControl clicks anywhere instead.
    for (int tries = 0; tries < 100 && !controls.isEmpty(); ++tries)
        if (QWidget* control = dice.Pick(controls); IsInReach(*control))
            return control;
    return nullptr;
}

void RandomUser::UseControl() {
    // A QPointer, because the events sent below may destroy the control.
    const QPointer control = AnyControl();
    if (!control)
        return ClickAnywhere();
    Say(QString("use %1 \"%2\"").arg(control->metaObject()->className(), NameOf(*control).left(60)));
    // Areas can be nested, so each one around the control is scrolled, from the inside out.
    for (QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(ancestor))
            area->ensureWidgetVisible(control);
    const bool isButton = qobject_cast<QAbstractButton*>(control);
    // A wide button is hit only within a square at its left: one of 200 by 30 gets x from the
    // first 30 pixels.
    const int width = isButton ? std::min(control->width(), control->height()) : control->width();
    const QPoint point = control->mapTo(window, QPoint(dice.Between(0, width), dice.Between(0, control->height())));
    if (!isButton && dice.OneIn(4))
        return DragFrom(point);
    Click(point, dice.OneIn(15) ? Qt::RightButton : Qt::LeftButton);

    // If the click has destroyed the control, the cast gives null and it ends here too.
    if (!qobject_cast<QLineEdit*>(control) || !control->hasFocus())
        return;
    // Along with plain numbers there are values far out of range, text that is no number, and
    // characters with a meaning in formats and markup.
    const QString text = dice.Pick({"", "0", "1", "-1", "2", "0.001", "7.5", "50", "360", "4000", "99999999999",
                                    "1e308", "NaN", "abc", "#80ff00", "yyyy'", "jpg, png", "%1 <b>"});
    // Selects the old text, so that the new one replaces it.
    Press(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    // An empty text cannot be typed, so Backspace deletes the selection instead.
    Press(text.isEmpty() ? Qt::Key_Backspace : Qt::Key_unknown, text);
    // One time in four the text is left without Return, as by a user who moves on to something
    // else.
    if (!dice.OneIn(4))
        Press(Qt::Key_Return);
}

void RandomUser::ClickAnywhere() {
    const QPoint point = AnyPoint();
    const auto button = dice.Pick({Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::RightButton,
                                   Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton});
    if (!dice.OneIn(5))
        return Click(point, button, AnyModifiers());
    Say("double click " + Text(point));
    QTest::mouseDClick(window->windowHandle(), button, {}, point);
}

void RandomUser::Drag() {
    DragFrom(AnyPoint());
}

void RandomUser::DragFrom(QPoint point) {
    Say("drag from " + Text(point));
    const auto button = dice.Pick({Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
    QTest::mousePress(window->windowHandle(), button, AnyModifiers(), point);
    // Hesitate comes before each move, so the program can react to the last one and the window is
    // checked again.
    for (int moves = dice.Between(1, 5); moves > 0 && Hesitate(); --moves) {
        // The offsets add up, so the pointer may well leave the window.
        point += QPoint(dice.Between(-200, 200), dice.Between(-200, 200));
        QTest::mouseMove(window->windowHandle(), point);
        // Now and then the files or the view change in the middle of the drag, while the button is
        // still down. The window is checked once more because the move may have closed it.
        if (window && dice.OneIn(8))
            dice.OneIn(2) ? PressShortcut() : ChangeFiles();
    }
    // Without a window there is nothing to send the release to, and the drag stays unfinished.
    if (Hesitate())
        QTest::mouseRelease(window->windowHandle(), button, {}, point);
}

void RandomUser::TurnWheel() {
    const QPoint point = AnyPoint();
    // 120 is one notch of a common wheel. 1200 is ten at once, and 15 a small step as from a finer
    // device.
    const int angle = dice.Pick({-1200, -120, -120, -15, 15, 120, 120, 1200});
    const auto modifiers = AnyModifiers();
    Say(QString("wheel %1 at %2").arg(angle).arg(Text(point)));
    for (int count = dice.Between(1, 6); count > 0 && Hesitate(); --count) {
        QWheelEvent event(point, window->mapToGlobal(point), {}, QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // Marks the event as one from the window system. It goes through notify because sendEvent
        // would clear the mark.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window->windowHandle(), &event);
    }
}

void RandomUser::Touch() {
    std::vector<QPoint> fingers(dice.Between(1, 3));
    std::ranges::generate(fingers, [this] { return AnyPoint(); });
    Say(QString("touch with %1 from %2").arg(fingers.size()).arg(Text(fingers.front())));
    const auto send = [&](auto change) {
        // Without automatic commit, the changes of all fingers are gathered and go out as one
        // event.
        auto event = QTest::touchEvent(window->windowHandle(), touchScreen.get(), false);
        for (int finger = 0; finger < std::ssize(fingers); ++finger)
            (event.*change)(finger, fingers[finger], nullptr);
        event.commit(false);
    };
    send(&QTest::QTouchEventSequence::press);
    // With 0 moves it is a tap.
    for (int moves = dice.Below(5); moves > 0 && Hesitate(); --moves) {
        for (QPoint& finger : fingers)
            finger += QPoint(dice.Between(-150, 150), dice.Between(-150, 150));
        send(&QTest::QTouchEventSequence::move);
    }
    if (Hesitate())
        send(&QTest::QTouchEventSequence::release);
}

void RandomUser::DropFiles() {
    const QPoint point = AnyPoint();
    Say("drop at " + Text(point));
    QMimeData data;
    // In this format each address ends with a carriage return and a line feed. One or both of the
    // items may be missing from the disk.
    data.setData("text/uri-list", ToFileUri(folder.AnyItem()) + "\r\n" + ToFileUri(folder.AnyItem()) + "\r\n");
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QDragLeaveEvent leave;
    // As in a real drag, the drop follows only if the window accepted the entry; otherwise the
    // drag leaves again.
    QCoreApplication::sendEvent(window->windowHandle(), enter.isAccepted() ? static_cast<QEvent*>(&drop) : &leave);
}

void RandomUser::Resize() {
    // A QPoint only so that Text can print it.
    const QPoint size(dice.Between(250, 1400), dice.Between(200, 900));
    Say("resize to " + Text(size));
    app->Windows().back()->resize(size.x(), size.y());
}

void RandomUser::Launch() {
    // Also guards SwitchOrCloseWindow, which needs at least one window.
    if (app->Windows().size() >= MostWindows)
        return SwitchOrCloseWindow();
    std::vector<std::string> arguments(dice.Pick({0, 1, 1, 1, 1, 3}));
    std::ranges::generate(arguments, [this] { return folder.AnyItem().native(); });
    if (dice.OneIn(5))
        arguments.emplace_back("--Subfolders");
    Say(QString("launch with %1 arguments").arg(arguments.size()));
    // Not waited for, so the next actions may come while the launch is still going on.
    app->DoLaunch(CreateLaunchOptions(arguments, folder.Path()));
}

void RandomUser::SwitchOrCloseWindow() {
    MainWindow& other = *app->Windows()[dice.Below(app->Windows().size())];
    const bool closes = dice.OneIn(2);
    Say(closes ? "close a window" : "switch windows");
    // The cast drops the result of close(), as both branches must have the same type.
    closes ? void(other.close()) : other.BringToFront();
}

void RandomUser::ChangeFiles() {
    // With no window, or none of its files shown, Change is given an empty path.
    const auto shown =
        app->Windows().empty() ? nullptr : app->Windows().back()->Page().Workspace().Session().CurrentFile();
    Say(QString::fromStdString("files: " + folder.Change(shown ? shown->File()->Path() : "")));
}

void RandomUser::Wait() {
    Say("wait");
    // Gives slower work and timers time to finish, where the other actions pause for 10 ms at
    // most.
    RunEventLoop(dice.Pick({100ms, 300ms, 800ms}));
}

QPoint RandomUser::AnyPoint() {
    // The edges have their own meaning.
    const auto along = [this](int length) {
        // One time in eight at an edge: a width of 800 gives 1 or 799.
        return dice.OneIn(8) ? dice.Pick({1, length - 1}) : dice.Between(1, length);
    };
    // At least 2, so that length - 1 does not fall below 1 in a tiny window.
    return {along(std::max(window->width(), 2)), along(std::max(window->height(), 2))};
}

Qt::KeyboardModifiers RandomUser::AnyModifiers() {
    return dice.OneIn(3) ? dice.Pick({Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) : Qt::NoModifier;
}

void RandomUser::Press(QKeyCombination key, const QString& text) {
    Say(text.isEmpty() ? "press " + QKeySequence(key).toString() : "type " + text);
    // Checked before the release as well, since the press alone may close the window.
    for (const bool isDown : {true, false})
        if (window && window->windowHandle())
            qt_handleKeyEvent(window->windowHandle(), isDown ? QEvent::KeyPress : QEvent::KeyRelease, key.key(),
                              key.keyboardModifiers(), text);
}

void RandomUser::Click(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    Say(QString("click %1 at %2").arg(button).arg(Text(point)));
    // The move goes first, so that the pointer is over the place before the button goes down. Each
    // step checks the window again, because the one before may have closed it.
    for (const auto action : {QTest::MouseMove, QTest::MousePress, QTest::MouseRelease})
        if (window && window->windowHandle())
            QTest::mouseEvent(action, window->windowHandle(), action == QTest::MouseMove ? Qt::NoButton : button,
                              modifiers, point);
}

// The events run here may close or destroy the window, so after false the caller must not send it
// anything more.
bool RandomUser::Hesitate() {
    RunEventLoop(dice.Pick({0ms, 1ms, 10ms}));
    return window && window->windowHandle();
}

} // namespace Vistaloom::Testing
