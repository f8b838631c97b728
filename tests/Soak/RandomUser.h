// Someone who presses, clicks and drags whatever is there. Input enters at a window, as the desktop's does.
//
// It stays among the files of its folder: it types no path, sends nothing to a file picker but one of those files,
// and takes the links that would start another program.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QPointingDevice;

namespace Vistaloom {
class App;
}

namespace Vistaloom::Testing {

class ChangingFolder;
class Dice;

class RandomUser : public QObject {
    Q_OBJECT

public:
    RandomUser(ChangingFolder& folder, Dice& dice);
    ~RandomUser() override;

    /// Does one thing, and first prints what, so that the output of a crash ends with the way there.
    void Act(App& app);

private Q_SLOTS:
    void IgnoreLink(const QUrl&) {}

private:
    void PressShortcut();
    void PressControlKey();
    void UseControl();
    void ClickAnywhere();
    void Drag();
    void TurnWheel();
    void Touch();
    void DropFiles();
    void Resize();
    void Launch();
    void SwitchOrCloseWindow();
    void ChangeFiles();
    void Wait();

    bool AnswerPicker();
    QWidget* AnyControl();
    QPoint AnyPoint();
    Qt::KeyboardModifiers AnyModifiers();
    void Press(QKeyCombination key, const QString& text = {});
    void Click(QPoint point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {});
    void DragFrom(QPoint point);
    /// Lets the program run in the middle of a gesture, and tells whether the window is still there.
    bool Hesitate();

    ChangingFolder& folder;
    Dice& dice;
    const std::unique_ptr<QPointingDevice> touchScreen;
    App* app = nullptr;
    /// The active window, or a pop-up over it.
    QPointer<QWidget> window;
};

} // namespace Vistaloom::Testing
