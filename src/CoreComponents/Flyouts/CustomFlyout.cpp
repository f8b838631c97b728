#include "CoreComponents/Flyouts/CustomFlyout.h"

#include "CoreComponents/Flyouts/FlyoutLayer.h"
#include "Theme/Theme.h"

#include <QEvent>
#include <QList>
#include <QMouseEvent>
#include <QWindow>

namespace Vistaloom {

CustomFlyout::CustomFlyout(QWidget* content, QObject* parent)
    : QObject(parent), layer(new FlyoutLayer(*this, content)) {
    connect(layer, &WindowLayer::PressedOutside, this, &CustomFlyout::Hide);
}

CustomFlyout::~CustomFlyout() {
    delete layer;
}

CustomFlyout* CustomFlyout::Containing(const QWidget* widget) {
    const FlyoutLayer* around = FlyoutLayer::Containing(widget);
    return around ? &around->Flyout : nullptr;
}

bool CustomFlyout::HideTopmostOpenedFrom(const QWidget& container) {
    // A layer is raised as it opens, so the window lists the topmost last.
    const QList<FlyoutLayer*> layers = container.window()->findChildren<FlyoutLayer*>(Qt::FindDirectChildrenOnly);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if ((*layer)->Flyout.IsOpen() && IsWithin((*layer)->Opener(), container)) {
            (*layer)->Flyout.Hide();
            return true;
        }
    return false;
}

QWidget* CustomFlyout::Content() const {
    return layer ? layer->Content() : nullptr;
}

void CustomFlyout::SetPlacement(FlyoutPlacement placement) {
    layer->Placement = placement;
}

void CustomFlyout::SetPadding(int padding) {
    layer->SetPadding(padding);
}

void CustomFlyout::SetMaximumWidth(int width) {
    layer->MaximumWidth = width;
}

void CustomFlyout::SetIsSubMenu(bool value) {
    layer->IsSubMenu = value;
}

void CustomFlyout::SetShowsWhole(bool value) {
    layer->ShowsWhole = value;
}

void CustomFlyout::SetLetsClicksThrough(bool value) {
    layer->LetsClicksThrough = value;
}

void CustomFlyout::ShowAt(QWidget& target) {
    if (!layer)
        return;
    layer->Position.reset();
    Open(target);
}

void CustomFlyout::ShowAt(QWidget& target, QPoint position) {
    if (!layer)
        return;
    layer->Position = position;
    Open(target);
}

void CustomFlyout::Open(QWidget& target) {
    if (isOpen && layer->Opener() == &target)
        return layer->Present(*target.window(), &target);
    Hide();
    Q_EMIT Opening();

    isOpen = true;
    outer = Containing(&target);
    if (outer)
        whileOpen << connect(outer, &CustomFlyout::Closed, this, &CustomFlyout::Hide);
    whileOpen << connect(&target, &QObject::destroyed, this, &CustomFlyout::HideLaterIfOrphaned);
    target.installEventFilter(this);
    // The press beside it goes by the layer, which is masked to its card: it closes the flyout on its way.
    if (QWindow* handle = target.window()->windowHandle(); layer->LetsClicksThrough && handle) {
        pressesOf = handle;
        handle->installEventFilter(this);
    }
    // Opened with the keys, from a button that Tab reached, it shows its focus on its first control at once, where the
    // arrows and Space go on.
    const bool isByTheKeys = Theme::HasVisibleFocus(target);
    layer->Present(*target.window(), &target);
    if (isByTheKeys)
        layer->FocusFirstControl();
    Q_EMIT Opened();
}

void CustomFlyout::Hide() {
    if (!std::exchange(isOpen, false) || !layer)
        return;
    for (const auto& connection : std::exchange(whileOpen, {}))
        disconnect(connection);
    if (const QPointer<QWindow> handle = std::exchange(pressesOf, nullptr))
        handle->removeEventFilter(this);
    const QPointer self(this);
    layer->Dismiss(); // Commits a text box, whose owner may do anything.
    if (self)
        Q_EMIT Closed();
}

void CustomFlyout::HideWithParents() {
    const QPointer next = isOpen ? outer : nullptr;
    Hide();
    if (next)
        next->HideWithParents();
}

void CustomFlyout::FocusFirstControl() {
    if (isOpen && layer)
        layer->FocusFirstControl();
}

bool CustomFlyout::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QWindow*>(watched)) {
        // The window's other events pass by: only a press is a mouse event.
        if (isOpen && layer && event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (!layer->CardRect().contains(layer->mapFromGlobal(press->globalPosition().toPoint())))
                Hide();
        }
        return false;
    }
    if (isOpen && event->type() == QEvent::Hide)
        HideLaterIfOrphaned();
    return false;
}

// Not at once: the target also vanishes when its owner is being destroyed, who then must not hear Closed.
void CustomFlyout::HideLaterIfOrphaned() {
    const auto hideIfOrphaned = [this] {
        if (layer && (!layer->Opener() || !layer->Opener()->isVisible()))
            Hide();
    };
    QMetaObject::invokeMethod(this, hideIfOrphaned, Qt::QueuedConnection);
}

} // namespace Vistaloom
