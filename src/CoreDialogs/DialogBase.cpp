#include "CoreDialogs/DialogBase.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/DialogBackdrop.h"
#include "CoreDialogs/WorkspaceDialogManager.h"

#include <QKeyEvent>
#include <QPushButton>

namespace Vistaloom {
namespace {

constexpr int margin = 20;

} // namespace

DialogBase::DialogBase(IUIManager* uiManager)
    : uiManager(uiManager),
      titleLabel(new Label({}, TextRole::Title)),
      messageLabel(new Label),
      closeButton(new IconButton("x-lg"_icon, "Close")),
      body(Column({messageLabel})),
      aboveButtons(Column({})),
      buttons(new WrapPanel(Theme::Spacing, Theme::Spacing)),
      footer(Column({})) {
    QHBoxLayout* header = Row({Stretch{titleLabel}, closeButton});
    header->setContentsMargins(margin, 12, 12, 0);
    header->setAlignment(closeButton, Qt::AlignTop);
    body->setContentsMargins(margin, 0, margin, 0);
    body->setSpacing(12);
    aboveButtons->setContentsMargins(margin, 0, margin, 0);
    buttons->setContentsMargins(margin, Theme::Spacing, margin, 0);
    buttons->SetContentAlignment(ContentAlignment::End);
    footer->setContentsMargins(margin, 0, margin, 0);

    // The body scrolls up and down only: what is too wide for the dialog wraps or elides.
    bodyArea = new ScrollArea(Group(body));
    bodyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayout(Column({header, Stretch{bodyArea}, aboveButtons, buttons, footer}));
    layout()->setContentsMargins(0, 0, 0, margin);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    messageLabel->hide();
    connect(closeButton, &IconButton::clicked, this, &DialogBase::Hide);
}

QString DialogBase::Title() const {
    return titleLabel->text();
}

void DialogBase::SetTitle(const QString& title) {
    titleLabel->setText(title);
    setAccessibleName(title);
}

void DialogBase::SetTitleElideMode(Qt::TextElideMode mode) {
    titleLabel->SetElideMode(mode);
}

QString DialogBase::Message() const {
    return messageLabel->text();
}

void DialogBase::SetMessage(const QString& message) {
    messageLabel->SetTextOrHide(message);
}

int DialogBase::RoomBelow() const {
    const auto* backdrop = qobject_cast<const DialogBackdrop*>(parentWidget());
    return backdrop && IsShown() ? backdrop->RoomBelow() : 0;
}

void DialogBase::ShowInBody(const QWidget& widget) {
    QMetaObject::invokeMethod(
        bodyArea,
        [area = bodyArea, shown = QPointer<const QWidget>(&widget)] {
            if (shown)
                ShowWhole(*area, *shown, 0, 0);
        },
        Qt::QueuedConnection);
}

IUIManager* DialogBase::UIManager() const {
    return uiManager;
}

Task<> DialogBase::Show(bool closeOnClickOutside, QWidget* showAsFlyoutForTarget) {
    if (!uiManager || IsShown())
        return {};
    return uiManager->ShowDialog(this, closeOnClickOutside, showAsFlyoutForTarget);
}

Task<> DialogBase::ShowAsStandaloneFlyout(QWidget* target) {
    if (!target || IsShown())
        return {};
    if (!standaloneHost)
        standaloneHost = new WorkspaceDialogManager(this);
    standaloneHost->SetDialogContainer(target->window());
    return standaloneHost->ShowDialog(this, true, target);
}

void DialogBase::Announce() {
    // In the font that the message has now that it is in the window; its first line stands at the body's top.
    if (showsWholeLines) {
        const QFont& font = messageLabel->font();
        bodyArea->SetLineHeight(MeasureWrappedText("x\nx", font, QWIDGETSIZE_MAX).height() -
                                MeasureWrappedText("x", font, QWIDGETSIZE_MAX).height());
    }
    // A busy notice shows its OK only once it has become a message.
    needsToFocus = initialFocus && !initialFocus->isVisible();
    if (initialFocus && !needsToFocus)
        ShowInitialFocus();
    Q_EMIT DialogShown();
}

void DialogBase::ShowInitialFocus() {
    // As on the desktop: a question shows at once which button Space would press, whichever way it was asked.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget* target = initialFocus;
    // A primary button that is greyed as the dialog shows, as Print while the page has no room for the pictures, can
    // take no focus: the first control that can has it, before the close button of the title.
    if (!target->isEnabled()) {
        QWidgetList stops = TabStopsInReadingOrder(*this);
        stops.removeOne(closeButton);
        target = stops.isEmpty() ? closeButton : stops.front();
    }
    target->setFocus(Qt::OtherFocusReason);
}

bool DialogBase::IsShown() const {
    return (standaloneHost && standaloneHost->CurrentlyOpenDialog()) ||
           (uiManager && uiManager->CurrentlyOpenDialog() == this);
}

void DialogBase::Hide() {
    if (standaloneHost && standaloneHost->CurrentlyOpenDialog())
        standaloneHost->HideDialog();
    else if (IsShown())
        uiManager->HideDialog();
}

void DialogBase::keyPressEvent(QKeyEvent* event) {
    // As in the desktop's dialogs: Return presses the button that has the focus, or else the primary one, wherever
    // the focus is, unless what has the focus took the key itself, as a text box of several lines does.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReturn || (event->modifiers() & ~Qt::KeypadModifier) != 0)
        return QWidget::keyPressEvent(event);
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (!button || !isAncestorOf(button)) {
        const auto all = findChildren<QPushButton*>();
        const auto primary = std::ranges::find_if(all, [](const QPushButton* candidate) {
            return candidate->isDefault() && candidate->isVisible() && candidate->isEnabled();
        });
        button = primary == all.end() ? nullptr : *primary;
    }
    if (!button)
        return QWidget::keyPressEvent(event);
    button->click();
}

QPushButton* DialogBase::AddButton(const QString& text, ButtonKind kind) {
    auto* button = new QPushButton(EscapeAmpersands(text));
    button->setDefault(kind == ButtonKind::Primary);
    button->setMinimumWidth(Theme::Scaled(88));
    buttons->addWidget(button);
    if (!initialFocus || (kind == ButtonKind::Primary && qobject_cast<QPushButton*>(initialFocus)))
        initialFocus = button;
    return button;
}

QPushButton* DialogBase::AddClosingButton(const QString& text, ButtonKind kind) {
    QPushButton* button = AddButton(text, kind);
    connect(button, &QPushButton::clicked, this, &DialogBase::Hide);
    return button;
}

void DialogBase::SetButtonText(QPushButton& button, const QString& text) {
    button.setText(EscapeAmpersands(text));
    button.setVisible(!text.isEmpty());
    if (needsToFocus && &button == initialFocus && !text.isEmpty() && IsShown()) {
        needsToFocus = false;
        ShowInitialFocus();
    }
}

void DialogBase::SetPreferredWidth(int width) {
    preferredWidth = width;
    updateGeometry();
}

QSize DialogBase::sizeHint() const {
    return {Theme::Scaled(preferredWidth), QWidget::sizeHint().height()};
}

} // namespace Vistaloom
