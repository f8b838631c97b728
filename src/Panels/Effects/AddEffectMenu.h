// The one add-effect menu of an effects panel, which the panel and each group card open in turn for themselves: the
// built-in kinds in seven categories, the built-in looks, the user's saved groups (with rename, delete, save to file,
// move up, import, export and clear), a group from a file, whether the effect goes to a place of the user's choice,
// and how saved groups arrive. The saved groups' lines are made only for the groups on or near the screen, and reused
// as the list scrolls, so that a library of thousands opens at once; the list lets go of them as the menu closes. The
// library's events are queued to the window's thread. Interface thread.
#pragma once

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "Imaging/Effects/IEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Platform/Task.h"
#include "Storage/Effects/SavedEffectLink.h"
#include "Storage/SavedEffects/SavedEffectData.h"

#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class QCheckBox;

namespace Vistaloom {

class AppDataLoadErrorControl;
class CustomVirtualStackPanel;
class FlyoutListDrag;
class FlyoutMenu;
class ImportSavedEffectListOptionsDialog;
class Label;
class MenuRow;
template <class T>
class OptionComboBox;
class TextWidthBound;
enum class GroupedEffectInitialExpandState;

class AddEffectMenu : public QObject {
    Q_OBJECT

public:
    explicit AddEffectMenu(QObject* parent = nullptr);
    ~AddEffectMenu() override;

    void SetRootViewModel(EffectRootViewModel* viewModel);
    void SetUIManager(IUIManager* manager) { uiManager = manager; }
    /// Whether "choose where it goes" is offered: the list has something to point at.
    void SetCanInsertEffect(bool value);
    bool CanInsertEffect() const { return canInsertEffect; }
    /// `host` is whoever the choice is for: the panel, or a group's card.
    void ShowAt(QWidget& target, QObject* host = nullptr);
    QObject* Host() const { return host; }
    void Hide();
    CustomFlyout* Flyout() const { return flyout; }

    FlyoutMenu& SavedEffectsMenu() const { return *savedMenu; }
    FlyoutMenu& BuiltInSavedEffectsMenu() const { return *builtInMenu; }
    QCheckBox& InsertOption() const { return *insertOption; }

    /// Makes the effects of a saved group and asks for them to be added.
    Task<> AddSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source);
    Task<> LoadFromFile();
    Task<> ImportSavedEffectList();
    Task<> ExportSavedEffectList();
    Task<> ClearSavedEffectList();
    Task<> RenameSavedEffect(GroupedSavedEffectDataPtr saved, QString name);
    Task<> DeleteSavedEffect(GroupedSavedEffectDataPtr saved);
    /// Moves a group directly before or after another one, as a drop of its row asks.
    Task<> ReorderSavedEffect(GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataPtr target, bool after);

Q_SIGNALS:
    /// A new effect, with the saved group it was made from when there is one.
    void AddEffectRequested(const Vistaloom::EffectDataPtr& effect, const Vistaloom::GroupedSavedEffectDataPtr& saved,
                            Vistaloom::GroupedSavedEffectDataSource source, bool ungroup, bool choosePosition);

private:
    class BusyScope;
    class SavedGroupLine;
    struct SavedGroupItem;

    void FillBuiltInEffects();
    Task<> FillBuiltInSavedEffects();
    /// Reads the library, and then shows its groups.
    Task<> LoadSavedEffects();
    void UpdateSavedEffects();
    /// While the menu is open, what the program has not told yet of the library's file: groups beyond its bounds that
    /// are not listed, or a file that could not be read.
    void TellOfLibraryFile();
    Task<> ReportLibraryFile(QString notice);
    /// The rows of the list, without its groups' lines yet.
    void MakeSavedEffectsList();
    /// Makes the list as wide as its widest name needs.
    void FitSavedLinesWidth();
    /// The group that the list shows at `index`, or null.
    GroupedSavedEffectPtr SavedGroupAt(int index) const;
    /// Takes the saved groups' rows away, and with them the focus they held.
    void ClearSavedEffects();
    /// A progress ring in place of the rows, while the library is read.
    void ShowLoading();
    /// Retry and force enable, for a library that could not be read.
    AppDataLoadErrorControl* MakeLoadErrorControl();
    void UpdateControls();
    void UpdateExpandStateFromSettings();
    void Request(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                 GroupedSavedEffectDataSource source);
    bool ChoosesPosition() const;
    QWidget* DialogAnchor() const;

    FlyoutMenu* menu;
    QPointer<CustomFlyout> flyout;
    std::vector<MenuRow*> categoryRows;
    FlyoutMenu* savedMenu;
    /// The groups of the list while it shows, each with its place; and the panel that makes their lines, with the
    /// dragging of those lines. A group that stays, by identity, keeps its line.
    std::vector<std::shared_ptr<SavedGroupItem>> savedItems;
    QPointer<CustomVirtualStackPanel> savedList;
    /// Measures the names for the width of the list; never shown.
    QPointer<SavedGroupLine> measuringLine;
    /// The widths of the letters of the lines' font, kept from one fit of the list to the next.
    std::unique_ptr<TextWidthBound> nameWidthBound;
    /// The new names of the groups whose rename is being saved, which their lines show meanwhile.
    std::unordered_map<const GroupedSavedEffectData*, QString> namesBeingSaved;
    QWidget* emptyListLabel = nullptr;
    /// Says so while the list holds changes that its file does not.
    Label* unsavedLabel = nullptr;
    QWidget* unsavedLine = nullptr;
    MenuRow* exportListRow = nullptr;
    MenuRow* clearListRow = nullptr;
    FlyoutListDrag* savedDrag;
    /// Shows while the library is read.
    QPointer<QWidget> loadingRow;
    FlyoutMenu* builtInMenu;
    MenuRow* builtInRow;
    QCheckBox* insertOption;
    QWidget* insertOptionLine;
    OptionComboBox<GroupedEffectInitialExpandState>* expandState;
    QPointer<EffectRootViewModel> rootViewModel;
    QPointer<IUIManager> uiManager;
    QPointer<QObject> host;
    QPointer<QWidget> lastTarget;
    /// Made on the first import, and kept with its choice.
    std::unique_ptr<ImportSavedEffectListOptionsDialog> importOptions;
    bool canInsertEffect = false;
    bool hasFilledBuiltInSavedEffects = false;
    /// From the opening of the menu to its closing.
    bool isListShown = false;
    bool isUpdatingExpandState = false;
    /// The library changed while the rows were held.
    bool isSavedEffectsUpdatePending = false;
    /// A confirmation or a dialog is open from within the menu.
    int busy = 0;
};

} // namespace Vistaloom
