// The pieces that the information panels are set from. Interface thread.
#pragma once

#include "CoreComponents/Contracts/ToggleOptions.h"
#include "CoreComponents/Label.h"

#include <functional>

namespace Vistaloom {

class IUIManagerExtra;
class LinkButton;

/// Fixed-width text on a surface of its own.
class CodeLabel : public Label {
public:
    explicit CodeLabel(const QString& text = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// Those of a HelpSection, with its points and commands set as such.
QWidget* MakeParagraphs(const QStringList& paragraphs, TextRole role = TextRole::Body);

LinkButton* MakeLink(const QString& text, std::function<void()> action);
/// Opens that panel in place of the others.
LinkButton* MakePanelLink(const QString& text, IUIManagerExtra& ui, PanelType panel);
/// Null when the publisher has configured no address.
LinkButton* MakeWebLink(const QString& text, const QString& address);
LinkButton* MakeEmailLink();

/// A row that wraps. Null entries are left out.
QWidget* MakeLinkRow(std::initializer_list<QWidget*> links);

/// "v1.2.3"
QString VersionText();

} // namespace Vistaloom
