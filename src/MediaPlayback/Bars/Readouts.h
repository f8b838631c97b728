// The parts of a transport bar that show a value: a flat button with text, and one that turns into a text box.
#pragma once

#include "CoreComponents/IconButton.h"

namespace Vistaloom {

class TextBox;

class ReadoutButton : public IconButton {
    Q_OBJECT

public:
    /// The icon, if there is one, stands before the text.
    ReadoutButton(Icon icon, const QString& description);

    /// Keeps it as wide as this text, so that the bar stands still while the value changes.
    void SetWidestText(const QString& text);
    QSize sizeHint() const override;

protected:
    void PaintContent(QPainter& painter, Icon shownIcon, const QColor& color) override;

private:
    int IconWidth() const;

    const bool hasIcon;
    QString widestText;
};

class EditableReadout : public QWidget {
    Q_OBJECT

public:
    explicit EditableReadout(const QString& description);

    /// `toEdit` is what the box opens with; `widest` has the form of the longest text to come.
    void SetText(const QString& shown, const QString& toEdit, const QString& widest);
    /// Applies what has been typed.
    void CloseBox();
    /// Drops what has been typed.
    void CancelEditing();

    QSize sizeHint() const override;

Q_SIGNALS:
    void Entered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void OpenBox();

    ReadoutButton* button;
    TextBox* box;
    QString textToEdit;
};

} // namespace Vistaloom
