// The name and extension that an output of an export, copy or move is given: by the rename pattern when renaming is
// on, else the input's own name with the output's extension. The jobs, their validation and the rename step use it.
// Pure: any thread.
#pragma once

#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Imaging/Encoders/ExportFormats.h"

namespace Vistaloom {

class CustomFile;

/// One output, as the job or the rename step knows it.
struct SuggestedOutputName {
    bool IsRenameOn = false;
    /// The job has one input, whose output the user may have named.
    bool UseSingleInputOutputFileName = false;
    /// With its extension.
    QString SingleInputOutputFileName;
    /// Zero-based, for an output of one frame of several.
    std::optional<std::int64_t> FrameIndex;
    /// For an input written at several sizes or scales.
    std::optional<Size> ResizeSize;
    std::optional<Size> ResizeScale;
    /// The counter of this output: the job's, plus the step times the output's place.
    std::int64_t CounterCurrentOffset = 0;
};

namespace ExportComponentRenameHelper {

/// The format's extension, or without one the input's own, with its dot and case; empty when there is none.
QString GetSuggestedOutputFileExtension(const QString& inputFileName, std::optional<CustomExportImageFormat> format);
/// The input's name, the output's extension and the dates that the basic properties know.
ExportRenameFileProperties GetFileProperties(const CustomFile& file, std::optional<CustomExportImageFormat> format);
/// With renaming off, the input's base name and the case of its extension, with the frame and size parts.
QString GetSuggestedOutputFileName(const ExportRenameProfile& profile, const ExportRenameFileProperties& input,
                                   const SuggestedOutputName& output);

} // namespace ExportComponentRenameHelper

} // namespace Vistaloom
