/*
 * Builds up to three parts: buttons for the view mode, a form for the order and types of the
 * files, and a form for the thumbnails. The buttons belong to `commands`, which UpdateControls
 * refreshes. Both forms work on one shared SettingsViewModel, through which their edits and the
 * links in their footers go.
 */
#include "MainFlyouts/View/ViewMenu.h"

#include "CoreComponents/BarButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Separator.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/FileListRows.h"
#include "SettingsPanelComponents/Rows/ThumbnailRows.h"

namespace Vistaloom {
namespace {

/// Ends a form with links that save its groups as the defaults or reset them, each while it would change something.
void AddFooter(SettingsForm& form, const SettingsGroups& groups) {
    SettingsViewModel& viewModel = form.ViewModel();
    auto* makeDefault = new LinkButton("Set as defaults");
    auto* reset = new LinkButton("Reset");
    // The groups are copied into the handlers, since the caller's object may be a temporary that
    // is gone by the time of a click. The view model is held by reference and so has to outlive
    // the form.
    QObject::connect(makeDefault, &LinkButton::clicked, &form, [&viewModel, groups] { viewModel.MakeDefault(groups); });
    QObject::connect(reset, &LinkButton::clicked, &form, [&viewModel, groups] { viewModel.Reset(groups); });

    QWidget* footer = Group(Row({makeDefault, reset, Stretch{}}));
    form.layout()->addWidget(footer);
    form.OnRefresh([=, &viewModel](const AppSettings&) {
        makeDefault->setVisible(viewModel.CanMakeDefault(groups));
        footer->setVisible(viewModel.CanReset(groups));
    });
}

} // namespace

ViewMenu::ViewMenu(const WindowContext& context)
    : MainFlyoutBase(context, {ViewUpdateType::ViewMode}),
      commands(context, CommandFiles::Current),
      viewModel(new SettingsViewModel(context, this)) {
    // The functions that make the parts use `commands` and `viewModel`, so they are called here,
    // after both have been set up. Without the thumbnail grid there are no other view modes to
    // offer and no thumbnails to style, which leaves the file list.
    if (context.Features.ThumbnailGrid)
        setLayout(Column({MakeViewModes(), new Separator, MakeFileList(), new Separator, MakeThumbnails()}));
    else
        setLayout(Column({MakeFileList()}));
    layout()->setSpacing(4);
}

QSize ViewMenu::sizeHint() const {
    // The width is fixed, so that the contents do not decide it; the height is still theirs.
    return {Theme::Scaled(320), MainFlyoutBase::sizeHint().height()};
}

QWidget* ViewMenu::MakeViewModes() {
    using enum MenuCommand;
    QHBoxLayout* row = Row({});
    row->setSpacing(4);
    for (const MenuEntry mode : {SingleImageView, GridView, SidebarView, BottomBarView}) {
        auto* button = new BarButton(mode.Icon, mode.Label, mode.Command->Description);
        // Expanding, so that the buttons share out the whole width of the row.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(Theme::Scaled(52));
        commands.Add(*button, mode);
        row->addWidget(button);
    }
    return Group(row);
}

QWidget* ViewMenu::MakeFileList() {
    auto* form = new SettingsForm(*viewModel, FormStyle::Menu);
    AddOrderRows(form->Group(SettingsGroup::OrderOption, "File order"));
    AddFileTypeFilterRows(form->Group(SettingsGroup::FileTypeFilterOption, "File types"));
    // Called after both groups have been added, so that the footer covers them and stands below
    // their rows.
    AddFooter(*form, form->Groups());
    return Inset(Column({form}));
}

QWidget* ViewMenu::MakeThumbnails() {
    auto* form = new SettingsForm(*viewModel, FormStyle::Menu);
    AddThumbnailRows(*form);
    AddFooter(*form, ThumbnailGroups());
    return Inset(Column({new Label("Thumbnails", TextRole::Title), form}));
}

void ViewMenu::UpdateControls() {
    // Refreshes the view mode buttons alone. The footers of the forms follow through the callback
    // given to OnRefresh.
    commands.Update();
}

} // namespace Vistaloom
