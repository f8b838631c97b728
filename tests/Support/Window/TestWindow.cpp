/*
 * Gives controls, panels and dialogs a real window that is shown and active. Controls go into a
 * column above a closing stretch, while a panel is entered in the UI's map first and then opened
 * through TogglePanel, which finds it there. Saved settings stay in memory and are announced by a
 * signal, and picked paths come back as storage objects, or as null when a single pick yields
 * none.
 */
#include "Support/Window/TestWindow.h"

#include "CoreComponents/Contracts/IBasePanel.h"
#include "CoreComponents/Layout/Rows.h"
#include "Platform/Desktop/FilePicker.h"
#include "Support/Wait.h"
#include "Theme/Theme.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

void TestWindowSettings::SaveSettings(AppSettings settings) {
    const AppSettings oldSaved = Saved;
    // `settings` is copied from here, not moved, so it is still whole for LoadUnchanged. The
    // signal carries the addresses of two locals, so a receiver may read them only during the
    // emission.
    const SessionSettings oldCurrent = std::exchange(Current, settings.SavedSessionSettings);
    Saved.LoadUnchanged(settings);
    Q_EMIT SettingsChanged(&oldSaved, &oldCurrent, true);
}

TestUIManager::TestUIManager(QWidget& window) : window(window) {
    Dialogs.SetDialogContainer(&window);
}

void TestUIManager::TogglePanel(PanelType panelType, const PanelToggleOptions& options) {
    const bool shouldOpen = options.ShowOrHide.value_or(!IsPanelOpen(panelType));
    for (const auto& [type, panel] : Panels) {
        // An entry outlives its panel: the QPointer reads null once the panel is deleted.
        if (!panel)
            continue;
        if (type != panelType) {
            const bool isSpared = options.DoNotHidePinnedPanels && panel->IsPinned();
            // PanelType::None closes the panels of every other type even without HideOthers, save
            // pinned ones if those are spared.
            if ((options.HideOthers || panelType == PanelType::None) && !isSpared)
                panel->Close();
        } else if (shouldOpen) {
            if (options.PanelOptions.has_value())
                panel->SetOptions(options.PanelOptions);
            panel->Open();
        } else {
            panel->Close();
        }
    }
}

bool TestUIManager::IsPanelOpen(PanelType panelType) const {
    const auto entry = Panels.find(panelType);
    return entry != Panels.end() && entry->second && entry->second->IsOpen();
}

void TestUIManager::ToggleMainMenu(std::optional<bool> showOrHide, bool) {
    isMainMenuOpen = showOrHide.value_or(!isMainMenuOpen);
    Q_EMIT IsMainMenuOpenChanged();
}

Task<std::vector<StorageFilePtr>> TestUIManager::PickMultipleFiles(PickFileTypeGroup) {
    std::vector<StorageFilePtr> files;
    for (const auto& path : co_await Vistaloom::PickMultipleFiles(&window, {}))
        files.push_back(StorageFile::FromPath(path));
    co_return files;
}

Task<StorageFilePtr> TestUIManager::PickSingleFile(PickFileTypeGroup) {
    const auto path = co_await Vistaloom::PickSingleFile(&window, {});
    co_return path ? StorageFile::FromPath(*path) : nullptr;
}

Task<StorageFolderPtr> TestUIManager::PickSingleFolder(PickFolderType, QString title) {
    const auto path = co_await Vistaloom::PickSingleFolder(&window, {.CommitButtonText = title});
    co_return path ? StorageFolder::FromPath(*path) : nullptr;
}

TestWindow::TestWindow(QSize size, bool isDark) {
    Theme::Install();
    Theme::Apply(*this, isDark);
    setLayout(Column({Stretch{}}));
    layout()->setContentsMargins(QMargins(1, 1, 1, 1) * Theme::PanelMargin);
    setFixedSize(size);
    setFocus();
    show();
    activateWindow();
    EXPECT_TRUE(WaitUntil([this] { return isActiveWindow(); }));
}

// The children are deleted here because ~QWidget would do so only after members such as `UI` are
// gone. Each deleted child leaves the window, so the search finds the next until none is left.
TestWindow::~TestWindow() {
    dispatcher.ShutDown();
    // Panels and controls go before the services that they were given.
    while (auto* child = findChild<QWidget*>({}, Qt::FindDirectChildrenOnly))
        delete child;
}

void TestWindow::AddToColumn(QWidget* widget) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The stretch stays last: with one control present the count is 2, so the next goes in at
    // index 1, between that control and the stretch.
    column->insertWidget(column->count() - 1, widget);
    widget->show();
    RunQueuedWork();
}

void TestWindow::OpenPanel(PanelType panelType, IBasePanel* panel, int width) {
    UI.Panels[panelType] = panel;
    panel->setParent(this);
    // A panel of 400 in a window of 900 starts at x = 500; in one of 300 it is cut to 300 and
    // starts at 0.
    width = std::min(width, this->width());
    panel->setGeometry(this->width() - width, 0, width, height());
    UI.TogglePanel(panelType, {.ShowOrHide = true});
    RunQueuedWork();
}

void TestWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        UI.HideDialog();
}

} // namespace Vistaloom::Testing
