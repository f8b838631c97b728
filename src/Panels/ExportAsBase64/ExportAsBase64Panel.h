// The side panel that turns the window's current file, byte for byte as stored, into text: plain Base64 or a data
// URL. It previews the start of the text, copies all of it to the clipboard, or saves it as a text file. The file is
// not decoded. Interface thread; the file is read on the pool.
#pragma once

#include "PanelCommonComponents/PanelBase.h"
#include "Platform/CoalescingLoop.h"
#include "Platform/DateTimeOffset.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <memory>

class QPlainTextEdit;
class QRadioButton;

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;
class Label;
struct WindowContext;

enum class ExportAsBase64Type { Base64String = 0, DataUrl = 1 };
enum class ExportAsBase64Destination { Clipboard = 0, File = 1 };

class ExportAsBase64Panel : public PanelBase {
    Q_OBJECT

public:
    /// A larger copy to the clipboard asks first.
    static constexpr std::uint64_t MaxFileSizeWithoutWarning = 5242880;

    explicit ExportAsBase64Panel(const WindowContext& context);
    ~ExportAsBase64Panel() override;

    ExportAsBase64Type ChosenType() const;
    void SetChosenType(ExportAsBase64Type type);

    // As the buttons do.
    Task<> CopyToClipboard();
    Task<> SaveToFile();

    /// Completes when no preview is being made.
    Task<> WhenPreviewIdle() const { return previewLoop.WhenIdle(); }
    /// "The file is 12.3MB in size. ..."
    static QString SizeWarning(std::uint64_t size);

    const Label& PreviewTitle() const { return *previewTitle; }
    const Label& PreviewLabel() const { return *previewLabel; }
    QString PreviewText() const;
    bool IsExporting() const { return exporting.has_value(); }

protected:
    void OnOpened() override;

private:
    void HandleViewUpdated(ViewUpdates updates);
    void UpdatePreview(bool forceUpdate);
    Task<> WaitForPreview();
    Task<> PreviewPass();
    Task<> UpdatePreviewDirect();
    void ClearPreview(bool clearCache);
    void UpdatePreviewControls();
    void UpdateExportingControls();
    void SetExporting(std::optional<ExportAsBase64Destination> destination);
    QString PrefixOf(ExportAsBase64Type type, const CustomFile& file) const;

    CombinedWorkspace& workspace;
    QRadioButton* base64StringButton;
    QRadioButton* dataUrlButton;
    Label* previewTitle;
    Label* previewLabel;
    QPlainTextEdit* previewText;
    QPushButton* copyToClipboardButton;
    QPushButton* saveToFileButton;
    Label* exportingText;
    std::optional<ExportAsBase64Destination> exporting;
    bool isPreviewClipped = false;
    bool isPreviewError = false;
    bool isLoadingPreview = false;
    /// What the shown preview was made from; expired for none.
    std::weak_ptr<CustomFile> cachedPreviewFile;
    std::optional<DateTimeOffset> cachedPreviewFileModifiedDate;
    std::optional<ExportAsBase64Type> cachedPreviewExportType;
    CoalescingLoop previewLoop;
};

} // namespace Vistaloom
