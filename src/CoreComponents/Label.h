// Plain text in one of the theme's roles. It wraps, or elides, and so never makes its window wider.
#pragma once

#include "Theme/Theme.h"

#include <QLabel>

namespace Vistaloom {

class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(const QString& text = {}, TextRole role = TextRole::Body, QWidget* parent = nullptr);

    void SetRole(TextRole newRole);
    /// Keeps to one line; the tool tip then shows what was cut off. The first `keptLength` characters, a lead such as
    /// "Named ", are never cut while there is room for them.
    void SetElideMode(Qt::TextElideMode mode, qsizetype keptLength = 0);
    /// Sets the text, and hides the label while that is empty.
    void SetTextOrHide(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString ElidedText() const;
    QSize MarginSize() const;

    TextRole role;
    Qt::TextElideMode elideMode = Qt::ElideNone;
    qsizetype elideKeptLength = 0;
};

} // namespace Vistaloom
