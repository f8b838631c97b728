/*
 * Turns an image, or one frame of a video, into an exported image that is held in memory,
 * committed to a file, or left whole beside its target for the caller to commit. The entry points
 * check their arguments and copy the options and effects, then do the work on the pool. Images go
 * through ExportStream, which passes the bytes on as they are or reads the structure and
 * transcodes; video frames are decoded to a still and skip it. ExportFile adds the retry and the
 * thumbnail around it. Guarded turns exceptions into results, except for cancelling and failures
 * of the output file.
 */
#include "ExportEngine/ExportImageHelper.h"

#include "ExportEngine/ExportComponentOptions.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Encoders/ImageTranscoder.h"
#include "Imaging/Render/ParallelFor.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/JobThreads.h"
#include "Platform/Pool.h"
#include "Storage/Thumbnails/MakeThumbnail.h"

#include <cmath>
#include <optional>

namespace Vistaloom {
namespace {

using enum CustomExportImageFormat;

constexpr int systemThumbnailSize = 1600;

// FormatsOf takes extensions in lower case only, so .JPG has to arrive there as .jpg.
std::string Lower(const QString& extension) {
    return extension.toLower().toStdString();
}

// Keeps the dot, as FormatsOf expects, and is empty for a name without an extension.
std::string ExtensionOf(const std::filesystem::path& file) {
    return Lower(QString::fromStdString(file.extension().string()));
}

/// The core, on the pool. Why an input could not be decoded goes to `reason`, where given. With `willRetry`, a worker
/// that stops over the input leaves as its WorkerStoppedError, for the caller to try again; otherwise such a stop
/// while the input's structure is read is a decoding failure, as any other.
CustomExportResult ExportStream(const MediaInput& input, const std::string& extension,
                                const ExportImageOptions& options, const std::shared_ptr<const EffectSnapshot>& effects,
                                bool allowInPlace, EncoderOutput& output, const CancellationToken& cancellation,
                                QString* reason = nullptr, bool willRetry = false) {
    // Judged by the extension alone, before anything is opened. Frames of a video are exported
    // through ExportVideoFrameHelper instead.
    if (FileTypeHelper::IsVideoExtension(extension))
        return CustomExportResult::VideoNotSupportedError;
    const Formats formats = FormatsOf(options, extension);
    // With no turn asked for and options that allow it, the input's bytes are the output, and
    // nothing is decoded or encoded again. A turn rules this shortcut out, since the bytes are
    // written without any change to their orientation tag.
    if (allowInPlace && options.FlipRotation.IsIdentity() &&
        MayModifyInPlace(options, formats.Computed, formats.Matches, formats.MayHaveFrames)) {
        // The whole input is held in memory and goes out in one write. Success means here that the
        // bytes were copied, not that they can be decoded.
        const QByteArray bytes = input.ReadAll();
        output.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return CustomExportResult::Success;
    }
    // An empty sentence does not overwrite one that is already in the caller's string.
    const auto undecodable = [&](const QString& why) {
        if (reason && !why.isEmpty())
            *reason = why;
        return CustomExportResult::DecodeInputError;
    };
    std::unique_ptr<Decoder> decoder;
    try {
        decoder = OpenDecoder(input, cancellation);
    } catch (const WorkerStoppedError& error) {
        // Leaves as it is, so that ExportFile can tell a stopped worker from an input that cannot
        // be decoded. Nothing has been written to the output at this point.
        if (willRetry)
            throw;
        return undecodable(QString::fromUtf8(error.what()));
    } catch (const MediaLoadError& error) {
        LogLibraryDetail(error);
        return undecodable(QString::fromUtf8(error.what()));
    }
    CustomExportOptions component;
    try {
        // Of what is thrown here, a stopped worker and UndecodableInput become DecodeInputError,
        // the one result for which ExportFile turns to the thumbnail. Anything else leaves for
        // Guarded.
        component = ComponentOptions(options, formats, *decoder, cancellation);
    } catch (const WorkerStoppedError& error) {
        if (willRetry)
            throw;
        return undecodable(QString::fromUtf8(error.what()));
    } catch (const UndecodableInput& error) {
        return undecodable(error.Reason);
    }
    component.Rendering = RenderingOf(options, effects);
    // The decoder served only to read the structure. The transcoder takes the input itself, so the
    // decoder is let go before that work starts.
    decoder.reset();
    // What the transcode throws is not caught here, whatever willRetry says. A worker that stops
    // during it is given a second attempt by ExportFile; if that throws as well, the exception
    // passes ExportFile by and no thumbnail is tried.
    switch (TranscodeImageWithOptions(input, component, output, cancellation)) {
    case CustomTranscodeResult::Success: return CustomExportResult::Success;
    case CustomTranscodeResult::MetadataRotationError: return CustomExportResult::MetadataRotationError;
    }
    return CustomExportResult::GenericError;
}

/// A failure of the output file itself, as opposed to one of reading or encoding.
struct OutputFailure {
    // The struct has no base class, so the handlers for MediaLoadError and std::exception on the
    // way out cannot take it for a failure of reading or encoding.
    FileError Error;
};

/// Any failure that is not a result of its own is a generic one, whose sentence for the user goes to `reason` where
/// it has one; cancelling is not a result. The output's own failure is the caller's to tell, with its cause, and a
/// clash at the commit its question: both leave as the FileError.
template <typename Work>
CustomExportResult Guarded(Work work, QString* reason = nullptr) {
    try {
        return work();
    } catch (const OperationCanceled&) {
        // Has to come before the std::exception handler, which could otherwise turn a cancelled
        // export into a failed one.
        throw;
    } catch (const OutputFailure& failure) {
        // Unwrapped for the callers, who handle a plain FileError. One raised while reading the
        // input was never wrapped and does not come this way.
        throw failure.Error;
    } catch (const MediaLoadError& error) {
        if (reason)
            *reason = QString::fromUtf8(error.what());
        return CustomExportResult::GenericError;
    } catch (const std::exception&) {
        // The text of such an exception is not meant for the user, so the reason stays as it was.
        return CustomExportResult::GenericError;
    }
}

/// The input's thumbnail, as a PNG.
std::optional<MediaInput> ThumbnailOf(const std::filesystem::path& file, const CancellationToken& cancellation) {
    try {
        const MadeThumbnail thumbnail =
            MakeSystemThumbnail(file, PixelSize{systemThumbnailSize, systemThumbnailSize}, {}, cancellation);
        if (thumbnail.Image.isNull())
            return {};
        // The frame only points at this pixel source, so the source has to outlive the call to
        // Encode.
        const WholeImagePixelSource pixels(thumbnail.Image);
        const EncoderFrame frame{&pixels};
        ByteArrayEncoderOutput output;
        // ExportStream reads a MediaInput, so the picture is encoded in memory first. PNG loses
        // nothing, and the RGBA format keeps the transparency.
        MakeInProcessEncoder(Png)->Encode({&frame, 1}, {.PixelFormat = CustomExportPixelFormat::RGBA32Bit}, output,
                                          cancellation);
        return MediaInput::FromBytes(std::move(output.Bytes()));
    } catch (const MediaLoadError&) {
        // A missing thumbnail is no failure of its own: ExportFile then reports that the file
        // itself could not be decoded.
        return {};
    }
}

/// The file, or its thumbnail when it cannot be decoded and that is allowed. `makeOutput` gives a fresh output for
/// each attempt. Why the file itself could not be decoded goes to `reason`, where given.
template <typename MakeOutput, typename Finish>
CustomExportResult ExportFile(const std::filesystem::path& file, const ExportImageOptions& options,
                              const std::shared_ptr<const EffectSnapshot>& effects, bool allowInPlace,
                              bool allowThumbnail, MakeOutput makeOutput, Finish finish,
                              const CancellationToken& cancellation, QString* reason) {
    const std::string extension = ExtensionOf(file);
    // The output is made and the file opened inside the attempt, so a second one starts clean of
    // whatever the first had written. Finishing happens only on success; otherwise the output is
    // dropped unfinished when the attempt returns.
    const auto attempt = [&](bool willRetry) {
        auto output = makeOutput();
        const CustomExportResult result = ExportStream(MediaInput::Open(file), extension, options, effects,
                                                       allowInPlace, *output, cancellation, reason, willRetry);
        if (result == CustomExportResult::Success)
            finish(*output);
        return result;
    };
    CustomExportResult result = CustomExportResult::GenericError;
    try {
        result = attempt(true);
    } catch (const WorkerStoppedError&) {
        // A worker that stops may have been ended from outside, or have run short of memory while others were busy.
        // As the viewer does, the file is read once more before it is blamed; a second stop stands.
        result = attempt(false);
    }
    // Only a decoding failure leads to the thumbnail. A change of metadata alone must keep the
    // picture, which a thumbnail would replace with a smaller one.
    if (result != CustomExportResult::DecodeInputError || options.ModifyMetadataOnly || !allowThumbnail)
        return result;
    const std::optional<MediaInput> thumbnail = ThumbnailOf(file, cancellation);
    if (!thumbnail)
        return CustomExportResult::DecodeInputError;
    auto output = makeOutput();
    result = ExportStream(*thumbnail, extension, options, effects, false, *output, cancellation);
    if (result == CustomExportResult::Success)
        finish(*output);
    return result;
}

/// The output file; each of its failures is an OutputFailure.
class CommitOutput final : public EncoderOutput {
public:
    // A template because callers pass either a NameCollisionOption, to settle a clash by, or
    // FileCommit::DeferCollision, to leave it to whoever commits.
    template <typename Collision>
    CommitOutput(const std::filesystem::path& target, Collision collision) {
        Tell([&] { commit = ShareOffInterfaceThread(std::make_unique<FileCommit>(target, collision)); });
    }
    void Write(const void* data, std::size_t size) override {
        Tell([&] { commit->Write(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size))); });
    }
    // Has to follow the last Write, and cannot follow Made, which gives the file away.
    void Commit() {
        Tell([&] { commit->Commit(); });
    }
    /// Whole and not yet in place.
    std::shared_ptr<FileCommit> Made() { return std::move(commit); }

private:
    // Every step on the file runs through here. The wrapping is what lets Guarded tell a FileError
    // of the output from one of the input.
    template <typename Step>
    static void Tell(Step step) {
        try {
            step();
        } catch (const FileError& error) {
            throw OutputFailure{error};
        }
    }

    // Null once Made has moved it out; this output must not be used for writing after that.
    std::shared_ptr<FileCommit> commit;
};

/// `work` fills `result`, whose output goes into its file's hidden sibling; the failure of the sibling itself is
/// told as the output's.
template <typename Work>
MadeOutputFile MadeInSibling(Work work) {
    MadeOutputFile result;
    try {
        // The reason is passed for failures that arrive as exceptions; the work may fill the same
        // string for those it returns as results.
        result.Result = Guarded([&] { return work(result); }, &result.FailureReason);
    } catch (const FileError& error) {
        // Replaces the whole result, so whatever the work had already filled in returns to its
        // defaults and only the output's failure is told.
        result = {.OutputFailure = error};
    }
    // Callers may rely on a file being there only together with Success.
    if (result.Result != CustomExportResult::Success)
        result.File.reset();
    return result;
}

// Without a VideoTime the position is zero. With IsVideoTimeFromEnd that zero is counted from the
// end of the video instead of its start.
ImageFramePtr StillOf(const std::filesystem::path& video, const ExportImageOptions& options,
                      const CancellationToken& cancellation) {
    // The start is position zero, never a key frame a little way in.
    return DecodeVideoStill(
        MediaInput::Open(video),
        {.Position = options.VideoTime.value_or(TimeSpan()), .IsPositionFromEnd = options.IsVideoTimeFromEnd},
        cancellation);
}

/// ExportImage's rules for the file at `output`: nothing is written when the output is the input and stays as it
/// is, and a thumbnail stands in only for another file. `makeOutput(isSame)` gives a fresh output for each attempt.
template <typename MakeOutput, typename Finish>
CustomExportResult ExportFileFor(const std::filesystem::path& input, const std::filesystem::path& output,
                                 const ExportImageOptions& options,
                                 const std::shared_ptr<CombinedExtraEffectData>& effects, bool allowInPlace,
                                 MakeOutput makeOutput, Finish finish, const CancellationToken& cancellation,
                                 QString* reason) {
    const bool isSame = IsSameFile(input, output);
    const Formats formats = FormatsOf(options, ExtensionOf(input));
    // Neither makeOutput nor finish is called on this path. ExportImageForOutput depends on that
    // to recognise an unchanged file.
    if (isSame && allowInPlace && options.FlipRotation.IsIdentity() &&
        MayModifyInPlace(options, formats.Computed, formats.Matches, formats.MayHaveFrames))
        return CustomExportResult::Success;
    // The effects are loaded only now, after the case that needs none of them. A thumbnail is
    // ruled out for the same file because it would take the place of the full picture.
    return ExportFile(
        input, options, EffectsOf(effects, cancellation), allowInPlace, !options.ModifyMetadataOnly && !isSame,
        [&] { return makeOutput(isSame); }, finish, cancellation, reason);
}

/// ExportVideoFrame's rules: a still never takes the place of the video it comes from. The output is made once the
/// still is in hand.
template <typename MakeOutput, typename Finish>
CustomExportResult ExportStillFor(const std::filesystem::path& input, const std::filesystem::path& output,
                                  const ExportImageOptions& options,
                                  const std::shared_ptr<CombinedExtraEffectData>& effects, MakeOutput makeOutput,
                                  Finish finish, const CancellationToken& cancellation) {
    // Checked before decoding, so a refused export costs no work on the video.
    if (IsSameFile(input, output))
        return CustomExportResult::GenericError;
    const ImageFramePtr still = StillOf(input, options, cancellation);
    // A video that cannot be decoded has thrown by now, so no output file is started for it.
    auto into = makeOutput();
    TranscodeFrameWithOptions(still, StillOptions(options, still->FullSize, EffectsOf(effects, cancellation)), *into,
                              cancellation);
    finish(*into);
    return CustomExportResult::Success;
}

} // namespace

namespace ExportImageHelper {

Task<ExportToMemoryResult> ExportImageStream(MediaInput input, QString inputExtension, ExportImageOptionsPtr options,
                                             bool allowTryModifyOutputInPlace, CancellationToken cancellation) {
    if (!options)
        co_return {};
    // Taken before the move to the pool, as is the clone of the options below: the caller may go
    // on changing the record that its pointer leads to while the export runs.
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, extension = Lower(inputExtension), options = options->Clone(), effects,
                                  allowTryModifyOutputInPlace, cancellation]() mutable {
        ExportToMemoryResult result;
        ByteArrayEncoderOutput output;
        result.Result = Guarded(
            [&] {
                // One attempt, without a thumbnail: willRetry keeps its default of false, so a
                // worker that stops while the input is opened gives DecodeInputError.
                return ExportStream(input, extension, *options, EffectsOf(effects, cancellation),
                                    allowTryModifyOutputInPlace, output, cancellation, &result.FailureReason);
            },
            &result.FailureReason);
        // After a failure the buffer may hold part of an image, so it is handed over only on
        // success.
        if (result.Result == CustomExportResult::Success) {
            result.Bytes = std::move(output.Bytes());
            result.LeftOut = output.LeftOut();
        }
        return result;
    });
}

Task<ExportToMemoryResult> ExportImageFileToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                   bool allowTryModifyOutputInPlace, bool allowUseThumbnail,
                                                   CancellationToken cancellation) {
    if (!options)
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool(
        [input, options = options->Clone(), effects, allowTryModifyOutputInPlace, allowUseThumbnail, cancellation] {
            ExportToMemoryResult result;
            result.Result = Guarded(
                [&] {
                    // The finishing callback runs only for the attempt that succeeded, be it on
                    // the file or its thumbnail, so bytes of a failed attempt never reach the
                    // result.
                    return ExportFile(
                        input, *options, EffectsOf(effects, cancellation), allowTryModifyOutputInPlace,
                        allowUseThumbnail, [] { return std::make_unique<ByteArrayEncoderOutput>(); },
                        [&](ByteArrayEncoderOutput& output) {
                            result.Bytes = std::move(output.Bytes());
                            result.LeftOut = output.LeftOut();
                        },
                        cancellation, &result.FailureReason);
                },
                &result.FailureReason);
            return result;
        });
}

Task<CustomExportResult> ExportImage(std::filesystem::path input, std::filesystem::path output,
                                     ExportImageOptionsPtr options, bool allowTryModifyOutputInPlace,
                                     CancellationToken cancellation, NameCollisionOption collision,
                                     QString* failureReason) {
    if (!options || input.empty() || output.empty())
        co_return CustomExportResult::GenericError;
    // A video on either side is refused, the output's path included, before any work is queued.
    if (FileTypeHelper::IsVideo(input) || FileTypeHelper::IsVideo(output))
        co_return CustomExportResult::VideoNotSupportedError;
    auto effects = PrivateEffects(*options);
    // The string behind failureReason is written from the pool and is captured as a bare pointer,
    // so it has to outlive the task. It may be null.
    co_return co_await RunOnPool([input, output, options = options->Clone(), effects, allowTryModifyOutputInPlace,
                                  cancellation, collision, failureReason] {
        return Guarded(
            [&] {
                // Every byte goes to a sibling of the target, which takes its place once whole.
                return ExportFileFor(
                    input, output, *options, effects, allowTryModifyOutputInPlace,
                    [&](bool isSame) {
                        // When the output is the input, the file that is already there is the one
                        // to be replaced, so it does not count as a clash whatever the caller
                        // chose.
                        return std::make_unique<CommitOutput>(output, isSame ? NameCollisionOption::ReplaceExisting
                                                                             : collision);
                    },
                    [](CommitOutput& done) { done.Commit(); }, cancellation, failureReason);
            },
            failureReason);
    });
}

Task<MadeOutputFile> ExportImageForOutput(std::filesystem::path input, std::filesystem::path output,
                                          ExportImageOptionsPtr options, bool allowTryModifyOutputInPlace,
                                          CancellationToken cancellation) {
    if (!options || input.empty() || output.empty())
        co_return {};
    if (FileTypeHelper::IsVideo(input) || FileTypeHelper::IsVideo(output))
        co_return {.Result = CustomExportResult::VideoNotSupportedError};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool(
        [input, output, options = options->Clone(), effects, allowTryModifyOutputInPlace, cancellation] {
            MadeOutputFile made;
            // Lives until the lambda returns, and so spans the whole of the job's work, the making
            // of the file included.
            const JobThreads::ForTurn turn(cancellation);
            RunAsJobWork([&] {
                made = MadeInSibling([&](MadeOutputFile& result) {
                    // Assumed until an output is finished, because the path with nothing to do
                    // calls no callback that could report it. Together with Success, true means
                    // that no file was made and there is nothing to commit.
                    result.IsUnchanged = true;
                    const CustomExportResult outcome = ExportFileFor(
                        input, output, *options, effects, allowTryModifyOutputInPlace,
                        [&](bool) { return std::make_unique<CommitOutput>(output, FileCommit::DeferCollision{}); },
                        [&](CommitOutput& done) {
                            // The file is taken out instead of committed, so the target stays as
                            // it is until the caller commits. LeftOut is read from the output,
                            // which remains valid after Made.
                            result.File = done.Made();
                            result.IsUnchanged = false;
                            result.LeftOut = done.LeftOut();
                        },
                        cancellation, &result.FailureReason);
                    if (outcome != CustomExportResult::Success)
                        result.IsUnchanged = false;
                    return outcome;
                });
            });
            return made;
        });
}

} // namespace ExportImageHelper

namespace ExportVideoFrameHelper {

Task<ExportToMemoryResult> ExportVideoFrameToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                    CancellationToken cancellation) {
    if (!options || input.empty())
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, options = options->Clone(), effects, cancellation] {
        ExportToMemoryResult result;
        ByteArrayEncoderOutput output;
        result.Result = Guarded(
            [&] {
                const ImageFramePtr still = StillOf(input, *options, cancellation);
                // The effects are loaded after the still is decoded, so a video that fails to
                // decode does not cost their loading.
                TranscodeFrameWithOptions(still,
                                          StillOptions(*options, still->FullSize, EffectsOf(effects, cancellation)),
                                          output, cancellation);
                // Only this variant hands on the still's StandInVideoTime; the two that write
                // files do not return it.
                result.StandInVideoTime = still->StandInVideoTime;
                return CustomExportResult::Success;
            },
            &result.FailureReason);
        if (result.Result == CustomExportResult::Success)
            result.Bytes = std::move(output.Bytes());
        return result;
    });
}

Task<CustomExportResult> ExportVideoFrame(std::filesystem::path input, std::filesystem::path output,
                                          ExportImageOptionsPtr options, CancellationToken cancellation,
                                          NameCollisionOption collision, QString* failureReason) {
    // Unlike ExportImage, this does not check the type of either path. A MediaLoadError from
    // decoding becomes GenericError, with its sentence in failureReason, and no thumbnail stands
    // in.
    if (!options || input.empty() || output.empty())
        co_return CustomExportResult::GenericError;
    auto effects = PrivateEffects(*options);
    // As in ExportImage, the string behind failureReason has to stay alive until the task ends.
    co_return co_await RunOnPool([input, output, options = options->Clone(), effects, cancellation, collision,
                                  failureReason] {
        return Guarded(
            [&] {
                return ExportStillFor(
                    input, output, *options, effects, [&] { return std::make_unique<CommitOutput>(output, collision); },
                    [](CommitOutput& done) { done.Commit(); }, cancellation);
            },
            failureReason);
    });
}

Task<MadeOutputFile> ExportVideoFrameForOutput(std::filesystem::path input, std::filesystem::path output,
                                               ExportImageOptionsPtr options, CancellationToken cancellation) {
    if (!options || input.empty() || output.empty())
        co_return {};
    auto effects = PrivateEffects(*options);
    co_return co_await RunOnPool([input, output, options = options->Clone(), effects, cancellation] {
        MadeOutputFile made;
        const JobThreads::ForTurn turn(cancellation);
        RunAsJobWork([&] {
            // IsUnchanged is not set here: ExportStillFor refuses an output that is its own input,
            // so a success has made a new file. As with images, that file is handed over
            // uncommitted.
            made = MadeInSibling([&](MadeOutputFile& result) {
                return ExportStillFor(
                    input, output, *options, effects,
                    [&] { return std::make_unique<CommitOutput>(output, FileCommit::DeferCollision{}); },
                    [&](CommitOutput& done) { result.File = done.Made(); }, cancellation);
            });
        });
        return made;
    });
}

} // namespace ExportVideoFrameHelper
} // namespace Vistaloom
