/*
 * Checks how an output file gets its name: from a rename profile, a typed name or the input's own
 * name, and how that profile is saved, read and labelled. The tables start from the factory
 * profile, change a few fields, build a name and compare it whole, so one string shows base name,
 * affixes, frame or size part and extension together. Later tests cover runaway regular
 * expressions, names made of dots, older JSON keys and the helper that picks between renaming and
 * keeping the input's name. The tests share no changing state and can run in any order.
 */
#include "ExportEngine/Profiles/ExportComponentRenameHelper.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Platform/Json.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace ExportRenameProfileHelper;
using Change = std::function<void(ExportRenameProfile&)>;

// Applies the change to a fresh factory profile, so a case states just its difference from the
// defaults and cannot affect the next one.
QString Name(const Change& change, ExportFileNameRequest request) {
    ExportRenameProfile profile;
    change(profile);
    return GetExportFileName(profile, request);
}

// The plain request that most cases start from: no frame, size, scale, counter or date. Its folder
// part also shows that just "beach" enters the name.
ExportFileNameRequest Beach() {
    return {.InputName = "/photos/beach.jpg", .OutputExtension = ".png"};
}

// The zero offset keeps 09:05:33 as the time that the expected names spell out. The dereference
// relies on these parts forming a valid date.
const DateTimeOffset July14 = *DateTimeOffset::FromParts({2023, 7, 14, 9, 5, 33}, TimeSpan());

TEST(RenamePatterns, NamesAsTheFactoryPatternAndItsVariantsMakeThem) {
    const Change none = [](ExportRenameProfile&) {};
    const auto with = [](auto change) { return Change(change); };
    struct Case {
        const char* What;
        Change Pattern;
        ExportFileNameRequest Request;
        const char* Expected;
    };
    auto frame = Beach();
    // Frame indexes count from zero and names from one, so 0 gives "frame-1".
    frame.FrameIndex = 0;
    auto height = Beach();
    // A zero side is left out of the name: 0 by 1080 gives "1080" and not "0x1080".
    height.ResizeSize = Size{0, 1080};
    auto scale = Beach();
    // A scale is a ratio written as a percentage: 2 / 1 gives 200, and 1 / 3 below gives 33 after
    // rounding.
    scale.ResizeScale = Size{2, 1};
    auto third = Beach();
    third.ResizeScale = Size{1, 3};
    auto rounded = Beach();
    // 1919.5 lies halfway and goes to the even 1920; cutting off the fraction would give 1919.
    rounded.ResizeSize = Size{1919.5F, 0};
    auto typed = Beach();
    // A typed name replaces the pattern, extension included, so "final.webp" stays although the
    // output extension is ".png". Once a frame part has to be added, the typed extension is
    // dropped and the output's is used: "final-frame-3.png".
    typed.UseSingleInputOutputFileName = true;
    typed.SingleInputOutputFileName = "final.webp";
    auto typedFrame = typed;
    typedFrame.FrameIndex = 2;
    // With neither a typed name nor an input name there is no base to fall back on, and the
    // extension alone remains.
    auto typedEmpty = ExportFileNameRequest{.UseSingleInputOutputFileName = true, .OutputExtension = ".png"};
    auto upper = ExportFileNameRequest{.InputName = "IMG.JPG", .OutputExtension = ".png"};
    auto mixed = ExportFileNameRequest{.InputName = "a.Jpg", .OutputExtension = ".jpg"};
    auto counted = Beach();
    // The counter shows the offset plus one, so 9999 gives 10000. Four digits are a minimum width,
    // and a longer number is not cut.
    counted.CounterCurrentOffset = 9999;
    auto dated = Beach();
    // Only the modified date is set, which lets the date taken case show its fallback.
    dated.InputDateModified = July14;
    auto shot = ExportFileNameRequest{.InputName = "shot_42.jpg", .OutputExtension = ".jpg"};
    // The emoji takes two UTF-16 units in a QString, so this base name has three characters but
    // four units. Code that counts units would split it.
    auto emoji = ExportFileNameRequest{.InputName = u"a\U0001F600b.jpg"_qs, .OutputExtension = ".jpg"};
    // The factory profile adds the suffix "modified"; turning both affixes off leaves the base
    // name alone to be compared. The cases capture this by reference, so it has to outlive the
    // loop that runs them.
    const auto noAffixes = [](ExportRenameProfile& p) { p.AddPrefix = p.AddSuffix = ExportRenameAffixOption::None; };

    // An expected value of nullptr marks the one case whose long name is built in the loop below.
    const std::vector<Case> cases{
        {"factory", none, Beach(), "beach-modified.png"},
        {"frame", none, frame, "beach-modified-frame-1.png"},
        {"height only", none, height, "beach-modified-1080.png"},
        {"scale", none, scale, "beach-modified-scale-200.png"},
        {"a third", none, third, "beach-modified-scale-33.png"},
        {"half to even", none, rounded, "beach-modified-1920.png"},
        {"typed", none, typed, "final.webp"},
        {"typed with a frame", none, typedFrame, "final-frame-3.png"},
        {"typed, nothing", none, typedEmpty, ".png"},
        {"no separator", with([](ExportRenameProfile& p) { p.PartSeparator.clear(); }), Beach(), "beachmodified.png"},
        {"a separator with a slash", with([](ExportRenameProfile& p) { p.PartSeparator = "/:"; }), Beach(),
         "beachmodified.png"},
        {"empty new name", with([&](ExportRenameProfile& p) {
             // An empty new base name would leave nothing before the extension, so "img" stands in
             // for it.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
             p.NewBaseName.clear();
         }),
         Beach(), "img.png"},
        {"skip all",
         with([](ExportRenameProfile& p) {
             // Skipping three from each end of the four characters in "abcd" leaves nothing, which
             // again gives "img".
             p.AddSuffix = ExportRenameAffixOption::None;
             p.BaseNameOption = ExportRenameBaseNameOption::InputSubstringSkipStartSkipEnd;
             p.BaseNameSubstringSkipStart = 3;
             p.BaseNameSubstringSkipEnd = 3;
         }),
         {.InputName = "abcd.jpg", .OutputExtension = ".jpg"},
         "img.jpg"},
        {"take more than there is",
         with([&](ExportRenameProfile& p) {
             // A negative skip counts as zero and a length past the end is cut to what is there,
             // so -4 and 10 give all of "abcd".
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputSubstringSkipStartTake;
             p.BaseNameSubstringSkipStart = -4;
             p.BaseNameSubstringLength = 10;
         }),
         {.InputName = "abcd.jpg", .OutputExtension = ".jpg"},
         "abcd.jpg"},
        {"take the end",
         with([&](ExportRenameProfile& p) {
             // The skip is counted from the end and the characters before it are taken: "abcd"
             // without its last one is "abc", and its last two are "bc".
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputSubstringSkipEndTake;
             p.BaseNameSubstringSkipEnd = 1;
             p.BaseNameSubstringLength = 2;
         }),
         {.InputName = "abcd.jpg", .OutputExtension = ".jpg"},
         "bc.jpg"},
        {"outside numbers",
         with([&](ExportRenameProfile& p) {
             // Adding these two values would overflow an int, so the range has to be limited
             // before any sum. Everything is skipped and "img" remains.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputSubstringSkipEndTake;
             p.BaseNameSubstringSkipEnd = std::numeric_limits<int>::max();
             p.BaseNameSubstringLength = std::numeric_limits<int>::max();
         }),
         {.InputName = "abcd.jpg", .OutputExtension = ".jpg"},
         "img.jpg"},
        {"characters, not halves", with([&](ExportRenameProfile& p) {
             // Skipping one character and taking one must give the whole emoji, written below as
             // its four UTF-8 bytes, not half of a surrogate pair.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputSubstringSkipStartTake;
             p.BaseNameSubstringSkipStart = 1;
             p.BaseNameSubstringLength = 1;
         }),
         emoji, "\xF0\x9F\x98\x80.jpg"},
        {"swap around a hyphen", with([&](ExportRenameProfile& p) {
             // Both ways of writing a group number work in one replacement: $2 is "42" and ${1} is
             // "shot".
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputRegexReplace;
             p.BaseNameRegexMatch = R"((\w+?)_(\d+))";
             p.BaseNameRegexReplaceWith = "$2-${1}";
         }),
         shot, "42-shot.jpg"},
        {"named groups and dollars", with([&](ExportRenameProfile& p) {
             // The replacement is read from left to right: ${word} gives "shot", $$ gives one
             // dollar, $3 stays as written because the pattern has two groups, and the last dollar
             // stands for itself. That makes "shot$$3$". The upper case SHOT matches only because
             // case is ignored.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputRegexReplace;
             p.BaseNameRegexMatch = R"((?<word>SHOT)_(\d+))";
             p.BaseNameRegexCaseInsensitive = true;
             p.BaseNameRegexReplaceWith = "${word}$$$3$";
         }),
         shot, "shot$$3$.jpg"},
        {"a broken pattern", with([&](ExportRenameProfile& p) {
             // A pattern that does not compile changes nothing, and the input's base name is used
             // as it is.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputRegexReplace;
             p.BaseNameRegexMatch = "(unbalanced";
         }),
         shot, "shot_42.jpg"},
        {"every empty match", with([&](ExportRenameProfile& p) {
             // x* matches the empty text before each character and at the end, four places in all.
             // The search has to step over the emoji as one character, or a hyphen would land
             // inside it.
             noAffixes(p);
             p.BaseNameOption = ExportRenameBaseNameOption::InputRegexReplace;
             p.BaseNameRegexMatch = "x*";
             p.BaseNameRegexReplaceWith = "-";
         }),
         emoji, "-a-\xF0\x9F\x98\x80-b-.jpg"},
        {"counter", with([](ExportRenameProfile& p) { p.AddSuffix = ExportRenameAffixOption::Counter; }), counted,
         "beach-10000.png"},
        {"counter padding from outside", with([](ExportRenameProfile& p) {
             // The padding is held to 255 digits, 254 zeros and the 1, however large the setting
             // is. Without a limit this value would ask for a string of about two billion
             // characters.
             p.AddSuffix = ExportRenameAffixOption::Counter;
             p.CounterDigits = std::numeric_limits<int>::max();
         }),
         Beach(), nullptr},
        {"date taken falls back",
         with([](ExportRenameProfile& p) { p.AddSuffix = ExportRenameAffixOption::DateTaken; }), dated,
         "beach-2023-07-14-09-05-33.png"},
        {"a custom pattern's colons go", with([](ExportRenameProfile& p) {
             // The factory's custom format has colons in its time, and cleaning removes them, so
             // 09:05:33 becomes 090533. The built-in time format in the case above uses hyphens
             // instead.
             p.AddSuffix = ExportRenameAffixOption::DateModified;
             p.DateTimeFormat.UseCustomDateTimeFormat = true;
         }),
         dated, "beach-2023-07-14-090533.png"},
        {"no separator means none", with([](ExportRenameProfile& p) {
             // None also removes the hyphens between year, month and day, not just those before
             // the time.
             p.AddSuffix = ExportRenameAffixOption::DateModified;
             p.DateTimeFormat.DateSeparatorOption = CustomDateSeparatorOption::None;
             p.DateTimeFormat.TimeFormat = CustomTimeFormat::None;
         }),
         dated, "beach-20230714.png"},
        {"upper input", none, upper, "IMG-modified.PNG"},
        {"lower", with([](ExportRenameProfile& p) { p.ExtensionCaseOption = ExportRenameExtensionCaseOption::Lower; }),
         upper, "IMG-modified.png"},
        {"unknown case option",
         with([](ExportRenameProfile& p) { p.ExtensionCaseOption = static_cast<ExportRenameExtensionCaseOption>(7); }),
         mixed, "a-modified.Jpg"},
    };
    for (const auto& [what, pattern, request, expected] : cases) {
        SCOPED_TRACE(what);
        const QString name = Name(pattern, request);
        if (expected)
            EXPECT_EQ(name, QString::fromUtf8(expected));
        else
            EXPECT_EQ(name, "beach-" + QString(254, u'0') + "1.png");
    }
    // The false argument asks for the prefix, which the factory profile does not have.
    EXPECT_EQ(GetExportFileNameAffix(ExportRenameProfile(), false, -1, {}, {}), "");
    ExportRenameProfile counter;
    counter.AddPrefix = ExportRenameAffixOption::Counter;
    // An offset of -1 plus one is 0, padded to four digits.
    EXPECT_EQ(GetExportFileNameAffix(counter, false, -1, {}, {}), "0000");
    // The minus sign counts towards the width: -5 plus one is -4, which gives "00-4".
    EXPECT_EQ(GetExportFileNameAffix(counter, false, -5, {}, {}), "00-4");
    // Adding one to the largest offset would overflow, so the number stays at the maximum.
    EXPECT_EQ(GetExportFileNameAffix(counter, false, std::numeric_limits<std::int64_t>::max(), {}, {}),
              QString::number(std::numeric_limits<std::int64_t>::max()));
}

// These patterns can split a run of "a" in exponentially many ways, and the final "!" makes each
// attempt fail, so an unlimited search over 40 letters would not end in useful time. The third
// pattern also tries to set a match limit of its own, and the fourth hides the repetition in a
// lookahead.
TEST(RenamePatterns, AHostilePatternLeavesTheNameWhole) {
    const QString name = QString(40, u'a') + u'!';
    for (const char* pattern : {"(a+)+$", "(a|aa)+$", "(*LIMIT_MATCH=100000000)(a+)+$", "(?=(a+)+$)"}) {
        SCOPED_TRACE(pattern);
        // A search that is given up returns nullopt, which a caller can tell apart from a finished
        // replacement.
        EXPECT_EQ(ReplaceMatches(name, pattern, "x", false), std::nullopt);
    }
    EXPECT_EQ(ReplaceMatches(name, "a+", "x", false), "x!");
}

TEST(RenamePatterns, NamesThatWouldLeaveTheirFolderAreNotUsable) {
    for (const char* name : {"", ".", ".."})
        EXPECT_FALSE(IsUsableFileName(name)) << name;
    // Only the exact names "." and ".." stand for folders; more characters after the dots make an
    // ordinary name.
    EXPECT_TRUE(IsUsableFileName("...jpg"));
    // The control character goes together with the reserved punctuation, leaving the letters and
    // the extension's dot. The "<" also ends the hex escape, which a following letter b would have
    // extended.
    EXPECT_EQ(CleanFileName(QString("a\x01<b>|c:*?\\/\"d.jpg")), "abcd.jpg");
    // With renaming off an input keeps its own name, which may hold what the cleaning removes.
    ExportFileNameRequest request{
        .UseSingleInputOutputFileName = true, .InputName = "a:b.jpg", .OutputExtension = ".jpg"};
    // The typed name is empty, so the input's name is used and the profile's "modified" suffix is
    // not added.
    EXPECT_EQ(GetExportFileName(ExportRenameProfile(), request), "a:b.jpg");
    // The parts that the pattern adds are still cleaned; a typed name is cleaned whole.
    ExportRenameProfile profile;
    // Replaces the word "frame" in the frame part; without its colon it reads "fr".
    profile.FrameSuffixStart = "f:r";
    request.FrameIndex = 0;
    // The folder is cut off and ".gif" gives way to the output's ".jpg", while the colon in the
    // input's own base name stays.
    request.InputName = "dir/a:b.gif";
    EXPECT_EQ(GetExportFileName(profile, request), "a:b-fr-1.jpg");
    request.SingleInputOutputFileName = "c:d.png";
    EXPECT_EQ(GetExportFileName(profile, request), "cd-fr-1.jpg");
    request.FrameIndex.reset();
    // This ratio would be 1e616, beyond the range of a double, so the percentage is no finite
    // number. The name must still be usable.
    request.ResizeScale = Size{1e308, 1e-308};
    EXPECT_TRUE(IsUsableFileName(GetExportFileName(profile, request)));
}

TEST(RenamePatterns, BareDotsStayBareAndAnEmptyTypedNameIsTheInputs) {
    // The name box adds the output's extension to what was typed; a pattern may make a name of dots alone.
    struct Case {
        const char* Typed;
        std::optional<std::int64_t> Frame;
        const char* Name;
    };
    // A typed name that is blank before its extension takes the input's base name and keeps the
    // typed extension, so ".jpg" gives "beach.jpg" while "" takes ".png". One or two dots before
    // the extension lose it and stay bare, even with a frame. Three dots have no special meaning,
    // so "....jpg" is kept whole.
    for (const Case& c :
         {Case{".jpg", {}, "beach.jpg"}, Case{"  .jpg", {}, "beach.jpg"}, Case{"", {}, "beach.png"},
          Case{"..jpg", {}, "."}, Case{"...jpg", {}, ".."}, Case{"..", 0, ".."}, Case{"....jpg", {}, "....jpg"}}) {
        const ExportFileNameRequest request{.UseSingleInputOutputFileName = true,
                                            .SingleInputOutputFileName = c.Typed,
                                            .InputName = "beach.jpg",
                                            .OutputExtension = ".png",
                                            .FrameIndex = c.Frame};
        EXPECT_EQ(GetExportFileName(ExportRenameProfile(), request), c.Name) << c.Typed;
    }
    ExportRenameProfile dots;
    dots.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    dots.AddSuffix = ExportRenameAffixOption::None;
    for (const char* base : {".", ".."}) {
        dots.NewBaseName = base;
        const QString name = GetExportFileName(dots, {.InputName = "beach.jpg", .OutputExtension = ".png"});
        EXPECT_EQ(name, base);
        // The bare dots are passed on without an extension so that this check can refuse them with
        // a reason.
        EXPECT_EQ(UnusableFileNameReason(name), "The names \".\" and \"..\" stand for folders.");
        // A frame's number or a size after them would make a hidden file; a prefix before them makes a plain one.
        EXPECT_EQ(GetExportFileName(dots, {.InputName = "a.gif", .OutputExtension = ".png", .FrameIndex = 0}), base);
        EXPECT_EQ(GetExportFileName(dots, {.InputName = "a.jpg", .OutputExtension = ".jpg", .ResizeSize = Size{0, 80}}),
                  base);
    }
    // NewBaseName still holds ".." from the last round of the loop. The factory prefix text
    // "modified" comes before it, so the frame part and extension are added as usual.
    dots.AddPrefix = ExportRenameAffixOption::Text;
    EXPECT_EQ(GetExportFileName(dots, {.InputName = "a.gif", .OutputExtension = ".png", .FrameIndex = 0}),
              "modified-..-frame-1.png");
    EXPECT_EQ(UnusableFileNameReason(""), "A file needs a name.");
    EXPECT_EQ(UnusableFileNameReason("..png"), "");
}

// Writes a changed profile to JSON and back, then reads the older flat keys, and last checks the
// labels and date needs worked out from a profile.
TEST(RenamePatterns, TheSavedFormWithOlderKeysAndTheLabels) {
    ExportRenameProfile changed;
    changed.BaseNameSubstringLength = 0;
    changed.PrefixText = "Modified";
    changed.DateTimeFormat.ShortYear = true;
    // A value outside the enum must survive saving and loading unchanged instead of turning into a
    // default.
    changed.BaseNameOption = static_cast<ExportRenameBaseNameOption>(42);
    const ExportRenameProfile read =
        ExportRenameProfileFromJson(ParseJson(WriteJson(ExportRenameProfileToJson(changed))));
    EXPECT_TRUE(read.IsEqualTo(changed));
    EXPECT_EQ(read.BaseNameOption, static_cast<ExportRenameBaseNameOption>(42));
    EXPECT_FALSE(read.IsEqualTo(ExportRenameProfile::Default()));
    // The factory text is "modified", so this differs in one capital letter and shows that the
    // comparison respects case. A separate profile is used because another difference would hide
    // the result.
    ExportRenameProfile onlyCase;
    onlyCase.PrefixText = "Modified";
    EXPECT_FALSE(onlyCase.IsEqualTo(ExportRenameProfile::Default()));
    ExportRenameProfile zeroLength;
    zeroLength.BaseNameSubstringLength = 0;
    EXPECT_FALSE(zeroLength.IsEqualTo(ExportRenameProfile::Default()));
    EXPECT_EQ(ExportRenameProfileToJson(ExportRenameProfile())["DateTimeFormat"]["DateTimeFormatString"],
              "yyyy-MM-dd-HH:mm:ss");

    // The older keys are translated: UseNewBaseName picks the base name option, format 4 becomes a
    // month name format with the short name switched on, a date without time gives None, and a
    // separator of its own selects Custom.
    const ExportRenameProfile old = ExportRenameProfileFromJson(ParseJson(
        R"({"UseNewBaseName": true, "NewBaseName": "x", "DateFormat": 4, "DateIncludesTime": false, "DateSeparator": "."})"));
    EXPECT_EQ(old.BaseNameOption, ExportRenameBaseNameOption::NewBaseName);
    EXPECT_EQ(old.DateTimeFormat.DateFormat, CustomDateFormat::MonthNameDayYear);
    EXPECT_TRUE(old.DateTimeFormat.ShortMonthName);
    EXPECT_EQ(old.DateTimeFormat.TimeFormat, CustomTimeFormat::None);
    EXPECT_EQ(old.DateTimeFormat.DateSeparator, ".");
    EXPECT_EQ(old.DateTimeFormat.DateSeparatorOption, CustomDateSeparatorOption::Custom);
    // A later format object fills in over the older keys.
    const ExportRenameProfile both =
        ExportRenameProfileFromJson(ParseJson(R"({"DateSeparator": ".", "DateTimeFormat": {"DateSeparator": "_"}})"));
    EXPECT_EQ(both.DateTimeFormat.DateSeparator, "_");
    // A value of the wrong type throws rather than falling back to the default.
    EXPECT_THROW(ExportRenameProfileFromJson(ParseJson(R"({"CounterDigits": "many"})")), JsonError);

    ExportRenameProfile labels;
    EXPECT_EQ(GetProfileLabel(&labels), "Add text suffix");
    labels.AddPrefix = ExportRenameAffixOption::Counter;
    labels.AddSuffix = ExportRenameAffixOption::DateTaken;
    EXPECT_EQ(GetProfileLabel(&labels), "Add counter prefix, date taken suffix");
    EXPECT_TRUE(ProfileRequiresDateTaken(&labels));
    // Date taken also needs the modified date, because that is used when an input has no date
    // taken.
    EXPECT_TRUE(ProfileRequiresDateModified(&labels));
    labels.AddPrefix = labels.AddSuffix = ExportRenameAffixOption::None;
    // With no affix and the input's base name there is nothing to describe, so a general label is
    // used.
    EXPECT_EQ(GetProfileLabel(&labels), "Saved rename options");
    labels.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    EXPECT_EQ(GetProfileLabel(&labels), "Change base name");
    // The label for no profile is a null string, which is stricter than an empty one.
    EXPECT_TRUE(GetProfileLabel(nullptr).isNull());
    EXPECT_FALSE(ProfileRequiresDateModified(nullptr));
}

TEST(RenamePatterns, OutputsAreNamedByThePatternOrKeepTheirInputsName) {
    using namespace ExportComponentRenameHelper;
    // Without a chosen format the input's extension is kept in its own case; a format brings its
    // own. A name without a dot, or with nothing after it, gives an empty extension.
    EXPECT_EQ(GetSuggestedOutputFileExtension("a/IMG.JPG", std::nullopt), ".JPG");
    EXPECT_EQ(GetSuggestedOutputFileExtension("IMG.JPG", CustomExportImageFormat::Png), ".png");
    EXPECT_EQ(GetSuggestedOutputFileExtension("README", std::nullopt), "");
    EXPECT_EQ(GetSuggestedOutputFileExtension("photo.", std::nullopt), "");

    const ExportRenameFileProperties input{"IMG_7.JPG", ".JPG", {}, July14};
    ExportRenameProfile pattern;
    pattern.AddPrefix = ExportRenameAffixOption::Counter;
    // Lower case tells the two paths apart in the table: renamed outputs end in ".jpg", while
    // those that keep their input's name end in ".JPG".
    pattern.ExtensionCaseOption = ExportRenameExtensionCaseOption::Lower;
    struct Case {
        const char* What;
        SuggestedOutputName Output;
        const char* Expected;
    };
    // Offset 2 counts as the third output, so its prefix is 0003. A typed name leaves out the
    // counter and the suffix. With renaming off, the offset of 5 has no effect, but a size is
    // still added to the input's name.
    const std::vector<Case> cases{
        {"renamed, the third of a job", {.IsRenameOn = true, .CounterCurrentOffset = 2}, "0003-IMG_7-modified.jpg"},
        {"renamed, a frame", {.IsRenameOn = true, .FrameIndex = 1}, "0001-IMG_7-modified-frame-2.jpg"},
        {"typed for the one output",
         {.IsRenameOn = true, .UseSingleInputOutputFileName = true, .SingleInputOutputFileName = "Best.jpeg"},
         "Best.jpeg"},
        {"not renamed", {.CounterCurrentOffset = 5}, "IMG_7.JPG"},
        {"not renamed, a size", {.ResizeSize = Size{800, 600}}, "IMG_7-800x600.JPG"},
    };
    for (const auto& [what, output, expected] : cases)
        EXPECT_EQ(GetSuggestedOutputFileName(pattern, input, output), expected) << what;
}

} // namespace
} // namespace Vistaloom
