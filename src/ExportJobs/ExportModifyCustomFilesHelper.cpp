#include "ExportJobs/ExportModifyCustomFilesHelper.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportImageHelper.h"
#include "ExportJobs/ExportCommonCustomFilesHelper.h"
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportJobs/ExportJobFiles.h"
#include "ExportJobs/OutputsInFlight.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/EffectManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Files/CopyFile.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/FileJob.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <atomic>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace ExportModifyCustomFilesHelper {

namespace {

/// The failure of one output, with its cause where one is known: `reason` is the sentence that says it.
/// `inputBar`: the output is its input, which this keeps from being written.
QString FailureText(const CustomFile& input, CustomExportResult result,
                    FileHelper::WriteBar inputBar = FileHelper::WriteBar::None, QString reason = {}) {
    QString text = QString("Failed to export the file %1.").arg(input.File()->Name());
    if (result == CustomExportResult::MetadataRotationError)
        text += " Attempting to set the orientation metadata failed.";
    else if (result == CustomExportResult::VideoNotSupportedError)
        text += " The operation is not supported for video files.";
    if (inputBar != FileHelper::WriteBar::None)
        text += " It could not be overwritten. " + ExportCommonMessages::CannotChangeFileMessage(inputBar);
    else if (!reason.isEmpty())
        text += " " + reason;
    return text;
}

QString MetadataToKeepRefusal(const ExportImageProfile& profile) {
    return ExportCommonMessages::MetadataToKeepRefusal(profile.ModifyMetadataOnly, profile.PreserveMetadata);
}

const std::vector<Point>* ResizeEntries(const ExportProfile& profile, bool wantsScales) {
    if (!profile.ResizeIsOn)
        return nullptr;
    const auto& resize = profile.Resize;
    const bool isScale = resize.ResizeType == ExportProfileResizeType::SpecifyScale;
    if (isScale != wantsScales)
        return nullptr;
    const auto& entries = isScale ? resize.ResizeScales : resize.ResizeSizes;
    return entries && !entries->empty() ? &*entries : nullptr;
}

std::uint32_t ReadFrameCount(const fs::path& path) {
    try {
        return ReadImageInfo(MediaInput::Open(path)).FrameCount;
    } catch (const std::exception&) {
        return 1;
    }
}

/// Every output of every input, in order: by input, then by frame, then by size.
Task<std::vector<ExportFileWithOptions>> PlanOutputs(std::vector<CustomFilePtr> files, ExportProfile profile) {
    std::vector<ExportFileWithOptions> planned;
    const bool framesSeparately = profile.MultiFrameImage.FrameOption == OutputFrameOption::AllSeparate &&
                                  OutputCustomFileCurrentPropertiesHelper::AreAnyFilesMultiFrame(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const CustomFilePtr& file = files[i];
        std::uint32_t frameCount = 1;
        if (framesSeparately && file->File()) {
            const auto* type = FileTypeHelper::GetFileType(file->File()->PathBytes());
            if (type && type->CanHaveMultipleFrames)
                frameCount = co_await RunOnPool([path = file->File()->Path()] {
                    const JobWork asAJob;
                    return ReadFrameCount(path);
                });
        }
        for (std::uint32_t frame = 0; frame < std::max(frameCount, 1u); ++frame)
            planned.push_back({.File = file,
                               .InputFileIndex = static_cast<int>(i),
                               .FrameIndexOverride = frameCount >= 2 ? std::optional(frame) : std::nullopt});
    }
    const std::vector<Point>* sizes = ResizeEntries(profile, false);
    const std::vector<Point>* scales = ResizeEntries(profile, true);
    const std::size_t resizeCount = sizes ? sizes->size() : scales ? scales->size() : 1;
    if (resizeCount < 2)
        co_return planned;
    std::vector<ExportFileWithOptions> resized;
    for (const ExportFileWithOptions& output : planned)
        for (std::size_t s = 0; s < resizeCount; ++s) {
            ExportFileWithOptions copy = output;
            copy.SizeIndex = static_cast<int>(s);
            if (sizes)
                copy.ResizeSize = (*sizes)[s];
            if (scales)
                copy.ResizeScale = (*scales)[s];
            resized.push_back(copy);
        }
    co_return resized;
}

/// What an output is written as: the profile's format, or the input's own; a still of a video, which has no format of
/// its own to keep, is the PNG that the pipeline writes, and is named so.
std::optional<CustomExportImageFormat> OutputFormatOf(const CustomFile& input,
                                                      std::optional<CustomExportImageFormat> format) {
    if (!format && input.IsVideo())
        return CustomExportImageFormat::Png;
    return format;
}

const QString waitingForDecoderText = "Waiting for the decoder, which has not begun this file. If it does not within "
                                      "a minute, another one takes its place.";
const QString waitingForTurnText = "Waiting for its turn at the decoders, which are busy with other files.";
const QString waitingForThreadText = "Waiting for its turn on the processor, which is busy with other files.";

const QString severalOutputsOverOneInputText =
    "Each file can only be written over once. Export the frames or sizes into a folder instead, or choose one frame "
    "and one size.";

/// One output named and placed, and what is made of it ahead of its turn.
struct PreparedOutput {
    ExportImageOptionsWithSizeInfo Built;
    ExportImageOptionsPtr Options;
    fs::path Source;
    bool IsVideo = false;
    QString Name;
    fs::path Target;
    bool HasFolder = false;
    QString InputText;
    QString OutputText;
    /// Not when its turn refuses it before anything is written.
    bool MayBeWritten = false;
    std::optional<Task<MadeOutputFile>> Made;
    /// The view's turn that it takes in, for the file that is shown as it is made.
    std::optional<WorkspaceMediaLayoutManager::ViewRotation> ShownRotation;
};

struct ModifyState {
    CombinedWorkspace* Workspace;
    std::shared_ptr<const ExportProfile> Profile;
    ExportFilesDestinationType DestinationType;
    OutputNaming Naming;
    std::vector<CustomFilePtr> Files;
    std::vector<ExportFileWithOptions> Outputs;
    bool FramesSeparately = false;
    bool SeveralSizes = false;
    bool OpenAfterExport = false;
    StorageFolderPtr OutputFolder;
    std::optional<fs::path> SingleOutput;
    /// The user agreed to replace it; one that appears after the question is asked about again.
    bool SingleOutputMayReplace = false;
    ExportImageOptionsCreationCache OwnCache;
    ExportImageOptionsCreationCache* Cache = nullptr;
    /// Only the outputs that were written: they are read again, and lose the turn and effects that they took in.
    std::vector<StorageFilePtr> OutputFiles;
    std::vector<StorageFilePtr> SuccessfulOutputFiles;
    OutputNameTable NamesUsed;
    ExportJobFiles::PendingInputs Pending;
    /// The inputs before this one have had their turns: every output of theirs has been begun.
    std::size_t ReachedInputs = 0;
    std::shared_ptr<char> OwnerKey = std::make_shared<char>();
    bool ReloadCurrentFile = false;
    /// The view's turn that the current file was written with, which a read of the new file may drop from the view
    /// before the run ends.
    std::optional<WorkspaceMediaLayoutManager::ViewRotation> CurrentFileRotation;
    int CurrentInputFileIndex = 0;
    /// Each output once it is ready for its turn: none for an input without a file.
    std::vector<TaskCompletionSource<std::shared_ptr<PreparedOutput>>> Prepared;
    /// The files that the outputs that are ready and not yet done write over; none for the others.
    std::vector<std::optional<FileStatus>> Targets;
    /// Each output's making stops with the run, or once its turn is over.
    std::vector<BasicCancellationObject> Stops;
    CancellationToken Run;
    std::vector<CancellationToken::Registration> StopsWithRun;
    /// The output whose turn it is.
    std::size_t InHand = 0;
    /// Off once an output has found the disk full while outputs after it held room there: from then on each output
    /// is made at its turn, alone, as one after another.
    bool MakesAhead = true;
    /// One output at a time when the user has asked for files to be read one at a time.
    OutputsInFlight InFlight = Workspace->Session().SavedAppSettings().DisableParallelFileReads
                                   ? OutputsInFlight(1, 0)
                                   : OutputsInFlight::ForThisMachine();
    TaskCompletionSource<> changed;
    /// The hidden files of outputs whose turns are over, going on the pool: the room that they held on the disk is
    /// given back only once they have gone.
    std::vector<Task<>> LettingGo;

    ModifyState(CombinedWorkspace* workspace, std::shared_ptr<const ExportProfile> profile,
                ExportFilesDestinationType type, OutputNaming naming, std::vector<CustomFilePtr> files)
        : Workspace(workspace),
          Profile(std::move(profile)),
          DestinationType(type),
          Naming(std::move(naming)),
          Files(std::move(files)) {}

    void PlanTurns(std::vector<ExportFileWithOptions> outputs) {
        Outputs = std::move(outputs);
        Prepared.resize(Outputs.size());
        Targets.resize(Outputs.size());
        Stops.resize(Outputs.size());
    }
    void StopWith(const CancellationToken& run) {
        Run = run;
        StopsWithRun.push_back(run.OnCanceled([stops = Stops] {
            for (const BasicCancellationObject& stop : stops)
                stop.Cancel();
        }));
    }
    /// Stops what is being made of the output at `index`, which is made afresh at its turn, under a stop of its own
    /// that still ends with the run.
    void RestartStop(std::size_t index) {
        Stops[index].Cancel();
        Stops[index] = {};
        StopsWithRun.push_back(Run.OnCanceled([stop = Stops[index]] { stop.Cancel(); }));
    }
    /// Completes when an output is done or made, or the run is over.
    Task<> Changed() const { return changed.GetTask(); }
    void Signal() { std::exchange(changed, {}).SetResult(); }
    /// An output before the one at `index`, not yet done, writes over `input`, the file that it reads, under whatever
    /// name: it has to be read after that.
    bool IsWrittenBeforeItsTurn(std::size_t index, const std::optional<FileStatus>& input) const {
        return input && std::any_of(Targets.begin(), Targets.begin() + std::ptrdiff_t(index),
                                    [&](const std::optional<FileStatus>& target) {
                                        return target && target->IsSameItem(*input);
                                    });
    }
    void EndTurn(std::size_t index);
    void Finish();
};

/// The turn and the effects that an output has taken in are not applied again to the file that it replaced.
void ModifyState::Finish() {
    // What is made ahead has been cancelled with the run: it ends.
    Signal();
    const CustomFilePtr current = Workspace->Session().CurrentFile();
    const auto clearFile = [&](CustomFile& file) {
        CustomFileSavedProperties& saved = file.SavedProperties();
        if (Profile->IncludeCurrentRotation) {
            saved.FlipRotation.reset();
            saved.ZoomOption.reset();
        }
        if (Profile->IncludeCurrentEffects) {
            if (saved.CombinedExtraEffectData) {
                auto clone = saved.CombinedExtraEffectData->Clone();
                clone->EffectChainData = nullptr;
                saved.CombinedExtraEffectData = clone;
            }
            saved.EffectsExtraState = nullptr;
            file.SetEffectChainAssetLoader(nullptr);
        }
    };
    if (ReloadCurrentFile && current) {
        if (Profile->IncludeCurrentRotation)
            Workspace->Layout().TakeRotationIntoFile(CurrentFileRotation);
        if (Profile->IncludeCurrentEffects) {
            EffectManager& effects = Workspace->Effects().EffectManager();
            std::shared_ptr<CombinedExtraEffectData> data;
            if (effects.Data()) {
                data = effects.Data()->Clone();
                data->EffectChainData = nullptr;
            }
            effects.SetData(data, true, true);
        }
        clearFile(*current);
    }
    // Only the files that an output replaced: a failed output changed nothing.
    const std::vector<StorageItemPtr> written(OutputFiles.begin(), OutputFiles.end());
    for (const CustomFilePtr& file : Workspace->Session().GetFilesWithMatchingProperties(written))
        if (file && !(ReloadCurrentFile && file == current))
            clearFile(*file);
    ExportCommonCustomFilesHelper::DoPostExportTasks(Workspace, ReloadCurrentFile ? current : nullptr, OutputFiles,
                                                     OwnerKey.get(), SuccessfulOutputFiles, OpenAfterExport);
}

Task<FileJobStep> Ask(FileJob& job, QString text) {
    co_return co_await job.PromptContinueOnError(text) ? FileJobStep::Continue : FileJobStep::Stop;
}

/// The output made into its file's hidden sibling, counted in flight until its step is over.
Task<MadeOutputFile> MakeOutput(std::shared_ptr<ModifyState> state, std::size_t index,
                                std::shared_ptr<const PreparedOutput> prepared, CancellationToken cancellation) {
    // Placed as it starts, in the job's order: its work on every core waits for that of the outputs before it.
    const JobThreads::InOrder place(state.get(), cancellation);
    if (BeforeMakingOutput)
        co_await BeforeMakingOutput(index);
    MadeOutputFile made = prepared->IsVideo
                              ? co_await ExportVideoFrameHelper::ExportVideoFrameForOutput(
                                    prepared->Source, prepared->Target, prepared->Options, cancellation)
                              : co_await ExportImageHelper::ExportImageForOutput(prepared->Source, prepared->Target,
                                                                                 prepared->Options, true, cancellation);
    if (AfterMakingOutput)
        AfterMakingOutput(index);
    // What it took is given back: the output waits for its turn on the disk.
    state->InFlight.Hold(index, 0);
    state->Signal();
    co_return made;
}

void StartMaking(const std::shared_ptr<ModifyState>& state, std::size_t index,
                 const std::shared_ptr<PreparedOutput>& prepared, std::uint64_t estimate) {
    state->InFlight.Start(index, estimate);
    prepared->Made = MakeOutput(state, index, prepared, state->Stops[index].Token());
}

/// Its hidden file goes, off the interface thread, before the task completes.
Task<> LetGo(std::shared_ptr<FileCommit> file) {
    co_await RunOnPool([file = std::move(file)]() mutable { file.reset(); });
}

/// Once what is being made of an output is made, or has stopped, its hidden file goes.
Task<> LetGoOnceMade(Task<MadeOutputFile> made) {
    std::shared_ptr<FileCommit> file;
    try {
        file = (co_await made).File;
    } catch (const std::exception&) {
        // Stopped before it had a file.
    }
    co_await LetGo(std::move(file));
}

void ModifyState::EndTurn(std::size_t index) {
    Stops[index].Cancel();
    InFlight.Release(index);
    Targets[index].reset();
    // What was made of it goes with it, as soon as its making has stopped: the outputs after it that want its room on
    // the disk can wait for that.
    std::erase_if(LettingGo, [](const Task<>& going) { return going.IsCompleted(); });
    if (const Task<std::shared_ptr<PreparedOutput>> ready = Prepared[index].GetTask(); ready.IsCompleted()) {
        try {
            if (const std::shared_ptr<PreparedOutput> prepared = ready.Result(); prepared && prepared->Made)
                LettingGo.push_back(LetGoOnceMade(*std::exchange(prepared->Made, std::nullopt)));
        } catch (const std::exception&) {
            // Nothing was made of it.
        }
    }
    Prepared[index] = {};
    Signal();
}

/// Once the hidden files of the outputs whose turns are over have gone, or `stop` is cancelled.
Task<> RoomGivenBack(std::vector<Task<>> lettingGo, const CancellationToken& stop) {
    const TaskCompletionSource<> stopped;
    const auto registration = stop.OnCanceled([stopped] { stopped.SetResult(); });
    co_await WhenAny(WhenAll(std::move(lettingGo)), stopped.GetTask());
}

bool IsDiskFull(const std::optional<FileError>& failure) {
    return failure && failure->Kind() == FileErrorKind::DiskFull;
}

/// The outputs after the one at `index` that have been begun give their room on the disk back: each is stopped, its
/// hidden file goes, and it is made again at its turn, as every output is from now on. False when none had been
/// begun, so that the disk is full without them.
Task<bool> GiveBackRoomAfter(std::shared_ptr<ModifyState> state, std::size_t index) {
    state->MakesAhead = false;
    std::vector<std::pair<std::size_t, std::shared_ptr<PreparedOutput>>> begun;
    for (std::size_t later = index + 1; later < state->Outputs.size(); ++later) {
        // An output is begun, if at all, in the same step as it is made ready.
        const Task<std::shared_ptr<PreparedOutput>> ready = state->Prepared[later].GetTask();
        if (!ready.IsCompleted())
            break;
        std::shared_ptr<PreparedOutput> prepared;
        try {
            prepared = ready.Result();
        } catch (const std::exception&) {
            continue;
        }
        if (prepared && prepared->Made) {
            state->RestartStop(later);
            begun.emplace_back(later, prepared);
        }
    }
    for (const auto& [later, prepared] : begun) {
        std::shared_ptr<FileCommit> file;
        try {
            file = (co_await *prepared->Made).File;
        } catch (const std::exception&) {
            // Stopped before it had a file.
            file = nullptr;
        }
        prepared->Made.reset();
        state->InFlight.Release(later);
        co_await LetGo(std::move(file));
    }
    state->Signal();
    co_return !begun.empty();
}

/// The options, the name and the place of one output, in the job's order, ahead of its turn. None for an input
/// without a file.
Task<std::shared_ptr<PreparedOutput>> PrepareOutput(std::shared_ptr<ModifyState> state, std::size_t index) {
    const ExportFileWithOptions output = state->Outputs[index];
    const CustomFilePtr input = output.File;
    if (!input || !input->File())
        co_return nullptr;
    auto prepared = std::make_shared<PreparedOutput>();
    if (state->Profile->IncludeCurrentRotation && input == state->Workspace->Media().CurrentlyVisibleFile())
        prepared->ShownRotation = state->Workspace->Layout().CurrentRotation();
    prepared->Built = co_await ExportImageOptionsFromProfileHelper::GetExportImageOptions(
        state->Workspace, state->Profile.get(), input, output.FrameIndexOverride, output.SizeIndex, false, false,
        state->Cache, true, state->Stops[index].Token());
    const ExportImageOptionsPtr options =
        prepared->Built.ExportOptions ? prepared->Built.ExportOptions : std::make_shared<ExportImageOptions>();
    options->ExportFormat = OutputFormatOf(*input, options->ExportFormat);
    prepared->Options = options;
    const fs::path source = input->File()->Path();
    prepared->Source = source;
    prepared->IsVideo = input->IsVideo();
    const auto inputFormat =
        ExportImageFormatHelper::GetExportImageFormat(QString::fromStdString(source.extension().string()));
    const bool isSameFormat = !options->ExportFormat || inputFormat == options->ExportFormat;

    const bool isOverwrite = state->DestinationType == ExportFilesDestinationType::Overwrite;
    QString name;
    fs::path target;
    const bool isOutputKnown = state->SingleOutput || (isOverwrite && isSameFormat && !state->Naming.IsRenameOn);
    if (state->SingleOutput) {
        target = *state->SingleOutput;
        name = QString::fromStdString(target.filename().string());
    } else if (isOverwrite && isSameFormat && !state->Naming.IsRenameOn) {
        target = source;
        name = input->File()->Name();
    } else {
        const bool severalSizes = state->SeveralSizes;
        SuggestedOutputName request{.IsRenameOn = state->Naming.IsRenameOn,
                                    .UseSingleInputOutputFileName = state->Naming.IsSingleInput,
                                    .SingleInputOutputFileName = state->Naming.SingleInputOutputFileName,
                                    .FrameIndex = state->FramesSeparately && output.FrameIndexOverride
                                                      ? std::optional<std::int64_t>(*output.FrameIndexOverride)
                                                      : std::nullopt,
                                    .CounterCurrentOffset = state->Naming.CounterAt(output.InputFileIndex)};
        if (severalSizes && output.ResizeSize)
            request.ResizeSize = Size(output.ResizeSize->X, output.ResizeSize->Y);
        if (severalSizes && output.ResizeScale)
            request.ResizeScale = Size(output.ResizeScale->X, output.ResizeScale->Y);
        const QString wanted = co_await NameOutput(state->Naming, input, options->ExportFormat, request, true,
                                                   state->Stops[index].Token());
        name = ExportCommonCustomFilesHelper::IsValidOutputFileName(wanted) ? state->NamesUsed.Take(wanted) : wanted;
    }

    StorageFolderPtr folder = state->OutputFolder;
    if (state->DestinationType == ExportFilesDestinationType::UseInput)
        folder = input->Folder();
    if (!state->SingleOutput && !(isOverwrite && target == source)) {
        if (isOverwrite)
            target = source;
        else if (folder)
            target = folder->Path() / name.toStdString();
    }
    // A known output shows both paths; over or beside the inputs, or without a folder, the names say it all.
    prepared->InputText = QString::fromStdString(source.string());
    prepared->OutputText = QString::fromStdString(target.string());
    if (!isOutputKnown && (isOverwrite || state->DestinationType == ExportFilesDestinationType::UseInput || !folder ||
                           folder->Path().empty() || target.empty())) {
        prepared->InputText = input->File()->Name();
        prepared->OutputText = name;
    }
    prepared->Name = name;
    prepared->Target = target;
    prepared->HasFolder = folder != nullptr;
    // What its turn refuses before it writes is not made: a still over its video, no folder, a name no file can have.
    prepared->MayBeWritten = !(isOverwrite && prepared->IsVideo) &&
                             !(state->DestinationType == ExportFilesDestinationType::UseInput && !folder) &&
                             ExportCommonCustomFilesHelper::IsValidOutputFileName(name) && !target.empty();
    co_return prepared;
}

/// Readies the outputs one after another, in the job's order, and starts making each on the pool as soon as the
/// cores and the memory bound allow, while the outputs before it are asked about and written. Reading one file at a
/// time, the next is not even looked at before the one in flight is done.
Task<> MakeOutputsAhead(std::shared_ptr<ModifyState> state, CancellationToken ahead) {
    const auto waitUntil = [&](auto isReady) -> Task<> {
        while (!ahead.IsCancellationRequested() && !isReady())
            co_await state->Changed();
        ahead.ThrowIfCancellationRequested();
    };
    for (std::size_t index = 0; index < state->Outputs.size() && !ahead.IsCancellationRequested(); ++index) {
        try {
            if (state->InFlight.Slots() == 1)
                co_await waitUntil([&] { return state->InFlight.Count() == 0; });
            // One after another, each is made ready while the one before it is in hand, and made at its own turn.
            if (!state->MakesAhead)
                co_await waitUntil([&] { return index <= state->InHand + 1; });
            // An input that an output before it still has to write over is read once that one is done with.
            const CustomFilePtr& input = state->Outputs[index].File;
            const fs::path source = input && input->File() ? input->File()->Path() : fs::path();
            const auto identity = co_await RunOnPool([source] { return TryGetFileStatus(source); });
            co_await waitUntil([&] { return !state->IsWrittenBeforeItsTurn(index, identity); });
            std::shared_ptr<PreparedOutput> prepared = co_await PrepareOutput(state, index);
            if (prepared && prepared->MayBeWritten) {
                const bool isAllFrames = !state->Outputs[index].FrameIndexOverride;
                const bool isEstimated = state->InFlight.Slots() > 1 && state->MakesAhead;
                const auto [estimate, target] =
                    co_await RunOnPool([source = prepared->Source, target = prepared->Target, isAllFrames, isEstimated,
                                        stop = state->Stops[index].Token()] {
                        const JobWork asAJob;
                        return std::pair(isEstimated ? OutputsInFlight::EstimatedBytes(source, isAllFrames, stop) : 0,
                                         TryGetFileStatus(target));
                    });
                co_await waitUntil([&] { return !state->MakesAhead || state->InFlight.MayStart(estimate); });
                if (state->MakesAhead)
                    StartMaking(state, index, prepared, estimate);
                state->Targets[index] = target;
            }
            state->Prepared[index].SetResult(prepared);
        } catch (const OperationCanceled&) {
            break;
        } catch (const std::exception&) {
            state->Prepared[index].SetException(std::current_exception());
        }
    }
    // Nothing more is made: a step that still waits for its output stops the run.
    for (const auto& prepared : state->Prepared)
        prepared.SetException(std::make_exception_ptr(OperationCanceled()));
}

/// Whether the work of the output in hand, asked with `output`, spent most of its time waiting for a core when last
/// looked at. It is looked at off the interface thread, at most once a second.
class ProcessorWaitWatch {
public:
    explicit ProcessorWaitWatch(CancellationToken output) : state(std::make_shared<State>(std::move(output))) {}

    bool HasWaitedMostly() const { return state->HasWaitedMostly; }

    /// Looks again, unless it did less than a second ago or is still looking.
    void Look() {
        const auto now = std::chrono::steady_clock::now();
        if (now - lookedAt < std::chrono::seconds(1) || state->IsLooking.exchange(true))
            return;
        lookedAt = now;
        RunOnPool([state = state] {
            state->HasWaitedMostly = state->Wait.HasWaitedMostly();
            state->IsLooking = false;
        });
    }

private:
    struct State {
        explicit State(CancellationToken output) : Wait(std::move(output)) {}
        JobThreads::ProcessorWait Wait;
        std::atomic<bool> HasWaitedMostly = false;
        std::atomic<bool> IsLooking = false;
    };

    std::shared_ptr<State> state;
    std::chrono::steady_clock::time_point lookedAt;
};

/// What the output in hand, asking with `output`, waits for a second or more, if anything: a thread of the job's, a
/// core for the thread that it has, or the decoders.
QString WaitingText(const CancellationToken& output, const ProcessorWaitWatch& processor) {
    if (JobThreads::HasWaitedForAThread(output, std::chrono::seconds(1)) || processor.HasWaitedMostly())
        return waitingForThreadText;
    switch (WaitOfRequest(output)) {
    case WorkerWait::None: return {};
    case WorkerWait::ForTurn: return waitingForTurnText;
    case WorkerWait::ForWorker: return waitingForDecoderText;
    }
    return {};
}

/// What `work` gives, for the output in hand, asked with `output`. Should it wait for a thread, for a core on the
/// thread that it has (as where other programs keep the machine busy), for a turn at the decoders, or for a decoder
/// that does not begin it, as when a worker was stopped from outside, the dialog says which, as long as it waits.
template <typename Result>
Task<Result> ShowingWaitsFor(FileJob& job, Task<Result> work, CancellationToken output) {
    ProcessorWaitWatch processor(output);
    QTimer check;
    check.setInterval(250);
    QObject::connect(&check, &QTimer::timeout, [&job, &processor, output] {
        FileJobProgressDialog* dialog = job.Dialog();
        if (!dialog)
            return;
        if (dialog->isVisible())
            processor.Look();
        dialog->SetWaitingText(WaitingText(output, processor));
    });
    check.start();
    Result result = co_await work;
    check.stop();
    if (FileJobProgressDialog* dialog = job.Dialog())
        dialog->SetWaitingText({});
    co_return result;
}

/// Ends the step of one output: it no longer counts in flight, and what was made of it is let go.
struct OutputTurnEnd {
    std::shared_ptr<ModifyState> State;
    std::size_t Index;
    ~OutputTurnEnd() { State->EndTurn(Index); }
};

Task<FileJobStep> ModifyStep(FileJob& job, std::shared_ptr<ModifyState> state, std::size_t index) {
    const OutputTurnEnd turnEnd{state, index};
    // Its work on the job's threads and its requests to the decoders go before those of the outputs made ahead, for as
    // long as its turn lasts.
    const FirstAmongJobs first(state->Stops[index].Token());
    state->InHand = index;
    state->Signal();
    const ExportFileWithOptions output = state->Outputs[index];
    const CustomFilePtr input = output.File;
    // Every output of an input before it has been begun, and of its own input once it is the last of them: the outputs
    // follow their inputs' order.
    const bool isLastOfItsInput =
        index + 1 == state->Outputs.size() || state->Outputs[index + 1].InputFileIndex != output.InputFileIndex;
    const std::size_t reached =
        std::min(state->Files.size(), std::size_t(output.InputFileIndex) + (isLastOfItsInput ? 1 : 0));
    for (; state->ReachedInputs < reached; ++state->ReachedInputs)
        state->Pending.Reach(state->ReachedInputs);
    std::shared_ptr<PreparedOutput> prepared;
    try {
        prepared = co_await ShowingWaitsFor(job, state->Prepared[index].GetTask(), state->Stops[index].Token());
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        // An output that could not be made ready is this input's failure: the dialog names it, at its place.
        if (input && input->File())
            job.BeginFile(QString::fromStdString(input->File()->Path().string()));
        throw;
    }
    if (!prepared)
        co_return FileJobStep::Continue;
    if (job.IsCanceled())
        co_return FileJobStep::Stop;

    const bool isOverwrite = state->DestinationType == ExportFilesDestinationType::Overwrite;
    const QString& name = prepared->Name;
    const fs::path& source = prepared->Source;
    const fs::path& target = prepared->Target;
    job.BeginFile(prepared->InputText, prepared->OutputText);
    state->CurrentInputFileIndex = output.InputFileIndex + 1;
    // What a video gives is a still: written over the video, it would take the video's place and its content.
    if (isOverwrite && prepared->IsVideo)
        co_return co_await Ask(job, FailureText(*input, CustomExportResult::VideoNotSupportedError));

    const ExportImageOptionsWithSizeInfo& built = prepared->Built;
    if (built.Warnings && !built.Warnings->isEmpty() &&
        !co_await job.PromptContinueOnWarning(built.Warnings->join("\n")))
        co_return FileJobStep::Continue;

    const QString sourcePath = QString::fromStdString(source.string());
    if (state->DestinationType == ExportFilesDestinationType::UseInput && !prepared->HasFolder)
        co_return co_await Ask(job,
                               QString("Could not open the parent folder for the file %1. Either access was denied "
                                       "or it does not exist. You may need to select the folder manually.")
                                   .arg(sourcePath.isEmpty() ? input->File()->Name() : sourcePath));
    if (!ExportCommonCustomFilesHelper::IsValidOutputFileName(name) || target.empty()) {
        const QString reason = ExportCommonCustomFilesHelper::InvalidOutputFileNameReason(name);
        const QString shown = ExportCommonCustomFilesHelper::OutputFileNameText(prepared->OutputText);
        co_return co_await Ask(job, reason.isEmpty()
                                        ? QString("Failed to create the output file %1").arg(shown)
                                        : QString("Failed to create the output file %1. %2").arg(shown, reason));
    }

    // Nothing on the disk is looked at here, which a share that no longer answers would hold up.
    const ExportJobFiles::TargetLook look = co_await job.RunOnPool(
        [source, target](const CancellationToken&) { return ExportJobFiles::LookAt(target, source); });
    const bool isInputItself = look.IsInputItself || target == source;
    auto collision = NameCollisionOption::FailIfExists;
    // Only Overwrite writes over an input unasked; an output that lands on its input in a folder is asked about.
    if (isOverwrite || (state->SingleOutput && state->SingleOutputMayReplace)) {
        collision = NameCollisionOption::ReplaceExisting;
    } else if (look.Exists) {
        if (state->Pending.IsPending(look.Status))
            co_return co_await Ask(job,
                                   FailureText(*input, CustomExportResult::GenericError, FileHelper::WriteBar::None,
                                               ExportCommonMessages::PendingInputErrorMessage));
        if (co_await job.PromptOverwriteFile() == ExportFileExistsOption::Skip)
            co_return FileJobStep::Continue;
        collision = NameCollisionOption::ReplaceExisting;
    }

    CustomExportResult result = CustomExportResult::GenericError;
    QString reason;
    QStringList leftOut;
    // The outputs take their room on the disk in the job's order, as one after another would: one that finds the disk
    // full while outputs after it hold room there is made again, alone, once they have given it back. So is one made
    // ahead, whose room the outputs before it may have held then (a hidden file since left out, an old file since
    // replaced): only at its own turn does a full disk count as its failure.
    bool isMadeAtItsTurn = false;
    for (bool foundTheDiskFull = false;; foundTheDiskFull = true) {
        if (!prepared->Made) {
            // Into the room that the outputs before it held, once it is given back.
            if (foundTheDiskFull) {
                co_await RoomGivenBack(state->LettingGo, state->Stops[index].Token());
                if (job.IsCanceled())
                    co_return FileJobStep::Stop;
            }
            StartMaking(state, index, prepared, 0);
            isMadeAtItsTurn = true;
        }
        MadeOutputFile made = co_await ShowingWaitsFor(job, *prepared->Made, state->Stops[index].Token());
        result = made.Result;
        reason = made.FailureReason;
        leftOut = made.LeftOut;
        std::optional<FileError> failure = made.OutputFailure;
        if (failure) {
            result = CustomExportResult::GenericError;
            reason = ExportJobFiles::OutputWrite{failure, !look.Exists}.Reason();
        } else if (result == CustomExportResult::Success && !made.IsUnchanged && made.File) {
            // Every byte went to a sibling of the target, which takes its place now.
            for (;;) {
                const ExportJobFiles::OutputWrite written =
                    co_await job.RunOnPool([target, file = made.File,
                                            collision = isInputItself ? NameCollisionOption::ReplaceExisting
                                                                      : collision](const CancellationToken&) {
                        return ExportJobFiles::WriteOutput(target, [&] { file->Commit(collision); });
                    });
                if (!written.Failure)
                    break;
                if (written.Failure->Kind() != FileErrorKind::AlreadyExists ||
                    collision == NameCollisionOption::ReplaceExisting) {
                    result = CustomExportResult::GenericError;
                    reason = written.Reason();
                    failure = written.Failure;
                    break;
                }
                // It appeared meanwhile.
                if (co_await job.PromptOverwriteFile() == ExportFileExistsOption::Skip)
                    co_return FileJobStep::Continue;
                collision = NameCollisionOption::ReplaceExisting;
            }
        }
        if (!IsDiskFull(failure) || (!co_await GiveBackRoomAfter(state, index) && isMadeAtItsTurn))
            break;
        prepared->Made.reset();
        co_await LetGo(std::move(made.File));
    }

    const StorageFilePtr written = isInputItself ? input->File() : StorageFile::FromPath(target);
    if (result != CustomExportResult::Success) {
        // The commit left nothing behind: there is nothing to clear away.
        const auto inputBar = isInputItself ? co_await job.RunOnPool([file = input->File()](const CancellationToken&) {
            return FileHelper::WhyNotWritable(file.get());
        })
                                            : FileHelper::WriteBar::None;
        if (result == CustomExportResult::MetadataRotationError)
            if (QString refusal = MetadataToKeepRefusal(*state->Profile); !refusal.isEmpty())
                result = CustomExportResult::GenericError, reason = std::move(refusal);
        co_return co_await Ask(job, FailureText(*input, result, inputBar, reason));
    }
    state->OutputFiles.push_back(written);

    if (isInputItself) {
        input->ClearCachedFileProperties();
        CustomFileSavedProperties& saved = input->SavedProperties();
        saved.FlipRotation.reset();
        saved.ZoomOption.reset();
        if (input == state->Workspace->Session().CurrentFile()) {
            state->ReloadCurrentFile = true;
            state->CurrentFileRotation = prepared->ShownRotation;
        }
    }
    if (isOverwrite && name.compare(input->File()->Name(), Qt::CaseInsensitive) != 0) {
        const QString oldName = input->File()->Name();
        const bool isRenamed = co_await job.RunOnPool([file = input->File(), name](const CancellationToken&) {
            try {
                file->Rename(name.toStdString(), NameCollisionOption::FailIfExists);
                return true;
            } catch (const FileError& error) {
                if (error.Kind() != FileErrorKind::AlreadyExists)
                    return false;
            }
            try {
                const fs::path from = file->Path();
                file->SetPath(CreateUnderFreeName(from.parent_path() / name.toStdString(), [&](const fs::path& free) {
                    RenameFile(from, free, NameCollisionOption::FailIfExists);
                }));
                return true;
            } catch (const std::exception&) {
                return false;
            }
        });
        // The output is written all the same, under the input's old name.
        if (!isRenamed && !co_await job.PromptContinueOnErrorAfterDone(
                              QString("Overwrote the file %1, but failed to rename it to %2.").arg(oldName, name))) {
            state->SuccessfulOutputFiles.push_back(written);
            co_return FileJobStep::Stop;
        }
    }
    if (job.IsCanceled()) {
        state->SuccessfulOutputFiles.push_back(written);
        co_return FileJobStep::Stop;
    }
    // A file system that ignores case kept the old spelling: the name is corrected, and nothing is replaced.
    if (!name.isEmpty() && written->Name() != name && written->Name().compare(name, Qt::CaseInsensitive) == 0) {
        co_await job.RunOnPool([written, name](const CancellationToken&) {
            try {
                written->Rename(name.toStdString(), NameCollisionOption::FailIfExists);
            } catch (const std::exception&) {
            }
        });
    }
    // Written without what its format has no room for, which the user is told of as of a failure after the file.
    if (!leftOut.isEmpty() &&
        !co_await job.PromptContinueOnErrorAfterDone(QString("Exported the file %1 without part of its metadata. %2")
                                                         .arg(input->File()->Name(), leftOut.join(' ')))) {
        state->SuccessfulOutputFiles.push_back(written);
        co_return FileJobStep::Stop;
    }
    state->SuccessfulOutputFiles.push_back(written);
    co_return FileJobStep::Continue;
}

} // namespace

bool ValidateExportAndShowErrors(std::span<const std::shared_ptr<CustomFile>> files, bool ignoreFileNameValidation,
                                 const ExportProfile* exportProfile, const ExportRenameFilesOptions* renameFilesOptions,
                                 const ExportDestinationOptions* destinationOptions, CombinedWorkspace* workspace) {
    if (files.empty())
        return true;
    QStringList errors;
    if (!ignoreFileNameValidation)
        errors = ExportFileNameValidationHelper::ValidateExportFilesRenaming(
            files, exportProfile ? exportProfile->ExportFormat : std::nullopt, renameFilesOptions, destinationOptions);
    if (errors.isEmpty() || !workspace)
        return true;
    ShowError(workspace, errors.join("\n"));
    return false;
}

Task<std::optional<ExportCustomFilesResult>>
ExportFiles(std::vector<std::shared_ptr<CustomFile>> filesToExport, std::shared_ptr<const ExportProfile> exportProfile,
            std::optional<ExportRenameFilesOptions> renameFilesOptions, ExportFilesDestinationType destinationType,
            std::optional<ExportDestinationOptions> destinationOptions, CombinedWorkspace* workspace,
            ExportImageOptionsCreationCache* cache) {
    if (!workspace || filesToExport.empty())
        co_return std::nullopt;
    if (!exportProfile)
        exportProfile = std::make_shared<const ExportProfile>(ExportProfile::Default());
    const ExportRenameFilesOptions rename = renameFilesOptions.value_or(ExportRenameFilesOptions{});
    const ExportDestinationOptions destination = destinationOptions.value_or(ExportDestinationOptions{});
    const bool hasMultipleOutputs =
        ExportPrintCommonCustomFilesCoreHelper::HasMultipleOutputs(filesToExport, exportProfile.get());

    auto state = std::make_shared<ModifyState>(workspace, exportProfile, destinationType,
                                               OutputNaming(rename, filesToExport.size() == 1), filesToExport);
    state->Cache = cache ? cache : &state->OwnCache;
    ExportImageOptionsFromProfileHelper::ForgetFailedColorProfileFiles(state->Cache);
    state->OpenAfterExport = destination.OpenAfterExport;
    state->PlanTurns(co_await PlanOutputs(filesToExport, *exportProfile));
    state->FramesSeparately =
        std::ranges::any_of(state->Outputs, [](const auto& o) { return o.FrameIndexOverride.has_value(); });
    state->SeveralSizes = std::ranges::any_of(state->Outputs, [](const auto& o) { return o.SizeIndex > 0; });

    // Several outputs over one input would each replace the one before: nothing is written.
    if (destinationType == ExportFilesDestinationType::Overwrite && (state->FramesSeparately || state->SeveralSizes)) {
        ShowError(workspace, severalOutputsOverOneInputText);
        co_return ExportCustomFilesResult{.HasFailed = true};
    }

    ExportCustomFilesResult result;
    const bool choosesFolder = destinationType == ExportFilesDestinationType::Pick ||
                               destinationType == ExportFilesDestinationType::UseSelected;
    if (choosesFolder) {
        const bool needsFolder = destination.ChooseExportFolder || hasMultipleOutputs || state->Outputs.size() != 1;
        if (needsFolder) {
            StorageFolderPtr folder = destinationType == ExportFilesDestinationType::Pick
                                          ? co_await workspace->PickSingleFolder(PickFolderType::Media)
                                          : destination.SelectedExportFolder;
            if (!folder)
                co_return std::nullopt;
            result.NewSelectedExportFolder = folder;
            if (hasMultipleOutputs || state->Outputs.size() != 1) {
                state->OutputFolder = folder;
            } else {
                const CustomFilePtr input = filesToExport.front();
                const QString name =
                    co_await NameOutput(state->Naming, input, OutputFormatOf(*input, exportProfile->ExportFormat),
                                        {.IsRenameOn = state->Naming.IsRenameOn,
                                         .UseSingleInputOutputFileName = true,
                                         .SingleInputOutputFileName = state->Naming.SingleInputOutputFileName,
                                         .CounterCurrentOffset = state->Naming.InitialCounter});
                using enum ExportCommonCustomFilesHelper::SingleOutputPlace;
                const auto place =
                    co_await ExportCommonCustomFilesHelper::PlaceSingleOutputOf(state, workspace, folder, name);
                if (place == NoExtension)
                    co_return std::nullopt;
                if (place == KeptTarget)
                    co_return result;
            }
        } else {
            const CustomFilePtr input = filesToExport.front();
            if (!input->File())
                co_return std::nullopt;
            const QString suggested =
                co_await NameOutput(state->Naming, input, OutputFormatOf(*input, exportProfile->ExportFormat),
                                    {.IsRenameOn = true, .CounterCurrentOffset = state->Naming.InitialCounter});
            const QString extension =
                QString::fromStdString(FileHelper::GetFileExtension(suggested.toStdString()).string());
            const auto picked =
                co_await ExportCommonCustomFilesHelper::PickSingleOutputFile(workspace, suggested, extension);
            if (!picked)
                co_return std::nullopt;
            state->SingleOutput = *picked;
            // The picker has asked before it let an existing file be chosen.
            state->SingleOutputMayReplace = true;
        }
    }

    FileJob job(
        *workspace,
        {.Title = "Export progress",
         .TotalFiles = static_cast<int>(state->Outputs.size()),
         .Dialog = state->Outputs.size() >= 2 ? FileJobDialogRule::AtOnce : FileJobDialogRule::AtFirstPrompt,
         .FailureText =
             [state](std::size_t i) { return FailureText(*state->Outputs[i].File, CustomExportResult::GenericError); },
         .BeforeComplete = [state] { state->Finish(); },
         .Done = "exported",
         // An input of several outputs, one for each.
         .Files =
             [&] {
                 CustomFileList inputs;
                 for (const auto& output : state->Outputs)
                     inputs.push_back(output.File);
                 return FileJobFiles(inputs);
             }()});
    state->Pending = co_await RunOnPool(
        [paths = ExportJobFiles::InputPaths(state->Files)] { return ExportJobFiles::PendingInputs(paths); });
    // The outputs ahead of the one in hand are made meanwhile, on the pool.
    state->StopWith(job.AheadToken());
    const Task<> ahead = MakeOutputsAhead(state, job.AheadToken());
    co_await job.Run(state->Outputs.size(), [&job, state](std::size_t i) { return ModifyStep(job, state, i); });
    // What the outputs took goes back to the system, not only to this process's heap.
    co_await RunOnPool([] { SystemMemory::ReleaseFreed(); });

    result.ExportedAny = !state->SuccessfulOutputFiles.empty();
    result.HasFailed = job.FailedFiles() > 0 || !job.FailuresAfterDone().empty();
    if (state->Naming.MovesCounterOn())
        result.NewRenameCounterCurrentOffset = state->Naming.CounterAt(state->CurrentInputFileIndex);
    co_return result;
}

Task<ExportCustomFilesResult> ExportFileToClipboard(std::shared_ptr<CustomFile> file,
                                                    std::shared_ptr<const ExportProfile> exportProfile,
                                                    CombinedWorkspace* workspace,
                                                    ExportImageOptionsCreationCache* cache) {
    if (!workspace || !file || !file->File())
        co_return {};
    if (!exportProfile)
        exportProfile = std::make_shared<const ExportProfile>(ExportProfile::Default());
    FileJob job(*workspace, {.Title = "Export progress", .TotalFiles = 1, .Dialog = FileJobDialogRule::Never});
    // The file is read once a job that may be writing it has ended.
    co_await job.Turn();
    ExportImageOptionsFromProfileHelper::ForgetFailedColorProfileFiles(cache);
    const ExportImageOptionsWithSizeInfo built = co_await ExportImageOptionsFromProfileHelper::GetExportImageOptions(
        workspace, exportProfile.get(), file, std::nullopt, 0, false, false, cache);
    const ExportImageOptionsPtr options =
        built.ExportOptions ? built.ExportOptions : std::make_shared<ExportImageOptions>();
    if (built.Warnings && !built.Warnings->isEmpty() &&
        !co_await Confirm(workspace, "Warning", built.Warnings->join("\n") + "\n\nDo you want to continue?"))
        co_return {};

    const fs::path source = file->File()->Path();
    const bool isVideo = file->IsVideo();
    const auto exportTo = [&](ExportImageOptionsPtr with) {
        return isVideo ? ExportVideoFrameHelper::ExportVideoFrameToStream(source, with)
                       : ExportImageHelper::ExportImageFileToStream(source, with, true, false);
    };
    const ExportToMemoryResult exported = co_await exportTo(options);
    if (exported.Result != CustomExportResult::Success) {
        QString text = QString("Failed to export the file %1 to the clipboard.").arg(file->File()->Name());
        if (exported.Result == CustomExportResult::MetadataRotationError) {
            const QString refusal = MetadataToKeepRefusal(*exportProfile);
            text += " " + (refusal.isEmpty() ? QString("Attempting to set the orientation metadata failed.") : refusal);
        } else if (exported.Result == CustomExportResult::VideoNotSupportedError)
            text += " The operation is not supported for video files.";
        else if (!exported.FailureReason.isEmpty())
            text += " " + exported.FailureReason;
        co_await ShowError(workspace, text);
        co_return ExportCustomFilesResult{.HasFailed = true};
    }

    // The output's own type, and a PNG of the same picture, which every program pastes.
    std::optional<CustomExportImageFormat> format = OutputFormatOf(*file, options->ExportFormat);
    if (!format)
        format = ExportImageFormatHelper::GetExportImageFormat(QString::fromStdString(source.extension().string()));
    const QString extension = format ? ExportImageFormatHelper::GetExtensionForExportImageFormat(*format)
                                     : QString::fromStdString(source.extension().string());
    const auto* type = FileTypeHelper::GetCanonicalFileExtension(extension.toLower().toStdString());
    auto data = std::make_unique<QMimeData>();
    if (type && !type->MimeType.empty())
        data->setData(QString::fromStdString(type->MimeType), exported.Bytes);
    if (format != CustomExportImageFormat::Png) {
        auto png = options->Clone();
        png->ExportFormat = CustomExportImageFormat::Png;
        png->EncodingQuality.reset();
        png->JpegSubsamplingMode.reset();
        const ExportToMemoryResult asPng = co_await exportTo(png);
        if (asPng.Result == CustomExportResult::Success)
            data->setData("image/png", asPng.Bytes);
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data.release());
    co_return ExportCustomFilesResult{.ExportedAny = true};
}

} // namespace ExportModifyCustomFilesHelper

} // namespace Vistaloom
