/*
 * Shows the beginning of the current file as Base64 text or as a data URL, and copies or saves the
 * whole. Opening, a new choice and changes to the view lead to UpdatePreview, which compares file,
 * date and choice with the cached ones and, if they differ, requests a pass of previewLoop. The
 * pass waits briefly, reads on the pool and fills the text box. Copying and saving do not use the
 * preview: they read the file again, and the state in exporting disables both buttons while one of
 * them runs.
 */
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Foundation/FilePickerHelper.h"
#include "Panels/ExportAsBase64/Base64FileText.h"
#include "Platform/Delay.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/File.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace Vistaloom {
namespace {

using namespace std::chrono_literals;
using Type = ExportAsBase64Type;
using Update = ViewUpdateType;

// Which of the two applies is decided in PreviewPass, by whether a file was cached as the pass
// began.
constexpr auto previewDelay = 200ms;
constexpr auto previewMicroDelay = 15ms;

// For "photo.jpg" this gives "photo-data-url.txt" or "photo-base64.txt". The file must have a
// File(), which SaveToFile checks first.
QString SavedName(const CustomFile& file, Type type) {
    const std::filesystem::path name = file.File()->Path().filename();
    return QString::fromStdString(name.stem().native()) + (type == Type::DataUrl ? "-data-url" : "-base64") + ".txt";
}

} // namespace

ExportAsBase64Panel::ExportAsBase64Panel(const WindowContext& context)
    : PanelBase(PanelType::ExportAsBase64Panel, "Export as Base64", context.Workspace,
                context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      base64StringButton(new QRadioButton("Base64 text")),
      dataUrlButton(new QRadioButton("Data URL")),
      previewTitle(new Label({}, TextRole::Heading)),
      previewLabel(new Label({}, TextRole::Quiet)),
      previewText(new QPlainTextEdit),
      copyToClipboardButton(new QPushButton("Copy to clipboard")),
      saveToFileButton(new QPushButton("Save as a text file")),
      exportingText(new Label({}, TextRole::Quiet)),
      previewLoop(workspace.GetDispatcher(), std::nullopt, [this] { return PreviewPass(); }) {
    auto* group = new QButtonGroup(this);
    group->addButton(base64StringButton);
    group->addButton(dataUrlButton);
    // Checked before the handlers are connected below, so it requests no preview.
    base64StringButton->setChecked(true);
    base64StringButton->setToolTip("The file's bytes as Base64 text, and nothing else");
    dataUrlButton->setToolTip("The Base64 text behind a prefix that names the file's type, for web pages and style "
                              "sheets");
    previewText->setReadOnly(true);
    // Base64 has no spaces to break at. In the code font, laying out a preview takes a fifth of the time that the
    // text font takes, and the characters line up.
    previewText->setWordWrapMode(QTextOption::WrapAnywhere);
    previewText->setFont(Theme::Font(TextRole::Code));
    previewText->setMinimumHeight(120);
    previewText->setAccessibleName("Output");
    previewLabel->setWordWrap(true);
    copyToClipboardButton->setDefault(true);

    Body().addWidget(new Label("Text", TextRole::Heading));
    Body().addWidget(base64StringButton);
    Body().addWidget(dataUrlButton);
    Body().addWidget(previewTitle);
    Body().addWidget(previewLabel);
    Body().addWidget(previewText, 1);
    // "Saving..." stands beside the buttons, so that the panel does not grow for it and keep the room once it goes.
    Body().addWidget(Group(Row({copyToClipboardButton, saveToFileButton, exportingText, Stretch{}})));

    for (QRadioButton* button : {base64StringButton, dataUrlButton})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // A change of choice toggles both buttons; acting on the checked one alone makes it
            // one request.
            if (checked)
                UpdatePreview(false);
        });
    connect(copyToClipboardButton, &QPushButton::clicked, this, &ExportAsBase64Panel::CopyToClipboard);
    connect(saveToFileButton, &QPushButton::clicked, this, &ExportAsBase64Panel::SaveToFile);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &ExportAsBase64Panel::HandleViewUpdated);
    UpdatePreviewControls();
    UpdateExportingControls();
}

ExportAsBase64Panel::~ExportAsBase64Panel() = default;

ExportAsBase64Type ExportAsBase64Panel::ChosenType() const {
    return dataUrlButton->isChecked() ? Type::DataUrl : Type::Base64String;
}

// Works through the button, so its handler updates the preview. Setting the type already chosen
// does nothing.
void ExportAsBase64Panel::SetChosenType(ExportAsBase64Type type) {
    (type == Type::DataUrl ? dataUrlButton : base64StringButton)->setChecked(true);
}

QString ExportAsBase64Panel::PreviewText() const {
    return previewText->toPlainText();
}

// Needs a file whose File() is not null, which the callers check beforehand. Plain Base64 has no
// prefix.
QString ExportAsBase64Panel::PrefixOf(ExportAsBase64Type type, const CustomFile& file) const {
    return type == Type::DataUrl ? Base64FileText::GetDataUrlPrefix(file.File()->FileType()) : QString();
}

// Catches up with changes that HandleViewUpdated ignored while the panel was closed. If file, date
// and choice are still the cached ones, the old text stays and nothing is read.
void ExportAsBase64Panel::OnOpened() {
    UpdateExportingControls();
    UpdatePreview(false);
}

void ExportAsBase64Panel::HandleViewUpdated(ViewUpdates updates) {
    if (!IsOpen())
        return;
    if (updates.Concerns({Update::CurrentFile, Update::Settings})) {
        UpdateExportingControls();
        UpdatePreview(false);
    } else if (const CustomFilePtr& current = workspace.Session().CurrentFile();
               updates.Contains(Update::FileInfo) && current && cachedPreviewFile.lock() == current) {
        // The file that the preview shows, read again after a change to it: a new date gives a new preview.
        UpdatePreview(false);
    }
}

// Requests a new preview unless the cached one still fits; forceUpdate skips that comparison.
void ExportAsBase64Panel::UpdatePreview(bool forceUpdate) {
    if (!IsOpen())
        return;
    const CustomFilePtr& current = workspace.Session().CurrentFile();
    // Without a current file and with an empty cache both sides are null, which counts as the same
    // file.
    const bool isSameFile = cachedPreviewFile.lock() == current;
    if (!forceUpdate && cachedPreviewExportType == ChosenType() && isSameFile) {
        const std::optional<DateTimeOffset> modified = current ? current->DateModified() : std::nullopt;
        // A date missing on either side counts as unchanged, so a file without a known date is not
        // read again at every update.
        if (!modified || !cachedPreviewFileModifiedDate || *modified == *cachedPreviewFileModifiedDate)
            return;
    }
    // Another file's text goes at once. For the same file with a new choice or date the old text
    // stays, disabled, until the new one replaces it.
    if (!isSameFile)
        ClearPreview(true);
    isLoadingPreview = true;
    UpdatePreviewControls();
    WaitForPreview();
}

// Ends the loading state once the loop has come to rest. If it is still processing, a later
// request is under way, and its own WaitForPreview clears the flag.
Task<> ExportAsBase64Panel::WaitForPreview() {
    co_await previewLoop.Request();
    if (!previewLoop.IsProcessing()) {
        isLoadingPreview = false;
        UpdatePreviewControls();
    }
}

Task<> ExportAsBase64Panel::PreviewPass() {
    // For another file UpdatePreview has emptied the cache, so its first preview comes after 15
    // ms. A new choice for the same file finds it cached and waits 200 ms, which lets quick
    // changes gather into one pass.
    const bool wasCached = !cachedPreviewFile.expired();
    co_await Delay(wasCached ? previewDelay : previewMicroDelay);
    co_await UpdatePreviewDirect();
    // Without a file, requests are spaced as if there were one.
    if (!wasCached && cachedPreviewFile.expired())
        co_await Delay(previewDelay - previewMicroDelay);
}

// Makes one preview from the file and choice as they are now, not as they were at the request.
Task<> ExportAsBase64Panel::UpdatePreviewDirect() {
    // A copy of the pointer, which keeps the file object alive during the read even if the session
    // moves on.
    const CustomFilePtr current = workspace.Session().CurrentFile();
    const Type type = ChosenType();
    // The cache is written before the read, so that a change during the read is compared with what
    // is being read and leads to another pass. It also stays after a failed read, which is
    // therefore not repeated until file, date or choice changes or an update is forced.
    cachedPreviewFile = current;
    cachedPreviewFileModifiedDate = current ? current->DateModified() : std::nullopt;
    cachedPreviewExportType = type;
    // The cache is kept here, so that further updates without a file are recognised as unchanged.
    if (!current || !current->File()) {
        ClearPreview(false);
        co_return;
    }
    Base64FileText::Preview preview;
    isPreviewError = false;
    try {
        // Path and prefix are worked out here and captured by value; the pool's thread does not
        // touch the file object.
        preview = co_await RunOnPool([path = current->File()->Path(), prefix = PrefixOf(type, *current)] {
            return Base64FileText::ReadPreview(path, prefix);
        });
    } catch (const std::exception&) {
        // The preview stays as constructed, so the box is emptied and not marked as clipped.
        isPreviewError = true;
    }
    // A newer choice or file is made by the next pass.
    previewText->setPlainText(preview.Text);
    isPreviewClipped = preview.IsClipped;
}

// With clearCache the cached choice becomes empty too. It then equals neither type, so the next
// UpdatePreview cannot return early.
void ExportAsBase64Panel::ClearPreview(bool clearCache) {
    previewText->clear();
    isPreviewClipped = false;
    isPreviewError = false;
    if (clearCache) {
        cachedPreviewFile.reset();
        cachedPreviewFileModifiedDate.reset();
        cachedPreviewExportType.reset();
    }
}

void ExportAsBase64Panel::UpdatePreviewControls() {
    // The line under the title keeps its room while it says nothing, so that the box and the buttons below it stay
    // where they were as the preview comes in place of "Loading...".
    if (isLoadingPreview) {
        previewTitle->setText("Output");
        previewLabel->setText("Loading...");
    } else if (isPreviewError) {
        // Loading takes precedence over an error and an error over clipping, so flags left from
        // the last pass do not show while a new one is made.
        previewTitle->setText("Preview");
        previewLabel->setText("An error occurred while generating the output preview.");
    } else if (isPreviewClipped) {
        previewTitle->setText("Preview");
        // 3072 / 3 * 4 / 1024 gives 4, shown as "4K"; the prefix of a data URL is not counted.
        previewLabel->setText(QString("The output preview is limited to %1K characters")
                                  .arg(Base64FileText::MaxPreviewBytes / 3 * 4 / 1024));
    } else {
        previewTitle->setText("Output");
        previewLabel->setText({});
    }
    previewText->setEnabled(!isLoadingPreview);
}

void ExportAsBase64Panel::UpdateExportingControls() {
    // An empty exporting means that nothing runs: the text is hidden and both buttons are enabled.
    exportingText->SetTextOrHide(!exporting                                      ? QString()
                                 : *exporting == ExportAsBase64Destination::File ? QString("Saving...")
                                                                                 : QString("Copying..."));
    copyToClipboardButton->setEnabled(!exporting);
    saveToFileButton->setEnabled(!exporting);
}

// Changes the state and the controls together, so that the buttons do not stay disabled after an
// export ends.
void ExportAsBase64Panel::SetExporting(std::optional<ExportAsBase64Destination> destination) {
    exporting = destination;
    UpdateExportingControls();
}

QString ExportAsBase64Panel::SizeWarning(std::uint64_t size) {
    // "0.#": one decimal at most, none when it is zero, and no group separator.
    const double megabytes = std::round(static_cast<double>(size) / 1048576 * 10) / 10;
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // 52428800 bytes are exactly 50 and print without a decimal; 53000000 bytes round to 50.5 and
    // print with one, behind the locale's decimal separator.
    const QString number = locale.toString(megabytes, 'f', std::fmod(megabytes, 1) == 0 ? 0 : 1);
    return "The file is " + number + "MB in size. Are you sure you want to copy it to the clipboard as a string?";
}

// Asks before copying a large file, then reads and encodes it on the pool and sets the clipboard
// back on this side of the wait.
Task<> ExportAsBase64Panel::CopyToClipboard() {
    const CustomFilePtr current = workspace.Session().CurrentFile();
    if (!current || !current->File() || exporting)
        co_return;
    // Type and path are fixed before the first wait, so that the text copied belongs to the file
    // and choice at the click.
    const Type type = ChosenType();
    const std::filesystem::path path = current->File()->Path();
    std::uint64_t size = current->BasicMediaProperties() ? current->BasicMediaProperties()->FileSize.value_or(0) : 0;
    // Zero stands for a size not known yet, which is then read from the disk. If that fails too it
    // stays zero, and no warning appears.
    if (size == 0)
        size = co_await RunOnPool([path] {
            const auto status = TryGetFileStatus(path);
            return status ? status->Size : std::uint64_t{0};
        });
    // A file of exactly the limit is copied without a question.
    if (size > MaxFileSizeWithoutWarning) {
        CustomConfirmDialog dialog(&workspace);
        dialog.SetTitle("Warning");
        dialog.SetMessage(SizeWarning(size));
        co_await dialog.Show(true);
        // The exporting state is not set yet, so declining needs no clean-up.
        if (!dialog.Result())
            co_return;
    }
    SetExporting(ExportAsBase64Destination::Clipboard);
    bool isFailed = false;
    try {
        const QString text = co_await RunOnPool(
            [path, prefix = PrefixOf(type, *current)] { return Base64FileText::ReadText(path, prefix); });
        // An empty file gives empty plain text, and the clipboard then keeps what it had. As a
        // data URL the same file still gives its prefix, which is copied.
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    } catch (const std::exception&) {
        // Also a file too large to hold in memory.
        isFailed = true;
    }
    // C++ allows no co_await inside a catch handler, so the flag carries the failure out to here.
    if (isFailed)
        co_await ShowError(&workspace, "An error occurred while copying the data.");
    // Comes after the error message has been awaited, so the buttons stay disabled until then.
    SetExporting(std::nullopt);
}

// Asks for the target first and marks the panel as exporting only after that, so a cancelled
// picker leaves no state to undo.
Task<> ExportAsBase64Panel::SaveToFile() {
    const CustomFilePtr current = workspace.Session().CurrentFile();
    if (!current || !current->File() || exporting)
        co_return;
    // Read before the picker opens, so that the suggested name and the text written follow the
    // same choice.
    const Type type = ChosenType();
    const std::optional<std::filesystem::path> target =
        co_await PickSaveFile(&workspace.Window(), {.SettingsIdentifier = FilePickerHelper::MainFilePickerId.toString(),
                                                    .CommitButtonText = "Save",
                                                    .FileTypes = {{"TXT", {".txt"}}},
                                                    .SuggestedStartLocation = PickerStartLocation::ShownFileFolder,
                                                    .SuggestedFileName = SavedName(*current, type).toStdString()});
    if (!target)
        co_return;
    SetExporting(ExportAsBase64Destination::File);
    // The task returns its failure as text, and an empty string means success; exceptions are
    // turned into that text on the pool.
    const QString failure =
        co_await RunOnPool([path = current->File()->Path(), prefix = PrefixOf(type, *current), target = *target] {
            // Has to be found out before SaveText, which may create the target; the failure
            // message takes it into account.
            const bool isNewFile = !TryGetFileStatus(target);
            try {
                Base64FileText::SaveText(path, prefix, target);
                return QString();
            } catch (const std::exception& error) {
                return ExportCommonMessages::WithWriteFailureReason("An error occurred while saving the data.", error,
                                                                    isNewFile);
            }
        });
    if (!failure.isEmpty())
        co_await ShowError(&workspace, failure);
    SetExporting(std::nullopt);
}

} // namespace Vistaloom
