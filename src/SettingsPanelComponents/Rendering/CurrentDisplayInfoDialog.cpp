/*
 * Shows a small table about the window's screen, in which only the colour profile is read from the
 * system; the display mode is fixed text. The profile is read once on opening and again at each
 * ScreenChanged.
 */
#include "SettingsPanelComponents/Rendering/CurrentDisplayInfoDialog.h"

#include "CoreComponents/Label.h"
#include "Imaging/Color/ColorProfile.h"
#include "Platform/Desktop/DisplayProfile.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace Vistaloom {
namespace {

// Without a loaded profile the answer is "None". A profile that loads but has an empty description
// is called "Custom", so that the cell is not left blank.
QString DescribeProfile(const QScreen* screen) {
    const ColorProfilePtr profile = ColorProfile::LoadFromBuffer(ReadDisplayProfile(screen));
    if (!profile)
        return "None";
    return profile->Description().isEmpty() ? "Custom" : profile->Description();
}

} // namespace

CurrentDisplayInfoDialog::CurrentDisplayInfoDialog(CombinedWorkspace& workspace) : DialogBase(&workspace) {
    SetTitle("Current display");

    auto* profile = new Label;
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(Theme::PanelMargin);
    table->setColumnStretch(1, 1);
    table->addWidget(new Label("Display mode", TextRole::Quiet), 0, 0);
    table->addWidget(new Label("SDR (not advanced color)"), 0, 1);
    table->addWidget(new Label("Color profile", TextRole::Quiet), 1, 0);
    table->addWidget(profile, 1, 1);
    Body().addLayout(table);
    Body().addWidget(new Label("A display without a profile is taken to be sRGB. Its luminance is not known: pictures "
                               "are always shown in standard dynamic range, and HDR images are tone-mapped to fit.",
                               TextRole::Quiet));
    AddClosingButton("OK", ButtonKind::Primary);

    // Asks the window for its screen at each call, so a move to another screen is picked up. The
    // workspace is held by reference and must outlive the dialog.
    const auto update = [profile, &workspace] { profile->setText(DescribeProfile(workspace.Window().screen())); };
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::ScreenChanged, this, update);
    // The signal tells only of later changes, so the first text is set here.
    update();
}

} // namespace Vistaloom
