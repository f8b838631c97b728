/*
 * Builds the head of the panel from labels and two buttons, and paints a drawing behind them. The
 * drawing is kept in a pixmap, which paintEvent makes anew when the theme or the size in device
 * pixels has changed. SetIsNarrow empties that pixmap, because the height of the hills depends on
 * the mode and not just on the size.
 */
#include "Panels/Information/Welcome/WelcomeBanner.h"

#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "Panels/Information/Content/TextParts.h"
#include "Panels/Information/Welcome/Scenery.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace Vistaloom {
namespace {

constexpr int NarrowHillsHeight = 60;

/// A title at twice the size.
class Wordmark : public Label {
public:
    Wordmark() : Label("Vistaloom", TextRole::Title) {
        SetElideMode(Qt::ElideRight);
        Enlarge();
    }

protected:
    bool event(QEvent* event) override {
        // The base class goes first, so that the large font has the last word over whatever it
        // sets. Setting a font sends a FontChange and not a StyleChange, so this does not call
        // itself again.
        const bool isHandled = Label::event(event);
        if (event->type() == QEvent::StyleChange)
            Enlarge();
        return isHandled;
    }

private:
    void Enlarge() {
        QFont large = Theme::Font(TextRole::Title);
        large.setPixelSize(large.pixelSize() * 2);
        large.setLetterSpacing(QFont::PercentageSpacing, 97);
        setFont(large);
    }
};

} // namespace

WelcomeBanner::WelcomeBanner(CombinedWorkspace& workspace) {
    auto* buttons = new WrapPanel(Theme::Spacing, Theme::Spacing);
    const auto addButton = [&](const QString& text, ViewDialogType dialog) {
        auto* button = new QPushButton(text);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this,
                [&workspace, dialog] { workspace.UI().OpenViewDialog(dialog, {.HidePanels = false}); });
        buttons->addWidget(button);
        return button;
    };
    addButton("Open a folder", ViewDialogType::SelectFolderDialog)->setDefault(true);
    addButton("Open files", ViewDialogType::SelectFilesDialog);

    auto* version = new Label(VersionText(), TextRole::Small);
    version->setAlignment(Qt::AlignBottom);
    version->setContentsMargins(0, 0, 0, Theme::Scaled(5)); // On the name's baseline.
    auto* tagline = new Label("Your photos and videos, without the wait.");
    tagline->setContentsMargins(0, 0, 0, Theme::PanelMargin);
    QVBoxLayout* column = Column({Row({new Wordmark, version, Stretch{}}), tagline, Group(buttons)});
    column->setSpacing(0);
    setLayout(column);
    // Needs the layout in place, since SetIsNarrow sets its margins.
    SetIsNarrow(false);
}

void WelcomeBanner::SetIsNarrow(bool value) {
    isNarrow = value;
    layout()->setContentsMargins(isNarrow ? QMargins(16, 12, 16, NarrowHillsHeight) : QMargins(28, 24, 28, 34));
    scenery = {};
    update();
}

void WelcomeBanner::paintEvent(QPaintEvent*) {
    const bool isDark = Theme::IsDark(palette());
    const QSize pixels = size() * devicePixelRatioF();
    // The exchange stands on the left so that it runs even when the size differs too; otherwise
    // the stored theme would stay old and cost a second drawing. An emptied pixmap has the size 0
    // by 0 and so fails the size test.
    if (std::exchange(isSceneryDark, isDark) != isDark || scenery.size() != pixels) {
        scenery = QPixmap(pixels);
        scenery.setDevicePixelRatio(devicePixelRatioF());
        scenery.fill(Qt::transparent);
        QPainter painter(&scenery);
        // The painter works in logical units: a banner of 400 by 200 at a ratio of 1.5 gets a
        // pixmap of 600 by 300, and hills 160 high. Narrow hills are 84 high, so they rise 24
        // above the margin kept free for them.
        PaintScenery(painter, size(), isNarrow ? NarrowHillsHeight + 24 : height() * 0.8, isDark);
    }
    QPainter(this).drawPixmap(0, 0, scenery);
}

} // namespace Vistaloom
