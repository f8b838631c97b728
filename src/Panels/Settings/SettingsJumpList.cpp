/*
 * Builds the same links twice from the page entries, as wrapping rows at once and in a flyout when
 * the button is first pressed, and reports a click on either through SectionChosen, leaving the
 * scrolling to the owner.
 */
#include "Panels/Settings/SettingsJumpList.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/LinkButton.h"

namespace Vistaloom {

SettingsJumpList::SettingsJumpList(std::vector<SettingsPageEntry> entries, QWidget* parent)
    : QWidget(parent), entries(std::move(entries)), links(MakeLinks()) {
    auto* jump = new LinkButton("Jump to a section…");
    connect(jump, &LinkButton::clicked, this, &SettingsJumpList::ShowFlyout);
    button = Group(Row({jump, Stretch{}}));
    button->hide();
    setLayout(Column({links, button}));
}

void SettingsJumpList::SetCompact(bool isCompact) {
    links->setVisible(!isCompact);
    button->setVisible(isCompact);
}

QWidget* SettingsJumpList::MakeLinks() {
    auto* rows = new WrapPanel(3, 0);
    for (const SettingsPageEntry& page : entries) {
        auto* link = new LinkButton(page.LinkText);
        connect(link, &LinkButton::clicked, this, [this, section = page.Section] {
            // Looked up at the click and not when the link is made, so one function serves both
            // sets; the links in rows may find no flyout yet.
            if (flyout)
                flyout->Hide();
            Q_EMIT SectionChosen(section);
        });
        if (&page != &entries.front())
            rows->AddSeparator(new Label("|", TextRole::Quiet));
        rows->addWidget(link);
    }
    return Group(rows);
}

void SettingsJumpList::ShowFlyout() {
    if (!flyout) {
        flyout = new CustomFlyout(MakeLinks(), this);
        flyout->SetPlacement(FlyoutPlacement::BottomEdgeAlignedLeft);
    }
    // Set anew at each showing, since the list may have been resized: a width of 300 gives 300,
    // one of 700 gives 400.
    flyout->SetMaximumWidth(std::min(400, width()));
    flyout->ShowAt(*button);
}

} // namespace Vistaloom
