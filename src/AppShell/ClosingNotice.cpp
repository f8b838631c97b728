#include "AppShell/ClosingNotice.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Theme/Icon.h"
#include "Theme/Theme.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace Vistaloom {

ClosingNotice::ClosingNotice(bool isDark, QRect over, std::function<QStringList()> waits)
    : waits(std::move(waits)), over(over) {
    setWindowTitle("Vistaloom is closing");
    setAccessibleName(windowTitle());
    constexpr int iconSize = 32;
    auto* icon = new QLabel;
    icon->setPixmap(
        IconPixmap("hourglass-split"_icon, Theme::Scaled(iconSize), Theme::Colors(isDark).Accent, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    message = new Label;
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // What loses the files in hand is never the default: Enter or Space keeps waiting.
    keepWaiting = new QPushButton("Keep waiting");
    keepWaiting->setDefault(true);
    connect(keepWaiting, &QPushButton::clicked, this, [this] {
        hide();
        refresh.stop();
        showAgain.start();
    });
    auto* endNow = new QPushButton("End now");
    endNow->setAutoDefault(false);
    connect(endNow, &QPushButton::clicked, this, &ClosingNotice::EndNowRequested);
    QHBoxLayout* row = Row({icon, Column({message, Row({Stretch{}, endNow, keepWaiting})})});
    row->setContentsMargins(Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3);
    row->setSpacing(Theme::Spacing * 2);
    setLayout(row);
    ensurePolished();
    Theme::Apply(*this, isDark);
    setMinimumWidth(Theme::Scaled(420));

    refresh.setInterval(std::chrono::milliseconds(250));
    connect(&refresh, &QTimer::timeout, this, &ClosingNotice::Update);
    showAgain.setSingleShot(true);
    showAgain.setInterval(ShownAgainAfter);
    connect(&showAgain, &QTimer::timeout, this, &ClosingNotice::ShowNow);
    QTimer::singleShot(ShownAfter, this, &ClosingNotice::ShowNow);
}

void ClosingNotice::ShowNow() {
    Update();
    adjustSize();
    // A window is given at most two thirds of the screen's width, after its height was taken for the width that it
    // asked for: narrowed, its lines wrap into more than that height holds.
    FitHeight();
    if (over.isValid())
        move(over.center() - rect().center());
    show();
    activateWindow();
    keepWaiting->setFocus();
    refresh.start();
}

void ClosingNotice::Update() {
    const QStringList now = waits();
    QString text =
        now.isEmpty()
            ? QString("Vistaloom is closing, and is finishing what it had begun.")
            : QString("Vistaloom is closing, and waits for these, which have not answered:\n\n%1").arg(now.join('\n'));
    text += "\n\nEnd now to end at once: a file in hand is left unfinished, hidden, and goes at the next start; what "
            "could not be written is named now, and again at the next start. Keep waiting to let it finish.";
    message->setText(text);
    // What it waits for may grow while it shows.
    if (isVisible())
        FitHeight();
}

void ClosingNotice::FitHeight() {
    // The rows keep the heights of the text before until they are laid out again.
    layout()->invalidate();
    layout()->activate();
    if (const int needed = layout()->totalHeightForWidth(width()); needed > height())
        resize(width(), needed);
}

} // namespace Vistaloom
