/*
 * Shows a row for each item: its path, the replacement if there is one, and links to pick or clear
 * it. Picking and clearing both end in SetReplacement, which stores the choice and emits
 * ReplacementsChanged; every row listens to that signal and reads its own item afresh. The rows
 * know their item only by its index, so the list must keep its length and order once they are
 * built. The replacements are stored as they are picked, whether or not OK follows, so a caller
 * has to ask Result first.
 */
#include "CoreDialogs/SelectFileReplacementDialog.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Separator.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/PathText.h"

namespace Vistaloom {
namespace {

QStringList ToTexts(const std::vector<std::string>& extensions) {
    QStringList texts;
    for (const std::string& extension : extensions)
        texts << QString::fromStdString(extension);
    return texts;
}

FileTypeChoice FileTypesFor(const SelectFileReplacementItem& item) {
    const QStringList images = ToTexts(FileTypeHelper::ImageFileExtensionsOrdered());
    const QStringList videos = ToTexts(FileTypeHelper::VideoFileExtensionsOrdered());
    switch (item.AllowedReplacementFileType) {
    case AllowedReplacementFileType::Image: return {"Images", images};
    case AllowedReplacementFileType::Video: return {"Videos", videos};
    case AllowedReplacementFileType::Media: return {"Images and videos", images + videos};
    case AllowedReplacementFileType::MatchInput:
        if (const auto extension = FileHelper::GetFileExtension(item.InputPath); !extension.empty())
            return {ToDisplayText(extension) + " files", {ToDisplayText(extension)}};
        // An input without an extension gives nothing to match, so it gets the choice of all files
        // below.
        break;
    case AllowedReplacementFileType::All: break;
    }
    return {"All files", {}};
}

} // namespace

SelectFileReplacementDialog::SelectFileReplacementDialog(IUIManager* uiManager,
                                                         std::vector<SelectFileReplacementItem> items,
                                                         QString pickerIdentifier)
    : DialogBase(uiManager), items(std::move(items)), pickerIdentifier(std::move(pickerIdentifier)) {
    SetPreferredWidth(520);
    SetTitle("Re-select files");
    SetMessage("The following file(s) failed to load. Either they were not found or the app does not have permission "
               "to access them. You will need to re-select them.");
    for (std::size_t index = 0; index < this->items.size(); ++index)
        AddRow(index);
    // Emitted once by hand, because the select link's text and the visibility of Clear are set
    // only by the rows' handlers. Without it the select links would start out blank.
    Q_EMIT ReplacementsChanged();

    AddClosingButton("Ignore");
    connect(AddButton("OK", ButtonKind::Primary), &QPushButton::clicked, this, [this] {
        result = true;
        Hide();
    });
    SetInitialFocus(nullptr);
    // A dialog that is shown again must not report the OK of the time before.
    connect(this, &DialogBase::DialogShown, this, [this] { result = false; });
}

void SelectFileReplacementDialog::AddRow(std::size_t index) {
    auto* replacementLabel = new Label({}, TextRole::Quiet);
    auto* selectLink = new LinkButton({});
    auto* clearLink = new LinkButton("Clear");
    QVBoxLayout* row = Column(
        {new Label(ToDisplayText(items[index].InputPath)), replacementLabel, Row({selectLink, clearLink, Stretch{}})});
    row->setSpacing(2);
    Body().addWidget(new Separator);
    Body().addLayout(row);

    connect(selectLink, &LinkButton::clicked, this, [this, index] { PickReplacement(index); });
    connect(clearLink, &LinkButton::clicked, this, [this, index] { SetReplacement(index, nullptr); });
    // The widgets and the index are captured by value, since these locals are gone when the signal
    // comes. The item is looked up at each signal, so the row shows what the list holds then.
    connect(this, &SelectFileReplacementDialog::ReplacementsChanged, this, [=, this] {
        const StorageItemPtr& replacement = items[index].Replacement;
        replacementLabel->SetTextOrHide(replacement ? "Replaced by " + ToDisplayText(replacement->Path()) : QString());
        selectLink->setText(replacement ? "Select another" : "Select a replacement");
        clearLink->setVisible(replacement != nullptr);
    });
}

// Started by a click, and goes on when the picker closes. A picker that gives no path changes
// nothing, so an earlier replacement stays; only Clear takes it away.
Task<> SelectFileReplacementDialog::PickReplacement(std::size_t index) {
    const SelectFileReplacementItem& item = items[index];
    if (item.IsFolder.value_or(!FileHelper::IsPathFilePath(item.InputPath))) {
        if (const auto path = co_await PickSingleFolder(this, {pickerIdentifier, "Select folder"}))
            SetReplacement(index, StorageFolder::FromPath(*path));
    } else if (const auto path =
                   co_await PickSingleFile(this, {pickerIdentifier, "Select file", {FileTypesFor(item)}})) {
        SetReplacement(index, StorageFile::FromPath(*path));
    }
}

void SelectFileReplacementDialog::SetReplacement(std::size_t index, StorageItemPtr replacement) {
    items[index].Replacement = std::move(replacement);
    Q_EMIT ReplacementsChanged();
}

} // namespace Vistaloom
