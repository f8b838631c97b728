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

    /// Dims the content and brings it back, at any time.
    void Pulse();

private:
    bool isHighlightEnabled = false;
};

} // namespace Vistaloom
