#include "Panels/Effects/AddEffectMenu.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/Flyouts/FlyoutListDrag.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/CustomVirtualStackPanel.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/TextBox.h"
#include "CoreDialogs/AppDataLoadErrorControl.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/DelayedCancelDialog.h"
#include "Panels/Effects/BuiltInEffectCatalogue.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EditorBase/SessionSettingsChange.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Panels/Effects/SaveGroupedEffectDialogs.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Storage/SavedEffects/BuiltInSavedEffectsManager.h"
#include "Storage/SavedEffects/SavedEffectNames.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Theme/Theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace Vistaloom {

namespace {

/// Of a line of "My effect groups", however long the widest name: about 40 letters of it show.
constexpr int MaxSavedLineWidth = 400;

SavedEffectsManager& Store() {
    return SavedEffectsManager::AppManager();
}

GroupedSavedEffectPtr Mutable(const GroupedSavedEffectDataPtr& saved) {
    // The library hands out groups that it never changes; it takes them back by identity.
    return std::const_pointer_cast<GroupedSavedEffectData>(saved);
}

/// Tells how an import or a clear went; nothing for a change that was saved. A failed write is told here rather than
/// by the library, whose TellWriteFailureHere() the change held.
Task<> ReportChange(IUIManager* ui, const SavedEffectsChangeResult& result) {
    switch (result.Change) {
    case SavedEffectsChange::NotSaved:
        Store().TakeWriteNotice(true);
        co_await ShowMessage(ui, GroupedSavedEffectHelperWithUI::LibraryNoticeTitle,
                             GroupedSavedEffectHelperWithUI::WithWriteFailureReason(
                                 "The saved effects changed, but they could not be written to disk. Another try "
                                 "follows later.",
                                 result));
        break;
    case SavedEffectsChange::Blocked:
        co_await ShowMessage(ui, GroupedSavedEffectHelperWithUI::LibraryNoticeTitle, Store().BlockedFileNotice());
        break;
    case SavedEffectsChange::BeyondBounds:
        co_await ShowError(
            ui, result.Excess == SavedEffectFileBounds::Excess::Groups
                    ? QString("The list is not added to your effects: they may hold at most %1 groups.")
                          .arg(QLocale(QLocale::English).toString(qulonglong{SavedEffectFileBounds::MaxGroupsInList}))
                    : QString("The list is not added to your effects: a group in it is beyond what "
                              "they may hold."));
        break;
    default: break;
    }
    if (!result.UnusableAssetPaths.empty())
        co_await ShowError(ui, QString("%1 mask files could not be taken along, the first being %2.")
                                   .arg(result.UnusableAssetPaths.size())
                                   .arg(QString::fromStdString(result.UnusableAssetPaths.front().string())));
}

/// A Cancel that came once the library had taken the change cancels nothing, and the user hears so rather than
/// believing it undone.
Task<> ReportLateCancel(IUIManager* ui, const BasicCancellationObject& cancel, const SavedEffectsChangeResult& result,
                        QString message) {
    if (cancel.IsCancellationRequested() && result.IsChanged())
        co_await ShowMessage(ui, "Too late to cancel", message);
}

/// While it lives, a Cancel in `progress` says at once that it comes too late, from the moment that the library takes
/// the change: which it makes and announces on the interface thread, before it writes it.
class LateCancelNotice {
public:
    LateCancelNotice(std::optional<DelayedCancelDialog>& progress, QString message)
        : connection(QObject::connect(
              &Store(), &SavedEffectsManager::SavedEffectListChanged, &Store(),
              [&progress, message = std::move(message)] {
                  if (progress)
                      progress->SetTooLateToCancel(message);
              },
              Qt::DirectConnection)) {}
    LateCancelNotice(const LateCancelNotice&) = delete;
    LateCancelNotice& operator=(const LateCancelNotice&) = delete;
    ~LateCancelNotice() { QObject::disconnect(connection); }

private:
    QMetaObject::Connection connection;
};

/// What is wrong with a file beyond the bounds of what the library takes.
QString BoundsReason(SavedEffectFileBounds::Excess excess) {
    namespace Bounds = SavedEffectFileBounds;
    const QLocale english(QLocale::English);
    switch (excess) {
    case Bounds::Excess::Nesting: return "Its data is nested too deeply.";
    case Bounds::Excess::Effects:
        return QString("A group in it holds more than %1 effects.")
            .arg(english.toString(qulonglong{Bounds::MaxEffectsInGroup}));
    case Bounds::Excess::Groups:
        return QString("It holds more than %1 groups.").arg(english.toString(qulonglong{Bounds::MaxGroupsInList}));
    case Bounds::Excess::NameLength:
        return QString("A name in it is longer than %1 characters.")
            .arg(english.toString(qulonglong{Bounds::MaxNameLength}));
    case Bounds::Excess::FileSize:
    case Bounds::Excess::None: break;
    }
    return "The file is too large.";
}

/// Says why a file gave nothing; false when it was read or the user cancelled.
template <class T>
Task<bool> ReportLoadFailure(IUIManager* ui, GroupedSavedEffectHelperWithUI::LoadSavedEffectFromFileResult<T> loaded) {
    using enum GroupedSavedEffectHelperWithUI::LoadSavedEffectFromFileResultType;
    QString reason;
    switch (loaded.ResultType) {
    case FailedToReadFile:
        reason = loaded.ReadFailureReason.isEmpty()
                     ? QString("Failed to read the file.")
                     : QString("Failed to read the file: %1.").arg(loaded.ReadFailureReason);
        break;
    case FailedToParseText: reason = "The data was in the wrong format."; break;
    case BeyondBounds: reason = BoundsReason(loaded.Excess); break;
    default: co_return false;
    }
    co_await ShowError(ui, "An error occurred while loading the data. " + reason);
    co_return true;
}

} // namespace

/// Holds the menu's rows in place while a question of theirs is open; lets go even if the menu has gone.
class AddEffectMenu::BusyScope {
public:
    explicit BusyScope(AddEffectMenu& menu) : menu(&menu) { ++menu.busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() {
        // A change of the library that came meanwhile is shown now.
        if (menu && --menu->busy == 0 && std::exchange(menu->isSavedEffectsUpdatePending, false))
            menu->UpdateSavedEffects();
    }

private:
    QPointer<AddEffectMenu> menu;
};

/// One group of the list as it shows, at its place.
struct AddEffectMenu::SavedGroupItem final : ICustomVirtualStackPanelData {
    GroupedSavedEffectPtr Group;
    int Index = 0;
    /// The room that a drag opens beside its line.
    int Gap = 0;

    double DesiredLength() const override { return Theme::ControlHeight() + Gap; }
};

/// One saved group's line: the row that adds it, its name box for a rename and its buttons. The list reuses a line for
/// whichever group comes into view; a line of the panel tells the menu when a drag opens room beside it.
class AddEffectMenu::SavedGroupLine : public QWidget {
public:
    explicit SavedGroupLine(AddEffectMenu& menu)
        : menu(menu),
          add(new MenuRow({}, {})),
          nameBox(new TextBox),
          rename(Button("pencil"_icon)),
          toFile(Button("file-earmark-arrow-down"_icon)),
          remove(Button("trash"_icon)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 4, 0);
        row->setSpacing(0);
        add->setToolTip("Add this group");
        nameBox->hide();
        row->addWidget(add, 1);
        row->addWidget(nameBox, 1);
        for (IconButton* button : {rename, toFile, remove})
            row->addWidget(button);
        connect(add, &MenuRow::clicked, &menu,
                [&menu, this] { menu.AddSavedEffect(Group(), SavedEffectSourceFromSavedEffectList); });
        connect(rename, &IconButton::clicked, this, [this] {
            add->hide();
            nameBox->SetStoredText(Group()->Name);
            nameBox->show();
            nameBox->setFocus();
            nameBox->selectAll();
        });
        connect(nameBox, &TextBox::Committed, &menu, [&menu, this](const QString& text) {
            const GroupedSavedEffectPtr renamed = Group();
            CloseNameBox();
            const QString name = text.trimmed();
            if (!renamed || name.isEmpty() || name == renamed->Name)
                return;
            // The new name shows at once, and the list fits it; the list says what it took once the change is saved.
            add->SetLabel(name);
            menu.namesBeingSaved[renamed.get()] = name;
            menu.FitSavedLinesWidth();
            menu.RenameSavedEffect(renamed, name);
        });
        // Enter closes it also while the name is unchanged, which commits nothing.
        connect(nameBox, &QLineEdit::returnPressed, this, &SavedGroupLine::CloseNameBox);
        connect(toFile, &IconButton::clicked, &menu, [&menu, this]() -> Task<> {
            // The menu goes first, and its rows with it: the picker and the questions that follow stand alone.
            const GroupedSavedEffectPtr saving = Group();
            menu.Hide();
            co_await GroupedSavedEffectHelperWithUI::SaveGroupedSavedEffectDataToFile(saving, menu.uiManager,
                                                                                      menu.DialogAnchor());
        });
        connect(remove, &IconButton::clicked, &menu, [&menu, this] { menu.DeleteSavedEffect(Group()); });
    }

    void Show(std::shared_ptr<SavedGroupItem> shown) {
        // A name being typed for the group that scrolled away was committed as the box lost the keys.
        if (item != shown)
            EndRename();
        item = std::move(shown);
        if (!item)
            return;
        const QString name = Group()->DisplayName();
        add->SetLabel(name);
        nameBox->setAccessibleName("New name of " + name);
        rename->SetDescription("Rename " + name);
        toFile->SetDescription("Save " + name + " to a file");
        remove->SetDescription("Delete " + name);
    }
    const GroupedSavedEffectPtr& Group() const {
        static const GroupedSavedEffectPtr none;
        return item ? item->Group : none;
    }
    /// The place in the list of the group shown, or -1.
    int Index() const { return item ? item->Index : -1; }
    bool IsRenaming() const { return !nameBox->isHidden(); }
    /// The font of the names.
    QFont NameFont() const { return add->font(); }
    /// The width that the line needs for a group whose name is that wide, without what goes around it.
    int WidthFor(const QString& name, int nameWidth) {
        return WidthFor(name) - TextLineWidth(add->font(), name) + nameWidth;
    }
    /// The width that the line needs for a group of that name.
    int WidthFor(const QString& name) {
        add->SetLabel(name);
        return sizeHint().width();
    }
    /// A name that was being typed was committed as the box lost the keys; what is left is only the box.
    void EndRename() {
        if (IsRenaming())
            CloseNameBox();
    }

protected:
    bool event(QEvent* event) override {
        // The room that a drag opens beside the line is the list's to give.
        if (event->type() == QEvent::ContentsRectChange && item && menu.savedList && isAncestorOfThis()) {
            const QMargins margins = contentsMargins();
            if (const int gap = margins.top() + margins.bottom(); gap != item->Gap) {
                item->Gap = gap;
                menu.savedList->ForceLayoutUpdate();
            }
        }
        return QWidget::event(event);
    }

private:
    static IconButton* Button(Icon icon) {
        auto* button = new IconButton(icon, {});
        button->SetSmall(true);
        return button;
    }
    bool isAncestorOfThis() const { return menu.savedList->isAncestorOf(this); }
    void CloseNameBox() {
        // The focus stays on the line, where a focus handed on to the first row would take the menu's scroll with it.
        const bool hadFocus = nameBox->hasFocus();
        add->show();
        if (hadFocus)
            add->setFocus(Qt::OtherFocusReason);
        nameBox->hide();
    }

    AddEffectMenu& menu;
    std::shared_ptr<SavedGroupItem> item;
    MenuRow* add;
    TextBox* nameBox;
    IconButton* rename;
    IconButton* toFile;
    IconButton* remove;
};

AddEffectMenu::AddEffectMenu(QObject* parent)
    : QObject(parent),
      menu(new FlyoutMenu),
      savedMenu(new FlyoutMenu),
      savedDrag(new FlyoutListDrag(
          [this](int index) {
              if (busy || !SavedGroupAt(index))
                  return false;
              const std::shared_ptr<SavedGroupItem>& item = savedItems[index];
              const auto* line = static_cast<SavedGroupLine*>(savedList->ContainerFromItem(item.get()));
              return line && !line->IsRenaming();
          },
          this)),
      builtInMenu(new FlyoutMenu),
      insertOption(new QCheckBox("Choose where it goes")),
      expandState(new OptionComboBox<GroupedEffectInitialExpandState>({
          {GroupedEffectInitialExpandState::Collapsed, "Collapsed"},
          {GroupedEffectInitialExpandState::Expanded, "Expanded"},
          {GroupedEffectInitialExpandState::Ungrouped, "Ungrouped"},
      })) {
    flyout = menu->MakeFlyout(this);
    // Its last rows are options, which a menu that scrolled would hide in a short window or at a large text size.
    flyout->SetShowsWhole(true);
    FillBuiltInEffects();
    menu->AddSeparator();
    menu->AddSubMenu("bookmark"_icon, "My effect groups", savedMenu);
    // A rename ends with the flyout of its row, however that closes.
    connect(CustomFlyout::Containing(savedMenu), &CustomFlyout::Closed, this, [this] {
        if (savedList)
            for (SavedGroupLine* line : savedList->findChildren<SavedGroupLine*>(Qt::FindDirectChildrenOnly))
                line->EndRename();
    });
    builtInRow = menu->AddSubMenu("stars"_icon, "Built-in looks", builtInMenu);
    menu->AddCommand("folder2-open"_icon, "Load group from file...", [this] { LoadFromFile(); });
    menu->AddSeparator();
    insertOptionLine = menu->AddControl(insertOption);
    expandState->setAccessibleName("Saved groups are added");
    // On one line with its choice, so that the menu's options take as little of a short window as they can.
    menu->AddControl(Group(Row({new Label("Saved groups are added", TextRole::Quiet), Stretch{expandState}})));

    connect(flyout, &CustomFlyout::Opening, this, [this] {
        isListShown = true;
        UpdateControls();
    });
    connect(flyout, &CustomFlyout::Opened, this, &AddEffectMenu::TellOfLibraryFile);
    // A closed menu keeps nothing of the groups that it showed: the lines wait hidden for the next opening.
    connect(flyout, &CustomFlyout::Closed, this, [this] {
        isListShown = false;
        if (!busy && savedList) {
            savedItems.clear();
            savedList->SetItemsSource({});
        }
    });
    connect(expandState, &QComboBox::currentIndexChanged, this, [this] {
        const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
        const std::optional<GroupedEffectInitialExpandState> value = expandState->Value();
        if (isUpdatingExpandState || !settings || !value ||
            settings->EffectsSettings.SavedEffectGroupExpandState == *value)
            return;
        rootViewModel->UpdateSessionSettings(SessionSettingsChange(
            *settings, rootViewModel->SavedSessionSettings(), SettingsGroup::SavedEffectGroupExpandState,
            [value](SessionSettings& s) { s.EffectsSettings.SavedEffectGroupExpandState = *value; }));
    });
    // The library's events may come from any thread.
    connect(&Store(), &SavedEffectsManager::SavedEffectListChanged, this, &AddEffectMenu::UpdateSavedEffects,
            Qt::QueuedConnection);
    connect(&Store(), &JsonStore::IsSavingBlockedChanged, this, &AddEffectMenu::UpdateControls, Qt::QueuedConnection);
    connect(&Store(), &JsonStore::UnsavedChangesChanged, this, &AddEffectMenu::UpdateSavedEffects,
            Qt::QueuedConnection);
    savedDrag->SetRowIndex([](const QWidget& line) { return static_cast<const SavedGroupLine&>(line).Index(); });
    connect(savedDrag, &FlyoutListDrag::MoveRequested, this, [this](int from, int to, bool after) {
        if (const GroupedSavedEffectPtr moved = SavedGroupAt(from), target = SavedGroupAt(to); moved && target)
            ReorderSavedEffect(moved, target, after);
    });
}

AddEffectMenu::~AddEffectMenu() = default;

void AddEffectMenu::FillBuiltInEffects() {
    for (const BuiltInEffectCategoryInfo& category : BuiltInEffectDisplayDataLists::EffectCategories()) {
        auto* kinds = new FlyoutMenu;
        for (const BuiltInEffectDataInfo& entry : BuiltInEffectDisplayDataLists::Effects())
            if (entry.Category == category.Category)
                kinds->AddCommand({}, entry.Name,
                                  [this, &entry] { Request(entry.Create(), nullptr, SavedEffectSourceNone); });
        categoryRows.push_back(menu->AddSubMenu({}, category.Name, kinds));
    }
}

void AddEffectMenu::SetRootViewModel(EffectRootViewModel* viewModel) {
    if (viewModel == rootViewModel)
        return;
    if (rootViewModel)
        rootViewModel->disconnect(this);
    rootViewModel = viewModel;
    if (rootViewModel) {
        connect(rootViewModel, &EffectRootViewModel::SessionSettingsChanged, this,
                &AddEffectMenu::UpdateExpandStateFromSettings);
        connect(rootViewModel, &EffectRootViewModel::IsModifyEffectListEffectEnabledChanged, this,
                &AddEffectMenu::UpdateControls);
    }
    UpdateExpandStateFromSettings();
}

void AddEffectMenu::SetCanInsertEffect(bool value) {
    canInsertEffect = value;
    insertOptionLine->setVisible(value);
}

bool AddEffectMenu::ChoosesPosition() const {
    return canInsertEffect && insertOption->isChecked();
}

void AddEffectMenu::ShowAt(QWidget& target, QObject* newHost) {
    host = newHost;
    lastTarget = &target;
    if (flyout)
        flyout->ShowAt(target);
}

void AddEffectMenu::Hide() {
    if (flyout && !busy)
        flyout->HideWithParents();
}

QWidget* AddEffectMenu::DialogAnchor() const {
    return lastTarget;
}

void AddEffectMenu::UpdateControls() {
    const bool canModify = !rootViewModel || rootViewModel->IsModifyEffectListEffectEnabled();
    for (MenuRow* row : categoryRows)
        row->setEnabled(canModify);
    insertOptionLine->setVisible(canInsertEffect);
    UpdateExpandStateFromSettings();
    if (!std::exchange(hasFilledBuiltInSavedEffects, true))
        FillBuiltInSavedEffects();
    UpdateSavedEffects();
}

void AddEffectMenu::UpdateExpandStateFromSettings() {
    const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
    if (!settings || isUpdatingExpandState)
        return;
    isUpdatingExpandState = true;
    expandState->SetValue(settings->EffectsSettings.SavedEffectGroupExpandState);
    isUpdatingExpandState = false;
}

Task<> AddEffectMenu::FillBuiltInSavedEffects() {
    const QPointer self(this);
    BuiltInSavedEffectsManager& builtIn = BuiltInSavedEffectsManager::AppManager();
    co_await builtIn.EnsureDataLoaded();
    if (!self)
        co_return;
    builtInMenu->Clear();
    for (const GroupedSavedEffectPtr& group : builtIn.GetSavedEffectList())
        if (group)
            builtInMenu->AddCommand({}, group->DisplayName(),
                                    [this, group] { AddSavedEffect(group, SavedEffectSourceBuiltIn); });
    builtInRow->setVisible(!builtIn.GetSavedEffectList().empty());
}

Task<> AddEffectMenu::LoadSavedEffects() {
    const QPointer self(this);
    co_await Store().EnsureLoaded();
    if (self)
        UpdateSavedEffects();
}

void AddEffectMenu::UpdateSavedEffects() {
    // Not while a row's own question is open: it would go with its row.
    if (busy) {
        isSavedEffectsUpdatePending = true;
        return;
    }
    // The rows follow once the library is read, so that an empty list is never shown in place of the user's groups.
    if (!Store().HasLoaded() && !Store().IsSavingBlocked()) {
        ShowLoading();
        LoadSavedEffects();
        return;
    }
    if (Store().IsSavingBlocked()) {
        ClearSavedEffects();
        savedMenu->AddControl(MakeLoadErrorControl());
        return;
    }
    if (!savedList)
        MakeSavedEffectsList();
    // Only an open menu lists the groups; it does so again at each opening.
    const GroupedSavedEffectList groups = isListShown ? Store().GetSavedEffectList() : GroupedSavedEffectList{};
    // A group that stays keeps its item, and with it its line and the menu its scroll position.
    std::unordered_map<const GroupedSavedEffectData*, std::shared_ptr<SavedGroupItem>> kept;
    for (std::shared_ptr<SavedGroupItem>& item : savedItems)
        kept.emplace(item->Group.get(), std::move(item));
    savedItems.clear();
    savedItems.reserve(groups.size());
    for (const GroupedSavedEffectPtr& group : groups) {
        std::shared_ptr<SavedGroupItem>& item = kept[group.get()];
        if (!item) {
            item = std::make_shared<SavedGroupItem>();
            item->Group = group;
        }
        item->Index = static_cast<int>(savedItems.size());
        savedItems.push_back(std::move(item));
    }
    kept.clear();
    FitSavedLinesWidth();
    savedList->SetItemsSource({savedItems.begin(), savedItems.end()});
    // The lines that show bind their groups now, so that what the menu measures and paints is up to date.
    for (SavedGroupLine* line : savedList->findChildren<SavedGroupLine*>(Qt::FindDirectChildrenOnly))
        if (const int index = line->Index(); !line->isHidden() && index >= 0 && index < std::ssize(savedItems) &&
                                             savedList->ContainerFromItem(savedItems[index].get()) == line)
            line->Show(savedItems[index]);
    emptyListLabel->setVisible(groups.empty());
    unsavedLabel->setText(Store().UnsavedChangesNotice());
    unsavedLine->setVisible(Store().HasUnsavedChanges());
    exportListRow->setEnabled(!groups.empty());
    clearListRow->setEnabled(!groups.empty());
    TellOfLibraryFile();
}

void AddEffectMenu::TellOfLibraryFile() {
    // The program tells of it at its start; this is for a list that the user looks at before it could.
    if (!uiManager || !flyout || !flyout->IsOpen() || !Store().HasLoaded())
        return;
    if (std::optional<QString> notice = GroupedSavedEffectHelperWithUI::TakeLibraryFileNotice())
        ReportLibraryFile(std::move(*notice));
}

void AddEffectMenu::MakeSavedEffectsList() {
    ClearSavedEffects();
    emptyListLabel = new Label("Groups that you save appear here.", TextRole::Quiet);
    unsavedLabel = new Label({}, TextRole::Error);
    unsavedLine = savedMenu->AddControl(unsavedLabel);
    savedMenu->AddControl(emptyListLabel);
    savedList = new CustomVirtualStackPanel({
        .Create =
            [this] {
                auto* line = new SavedGroupLine(*this);
                savedDrag->AddRow(*line);
                return line;
            },
        .Bind =
            [](QWidget& line, const CustomVirtualStackPanel::Item& item) {
                static_cast<SavedGroupLine&>(line).Show(std::static_pointer_cast<SavedGroupItem>(item));
            },
    });
    measuringLine = new SavedGroupLine(*this);
    measuringLine->setParent(savedList);
    measuringLine->hide();
    savedMenu->AddRow(savedList);
    savedMenu->AddSeparator();
    savedMenu->AddCommand("box-arrow-in-down"_icon, "Import list...", [this] { ImportSavedEffectList(); });
    exportListRow = savedMenu->AddCommand("box-arrow-up"_icon, "Export list...", [this] { ExportSavedEffectList(); });
    clearListRow = savedMenu->AddCommand("x-square"_icon, "Clear list...", [this] { ClearSavedEffectList(); });
}

void AddEffectMenu::FitSavedLinesWidth() {
    if (!savedList || !measuringLine)
        return;
    // The width does not follow the lines that happen to be made, so that it stays as the list scrolls. Laying out
    // every name would take longer than an opening may: the bound lays out only those that could be the widest.
    const QFont font = measuringLine->NameFont();
    if (!nameWidthBound || nameWidthBound->Font() != font)
        nameWidthBound = std::make_unique<TextWidthBound>(font);
    std::vector<QString> names;
    names.reserve(savedItems.size());
    for (const std::shared_ptr<SavedGroupItem>& item : savedItems) {
        const auto renamed = namesBeingSaved.find(item->Group.get());
        names.push_back(renamed != namesBeingSaved.end() ? renamed->second : item->Group->DisplayName());
    }
    const std::optional<TextWidthBound::Widest> widest = nameWidthBound->WidestOf(names);
    // A narrow window gives less, and so does a name of a thousand letters: the lines elide their names, which their
    // tips tell whole, and keep their buttons in view.
    savedList->SetPreferredThickness(widest ? std::min(measuringLine->WidthFor(names[widest->Index], widest->Width),
                                                       Theme::Scaled(MaxSavedLineWidth))
                                            : 0);
}

GroupedSavedEffectPtr AddEffectMenu::SavedGroupAt(int index) const {
    return index >= 0 && index < std::ssize(savedItems) ? savedItems[index]->Group : nullptr;
}

void AddEffectMenu::ClearSavedEffects() {
    savedDrag->Clear();
    savedItems.clear();
    savedMenu->Clear();
    savedList = nullptr;
    unsavedLabel = nullptr;
    unsavedLine = nullptr;
    measuringLine = nullptr;
    loadingRow = nullptr;
}

Task<> AddEffectMenu::ReportLibraryFile(QString notice) {
    const BusyScope holding(*this);
    co_await ShowMessage(uiManager, GroupedSavedEffectHelperWithUI::LibraryNoticeTitle, std::move(notice));
}

void AddEffectMenu::ShowLoading() {
    if (loadingRow)
        return;
    ClearSavedEffects();
    loadingRow =
        savedMenu->AddControl(Group(Row({new ProgressRing(16), new Label("Loading...", TextRole::Quiet), Stretch{}})));
}

AppDataLoadErrorControl* AddEffectMenu::MakeLoadErrorControl() {
    auto* loadErrorControl = new AppDataLoadErrorControl(Store().BlockedFileNotice());
    connect(loadErrorControl, &AppDataLoadErrorControl::RetryLoadRequested, this, [this]() -> Task<> {
        // The control goes with the rows that the ring replaces, and its handler with it: only the frame is left.
        const QPointer self(this);
        ShowLoading();
        co_await Store().TryUnblock();
        if (self)
            self->UpdateControls();
    });
    connect(loadErrorControl, &AppDataLoadErrorControl::ForceEnableRequested, this, [this]() -> Task<> {
        const QPointer self(this);
        CustomConfirmDialog confirm(uiManager);
        confirm.SetMessage("This may overwrite previously saved data. Are you sure you want to continue?");
        confirm.MakeNoTheDefault();
        co_await confirm.Show(false, DialogAnchor());
        if (!self || !confirm.Result())
            co_return;
        co_await Store().ForceUnblock();
        if (self)
            self->UpdateControls();
    });
    return loadErrorControl;
}

void AddEffectMenu::Request(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                            GroupedSavedEffectDataSource source) {
    if (!effect)
        return;
    // Built-in looks always arrive as one group.
    const bool ungroup = saved && source != SavedEffectSourceBuiltIn &&
                         expandState->Value() == GroupedEffectInitialExpandState::Ungrouped;
    Q_EMIT AddEffectRequested(effect, saved, source, ungroup, ChoosesPosition());
}

Task<> AddEffectMenu::AddSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source) {
    const QPointer self(this);
    // The effect is for the host that asked: a card that goes meanwhile takes nothing, nor does another host.
    const QPointer<QObject> askedBy = host;
    const bool hadHost = askedBy != nullptr;
    const EffectDataPtr effect = co_await GroupedSavedEffectHelperWithUI::CreateEffectFromSavedEffectWithUI(
        uiManager, saved, source == SavedEffectSourceFromSavedEffectList);
    if (self && (!hadHost || (askedBy && askedBy == host)))
        Request(effect, saved, source);
}

Task<> AddEffectMenu::LoadFromFile() {
    const QPointer self(this);
    const auto loaded =
        co_await GroupedSavedEffectHelperWithUI::LoadGroupedSavedEffectDataFromFile(DialogAnchor(), uiManager);
    if (!self)
        co_return;
    if (co_await ReportLoadFailure(uiManager, loaded))
        co_return;
    if (!loaded.Result)
        co_return;
    co_await GroupedSavedEffectHelperWithUI::PromptSelectAutoGeneratedAssetFilesFolderForImportIfNeeded(
        {loaded.Result}, uiManager, DialogAnchor());
    if (self)
        co_await AddSavedEffect(loaded.Result, SavedEffectSourceFromFile);
}

Task<> AddEffectMenu::ImportSavedEffectList() {
    const QPointer self(this);
    GroupedSavedEffectHelperWithUI::LoadSavedEffectFromFileResult<GroupedSavedEffectList> loaded;
    {
        const BusyScope holding(*this);
        loaded = co_await GroupedSavedEffectHelperWithUI::LoadSavedEffectListFromFile(DialogAnchor(), uiManager);
    }
    if (!self)
        co_return;
    if (co_await ReportLoadFailure(uiManager, loaded))
        co_return;
    if (loaded.ResultType != GroupedSavedEffectHelperWithUI::LoadSavedEffectFromFileResultType::Success ||
        loaded.Result.empty())
        co_return;
    {
        const BusyScope holding(*this);
        co_await GroupedSavedEffectHelperWithUI::PromptSelectAutoGeneratedAssetFilesFolderForImportIfNeeded(
            loaded.Result, uiManager, DialogAnchor());
    }
    co_await Store().EnsureLoaded();
    if (!self)
        co_return;
    bool replace = false;
    if (!Store().GetSavedEffectList().empty()) {
        if (!importOptions)
            importOptions = std::make_unique<ImportSavedEffectListOptionsDialog>(uiManager);
        {
            const BusyScope holding(*this);
            co_await importOptions->Show(false, DialogAnchor());
        }
        if (!self || !importOptions->Result())
            co_return;
        replace = importOptions->ReplaceCurrentList();
    }
    // Imported names are distinct among themselves, and from the library's when they join it.
    std::vector<QString> existing;
    if (!replace)
        for (const GroupedSavedEffectPtr& group : Store().GetSavedEffectList())
            existing.push_back(group->DisplayName());
    const std::vector<QString> names = GetUniqueNames(existing, loaded.Result);
    for (std::size_t i = 0; i < names.size() && i < loaded.Result.size(); ++i)
        loaded.Result[i]->Name = names[i];
    BasicCancellationObject cancel;
    std::optional<DelayedCancelDialog> progress;
    if (uiManager)
        progress.emplace(uiManager, cancel,
                         DelayedCancelDialogOptions{.Title = replace ? "Replacing" : "Adding",
                                                    .Message = replace ? "Replacing list..." : "Adding list..."});
    const QString lateCancel = replace ? "The list was already replaced when you pressed Cancel."
                                       : "The list was already added when you pressed Cancel.";
    // A cancel before the library swaps its list changes nothing: the library checks the token before its swap.
    const LateCancelNotice notice(progress, lateCancel);
    const CustomDeferral told = Store().TellWriteFailureHere();
    const SavedEffectsChangeResult result = replace
                                                ? co_await Store().ReplaceSavedEffectList(loaded.Result, cancel.Token())
                                                : co_await Store().AddSavedEffectList(loaded.Result, cancel.Token());
    if (progress)
        progress->CancelTimerAndHide();
    // What the library did not take, and what the names, the copies and the written text used, goes back.
    loaded.Result.clear();
    co_await RunOnPool(&SystemMemory::ReleaseFreed);
    if (!self)
        co_return;
    co_await ReportLateCancel(uiManager, cancel, result, lateCancel);
    co_await ReportChange(uiManager, result);
}

Task<> AddEffectMenu::ExportSavedEffectList() {
    const QPointer self(this);
    const BusyScope holding(*this);
    co_await Store().EnsureLoaded();
    if (self)
        co_await GroupedSavedEffectHelperWithUI::SaveSavedEffectListToFile(Store().GetSavedEffectList(), uiManager,
                                                                           DialogAnchor());
}

Task<> AddEffectMenu::ClearSavedEffectList() {
    const QPointer self(this);
    if (!uiManager)
        co_return;
    co_await Store().EnsureLoaded();
    if (!self || Store().GetSavedEffectList().empty())
        co_return;
    CustomConfirmDialog confirm(uiManager);
    confirm.SetTitle("Warning");
    confirm.SetMessage("Are you sure you want to clear the saved effects list?");
    confirm.MakeNoTheDefault();
    {
        const BusyScope holding(*this);
        co_await confirm.Show(true, DialogAnchor());
    }
    if (!self)
        co_return;
    if (!confirm.Result())
        co_return;
    BasicCancellationObject cancel;
    std::optional<DelayedCancelDialog> progress;
    progress.emplace(uiManager, cancel, DelayedCancelDialogOptions{.Title = "Clearing", .Message = "Clearing list..."});
    const QString lateCancel = "The list was already cleared when you pressed Cancel.";
    const LateCancelNotice notice(progress, lateCancel);
    const CustomDeferral told = Store().TellWriteFailureHere();
    const SavedEffectsChangeResult result = co_await Store().ClearSavedEffectList(cancel.Token());
    progress->CancelTimerAndHide();
    if (!self)
        co_return;
    co_await ReportLateCancel(uiManager, cancel, result, lateCancel);
    co_await ReportChange(uiManager, result);
}

Task<> AddEffectMenu::RenameSavedEffect(GroupedSavedEffectDataPtr saved, QString name) {
    if (!saved)
        co_return;
    const GroupedSavedEffectPtr renamed = saved->CloneGroup();
    renamed->Name = name;
    const QPointer self(this);
    const BusyScope holding(*this);
    co_await GroupedSavedEffectHelperWithUI::SaveGroupedSavedEffectData(renamed, saved, uiManager, DialogAnchor());
    // The row showed the new name at once: a rename that the user called off, or that failed, shows the old one again.
    if (self) {
        namesBeingSaved.erase(saved.get());
        isSavedEffectsUpdatePending = true;
    }
}

Task<> AddEffectMenu::DeleteSavedEffect(GroupedSavedEffectDataPtr saved) {
    if (!saved)
        co_return;
    const QPointer self(this);
    const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
    if (uiManager && settings && settings->EffectsSettings.ShowDeleteSavedEffectWarningDialog) {
        CustomConfirmDialog confirm(uiManager);
        confirm.SetTitle("Warning");
        // Quoted, since a name may end in a mark of its own.
        confirm.SetMessage(
            QString("Are you sure you want to delete the saved effect \"%1\"?").arg(Isolated(saved->DisplayName())));
        confirm.SetShowDoNotShowAgainOption(true);
        confirm.MakeNoTheDefault();
        {
            const BusyScope holding(*this);
            co_await confirm.Show(true, DialogAnchor());
        }
        if (!self)
            co_return;
        if (!confirm.Result())
            co_return;
        if (confirm.DoNotShowAgainResult() && rootViewModel && rootViewModel->Settings())
            rootViewModel->UpdateSessionSettings(SessionSettingsChange(
                *rootViewModel->Settings(), rootViewModel->SavedSessionSettings(),
                SettingsGroup::ShowDeleteSavedEffectWarningDialog,
                [](SessionSettings& s) { s.EffectsSettings.ShowDeleteSavedEffectWarningDialog = false; }));
    }
    const CustomDeferral told = Store().TellWriteFailureHere();
    const SavedEffectsChangeResult result = co_await Store().RemoveSavedEffect(Mutable(saved));
    if (self)
        co_await ReportChange(uiManager, result);
}

Task<> AddEffectMenu::ReorderSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataPtr target,
                                         bool after) {
    const QPointer self(this);
    const CustomDeferral told = Store().TellWriteFailureHere();
    const SavedEffectsChangeResult result = co_await Store().ReorderSavedEffect(Mutable(saved), Mutable(target), after);
    if (self)
        co_await ReportChange(uiManager, result);
}

} // namespace Vistaloom
