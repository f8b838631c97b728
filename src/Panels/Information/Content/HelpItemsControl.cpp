/*
 * Shows the help topics in one of two forms, built once in the constructor: folded headings that
 * open their text, or a card for each topic. Both forms draw on the same loaded sections and the
 * same row of links.
 */
#include "Panels/Information/Content/HelpItemsControl.h"

#include "CoreComponents/Card.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Panels/Information/Content/HelpText.h"
#include "Panels/Information/Content/HelpTopicHeading.h"
#include "Panels/Information/Content/TextParts.h"

namespace Vistaloom {

HelpItemsControl::HelpItemsControl(IUIManagerExtra& ui, Form form) {
    const bool isFolded = form == Form::Folded;
    QVBoxLayout* topics = Column({});
    // Folded topics need no gap between them, as each text brings its own bottom margin and takes
    // no room while hidden.
    topics->setSpacing(isFolded ? 0 : Theme::Spacing);
    for (const HelpSection& topic : LoadHelpText("help")) {
        auto* heading = new HelpTopicHeading(topic.Title, topic.Details.value(0), isFolded);
        QWidget* text = MakeParagraphs(topic.Paragraphs, TextRole::Quiet);
        if (isFolded) {
            text->setContentsMargins(HelpTopicHeading::FoldIndent(), 2, 4, Theme::Spacing);
            // Hidden from the start because toggled reports only changes. From then on the heading
            // alone decides whether its text shows.
            text->hide();
            connect(heading, &HelpTopicHeading::toggled, text, &QWidget::setVisible);
            topics->addWidget(heading);
            topics->addWidget(text);
        } else {
            auto* card = new Card;
            card->Body().addWidget(heading);
            card->Body().addWidget(text);
            topics->addWidget(card);
        }
    }

    QWidget* links = MakeLinkRow({
        MakePanelLink("Keyboard shortcuts", ui, PanelType::KeyboardShortcutsPanel),
        MakePanelLink("Scripting", ui, PanelType::ScriptingHelpPanel),
        MakeWebLink("How-to guides", ConfigurationContainer::AppContainer().GetOptions<AboutOptions>().WebsiteHowToUrl),
    });
    // The links follow the topics in the folded form, and come before them when every text is
    // open.
    setLayout(isFolded ? Column({topics, links}) : Column({links, topics}));
}

} // namespace Vistaloom
