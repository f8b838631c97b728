/*
 * Gathers what is known of an input and an output and passes it to ExportRenameProfileHelper,
 * which composes the name. GetFileProperties runs first and settles the extension; its result is
 * then the input of GetSuggestedOutputFileName.
 */
#include "ExportEngine/Profiles/ExportComponentRenameHelper.h"

#include "Imaging/Metadata/MediaProperties.h"
#include "Storage/CustomFile.h"

namespace Vistaloom::ExportComponentRenameHelper {

QString GetSuggestedOutputFileExtension(const QString& inputFileName, std::optional<CustomExportImageFormat> format) {
    if (format)
        return ExportImageFormatHelper::GetExtensionForExportImageFormat(*format);
    // Without a slash lastIndexOf gives -1, so the whole text is kept. Cutting the folders off
    // first keeps the dot of "a.b/photo" from counting as an extension.
    const QString name = inputFileName.mid(inputFileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The last dot decides: "a.tar.gz" gives ".gz", while "photo." gives nothing.
    return dot < 0 || dot + 1 == name.size() ? QString() : name.mid(dot);
}

ExportRenameFileProperties GetFileProperties(const CustomFile& file, std::optional<CustomExportImageFormat> format) {
    ExportRenameFileProperties properties;
    if (file.File())
        properties.FileName = file.File()->Name();
    properties.SuggestedExtension = GetSuggestedOutputFileExtension(properties.FileName, format);
    // Without basic properties both dates stay as the struct initialises them.
    if (const auto& basic = file.BasicMediaProperties()) {
        properties.FileDateTaken = basic->DateTaken;
        properties.FileDateModified = basic->DateModified;
    }
    return properties;
}

QString GetSuggestedOutputFileName(const ExportRenameProfile& profile, const ExportRenameFileProperties& input,
                                   const SuggestedOutputName& output) {
    ExportFileNameRequest request{.InputName = input.FileName,
                                  .OutputExtension = input.SuggestedExtension,
                                  .FrameIndex = output.FrameIndex,
                                  .ResizeSize = output.ResizeSize,
                                  .ResizeScale = output.ResizeScale};
    if (!output.IsRenameOn) {
        // The input's own name stands in for a typed one, and its extension keeps its case.
        ExportRenameProfile matching = profile;
        // Changed on a copy, so the caller's profile keeps its own case option.
        matching.ExtensionCaseOption = ExportRenameExtensionCaseOption::MatchInput;
        // SingleInputOutputFileName is left unset even when `output` carries one, and so are the
        // counter and the dates, which only the renaming path below fills in.
        request.UseSingleInputOutputFileName = true;
        return ExportRenameProfileHelper::GetExportFileName(matching, request);
    }
    request.UseSingleInputOutputFileName = output.UseSingleInputOutputFileName;
    request.SingleInputOutputFileName = output.SingleInputOutputFileName;
    request.CounterCurrentOffset = output.CounterCurrentOffset;
    request.InputDateTaken = input.FileDateTaken;
    request.InputDateModified = input.FileDateModified;
    return ExportRenameProfileHelper::GetExportFileName(profile, request);
}

} // namespace Vistaloom::ExportComponentRenameHelper
