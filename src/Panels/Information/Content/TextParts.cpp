/*
 * Builds the labels, links and rows that the information panels put in their layouts.
 * MakeParagraphs picks a label by the first two characters of each text, and the link makers all
 * end in MakeLink, which ties an action to a click. A web or email link without an address is
 * null, and MakeLinkRow skips nulls, so callers can list links without checking them.
 */
#include "Panels/Information/Content/TextParts.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/ConfigurationContainer.h"
#include "Foundation/ProductVersionHelper.h"
#include "Platform/Desktop/Launcher.h"
#include "Theme/Painting.h"

#include <QPainter>
#include <QUrl>

namespace Vistaloom {
namespace {

class BulletLabel : public Label {
public:
    BulletLabel(const QString& text, TextRole role) : Label(text, role) { setContentsMargins(16, 0, 0, 0); }

protected:
    void paintEvent(QPaintEvent* event) override {
        Label::paintEvent(event);
        QPainter painter(this);
        // Half the font height puts the dot at the middle of the first line, however many lines
        // follow.
        PaintBox(painter, QRectF(2, fontMetrics().height() / 2.0 - 2, 5, 5), 2.5, Theme::Colors(*this).Accent);
    }
};

} // namespace

CodeLabel::CodeLabel(const QString& text) : Label(text, TextRole::Code) {
    setContentsMargins(Theme::Spacing, 6, Theme::Spacing, 6);
}

void CodeLabel::paintEvent(QPaintEvent* event) {
    {
        // The block ends this painter before the base class paints, as a widget takes one painter
        // at a time. Painting first keeps the surface behind the text.
        QPainter painter(this);
        PaintBox(painter, rect(), Theme::ControlRadius, Theme::Colors(*this).Hover);
    }
    Label::paintEvent(event);
}

QWidget* MakeParagraphs(const QStringList& paragraphs, TextRole role) {
    QVBoxLayout* column = Column({});
    for (const QString& text : paragraphs) {
        Label* label = text.startsWith("- ")   ? new BulletLabel(text.sliced(2), role)
                       : text.startsWith("$ ") ? new CodeLabel(text.sliced(2))
                                               : new Label(text, role);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->addWidget(label);
    }
    return Group(column);
}

LinkButton* MakeLink(const QString& text, std::function<void()> action) {
    auto* link = new LinkButton(text);
    // The link is also the context, so the connection and its action go when it is deleted.
    QObject::connect(link, &LinkButton::clicked, link, std::move(action));
    return link;
}

LinkButton* MakePanelLink(const QString& text, IUIManagerExtra& ui, PanelType panel) {
    // The lambda holds ui by reference, so ui must outlive the link.
    return MakeLink(text, [&ui, panel] { ui.TogglePanel(panel, {.ShowOrHide = true}); });
}

LinkButton* MakeWebLink(const QString& text, const QString& address) {
    return address.isEmpty() ? nullptr : MakeLink(text, [address] { Launcher::OpenLink(QUrl(address)); });
}

LinkButton* MakeEmailLink() {
    const QString address = ConfigurationContainer::AppContainer().GetOptions<ContactCoreOptions>().EmailAddress;
    return address.isEmpty() ? nullptr : MakeWebLink(address, "mailto:" + address);
}

QWidget* MakeLinkRow(std::initializer_list<QWidget*> links) {
    auto* row = new WrapPanel(Theme::CardMargin, 2);
    for (QWidget* link : links)
        if (link)
            row->addWidget(link);
    return Group(row);
}

QString VersionText() {
    return "v" + ProductVersionHelper::CurrentProductVersionString();
}

} // namespace Vistaloom
