// Runs every edit of the media info panel through the same steps, over the field's row of the table: which fields can
// be edited, which files, the data-loss confirmation, the read-only check, the value that the files share, the frame
// choice, the write, the judgement of each file, the refresh, the re-sort and the end of the edit. While a save writes,
// it looks four times a second whether its own requests wait for a decoder. The file name has a flow of its own: it
// renames one file. All state that shows lives in the edit view model. Interface thread.
#pragma once

#include "Foundation/FileHelper.h"
#include "Panels/MediaInfo/MediaInfoEditViewModel.h"
#include "Platform/Cancellation.h"
#include "Platform/Task.h"
#include "Storage/CachingCustomFileStore.h"

#include <QElapsedTimer>

#include <list>
#include <map>
#include <set>

class QTimer;

namespace Vistaloom {

class CombinedWorkspace;
class ExportMetadataFrameChoiceDialog;

struct PromptForEditMetadataFrameIndexResult {
    /// None: the writer chooses, the first frame or the container.
    std::optional<std::uint32_t> FrameIndex;
    bool Cancel = false;
};

class MediaInfoEditManager : public QObject {
    Q_OBJECT

public:
    MediaInfoEditManager(CombinedWorkspace& workspace, MediaInfoEditViewModel& viewModel,
                         CachingCustomFileStore& fileStore, QObject* parent = nullptr);
    ~MediaInfoEditManager() override;

    /// Whether a field can be written goes by the files' types alone, which are gathered once after each change of
    /// the files.
    void UpdateCanEditMetadata(bool isEditingEnabled);
    void CancelAllEditing();
    /// All but the file name.
    void CancelAllOtherInfoEditing();

    /// True when the editor opened.
    Task<bool> StartEdit(MediaInfoField field);
    /// Ends when the save has, or was refused.
    Task<> SaveEdit(MediaInfoField field);
    /// Does nothing while a save of the field runs.
    void StopEdit(MediaInfoField field);
    /// Gives up the save of the field where it has not been written yet: of one file, the editor then stays open with
    /// nothing written; of several, the files not reached are left.
    void StopSave(MediaInfoField field);

    /// Empty when the edit must not start.
    Task<CustomFileList> TryGetFilesToStartEdit();
    Task<PromptForEditMetadataFrameIndexResult> PromptForEditMetadataFrameIndex(CustomFileList files,
                                                                                std::vector<std::string_view> keys,
                                                                                bool hasExistingValueForCurrentFrame);
    /// Re-sorts the window's files when its order may have changed; nothing waits for it.
    void UpdateOrderIfNeeded(const std::vector<OrderOption>& orders);

    /// Made at the first question.
    ExportMetadataFrameChoiceDialog* FrameChoiceDialog() const { return frameChoiceDialog.get(); }
    FieldContext Context() const;

private:
    Task<bool> StartEditFileName();
    Task<> SaveEditFileName();
    Task<bool> PromptConfirmEditMetadata();
    void ShowReadOnlyMessageDialog(FileHelper::WriteBar bar, bool multipleFiles);
    /// What the files share of the field; the first is read where the editing source is.
    std::optional<FieldValue> CurrentValue(const MediaInfoFieldRow& row, const CustomFileList& files) const;
    Task<> Save(const MediaInfoFieldRow& row, FieldValue newValue, std::optional<FieldValue> current,
                CustomFileList files);
    /// A save of a field runs for its files, whichever the panel shows meanwhile: it shows while they are shown again.
    struct PendingSave {
        MediaInfoField Field;
        CustomFileList Files;
        /// What was typed, which the editor shows while the save runs.
        EditorValue Typed;
        /// Its write's requests carry its token.
        BasicCancellationObject Stop;
        bool IsWriting = false;
        QElapsedTimer SinceWriting;
    };
    using PendingSaves = std::list<PendingSave>;
    class SavingFlag;

    bool IsShown(const PendingSave& save) const { return fileStore.GetFiles() == save.Files; }
    /// The save of the field that runs for the files shown; null when there is none.
    PendingSave* ShownSave(MediaInfoField field);
    /// The editors of the saves that run for the files shown, as they were when the files were last shown.
    void ShowPendingSaves();
    void ShowWaitingSaves();
    /// The save's write is over, however it ended.
    void EndSaveWrite(PendingSave& save);

    CombinedWorkspace& workspace;
    MediaInfoEditViewModel& viewModel;
    CachingCustomFileStore& fileStore;
    /// The extensions of the files, until they change.
    std::optional<std::set<std::string>> fileTypes;
    bool hasConfirmedEditMetadata = false;
    std::unique_ptr<ExportMetadataFrameChoiceDialog> frameChoiceDialog;
    /// What each editor held when it opened.
    std::map<MediaInfoField, EditorValue> startValues;
    PendingSaves pendingSaves;
    /// Runs while any field's write does.
    QTimer* waitingCheck;
};

} // namespace Vistaloom
