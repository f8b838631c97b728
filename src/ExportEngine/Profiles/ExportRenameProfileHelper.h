// The one generator of output file names, which the export jobs, the previews, the rename dialog and the labels of
// patterns all use. Pure: any thread.
#pragma once

#include "ExportEngine/Profiles/ExportRenameProfile.h"
#include "Platform/Geometry.h"

#include <QStringList>

namespace Vistaloom {

/// One output of one input, as its name needs it.
struct ExportFileNameRequest {
    /// The user typed the name of the single output of a single input.
    bool UseSingleInputOutputFileName = false;
    QString SingleInputOutputFileName;
    /// The input's name; only its last part counts.
    QString InputName;
    /// With its dot: ".png".
    QString OutputExtension;
    /// Zero-based.
    std::optional<std::int64_t> FrameIndex;
    /// Width and height in pixels; a size wins over a scale.
    std::optional<Size> ResizeSize;
    /// Width : height.
    std::optional<Size> ResizeScale;
    /// Zero-based; the first file of a job writes 1.
    std::int64_t CounterCurrentOffset = 0;
    std::optional<DateTimeOffset> InputDateTaken;
    std::optional<DateTimeOffset> InputDateModified;
};

namespace ExportRenameProfileHelper {

/// Limits of a rename pattern's regular expression, so that no pattern can hold up a preview or a job.
inline constexpr std::uint32_t RegexMatchLimit = 200'000;
inline constexpr std::uint32_t RegexDepthLimit = 2'000;

/// The name with its extension, cleaned. It may still be empty, "." or "..", which a typed name or a pattern of bare
/// dots gives without an extension; IsUsableFileName tells.
QString GetExportFileName(const ExportRenameProfile& profile, const ExportFileNameRequest& request);
QString GetExportFileBaseName(const ExportRenameProfile& profile, const QString& inputName);
/// The prefix, or with `suffix` the suffix; empty for none.
QString GetExportFileNameAffix(const ExportRenameProfile& profile, bool suffix, std::int64_t counterCurrentOffset,
                               std::optional<DateTimeOffset> dateTaken, std::optional<DateTimeOffset> dateModified);
/// With its dot, in the case that the pattern asks for.
QString GetExportFileExtension(const ExportRenameProfile& profile, const QString& inputName,
                               const QString& outputExtension);
QString FormatDate(const ExportRenameProfile& profile, DateTimeOffset date);
/// Without the characters that a name may not hold in any file system the program writes to: control characters,
/// the slash and " < > | : * ? \.
QString CleanFileName(const QString& name);
/// A name that stays in its folder when it is joined to it.
bool IsUsableFileName(const QString& name);
/// Why a name is not usable, as a sentence to show; empty for one that is.
QString UnusableFileNameReason(const QString& name);
/// The name as a preview shows it: itself, or for one that cannot be given, why not.
QString FileNameOrRefusal(const QString& name);

/// Every match of `pattern` in `input` replaced. Empty when the pattern cannot be compiled, sets limits of its own or
/// exceeds the program's: the caller then keeps the input.
std::optional<QString> ReplaceMatches(const QString& input, const QString& pattern, const QString& replacement,
                                      bool caseInsensitive);

bool ProfileRequiresDateTaken(const ExportRenameProfile* profile);
/// Also for a date taken, which falls back to the date modified.
bool ProfileRequiresDateModified(const ExportRenameProfile* profile);

/// "Add counter prefix, date taken suffix"; empty for no pattern.
QString GetProfileLabel(const ExportRenameProfile* profile);
/// "text", "date taken", "date modified", "counter", or empty.
QString GetProfileLabelForAffix(const ExportRenameProfile& profile, bool suffix);

} // namespace ExportRenameProfileHelper

} // namespace Vistaloom
