/*
 * Lays out the changelog as one block per version, each with a heading, a date and its changes.
 * The constructor creates all blocks at once, and SetLimits later only shows or hides them, so
 * limits can be tightened or lifted without reloading the text.
 */
#include "Panels/Information/Content/ChangelogItemsControl.h"

#include "CoreComponents/Layout/Rows.h"
#include "Panels/Information/Content/HelpText.h"
#include "Panels/Information/Content/TextParts.h"

#include <QDate>
#include <QLocale>

namespace Vistaloom {

ChangelogItemsControl::ChangelogItemsControl() {
    QVBoxLayout* column = Column({});
    column->setSpacing(Theme::PanelMargin);
    for (const HelpSection& version : LoadHelpText("changelog")) {
        // The first detail is expected as an ISO date, such as 2024-03-09. A missing or malformed
        // one gives an empty label.
        auto* date =
            new Label(QLocale().toString(QDate::fromString(version.Details.value(0), Qt::ISODate), u"dd MMMM yyyy"),
                      TextRole::Small);
        QWidget* changes = MakeParagraphs(version.Paragraphs);
        QWidget* block =
            Group(Column({Row({new Label("Version " + version.Title, TextRole::Heading), Stretch{}, date}), changes}));
        column->addWidget(block);
        versions.push_back({block, changes});
    }
    setLayout(column);
}

void ChangelogItemsControl::SetLimits(int maxItems, int maxChanges) {
    for (int index = 0; index < std::ssize(versions); ++index) {
        versions[index].Block->setVisible(maxItems <= 0 || index < maxItems);
        const QLayout& changes = *versions[index].Changes->layout();
        for (int line = 0; line < changes.count(); ++line)
            changes.itemAt(line)->widget()->setVisible(maxChanges <= 0 || line < maxChanges);
    }
}

} // namespace Vistaloom
