/*
 * Sizes the strip from two flags, whether its list is the root and whether it is empty, and draws
 * a bar while a drop is previewed. Setters call UpdateControls only on a real change; the preview
 * only repaints.
 */
#include "Panels/Effects/EffectListDivider.h"

#include "CoreComponents/Label.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Vistaloom {

EffectListDivider::EffectListDivider(QWidget* parent)
    : QWidget(parent), emptyText(new Label("No effects in this group. Add one, or drag one here.", TextRole::Quiet)) {
    emptyText->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::Spacing, Theme::Spacing / 2, Theme::Spacing, Theme::Spacing / 2);
    column->addWidget(emptyText);
    // Applies the initial flags, an empty root list, before any setter is called.
    UpdateControls();
}

void EffectListDivider::SetIsRootListDivider(bool value) {
    if (std::exchange(isRootListDivider, value) != value)
        UpdateControls();
}

void EffectListDivider::SetIsListEmpty(bool value) {
    if (std::exchange(isListEmpty, value) != value)
        UpdateControls();
}

void EffectListDivider::UpdateControls() {
    // The panel has its own words for an empty chain.
    emptyText->setVisible(isListEmpty && !isRootListDivider);
    // After cards it is a thin strip that still takes a drop at the end.
    setMinimumHeight(Theme::Scaled(isListEmpty && isRootListDivider ? 24 : isListEmpty ? 12 : 6));
    // Only a nested empty list may grow, to fit its wrapped text. Otherwise the height is fixed:
    // 24 for an empty root list, 6 after cards, before scaling.
    setMaximumHeight(isListEmpty && !isRootListDivider ? QWIDGETSIZE_MAX : minimumHeight());
    updateGeometry();
}

// The side is ignored, as the end of a list has just one place to insert.
void EffectListDivider::ShowDropPreview(bool) {
    isPreviewShown = true;
    update();
}

void EffectListDivider::HideDropPreview() {
    isPreviewShown = false;
    update();
}

void EffectListDivider::paintEvent(QPaintEvent*) {
    if (!isPreviewShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int inset = Theme::Scaled(4);
    // Covers y 1 to 4, which fits the thinnest strip.
    PaintBox(painter, QRectF(inset, 1, width() - 2 * inset, 3), 1.5, Theme::Colors(*this).Accent);
}

} // namespace Vistaloom
