// Draws attention to its content with one short pulse each time it appears on a page that was already showing.
#pragma once

#include <QWidget>

namespace Vistaloom {

class HighlightOnVisibleControl : public QWidget {
    Q_OBJECT

public:
    explicit HighlightOnVisibleControl(QWidget* content, QWidget* parent = nullptr);

    /// Off at first.
    void SetIsHighlightEnabled(bool value) { isHighlightEnabled = value; }

    void setVisible(bool visible) override;

private:
    void Pulse();

    bool isHighlightEnabled = false;
};

} // namespace Vistaloom
