// A square button that shows only an icon; a checked one shows it in the accent colour.
// The keyboard reaches it, but a click leaves the focus where it is, so that Space stays a shortcut.
#pragma once

#include "Theme/Icon.h"

#include <QToolButton>

namespace Vistaloom {

class IconButton : public QToolButton {
    Q_OBJECT

public:
    /// The description is the tool tip and the accessible name.
    IconButton(Icon icon, const QString& description, QWidget* parent = nullptr);

    void SetIcon(Icon newIcon);
    void SetDescription(const QString& description);
    /// A smaller, quieter button, to stand beside a heading.
    void SetSmall(bool value);
    /// Looks checked, without toggling on a click: for a button whose panel or tool is open.
    void SetActive(bool value);
    bool IsActive() const { return isActive || isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    virtual void PaintContent(QPainter& painter, Icon shownIcon, const QColor& color);

private:
    Icon icon;
    bool isSmall = false;
    bool isActive = false;
};

} // namespace Vistaloom
