// The sections of the assembled window's panels that open and close do so on a click anywhere on their title, as on
// their chevron.
#include "AssembledPage.h"
#include "Panels/Export/ExportPanel.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// The shown buttons of that name below `root`.
int CountButtons(const QWidget& root, const QString& name) {
    int count = 0;
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        count += button->isVisible() && NameOf(*button) == name;
    return count;
}

template <class Panel>
void ExpectTitleOpensAndCloses(AssembledPage& app, PanelType type, const QString& title) {
    const QWidget& panel = app.OpenPanel<Panel>(type);
    const int open = CountButtons(panel, "Hide");
    Click(Find<QLabel>(panel, title));
    EXPECT_EQ(CountButtons(panel, "Hide"), open + 1) << title.toStdString() << " did not open";
    Click(Find<QLabel>(panel, title));
    EXPECT_EQ(CountButtons(panel, "Hide"), open) << title.toStdString() << " did not close";
    app.Workspace().TogglePanel(PanelType::None, {});
}

TEST(SectionTitles, AClickOnTheTitleOpensAndClosesTheSection) {
    AssembledPage app;
    app.OpenPhotos(1, {320, 240});
    ExpectTitleOpensAndCloses<ExportPanel>(app, PanelType::ExportPanel, "Advanced options");
    ExpectTitleOpensAndCloses<PrintSetupPanel>(app, PanelType::PrintSetupPanel, "Color and HDR");
}

} // namespace
} // namespace Vistaloom::Testing
