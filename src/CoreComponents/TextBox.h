// A line of text that stands for a stored value. What the user types is committed on Enter and on leaving, and the box
// then shows the stored value again: the new one if the owner took it, else the old one. Escape puts the stored value
// back, uncommitted, and gives the keys to the window (`FocusKeyBlock::LetGoOfKeys`).
#pragma once

#include "Theme/Theme.h"

#include <QLineEdit>

#include <optional>

namespace Vistaloom {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    /// Tells the box the stored value. Text that is being edited is left alone.
    void SetStoredText(const QString& text);
    /// Makes the box as wide as that many digits, whatever it shows: give it room for the longest value that it
    /// takes. A crowded row cannot squeeze it below that.
    void SetWidthInDigits(int digits);
    /// Makes the box as wide as that text, whatever it shows, such as the longest value that it takes.
    void SetWidthForText(const QString& longest);
    /// Refuses letters and whatever else no number holds as they are typed: for a box that holds a number.
    void SetTakesNumbersOnly();
    /// Does nothing unless the text was edited.
    void Commit();
    /// Draws the text in one of the theme's roles, such as a readout's, through every change of the text's size.
    void SetTextRole(TextRole newRole);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The owner answers with SetStoredText.
    void Committed(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowStoredText();

    QString storedText;
    QString widthText; // Empty for Qt's own width.
    bool isEdited = false;
    std::optional<TextRole> role; // Without one, the application's font.
};

} // namespace Vistaloom
