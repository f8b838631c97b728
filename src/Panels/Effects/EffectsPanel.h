// The side panel in which the user edits the effects of the shown file. The chain is the window's EffectManager's;
// the panel shows it in its list, turns what the user does into the group operations and reports each change to the
// current-effects manager, which loads assets and refreshes the window. Below the list lie the file's own colour
// options and the effects settings. Interface thread.
#pragma once

#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Effects/EditorBase/SelectEffectMode.h"
#include "Panels/Effects/ViewModels/EffectToInsertData.h"
#include "Storage/CustomFile.h"
#include "Storage/Effects/SavedEffectLink.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

namespace Vistaloom {

class AddEffectMenu;
class CombinedWorkspace;
class CustomFlyout;
class EffectFixedOptionsView;
class EffectEditorRegistry;
class EffectListView;
class EffectRootViewModel;
class FlyoutMenu;
class IconButton;
class LinkButton;
class RemoveAllEffectsDialog;
class SettingsViewModel;
class WorkspaceEyeDropperProvider;
struct FeatureRegistry;
struct WindowContext;

class EffectsPanel : public PanelBase {
    Q_OBJECT

public:
    /// Without `editors`, the cards show their headers only.
    explicit EffectsPanel(const WindowContext& context, std::shared_ptr<const EffectEditorRegistry> editors = nullptr);
    ~EffectsPanel() override;

    EffectRootViewModel& RootViewModel() const { return *rootViewModel; }
    EffectListView& List() const { return *list; }
    AddEffectMenu& AddMenu() const { return *addEffectMenu; }

    /// What the add menu's choice does: the effect goes at the end, or beside `reference`.
    void AddEffect(EffectDataPtr effect, GroupedSavedEffectDataPtr saved, GroupedSavedEffectDataSource source,
                   bool ungroup, const IEffectData* reference, bool after,
                   const std::shared_ptr<GroupedEffectData>& owner = nullptr);
    /// Starts picking the effects that go into a new group.
    void StartCreateGroup();
    /// Ends a select mode with what is ticked.
    void CompleteSelectEffects();
    void CancelSelectEffects();
    void CancelInsertEffect();
    Task<> RemoveAllEffects();

protected:
    void OnOpened() override;
    void OnClosed() override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct CreateEffectGroupData {};
    struct CopyEffectMaskToOtherEffectData {
        EffectDataPtr SourceEffect;
    };

    void BuildHeader();
    void BuildBody(const FeatureRegistry& features);
    FlyoutMenu* BuildMoreActions();

    void HandleViewUpdated(ViewUpdates updates);
    void LoadEffects(bool full);
    void UpdateControls();
    void UpdateControlsLayout();
    void UpdateEffectsImageTarget();
    bool IsTopLevelInsertionPending() const;

    /// A saved group arrives collapsed when the settings say so.
    void MarkSavedGroupCollapsed(const GroupedEffectData& group, GroupedSavedEffectDataSource source);
    void HandleAddEffectRequested(const EffectDataPtr& effect, const GroupedSavedEffectDataPtr& saved,
                                  GroupedSavedEffectDataSource source, bool ungroup, bool choosePosition);
    Task<> RemoveEffect(EffectDataPtr effect, std::shared_ptr<GroupedEffectData> owner);
    void StartCopyEffectMask(const EffectDataPtr& source);
    Task<> LoadBuiltInTextures();
    Task<> OpenBuiltInTexture(QString key);

    CombinedWorkspace& workspace;
    std::shared_ptr<const EffectEditorRegistry> editors;
    EffectRootViewModel* rootViewModel;
    /// The window's eye dropper, for the colour rows of the editors.
    std::unique_ptr<WorkspaceEyeDropperProvider> eyeDropperProvider;
    AddEffectMenu* addEffectMenu;
    EffectListView* list;
    std::vector<EffectDataPtr> effectsToExpand;
    /// A new group whose card is not made yet, as the window holds its refresh while a picture loads: its name
    /// editor opens with the card.
    EffectDataPtr groupToName;
    /// The file shown when the add-effect menu was opened.
    CustomFilePtr menuFile;
    std::unique_ptr<RemoveAllEffectsDialog> removeAllEffectsDialog;
    SettingsViewModel* settingsViewModel;

    // The header.
    IconButton* effectsToggle;
    LinkButton* addEffectButton;
    LinkButton* createGroupLink;
    IconButton* moreActionsButton;
    CustomFlyout* moreActionsFlyout;
    QWidget* createGroupMenuRow;
    FlyoutMenu* texturesMenu;
    QWidget* effectActionsPanel;
    QWidget* selectEffectActionsPanel;
    QWidget* selectEffectDoneButton;
    QWidget* selectEffectAllButton;
    QWidget* insertEffectActionsPanel;

    // The body.
    QWidget* notSupportedPanel;
    Label* notSupportedMessageText;
    QWidget* switchRenderModePanel;
    QWidget* effectsContentPanel;
    Label* emptyText;
    EffectFixedOptionsView* fixedOptions;

    bool isLoadingEffects = false;
    bool isUpdatingControls = false;
    bool hasLoadedBuiltInTextures = false;
};

} // namespace Vistaloom
