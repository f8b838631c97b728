#include "AppShell/ClosingNotice.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "Theme/Icon.h"
#include "Theme/Theme.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace Vistaloom {

ClosingNotice::ClosingNotice(bool isDark, QRect over, std::function<QStringList()> waits) : waits(std::move(waits)) {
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
    // The one answer, and so the default one.
    auto* endNow = new QPushButton("End now");
    endNow->setDefault(true);
    connect(endNow, &QPushButton::clicked, this, &ClosingNotice::EndNowRequested);
    QHBoxLayout* row = Row({icon, Column({message, Row({Stretch{}, endNow})})});
    row->setContentsMargins(Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3);
    row->setSpacing(Theme::Spacing * 2);
    setLayout(row);
    ensurePolished();
    Theme::Apply(*this, isDark);
    setMinimumWidth(Theme::Scaled(420));

    refresh.setInterval(std::chrono::milliseconds(250));
    connect(&refresh, &QTimer::timeout, this, &ClosingNotice::Update);
    QTimer::singleShot(ShownAfter, this, [this, endNow, over] {
        Update();
        adjustSize();
        // A window is given at most two thirds of the screen's width, after its height was taken for the width that
        // it asked for: narrowed, its lines wrap into more than that height holds.
        FitHeight();
        if (over.isValid())
            move(over.center() - rect().center());
        show();
        endNow->setFocus();
        refresh.start();
    });
}

void ClosingNotice::Update() {
    const QStringList now = waits();
    QString text =
        now.isEmpty()
            ? QString("Vistaloom is closing, and is finishing what it had begun.")
            : QString("Vistaloom is closing, and waits for these, which have not answered:\n\n%1").arg(now.join('\n'));
    text += "\n\nEnd now to end at once: a file in hand is left unfinished, hidden, and goes at the next start; what "
            "could not be written is named now, and again at the next start.";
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
