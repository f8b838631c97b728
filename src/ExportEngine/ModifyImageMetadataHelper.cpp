#include "ExportEngine/ModifyImageMetadataHelper.h"

#include "ExportEngine/MetadataFileWrites.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "Platform/FileCommit.h"

namespace Vistaloom {
namespace {

using Operation = WorkerRequest::Operation;

struct WorkerWrite {
    MetadataKeySet Done;
    QByteArray Bytes;
};

WorkerRequest RequestFor(const MetadataChanges& changes, bool allowInPlace, bool inPlaceOnly) {
    WorkerRequest request{.Wanted = Operation::WriteMetadata};
    request.Options.FrameIndex = changes.FrameIndex.value_or(0);
    request.Write.Set = changes.ToSet;
    for (const std::string& key : changes.ToRemove)
        request.Write.Remove << QString::fromStdString(key);
    request.Write.AllowInPlace = allowInPlace;
    request.Write.InPlaceOnly = inPlaceOnly;
    return request;
}

/// TIFF, and JPEG XR, which keeps its magic number in the same place.
bool IsTiffStructure(const std::filesystem::path& file) {
    try {
        const QByteArray head = MediaInput::Open(file).Read(0, 4);
        return head == QByteArrayView("II*\0", 4) || head == QByteArrayView("MM\0*", 4) ||
               head == QByteArrayView("II\xBC\x01", 4);
    } catch (const MediaLoadError&) {
        return false;
    }
}

WorkerWrite AskToWrite(const MediaInput& input, const MetadataChanges& changes, bool allowInPlace, bool inPlaceOnly,
                       const CancellationToken& cancellation) {
    const WorkerRequest request = RequestFor(changes, allowInPlace, inPlaceOnly);
    WorkerReply reply;
    try {
        reply = AskWorker(input, request, cancellation);
    } catch (const WorkerStoppedError&) {
        throw;
    } catch (const MediaLoadError& error) {
        // A file the system could not read, or a frame that is not there, is no damage of the metadata's.
        if (error.Code() || error.Kind() != CustomMediaIOError::Other)
            throw;
        throw DamagedMetadataRefusal(error);
    }
    if (!reply.Refusal.isEmpty())
        throw MetadataRefusedError(reply.Refusal);
    if (reply.Outcome != WorkerReply::State::Done || reply.Encoded.isEmpty())
        return {};
    const MetadataKeySet requested = changes.Requested();
    WorkerWrite write{.Bytes = std::move(reply.Encoded)};
    // The worker's answer is a stranger's too: only keys that were asked for count.
    for (const QString& key : reply.KeysDone) {
        if (requested.contains(key.toStdString()))
            write.Done.insert(key.toStdString());
    }
    // Before it can take the place of the user's photo, the new one is held up to it, whatever it is: only what was
    // done may differ.
    if (const QString loses = WhatMetadataWriteLoses(input, MediaInput::FromBytes(write.Bytes),
                                                     {.Keys = write.Done, .Page = changes.FrameIndex.value_or(0)});
        !loses.isEmpty())
        throw MetadataRefusedError(loses);
    return write;
}

/// Replaces `output` with the bytes, unless the file has changed since `before` was taken. Nothing of a failed commit
/// is left.
bool Commit(const std::filesystem::path& output, const std::optional<FileStatus>& before, QByteArrayView bytes) {
    try {
        FileCommit commit(output, NameCollisionOption::ReplaceExisting);
        commit.Write(bytes);
        if (before && !IsAsBefore(output, before))
            return false;
        commit.Commit();
        return true;
    } catch (const FileError&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

MetadataRefusedError::MetadataRefusedError(const QString& why) : std::runtime_error(why.toStdString()) {}

MetadataRefusedError DamagedMetadataRefusal(const MediaLoadError& error) {
    // The worker's own words name the damage where it has more to say than that there is some.
    const QString detail = QString::fromUtf8(error.what());
    const bool isPlain = detail == QString::fromUtf8(MediaLoadError::Damaged().what());
    return MetadataRefusedError(QStringLiteral("The file was not changed: its metadata is damaged where the change "
                                               "would go%1, and writing it again could lose what it holds.")
                                    .arg(isPlain ? QString() : QStringLiteral(" (%1)").arg(detail)));
}

MetadataKeySet MetadataChanges::Requested() const {
    MetadataKeySet keys(ToRemove.begin(), ToRemove.end());
    for (const auto& [key, value] : ToSet)
        keys.insert(key);
    return keys;
}

namespace ModifyImageMetadataHelper {

bool ExportTypeSupportsInPlaceMetadataWriting(std::optional<CustomExportImageFormat> format) {
    return format && *format != CustomExportImageFormat::Heic;
}

bool FileTypeSupportsInPlaceMetadataWriting(std::string_view extension) {
    if (extension.empty())
        return false;
    const QString text = QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
    return ExportTypeSupportsInPlaceMetadataWriting(ExportImageFormatHelper::GetExportImageFormat(text));
}

MetadataKeySet ModifyImageMetadataStream(const MediaInput& input, QByteArray& output, const MetadataChanges& changes,
                                         std::string_view extension, bool allowTryModifyOutputInPlace,
                                         const CancellationToken& cancellation) {
    output.clear();
    if (changes.Requested().empty() || FileTypeHelper::IsVideoExtension(extension))
        return {};
    try {
        const bool allowInPlace = allowTryModifyOutputInPlace && FileTypeSupportsInPlaceMetadataWriting(extension);
        WorkerWrite write = AskToWrite(input, changes, allowInPlace, false, cancellation);
        output = std::move(write.Bytes);
        return write.Done;
    } catch (const OperationCanceled&) {
        throw;
    } catch (const WorkerStoppedError&) {
        // Its worker died or hung over it: the caller says so.
        throw;
    } catch (const MetadataRefusedError&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

MetadataKeySet ModifyImageMetadata(const std::filesystem::path& input, const std::filesystem::path& output,
                                   const MetadataChanges& changes, bool allowTryModifyOutputInPlace,
                                   const MetadataSuccessTest& successTest, const CancellationToken& cancellation) {
    const MetadataKeySet requested = changes.Requested();
    if (requested.empty() || input.empty() || output.empty() || FileTypeHelper::IsVideo(input) ||
        FileTypeHelper::IsVideo(output))
        return {};
    const MetadataWriteLock writing(output);
    const auto accept = [&](const MetadataKeySet& done) {
        return done.size() == requested.size() || (!done.empty() && successTest && successTest(done));
    };
    // A TIFF structure is written in the commit's own copy: its pages stay where they are, and only what changes is
    // appended, so a large file is copied once.
    if (IsTiffStructure(input)) {
        WorkerRequest request = RequestFor(
            changes, allowTryModifyOutputInPlace && FileTypeSupportsInPlaceMetadataWriting(input.extension().native()),
            false);
        request.Wanted = Operation::WriteMetadataInCopy;
        const auto check = [&](const MediaInput& copy, const MetadataKeySet& done) {
            return WhatMetadataWriteLoses(MediaInput::Open(input), copy,
                                          {.Keys = done, .Page = changes.FrameIndex.value_or(0)});
        };
        return WriteInCopy(input, output, request, requested, accept, cancellation, check);
    }
    const bool isSameFile = IsSameFile(input, output);
    const std::optional<FileStatus> before = isSameFile ? TryGetFileStatus(output) : std::nullopt;
    QByteArray written;
    MetadataKeySet done;
    try {
        done = ModifyImageMetadataStream(MediaInput::Open(input), written, changes, input.extension().native(),
                                         allowTryModifyOutputInPlace, cancellation);
    } catch (const OperationCanceled&) {
        throw;
    } catch (const WorkerStoppedError&) {
        throw;
    } catch (const MetadataRefusedError&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
    // Only what reached the disk is reported: an unwritten file must not read as written.
    if (!accept(done) || written.isEmpty() || !Commit(output, before, written))
        return {};
    return done;
}

bool ModifyImageMetadataRotationInPlace(const std::filesystem::path& file, CustomFlipRotation flipRotationToAdd,
                                        const CancellationToken& cancellation) {
    if (file.empty())
        return false;
    if (flipRotationToAdd.IsIdentity())
        return true;
    const MetadataWriteLock writing(file);
    try {
        const std::optional<FileStatus> before = TryGetFileStatus(file);
        MediaInput input = MediaInput::Open(file);
        const std::uint32_t frameCount = std::max<std::uint32_t>(ReadImageInfo(input, cancellation).FrameCount, 1);
        QByteArray written;
        // Each frame is turned on the copy that the one before left, and the file is replaced once, with all turned.
        for (std::uint32_t frame = 0; frame < frameCount; ++frame) {
            const PropertyMap properties = ReadImageProperties(input, {PropertyKeys::Orientation}, frame, cancellation);
            std::uint16_t current = PropertyKeys::Orientation.Get(properties).value_or(0);
            if (current > 8)
                current = 0;
            const CustomFlipRotation combined =
                CustomFlipRotation::Combine(MediaPropertiesHelper::GetCustomFlipRotation(
                                                MediaPropertiesHelper::GetPhotoOrientationFromRaw(current)),
                                            flipRotationToAdd);
            const auto orientation = static_cast<std::uint16_t>(MediaPropertiesHelper::GetPhotoOrientation(combined));
            const MetadataChanges changes{.ToSet = {{std::string(PropertyKeys::Orientation), orientation}},
                                          .FrameIndex = frame};
            WorkerWrite write = AskToWrite(input, changes, true, true, cancellation);
            if (!write.Done.contains(PropertyKeys::Orientation))
                return false;
            written = std::move(write.Bytes);
            input = MediaInput::FromBytes(written);
        }
        return Commit(file, before, written);
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ModifyImageMetadataHelper
} // namespace Vistaloom
