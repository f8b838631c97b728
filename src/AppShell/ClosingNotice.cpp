#include "AppShell/ClosingNotice.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextButton.h"
#include "Theme/Theme.h"

namespace Vistaloom {

ClosingNotice::ClosingNotice(bool isDark, std::function<QStringList()> waits) : waits(std::move(waits)) {
    setWindowTitle("Vistaloom is closing");
    message = new Label;
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* endNow = new TextButton;
    endNow->SetLabel("End now");
    endNow->SetFilled(true);
    connect(endNow, &QPushButton::clicked, this, &ClosingNotice::EndNowRequested);
    QVBoxLayout* column = Column({message, Row({Stretch{}, endNow})});
    column->setContentsMargins(Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3, Theme::Spacing * 3);
    column->setSpacing(Theme::Spacing * 2);
    setLayout(column);
    ensurePolished();
    Theme::Apply(*this, isDark);
    setMinimumWidth(Theme::Scaled(420));

    refresh.setInterval(std::chrono::milliseconds(250));
    connect(&refresh, &QTimer::timeout, this, &ClosingNotice::Update);
    QTimer::singleShot(ShownAfter, this, [this, endNow] {
        Update();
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
}

} // namespace Vistaloom
