/*
 * Builds the output name of an exported file from a rename pattern and the facts of one input, and
 * makes the short labels that describe a pattern. GetExportFileName leads: it takes either the
 * typed name or a base name with prefix and suffix, adds frame and size parts, joins what is not
 * empty, then adds the extension and cleans the result. Regular expressions run through PCRE2
 * under limits, and a pattern that fails leaves the base name as it was. The functions keep no
 * state between calls. Cleaning does not make every name usable, so UnusableFileNameReason is a
 * separate check on the result.
 */
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"

#include "Settings/Formats/DateTimeFormatSettingsHelper.h"

#include <algorithm>
#include <iterator>

// Must stand before the include, as it selects the 16-bit functions. QString holds UTF-16, so text
// goes in unconverted and the offsets that come back are QString positions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace Vistaloom::ExportRenameProfileHelper {

namespace {

/// The last part of a name without its extension, and the extension with its dot, both as views of `name`. Only "/"
/// separates, and as everywhere in the program, ".jpg" is all extension and "photo." has none.
std::pair<QStringView, QStringView> SplitName(QStringView name) {
    // Without a "/" lastIndexOf gives -1, and the added 1 makes the slice start at 0.
    // "trip/b.tar.gz" gives "b.tar" and ".gz", as only the last dot counts.
    const QStringView last = name.sliced(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 || dot + 1 == last.size() ? std::pair{last, QStringView()}
                                             : std::pair{last.first(dot), last.sliced(dot)};
}

/// Characters, never half of a surrogate pair, from `start`, `count` of them.
QString Characters(const QList<uint>& characters, std::int64_t start, std::int64_t count) {
    // Callers may pass a count below zero, when the two skips overlap; that yields an empty string
    // here rather than a read outside the list.
    if (count <= 0 || start >= characters.size())
        return {};
    const auto* from = reinterpret_cast<const char32_t*>(characters.constData()) + start;
    return QString::fromUcs4(from, static_cast<qsizetype>(std::min<std::int64_t>(count, characters.size() - start)));
}

/// The part of a base name that the profile's substring option keeps.
QString Substring(const ExportRenameProfile& profile, QStringView name) {
    // Counted in code points, so an emoji is one character to skip or take although it fills two
    // QChars.
    const QList<uint> characters = name.toUcs4();
    // In 64 bits: the numbers come from files, and any sum of two of them fits.
    const std::int64_t length = characters.size();
    const auto atLeastZero = [](std::int64_t value) { return std::max<std::int64_t>(0, value); };
    using enum ExportRenameBaseNameOption;
    switch (profile.BaseNameOption) {
    case InputSubstringSkipStartSkipEnd: {
        // "abcdef" with 2 skipped at the start and 1 at the end: start is 2, the count 6 - 2 - 1 =
        // 3, the result "cde". Negative settings count as 0.
        const std::int64_t start = std::min(length, atLeastZero(profile.BaseNameSubstringSkipStart));
        return Characters(characters, start, length - start - atLeastZero(profile.BaseNameSubstringSkipEnd));
    }
    case InputSubstringSkipStartTake: {
        const std::int64_t start = std::min(length, atLeastZero(profile.BaseNameSubstringSkipStart));
        // With no length set, the whole length stands in and is then cut to what remains after the
        // start. "abcdef" with 2 skipped gives "cdef", or "cde" when 3 are taken.
        return Characters(characters, start,
                          std::min(length - start, atLeastZero(profile.BaseNameSubstringLength.value_or(length))));
    }
    case InputSubstringSkipEndTake: {
        const std::int64_t skip = std::min(length, atLeastZero(profile.BaseNameSubstringSkipEnd));
        // Takes the characters just before the skipped end. For "abcdef" with 1 skipped and 3
        // taken, the count is min(5, 3) = 3 and the start 6 - 3 - 1 = 2, which gives "cde". The
        // count never exceeds length - skip, so the start cannot fall below 0.
        const std::int64_t count =
            std::min(length - skip, atLeastZero(profile.BaseNameSubstringLength.value_or(length)));
        return Characters(characters, length - count - skip, count);
    }
    default: return name.toString();
    }
}

QString Dimension(double value) {
    // Written as a negation so that NaN, which fails every comparison, is turned away along with
    // zero and negative values. The empty result tells GetExportFileName that this side is not
    // given.
    if (!(value > 0))
        return {};
    // Past 2^63 a whole number has no integer type; such a size is written as the float it is.
    const double whole = std::nearbyint(value);
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined.
    return whole < 9.2e18 ? QString::number(static_cast<std::int64_t>(whole)) : QString::number(whole, 'f', 0);
}

// Owns a PCRE2 object and frees it with the matching function, so each early return of
// ReplaceMatches releases what was made before it.
template <class T, auto Free>
using Pcre = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

/// "$1", "${1}", "${name}" and "$$"; anything else is written as it stands.
QString Expand(const QString& replacement, const pcre2_code* code, const PCRE2_SIZE* groups, std::uint32_t groupCount,
               const QString& subject) {
    // Two kinds of nothing: nullopt when the pattern has no group of that number, which makes the
    // caller write the "$" as it stands, and an empty string when the group exists but took no
    // part in the match. Group 0 is the whole match.
    const auto group = [&](std::int64_t number) -> std::optional<QString> {
        if (number < 0 || number >= groupCount)
            return std::nullopt;
        // The offsets come in pairs, start and end, so group 2 has its start at index 4 and its
        // end at 5.
        const PCRE2_SIZE start = groups[2 * number];
        if (start == PCRE2_UNSET)
            return QString();
        return subject.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(groups[2 * number + 1] - start));
    };
    QString out;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'{') {
            const qsizetype close = replacement.indexOf(u'}', i + 2);
            const QString name = close < 0 ? QString() : replacement.mid(i + 2, close - i - 2);
            bool isNumber = false;
            std::int64_t number = name.toLongLong(&isNumber);
            // A name that is not a number is looked up in the compiled pattern. PCRE2 answers an
            // unknown name with a negative code, which becomes -1 below and so no group.
            if (!isNumber && !name.isEmpty())
                number = pcre2_substring_number_from_name(code, name.utf16());
            if (const auto text = close < 0 ? std::nullopt : group(isNumber || number >= 0 ? number : -1)) {
                out += *text;
                // The loop's own ++i then steps over the closing brace. In the other branch only
                // the "$" is written, and the following passes copy the braces and the name as
                // plain text.
                i = close;
            } else {
                out += c;
            }
        } else if (next.isDigit()) {
            // The longest run of digits that names a group, as "$12" is group 12 only where there is one.
            qsizetype end = i + 1;
            // Stops after nine digits, so the number always fits in 64 bits however long the run
            // is.
            while (end < replacement.size() && replacement[end].isDigit() && end - i <= 9)
                ++end;
            std::optional<QString> text;
            // Drops one digit at a time from the right. For "$12" in a pattern with one group,
            // group 12 fails and group 1 is found. The --end that follows the hit leaves end on
            // the last digit used, so after i = end the loop goes on with the "2" as plain text.
            for (; end > i + 1 && !text; --end)
                text = group(replacement.mid(i + 1, end - i - 1).toLongLong());
            if (text) {
                out += *text;
                i = end;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Replaces every match from left to right. The result is nullopt when the pattern does not
// compile, an object cannot be made or matching fails, for example at a limit; input without a
// match comes back unchanged.
std::optional<QString> ReplaceMatches(const QString& input, const QString& pattern, const QString& replacement,
                                      bool caseInsensitive) {
    // A pattern may tighten its own limits, but then it could also loosen them.
    if (pattern.contains(QLatin1String("(*LIMIT_")))
        return std::nullopt;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The input is a file name and may hold half of a surrogate pair; PCRE2_MATCH_INVALID_UTF lets
    // matching work around it instead of failing. PCRE2_UCP makes classes such as \w and \d follow
    // Unicode.
    const std::uint32_t options =
        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (caseInsensitive ? PCRE2_CASELESS : 0);
    const Pcre<pcre2_code, pcre2_code_free> code(pcre2_compile(pattern.utf16(), static_cast<PCRE2_SIZE>(pattern.size()),
                                                               options, &error, &errorOffset, nullptr));
    if (!code)
        return std::nullopt;
    const Pcre<pcre2_match_context, pcre2_match_context_free> context(pcre2_match_context_create(nullptr));
    const Pcre<pcre2_match_data, pcre2_match_data_free> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    if (!context || !match)
        return std::nullopt;
    // Some patterns backtrack for a time that grows exponentially with the input. At either limit
    // pcre2_match returns a negative code other than NOMATCH, and the whole replacement is given
    // up.
    pcre2_set_match_limit(context.get(), RegexMatchLimit);
    pcre2_set_depth_limit(context.get(), RegexDepthLimit);

    const auto* subject = input.utf16();
    const auto length = static_cast<PCRE2_SIZE>(input.size());
    QString out;
    // position is where the next search starts, copied is the end of the input already dealt with
    // in out. They part when the search steps on after an empty match, and the skipped character
    // is then copied with the next match or the tail.
    PCRE2_SIZE position = 0;
    PCRE2_SIZE copied = 0;
    std::uint32_t flags = 0;
    for (;;) {
        const int found = pcre2_match(code.get(), subject, length, position, flags, match.get(), context.get());
        if (found == PCRE2_ERROR_NOMATCH) {
            // With flags at 0 the search covered all the rest, so there is no further match. With
            // flags set it only tried for a non-empty match right at position, so the search must
            // go on one character later, unless the input has ended.
            if (flags == 0 || position >= length)
                break;
            // After an empty match, step one character, a whole surrogate pair at once.
            position += QChar::isHighSurrogate(subject[position]) && position + 1 < length &&
                                QChar::isLowSurrogate(subject[position + 1])
                            ? 2
                            : 1;
            flags = 0;
            continue;
        }
        if (found < 0)
            return std::nullopt;
        const PCRE2_SIZE* groups = pcre2_get_ovector_pointer(match.get());
        out += input.mid(static_cast<qsizetype>(copied), static_cast<qsizetype>(groups[0] - copied));
        out += Expand(replacement, code.get(), groups, pcre2_get_ovector_count(match.get()), input);
        copied = position = groups[1];
        // After an empty match the same place is tried again, but only for a match that is not
        // empty; without this the loop would find the same empty match for ever. Replacing "x*" by
        // "-" in "ab" thus gives "-a-b-".
        flags = groups[0] == groups[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    out += input.mid(static_cast<qsizetype>(copied));
    return out;
}

QString GetExportFileBaseName(const ExportRenameProfile& profile, const QString& inputName) {
    const QStringView name = SplitName(inputName).first;
    using enum ExportRenameBaseNameOption;
    switch (profile.BaseNameOption) {
    case NewBaseName: return profile.NewBaseName;
    case InputSubstringSkipStartSkipEnd:
    case InputSubstringSkipStartTake:
    case InputSubstringSkipEndTake: return Substring(profile, name);
    case InputRegexReplace: {
        QString whole = name.toString();
        // An empty expression would match at every position and put the replacement between all
        // characters, so it counts as no replacement.
        if (profile.BaseNameRegexMatch.isEmpty())
            return whole;
        return ReplaceMatches(whole, profile.BaseNameRegexMatch, profile.BaseNameRegexReplaceWith,
                              profile.BaseNameRegexCaseInsensitive)
            .value_or(whole);
    }
    default: return name.toString();
    }
}

QString FormatDate(const ExportRenameProfile& profile, DateTimeOffset date) {
    // A copy, since the separator options are changed for this one name and the profile must stay
    // as it is.
    DateTimeFormatSettings format = profile.DateTimeFormat;
    // In a name, no separator means none, not the one that stands in for the customary separator.
    if (format.DateSeparatorOption == CustomDateSeparatorOption::None) {
        format.DateSeparatorOption = CustomDateSeparatorOption::Custom;
        format.DateSeparator.clear();
    }
    if (format.TimeSeparatorOption == CustomTimeSeparatorOption::None) {
        format.TimeSeparatorOption = CustomTimeSeparatorOption::Custom;
        format.TimeSeparator.clear();
    }
    return DateTimeFormatSettingsHelper::FormatDateTime(format, date,
                                                        {.DefaultSeparatorOverride = QStringLiteral("-"),
                                                         .OverallSeparator = profile.PartSeparator,
                                                         .StripUnspecifiedPunctuation = true});
}

// Serves both ends of the name: suffix picks which option and text are read, while counter and
// dates are the same for both. None, and any number without a name, gives an empty string, which
// the joining skips.
QString GetExportFileNameAffix(const ExportRenameProfile& profile, bool suffix, std::int64_t counterCurrentOffset,
                               std::optional<DateTimeOffset> dateTaken, std::optional<DateTimeOffset> dateModified) {
    using enum ExportRenameAffixOption;
    // 1 January of the year 1, at offset 0: what a name shows for a date that is not known.
    const DateTimeOffset zero;
    switch (suffix ? profile.AddSuffix : profile.AddPrefix) {
    case Text: return suffix ? profile.SuffixText : profile.PrefixText;
    // An unknown date taken falls back to the date modified, which is why
    // ProfileRequiresDateModified also answers yes for patterns that use the date taken.
    case DateTaken: return FormatDate(profile, dateTaken.value_or(dateModified.value_or(zero)));
    case DateModified: return FormatDate(profile, dateModified.value_or(zero));
    case Counter: {
        // Saturating, so that no stored offset can overflow.
        const std::int64_t value = counterCurrentOffset == std::numeric_limits<std::int64_t>::max()
                                       ? counterCurrentOffset
                                       : counterCurrentOffset + 1;
        // Padding only adds zeros: with 4 digits, offset 0 gives "0001" and offset 12344 gives
        // "12345" uncut. The clamp keeps a stored negative or huge number from reaching the
        // padding.
        const int digits = std::clamp(profile.CounterDigits, 0, ExportRenameProfile::MaxCounterDigits);
        return QString::number(value).rightJustified(digits, u'0');
    }
    default: return {};
    }
}

QString GetExportFileExtension(const ExportRenameProfile& profile, const QString& inputName,
                               const QString& outputExtension) {
    using enum ExportRenameExtensionCaseOption;
    switch (profile.ExtensionCaseOption) {
    case Lower: return outputExtension.toLower();
    case Upper: return outputExtension.toUpper();
    default: {
        const QStringView inputExtension = SplitName(inputName).second;
        // The same extension but for case keeps the input's exact spelling, so "a.Jpg" stays
        // ".Jpg" when the output is ".jpg".
        if (inputExtension.compare(outputExtension, Qt::CaseInsensitive) == 0)
            return inputExtension.toString();
        const QString input = inputExtension.toString();
        // That is, as toUpper() writes it, and not as toLower() does.
        const bool isInputUpper = !input.isEmpty() && input.isUpper() && !input.isLower();
        // For a different extension only the case carries over: ".PNG" with output ".jpg" gives
        // ".JPG", while a mixed ".Png" gives ".jpg". Digits alone, as in ".001", are the same in
        // both cases and count as lower.
        return isInputUpper ? outputExtension.toUpper() : outputExtension.toLower();
    }
    }
}

// Drops characters that Windows does not allow in names, control characters included, and puts
// nothing in their place: "12:30" becomes "1230". As both slashes go, the result is always a
// single part of a path. It may be empty, "." or "..", which UnusableFileNameReason reports.
QString CleanFileName(const QString& name) {
    const auto isAllowed = [](QChar c) {
        switch (c.unicode()) {
        case u'"':
        case u'<':
        case u'>':
        case u'|':
        case u':':
        case u'*':
        case u'?':
        case u'\\':
        case u'/': return false;
        default: return c.unicode() >= 0x20;
        }
    };
    if (std::all_of(name.begin(), name.end(), isAllowed))
        return name;
    QString clean;
    clean.reserve(name.size());
    std::ranges::copy_if(name, std::back_inserter(clean), isAllowed);
    return clean;
}

bool IsUsableFileName(const QString& name) {
    return UnusableFileNameReason(name).isEmpty();
}

// An empty answer means that the name can be used. IsUsableFileName and FileNameOrRefusal both
// rest on this, so each new case here needs a text that is not empty.
QString UnusableFileNameReason(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("A file needs a name.");
    if (name == u"." || name == u"..")
        return QStringLiteral("The names \".\" and \"..\" stand for folders.");
    // QChar() is the NUL character, which would end the path early in a system call.
    if (name.contains(u'/') || name.contains(QChar()))
        return QStringLiteral("A file name cannot hold \"/\".");
    return {};
}

QString FileNameOrRefusal(const QString& name) {
    const QString reason = UnusableFileNameReason(name);
    // Both texts go into one arg call, so a "%1" or "%2" inside the name itself is not taken for a
    // placeholder.
    return reason.isEmpty() ? name : QString("Cannot be named \"%1\". %2").arg(name, reason);
}

QString GetExportFileName(const ExportRenameProfile& profile, const ExportFileNameRequest& request) {
    QString prefix;
    QString baseName;
    QString suffix;
    QString typedExtension;
    // With no typed name the input keeps its own name, which may hold what the cleaning removes (on Linux only "/"
    // and NUL are not allowed, and its last part holds neither).
    bool keepsInputName = false;
    // A typed name replaces the pattern's base name, prefix and suffix; frame and size parts are
    // still added after it.
    if (request.UseSingleInputOutputFileName) {
        // A name box left empty still gets the extension put after it, and ".jpg" is all extension.
        keepsInputName = SplitName(request.SingleInputOutputFileName).first.trimmed().isEmpty();
        const QString typed = keepsInputName ? request.InputName : request.SingleInputOutputFileName;
        baseName = SplitName(typed).first.toString();
        // Read from the typed name even when the input's base name is used: typing ".png" for
        // "holiday.jpg" gives "holiday.png".
        typedExtension = SplitName(request.SingleInputOutputFileName).second.toString();
    } else {
        baseName = GetExportFileBaseName(profile, request.InputName);
        prefix = GetExportFileNameAffix(profile, false, request.CounterCurrentOffset, request.InputDateTaken,
                                        request.InputDateModified);
        suffix = GetExportFileNameAffix(profile, true, request.CounterCurrentOffset, request.InputDateTaken,
                                        request.InputDateModified);
    }

    QString frameWord;
    QString frameNumber;
    if (request.FrameIndex) {
        frameWord = profile.FrameSuffixStart;
        // The index counts from 0 and names count from 1.
        frameNumber = QString::number(*request.FrameIndex + 1);
    }
    QString resizeWord;
    QString resizeValue;
    if (const auto size = request.ResizeSize) {
        resizeWord = profile.ResizeSizeSuffixStart;
        const QString width = Dimension(size->Width);
        const QString height = Dimension(size->Height);
        // 800 by 600 gives "800x600". With one side missing, the sum is just the other side, so
        // 800 by 0 gives "800".
        resizeValue = width.isEmpty() || height.isEmpty() ? width + height : width + u'x' + height;
    } else if (const auto scale = request.ResizeScale; scale && scale->Width > 0 && scale->Height > 0) {
        resizeWord = profile.ResizeScaleSuffixStart;
        // A percentage: 1 over 2 gives "50" and 2 over 3 gives "67". Both sides are above zero
        // here, so the division is sound.
        resizeValue = Dimension(double(scale->Width) / scale->Height * 100);
    }

    QString name;
    name.reserve(prefix.size() + baseName.size() + suffix.size() + 32);
    // This order is the order in the name. Empty parts are skipped with their separator, so
    // "holiday", "modified", "frame" and "1" give "holiday-modified-frame-1" with no doubled or
    // leading "-".
    for (const QString* part : {&prefix, &baseName, &suffix, &frameWord, &frameNumber, &resizeWord, &resizeValue})
        if (!part->isEmpty()) {
            if (!name.isEmpty())
                name += profile.PartSeparator;
            name += *part;
        }
    if (!request.UseSingleInputOutputFileName && name.isEmpty())
        name = QStringLiteral("img");
    // A typed name or a pattern of bare dots stands for a folder whatever is added to it: it stays bare, for the check
    // to refuse, and never becomes a hidden file such as "..jpg" or "..-frame-1.png". After a prefix it is not bare.
    const QString& given = request.UseSingleInputOutputFileName || prefix.isEmpty() ? baseName : name;
    if (!keepsInputName && (given == u"." || given == u".."))
        return given;

    // A typed extension wins over the output's own, except for frames, whose extension is always
    // worked out from the output.
    const bool keepsTypedExtension =
        request.UseSingleInputOutputFileName && !typedExtension.isEmpty() && !request.FrameIndex;
    const QString extension = keepsTypedExtension
                                  ? typedExtension
                                  : GetExportFileExtension(profile, request.InputName, request.OutputExtension);
    // The cleaning removes single characters, so the input's name can stand before the cleaned rest.
    if (keepsInputName)
        return baseName + CleanFileName(name.mid(baseName.size()) + extension);
    name += extension;
    return CleanFileName(name);
}

// Tells whether the date has to be known before GetExportFileName is called. A null profile needs
// none.
bool ProfileRequiresDateTaken(const ExportRenameProfile* profile) {
    using enum ExportRenameAffixOption;
    return profile && (profile->AddPrefix == DateTaken || profile->AddSuffix == DateTaken);
}

bool ProfileRequiresDateModified(const ExportRenameProfile* profile) {
    using enum ExportRenameAffixOption;
    return profile && (ProfileRequiresDateTaken(profile) || profile->AddPrefix == DateModified ||
                       profile->AddSuffix == DateModified);
}

QString GetProfileLabelForAffix(const ExportRenameProfile& profile, bool suffix) {
    using enum ExportRenameAffixOption;
    switch (suffix ? profile.AddSuffix : profile.AddPrefix) {
    case Text: return QStringLiteral("text");
    case DateTaken: return QStringLiteral("date taken");
    case DateModified: return QStringLiteral("date modified");
    case Counter: return QStringLiteral("counter");
    default: return {};
    }
}

// Affixes come before the base name: a pattern with either one is described by them alone, even
// when it also changes the base name. The factory pattern reads "Add text suffix"; with both ends
// set it may read "Add date taken prefix, counter suffix".
QString GetProfileLabel(const ExportRenameProfile* profile) {
    if (!profile)
        return {};
    const QString prefix = GetProfileLabelForAffix(*profile, false);
    const QString suffix = GetProfileLabelForAffix(*profile, true);
    if (prefix.isEmpty() && suffix.isEmpty())
        return profile->BaseNameOption != ExportRenameBaseNameOption::MatchInput
                   ? QStringLiteral("Change base name")
                   : QStringLiteral("Saved rename options");
    QStringList parts;
    if (!prefix.isEmpty())
        parts << prefix + QStringLiteral(" prefix");
    if (!suffix.isEmpty())
        parts << suffix + QStringLiteral(" suffix");
    return QStringLiteral("Add ") + parts.join(QStringLiteral(", "));
}

} // namespace Vistaloom::ExportRenameProfileHelper
