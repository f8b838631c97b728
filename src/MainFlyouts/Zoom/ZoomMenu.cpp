/*
 * Puts the zoom flyout together from the zoom level, four zoom commands, the alignment, the
 * visible area and a form of settings. Choosing an alignment edits the layout at once, while the
 * settings form and the visible area controls share one view model. In the other direction,
 * UpdateControls brings the commands and controls in line with the present state; the base class
 * is told that layout, settings and image are the updates that matter here.
 */
#include "MainFlyouts/Zoom/ZoomMenu.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Separator.h"
#include "CoreComponents/TextButton.h"
#include "MainFlyouts/Zoom/VisibleAreaControls.h"
#include "MainFlyouts/Zoom/ZoomLevelControls.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/ZoomRows.h"
#include "SettingsPanelComponents/SettingsPages.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {
namespace {

// An empty optional comes first, so that having no alignment is a choice like the others and the
// box has an entry for it when the state holds none.
Options<std::optional<ImageAlignOption>> Alignments() {
    Options<std::optional<ImageAlignOption>> options{{std::nullopt, "Unaligned"}};
    for (const auto& [value, name] : ImageAlignOptions())
        options.push_back({value, name});
    return options;
}

} // namespace

// The visible area controls get a reference to the view model, so viewModel must stay declared
// before visibleArea in the class: members are initialised in the order of their declaration,
// whatever the order here.
ZoomMenu::ZoomMenu(const WindowContext& context)
    : MainFlyoutBase(context, {ViewUpdateType::Layout, ViewUpdateType::Settings, ViewUpdateType::Image}),
      commands(context, CommandFiles::Current),
      viewModel(new SettingsViewModel(context, this)),
      level(new ZoomLevelControls(context.Workspace)),
      alignment(new OptionComboBox(Alignments())),
      visibleArea(new VisibleAreaControls(context, *viewModel)) {
    setLayout(Column({Inset(Column({level, MakeZoomButtons(), Row({new Label("Alignment"), Stretch{alignment}})})),
                      new Separator, Inset(Column({visibleArea})), new Separator, Inset(Column({MakeSettings()}))}));
    layout()->setSpacing(4);

    connect(level, &ZoomLevelControls::Entered, this, &ZoomMenu::Close);
    alignment->setAccessibleName("Alignment");
    // Plain context would mean the constructor's parameter, which the lambda does not capture,
    // hence the member by way of this.
    alignment->OnChosen(this, [this](std::optional<ImageAlignOption> align) {
        this->context.Workspace.Layout().Edit()->SetImageAlignAndUpdateTranslation(align);
    });
}

QSize ZoomMenu::sizeHint() const {
    // Of its own, so that the slider stays under the pointer while the texts change.
    return {Theme::Scaled(340), MainFlyoutBase::sizeHint().height()};
}

QLayout* ZoomMenu::MakeZoomButtons() {
    using enum MenuCommand;
    QHBoxLayout* row = Row({});
    for (const MenuEntry entry : {ZoomToFit, ZoomToFill, ZoomOneToOne, ZoomToSize}) {
        auto* button = new TextButton;
        button->SetFilled(true);
        // Ignoring the width of the texts lets the row share its space evenly among the buttons,
        // however long their names are.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setFixedHeight(Theme::ControlHeight());
        commands.Add(*button, entry, true);
        row->addWidget(button);
    }
    return row;
}

// No member keeps this form, and UpdateControls does not touch it: its rows depend on the view
// model for their values.
QWidget* ZoomMenu::MakeSettings() {
    auto* form = new SettingsForm(*viewModel, FormStyle::Menu);
    AddKeepZoomRows(form->Group(SettingsGroup::KeepZoom, "When the picture changes"));
    AddRememberZoomRows(form->Group(SettingsGroup::RememberZoom, "For each file"));
    if (context.Features.Has(PanelType::SettingsPanel)) {
        form->Link("More zoom settings", [this] {
            Close();
            ShowSettingsSection(context.Workspace, SettingsPanelSection::Zoom);
        });
    }
    return form;
}

void ZoomMenu::UpdateControls() {
    commands.Update();
    level->Update();
    alignment->SetValue(context.Workspace.Layout().State().ImageAlign());
    visibleArea->Update();
}

} // namespace Vistaloom
