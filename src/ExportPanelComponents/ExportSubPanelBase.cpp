#include "ExportPanelComponents/ExportSubPanelBase.h"

#include "CoreComponents/Card.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/ProgressRing.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Platform/PathText.h"
#include "SettingsPanelComponents/Rename/ExportRenameComponent.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"

#include <QPushButton>
#include <QTimer>

#include <vector>

namespace Vistaloom {
namespace {

/// Between the cards of a sub-panel.
constexpr int SectionSpacing = 12;
/// How long the defaults may take to load before the sub-panel says what it waits for: the profiles' file, which may
/// lie on a share that has stopped answering.
constexpr std::chrono::seconds LoadLateAfter{1};

/// The widgets of the layout from the top, those of the layouts within it in their place.
void CollectSections(const QLayout& layout, std::vector<QWidget*>& sections) {
    for (int index = 0; QLayoutItem* item = layout.itemAt(index); ++index) {
        if (item->widget())
            sections.push_back(item->widget());
        else if (item->layout())
            CollectSections(*item->layout(), sections);
    }
}

} // namespace

ExportSubPanelBase::ExportSubPanelBase(CombinedWorkspace& workspace, QWidget* parent)
    : QWidget(parent),
      workspace(workspace),
      fileSelection(new OutputFileSelectionOptionComponent),
      renameWrapper(new ExportRenameWrapperComponent(workspace)),
      destination(new ExportDestinationOptionsComponent),
      componentLoadingVisual(new ProgressRing(20)),
      waitingText(new Label({}, TextRole::Quiet)),
      options(Column({})) {
    auto* filesCard = new Card("Files");
    filesCard->Body().addWidget(fileSelection);
    auto* renameCard = new Card("Names");
    renameCard->Body().addWidget(renameWrapper);
    renameSection = renameCard;
    renameSection->hide();
    auto* destinationCard = new Card("Destination");
    destinationCard->Body().addWidget(destination);
    buttons = new WrapPanel(Theme::Spacing, Theme::Spacing);
    buttons->SetBalancesRows(true);
    buttonsBox = new QWidget;
    buttonsBox->setLayout(buttons);
    options->setSpacing(SectionSpacing);
    waitingText->hide();
    QVBoxLayout* sections = Column({filesCard, options, destinationCard, renameSection, buttonsBox});
    sections->setSpacing(SectionSpacing);
    sections->setContentsMargins(0, 0, 0, 0);
    content = Group(sections);
    // The options show once the defaults have come and the sub-panel has laid them out for its files: shown before,
    // they would move under the pointer as the sections that the defaults call for come, and a choice made meanwhile
    // would be overwritten by the defaults.
    content->hide();
    QVBoxLayout* page = Column({Row({componentLoadingVisual, Stretch{}}), waitingText, content});
    page->setSpacing(SectionSpacing);
    page->setContentsMargins(0, 0, 0, 0);
    setLayout(page);
    componentLoadingVisual->hide();

    fileSelection->SetSession(&workspace.Session());
    renameWrapper->SetOutputFileStore(&fileSelection->OutputFileStore());
    renameWrapper->SetWorkspace(&workspace);
    destination->SetWorkspace(&workspace);
    connect(destination, &ExportDestinationOptionsComponent::ChooseDefaultRenameSettingsRequested, renameWrapper,
            [this] { renameWrapper->PromptChooseDefaultSettings(); });
}

void ExportSubPanelBase::PutTabStopsInOrder() {
    // The frame made its cards before the sub-panel put its options between them, and a section that opens shows its
    // options below its heading.
    std::vector<QWidget*> sections;
    CollectSections(*content->layout(), sections);
    PutTabStopsInScreenOrder(sections);
}

bool ExportSubPanelBase::focusNextPrevChild(bool next) {
    PutTabStopsInOrder();
    return QWidget::focusNextPrevChild(next);
}

QPushButton* ExportSubPanelBase::AddButton(const QString& objectName) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    buttons->addWidget(button);
    return button;
}

void ExportSubPanelBase::KeepPlacesOfHiddenButtons(const std::function<bool(int)>& keepsPlace) {
    bool isOneShownAfter = false;
    for (int i = buttons->count() - 1; i >= 0; --i) {
        QWidget* button = buttons->itemAt(i)->widget();
        QSizePolicy policy = button->sizePolicy();
        const bool keeps = isOneShownAfter && (!keepsPlace || keepsPlace(i));
        if (policy.retainSizeWhenHidden() != keeps) {
            policy.setRetainSizeWhenHidden(keeps);
            button->setSizePolicy(policy);
        }
        isOneShownAfter = isOneShownAfter || !button->isHidden();
    }
}

void ExportSubPanelBase::SetIsVisible(bool visible) {
    if (std::exchange(isShown, visible) == visible)
        return;
    if (visible)
        PutTabStopsInOrder();
    fileSelection->SetIsVisible(visible);
    if (visible)
        fileSelection->UpdateControls();
    SetOwnComponentsVisible(visible);
    renameWrapper->SetIsVisible(visible && showsRenameSection);
    destination->SetIsVisible(visible);
    if (visible) {
        UpdateControls();
        content->setVisible(areInitialDefaultsLoaded);
    }
}

void ExportSubPanelBase::SetRenameSectionVisible(bool shown) {
    showsRenameSection = shown;
    renameSection->setVisible(shown);
    renameWrapper->SetIsVisible(isShown && shown);
}

Task<> ExportSubPanelBase::EnsureInitialDefaultsAreLoaded() {
    if (areInitialDefaultsLoaded)
        co_return;
    if (!initialDefaults)
        initialDefaults = LoadInitialDefaults();
    co_await *initialDefaults;
}

Task<> ExportSubPanelBase::LoadInitialDefaults() {
    BlockUpdateControls();
    componentLoadingVisual->show();
    QTimer late;
    late.setSingleShot(true);
    connect(&late, &QTimer::timeout, this, [this] {
        waitingText->setText(QString("Waiting for %1, which does not answer. The export's options show once it does.")
                                 .arg(ToDisplayText(ExportProfilesManager::AppManager().FilePath())));
        waitingText->show();
    });
    late.start(LoadLateAfter);
    co_await LoadOwnInitialDefaults();
    co_await renameWrapper->EnsureInitialDefaultsAreLoaded();
    destination->EnsureInitialDefaultsAreLoaded();
    late.stop();
    waitingText->hide();
    componentLoadingVisual->hide();
    UnblockUpdateControls();
    areInitialDefaultsLoaded = true;
    UpdateControls();
    content->setVisible(isShown);
}

OutputFileSelectionOption ExportSubPanelBase::GetOutputFileSelectionOption() const {
    return fileSelection->GetOutputFileSelectionOption();
}

CustomFileList ExportSubPanelBase::GetFiles() const {
    return fileSelection->OutputFileStore().GetFiles();
}

std::optional<ExportSubPanelCommonOptions> ExportSubPanelBase::GetExportSubPanelCommonOptions() const {
    return ExportSubPanelCommonOptions{
        .FileSelectionOption = fileSelection->GetOutputFileSelectionOption(),
        .IsRenameOn = renameWrapper->IsRenameOn(),
        .SingleInputOutputFileNameBase = renameWrapper->Editor().SingleInputOutputFileName(),
        .RenameProfile = renameWrapper->GetRenameProfile(),
        .DestinationOptions = destination->GetDestinationOptions(false),
    };
}

void ExportSubPanelBase::LoadExportSubPanelCommonOptions(const ExportSubPanelCommonOptions& common) {
    fileSelection->SetOutputFileSelectionOption(common.FileSelectionOption);
    {
        const auto hold = renameWrapper->DeferOptionsChanged();
        renameWrapper->LoadExportRenameProfile(common.RenameProfile.value_or(ExportRenameProfile()), false);
    }
    renameWrapper->SetIsRenameOn(common.IsRenameOn);
    destination->LoadDestinationOptions(common.DestinationOptions);
    // The rename step that the folder choice shows names the file afresh; the typed name comes after it, with the
    // extension of what this sub-panel writes: a name made for a modified output in another format would be refused
    // by a copy, which keeps the file's type.
    UpdateControls();
    renameWrapper->Editor().SetSingleInputOutputFileName(common.SingleInputOutputFileNameBase);
    renameWrapper->Editor().CorrectSingleInputOutputFileExtension();
}

ExportRenameFilesOptions ExportSubPanelBase::GetRenameFilesOptions(bool mayRename) const {
    ExportRenameFilesOptions rename = renameWrapper->GetExportRenameFilesOptions();
    rename.IsRenameOn = rename.IsRenameOn && (mayRename || destination->ChooseExportFolder());
    return rename;
}

ExportDestinationOptions ExportSubPanelBase::GetJobDestinationOptions() const {
    return destination->GetDestinationOptions(true).value_or(ExportDestinationOptions{});
}

void ExportSubPanelBase::TakeJobResult(const ExportCustomFilesResult& result, bool wasRenameOn) {
    if (result.NewSelectedExportFolder && result.NewSelectedExportFolder != destination->SelectedExportFolder())
        destination->SetSelectedExportFolder(result.NewSelectedExportFolder, true);
    if (wasRenameOn && result.NewRenameCounterCurrentOffset)
        renameWrapper->SetCounterCurrentOffset(*result.NewRenameCounterCurrentOffset);
}

} // namespace Vistaloom
