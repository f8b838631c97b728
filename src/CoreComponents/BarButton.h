// A button of a menu bar: an icon above a tiny label.
#pragma once

#include "CoreComponents/IconButton.h"

namespace Vistaloom {

class BarButton : public IconButton {
    Q_OBJECT

public:
    BarButton(Icon icon, const QString& label, const QString& description, QWidget* parent = nullptr);

    void SetLabelVisible(bool value);
    /// Stands in for a label that does not fit.
    void SetShortLabel(const QString& label) { shortLabel = label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void PaintContent(QPainter& painter, Icon shownIcon, const QColor& color) override;

private:
    QString shortLabel;
    bool isLabelVisible = true;
};

} // namespace Vistaloom
