/*
 * Shows what the FileRow holds and writes the user's picks back to it. Select waits for the picker
 * and hands a path to Take, which reads the file's status on the pool before storing it. Take and
 * Clear both ask IsWanted just before they write. Refresh copies the row's state into the widgets,
 * including the details flyout once ShowInfo has built it. The FileRow is held by reference, so it
 * must outlive this widget.
 */
#include "Panels/Effects/Editors/EffectFileRow.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/LinkButton.h"
#include "Foundation/FilePickerHelper.h"
#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"
#include "Platform/File.h"
#include "Platform/Pool.h"

#include <QPointer>
#include <QPushButton>

namespace Vistaloom {

// The failure text is read from this->options because the parameter of the same name has been
// moved from by then; this needs options to stay declared before failureLine.
EffectFileRow::EffectFileRow(FileRow& row, EffectFileRowOptions options, QWidget* parent)
    : QWidget(parent),
      row(row),
      options(std::move(options)),
      selectButton(new QPushButton("Choose a file…")),
      fileName(new Label),
      infoLink(new LinkButton("Details")),
      clearLink(new LinkButton("Clear")),
      failureLine(new Label(this->options.FailureText, TextRole::Error)) {
    fileName->SetElideMode(Qt::ElideMiddle);
    connect(selectButton, &QAbstractButton::clicked, this, [this] { Select(); });
    connect(clearLink, &QAbstractButton::clicked, this, &EffectFileRow::Clear);
    connect(infoLink, &QAbstractButton::clicked, this, &EffectFileRow::ShowInfo);
    QVBoxLayout* column =
        Column({Row({selectButton, Stretch{}}), fileName, Row({infoLink, clearLink, Stretch{}}), failureLine});
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    setLayout(column);
    Refresh();
}

FilePickerOptions EffectFileRow::ColorProfilePicker() {
    return {.SettingsIdentifier = FilePickerHelper::ColorProfileFilePickerId.toString(),
            .CommitButtonText = "Select",
            .FileTypes = {{"Color profiles", {".icc", ".icm"}}},
            .SuggestedStartLocation = PickerStartLocation::Home,
            .SuggestedFileName = {}};
}

void EffectFileRow::Refresh() {
    const bool hasPath = !row.FilePath().empty();
    fileName->SetTextOrHide(row.FileName());
    infoLink->setVisible(hasPath);
    clearLink->setVisible(hasPath);
    failureLine->setVisible(row.FailedToLoad());
    // ShowInfo creates infoName and folderLink together, so one check covers both. They are still
    // null when the constructor calls this.
    if (infoName) {
        infoName->setText(row.FileName());
        folderLink->setText(row.FolderPath());
        folderLink->setVisible(!row.FolderPath().isEmpty());
        folderLink->setEnabled(row.CanOpenFolder());
    }
}

Task<> EffectFileRow::Select() {
    const auto path = co_await PickSingleFile(window(), options.Picker);
    if (path)
        co_await Take(*path);
}

// The path is taken by value so that the coroutine keeps its own copy while it is suspended.
Task<> EffectFileRow::Take(std::filesystem::path path) {
    // The modification time tells the asset cache when the file has changed; an unreadable one leaves the default's.
    const std::optional<FileStatus> status = co_await RunOnPool([path] { return TryGetFileStatus(path); });
    // Asked after the wait, not before it, since the choice may change while the status is being
    // read.
    if (!options.IsWanted())
        co_return;
    row.SetFile(StorageFile::FromPath(path), path, status ? status->DateModified : DateTimeOffset(), false);
}

void EffectFileRow::Clear() {
    if (options.IsWanted())
        row.Clear();
}

void EffectFileRow::ShowInfo() {
    // Built at the first click and reused afterwards. The new label and link start empty, so
    // Refresh has to run before the flyout is shown.
    if (!infoFlyout) {
        infoName = new Label;
        folderLink = new LinkButton({});
        connect(folderLink, &QAbstractButton::clicked, this, [this] { OpenFolder(); });
        auto* content = Group(Column({infoName, new Label("Folder", TextRole::Quiet), folderLink}));
        infoFlyout = new CustomFlyout(content, this);
        infoFlyout->SetMaximumWidth(360);
    }
    Refresh();
    infoFlyout->ShowAt(*infoLink);
}

Task<> EffectFileRow::OpenFolder() {
    const std::filesystem::path path = row.FilePath();
    if (path.empty())
        co_return;
    if (infoFlyout)
        infoFlyout->Hide();
    // The path and the panel are fetched before the wait. The QPointer turns null if the panel is
    // destroyed meanwhile, and then nothing is opened.
    const QPointer<EffectRootViewModel> panel = options.Editor ? options.Editor->RootViewModel() : nullptr;
    // The path may come from an imported effect: open it only if it is a folder.
    const std::filesystem::path folder = path.parent_path();
    // A status that cannot be read counts as no folder. For "/profiles/a.icc" the check is made on
    // "/profiles", while the panel is given the whole path.
    const bool isFolder = co_await RunOnPool([folder] {
        const std::optional<FileStatus> status = TryGetFileStatus(folder);
        return status && status->IsFolder;
    });
    if (isFolder && panel)
        panel->RequestShowInFolder(path);
}

} // namespace Vistaloom
