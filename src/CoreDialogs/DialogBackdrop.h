// Darkens the window and carries a dialog in its middle, which has every key while it is shown. It only borrows the
// dialog, which may well live on a stack.
#pragma once

#include "CoreComponents/Flyouts/WindowLayer.h"

#include <optional>

namespace Vistaloom {

class DialogBackdrop final : public WindowLayer {
    Q_OBJECT

public:
    DialogBackdrop() : WindowLayer(true) {}
    ~DialogBackdrop() override;

    /// Gives the previous dialog back, without a parent.
    void SetDialog(QWidget* newDialog);
    /// For a dialog that is being destroyed.
    void ForgetDialog() {
        dialog = nullptr;
        keptTop.reset();
    }

    /// How many pixels the shown dialog may grow downward before it reaches the margin at the window's foot.
    int RoomBelow() const;

    /// When false, Escape travels on to the window, whose shortcuts decide.
    bool HandlesEscape = false;

Q_SIGNALS:
    void EscapePressed();

protected:
    QRect ArrangeCard() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Between the dialog and the window's edges.
    int Margin() const;

    QWidget* dialog = nullptr;
    bool isForwarding = false;
    bool isForwardedKeyLeft = false;
    /// Where the shown dialog stands, in a backdrop of that size.
    std::optional<int> keptTop;
    int keptBottom = 0;
    QSize keptFor;
};

} // namespace Vistaloom
