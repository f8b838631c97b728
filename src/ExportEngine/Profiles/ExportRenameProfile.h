// The rename pattern: how the files that an export, copy or move makes are named. A base name from the input (whole,
// cut, or replaced by a regular expression) or given outright, a prefix and a suffix (text, a date or a counter), the
// words before frame numbers and sizes, the separator that joins the parts and the case of the extension. One table
// gives its JSON, Load, Clone and IsEqualTo. Any thread, one at a time.
#pragma once

#include "Platform/DateTimeOffset.h"
#include "Platform/JsonForward.h"
#include "Settings/Formats/DateTimeFormatSettings.h"

#include <optional>

namespace Vistaloom {

// The numbers are stored and never change. A number without a name is kept, and acts as the first member.
enum class ExportRenameBaseNameOption {
    MatchInput = 0,
    NewBaseName = 1,
    InputSubstringSkipStartSkipEnd = 2,
    InputSubstringSkipStartTake = 3,
    InputSubstringSkipEndTake = 4,
    InputRegexReplace = 5,
};
enum class ExportRenameAffixOption { None = 0, Text = 1, DateTaken = 2, DateModified = 3, Counter = 4 };
enum class ExportRenameExtensionCaseOption { MatchInput = 0, Lower = 1, Upper = 2 };

struct ExportRenameProfile {
    /// The longest counter that padding makes; longer stored values pad to this.
    static constexpr int MaxCounterDigits = 255;

    ExportRenameBaseNameOption BaseNameOption = ExportRenameBaseNameOption::MatchInput;
    QString NewBaseName = QStringLiteral("img");
    int BaseNameSubstringSkipStart = 0;
    int BaseNameSubstringSkipEnd = 0;
    /// None keeps all that remain.
    std::optional<int> BaseNameSubstringLength;
    QString BaseNameRegexMatch;
    /// "$1", "${1}" and "${name}" stand for groups, "$$" for a dollar sign.
    QString BaseNameRegexReplaceWith;
    bool BaseNameRegexCaseInsensitive = false;
    ExportRenameAffixOption AddPrefix = ExportRenameAffixOption::None;
    QString PrefixText = QStringLiteral("modified");
    ExportRenameAffixOption AddSuffix = ExportRenameAffixOption::Text;
    QString SuffixText = QStringLiteral("modified");
    QString PartSeparator = QStringLiteral("-");
    DateTimeFormatSettings DateTimeFormat = DefaultDateTimeFormat();
    /// Zero pads nothing.
    int CounterDigits = 4;
    int CounterIncrement = 1;
    /// After a job, the counter goes on where the job stopped.
    bool IncreaseCounterAfterExport = false;
    QString FrameSuffixStart = QStringLiteral("frame");
    QString ResizeSizeSuffixStart;
    QString ResizeScaleSuffixStart = QStringLiteral("scale");
    ExportRenameExtensionCaseOption ExtensionCaseOption = ExportRenameExtensionCaseOption::MatchInput;

    /// The factory pattern.
    static const ExportRenameProfile& Default();
    /// Year, month, day, hours, minutes and seconds.
    static DateTimeFormatSettings DefaultDateTimeFormat();

    void Load(const ExportRenameProfile& other) { *this = other; }
    bool IsEqualTo(const ExportRenameProfile& other) const;
};

/// The facts of one input that its output names need.
struct ExportRenameFileProperties {
    /// Only the last part of a path counts.
    QString FileName;
    /// With its dot: ".png".
    QString SuggestedExtension;
    std::optional<DateTimeOffset> FileDateTaken;
    std::optional<DateTimeOffset> FileDateModified;
};

/// The naming choices that a job receives.
struct ExportRenameFilesOptions {
    bool IsRenameOn = false;
    std::optional<ExportRenameProfile> RenameProfile;
    /// The name typed for the one output of one input.
    QString SingleInputOutputFileNameWithExtension;
    /// The zero-based counter of the job's first file.
    std::int64_t CounterCurrentOffset = 0;
};

/// The saved form; docs/export.md describes it. Older keys act where they stand. Throws JsonError for a value of the
/// wrong kind.
Json ExportRenameProfileToJson(const ExportRenameProfile& profile);
ExportRenameProfile ExportRenameProfileFromJson(const Json& object);

} // namespace Vistaloom
