/*
 * Checks the settings tables that drive reading, writing, comparing, grouping and repairing of
 * settings. The table is flattened into rows, one for each value that is not itself a nested
 * table, so a setting added there is covered without a test of its own. For a row the helpers
 * build a file with just one value, load it and repair it. The remaining tests give stored texts
 * with the result they must lead to, including old keys, and check how a window's own changes mix
 * with the saved settings.
 */
#include "Platform/StorageItem.h"
#include "Settings/Tables/Setting.h"
#include "Settings/Tables/SettingsJson.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

// One single value of the settings: where it sits in the file, where it sits in memory and which
// group it belongs to.
struct Row {
    Json::json_pointer Pointer;
    // Points into the table, which therefore has to outlive the row.
    const SettingsField* Field;
    /// Within an AppSettings.
    std::size_t Offset;
    // The field's own group, or else that of the nearest enclosing field that has one.
    SettingsGroup Group;

    Json ValueIn(const AppSettings& settings) const {
        // Reads the value from raw memory, so Offset must count from the start of the AppSettings
        // and not from the nested struct that declares the member.
        return Field->Type->Write(reinterpret_cast<const std::byte*>(&settings) + Offset);
    }
};

// Walks the table depth first and adds up offsets on the way: a member at 16 inside a struct at
// 200 gives a row at 216. The JSON pointer grows by one key per level in the same way.
void CollectRows(const SettingsTable& table, const Json::json_pointer& parent, std::size_t offset,
                 std::optional<SettingsGroup> outer, std::vector<Row>& rows) {
    for (const SettingsField& field : table.Fields) {
        const auto pointer = parent / std::string(field.Key);
        const auto group = field.Group ? field.Group : outer;
        if (field.Nested)
            CollectRows(*field.Nested, pointer, offset + field.Offset, group, rows);
        else
            rows.push_back({pointer, &field, offset + field.Offset, group.value()});
    }
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    CollectRows(AppSettingsTable(), Json::json_pointer(), 0, {}, rows);
    return rows;
}

/// A file that holds only this one value, read and repaired.
std::optional<AppSettings> LoadWith(const Row& row, const Json& value) {
    Json file;
    // Assigning through the pointer creates the parent objects, so a deeply nested row needs no
    // preparation.
    file[row.Pointer] = value;
    try {
        auto settings = FromJson<AppSettings>(file);
        settings.EnsureValidValues();
        return settings;
    } catch (const JsonError&) {
        // A value of the wrong type makes reading throw. That is an ordinary answer here, since
        // callers try values that don't suit the row.
        return std::nullopt;
    }
}

/// Settings in which only this row has a valid value other than its default.
AppSettings ChangeOnly(const Row& row) {
    static const Json defaults = ToJson(AppSettings());
    // Tried in this order until one fits. A boolean that is true by default passes over the shapes
    // and the text, skips true and settles on false.
    static const Json candidates =
        ParseJson(R"([{"X":3.0,"Y":2.0}, {"Width":3.0,"Height":2.0}, {"SettingsPanel":1}, [4,9],
        [{"KeyCode":65,"Modifiers":3,"Action":null}], "text", true, false, 0.25, 20.5, 1, 0, 3])");
    for (const Json& candidate : candidates) {
        const auto settings = candidate == defaults[row.Pointer] ? std::nullopt : LoadWith(row, candidate);
        // The value must come through reading and repair unchanged. If a limit turned 0.25 into 1,
        // say, that candidate is passed over and the next one tried.
        if (settings && row.ValueIn(*settings) == candidate)
            return *settings;
    }
    // A new setting may reach this when no candidate suits its type or limits. The list above then
    // needs a value that does.
    throw std::runtime_error("No value survives in " + row.Pointer.to_string());
}

// Reads and repairs like a stored file. Unlike LoadWith it lets a JsonError escape, so an
// unreadable text fails the test.
AppSettings Load(QByteArrayView text) {
    auto settings = FromJson<AppSettings>(ParseJson(text));
    settings.EnsureValidValues();
    return settings;
}

SessionSettings LoadSession(const QByteArray& members) {
    return Load(QByteArray("{\"SavedSessionSettings\":{" + members + "}}")).SavedSessionSettings;
}

TEST(SettingsTable, EveryFieldSurvivesASaveAndBelongsToItsGroupAlone) {
    const AppSettings defaults;
    SettingsGroups used;
    for (const Row& row : AllRows()) {
        SCOPED_TRACE(row.Pointer.to_string());
        used.Set(row.Group);
        const AppSettings changed = ChangeOnly(row);
        const AppSettings reloaded = Load(WriteJson(ToJson(changed)));
        // The two flags make the comparison include settings that are not in use, which it would
        // otherwise ignore.
        EXPECT_TRUE(reloaded.AreAllPropertiesEqualTo(changed, true, true));
        EXPECT_FALSE(reloaded.AreAllPropertiesEqualTo(defaults, true, true));
        // Exactly the row's group may differ. A member compared under a second group, or under
        // none, fails here.
        EXPECT_EQ(reloaded.DifferingGroups(defaults), row.Group);

        AppSettings copy;
        // Loading the other groups must change nothing, loading this one must bring the whole
        // change over, and resetting it must undo that. Together these show that copying and
        // resetting agree on the group's members.
        copy.LoadGroups(changed, ~SettingsGroups(row.Group));
        EXPECT_TRUE(copy.DifferingGroups(defaults).IsEmpty());
        copy.LoadGroups(changed, row.Group);
        EXPECT_TRUE(copy.DifferingGroups(changed).IsEmpty());
        copy.ResetGroup(row.Group);
        EXPECT_TRUE(copy.DifferingGroups(defaults).IsEmpty());
    }
    for (std::size_t group = 0; group < SettingsGroupCount; ++group)
        EXPECT_TRUE(used.Contains(static_cast<SettingsGroup>(group))) << "Group " << group << " has no setting";
}

TEST(SettingsTable, NoTwoRowsShareAMember) {
    // A std::function, because the lambda calls itself for nested tables and needs a name for
    // that. The offsets are collected per table, since those of a nested table start again from
    // its own struct.
    const std::function<void(const SettingsTable&)> check = [&](const SettingsTable& table) {
        std::set<std::size_t> offsets;
        for (const SettingsField& field : table.Fields) {
            EXPECT_TRUE(offsets.insert(field.Offset).second) << field.Key;
            if (field.Nested)
                check(*field.Nested);
        }
    };
    check(AppSettingsTable());
}

TEST(SettingsTable, EveryLimitAndOptionIsRepaired) {
    const Json defaults = ToJson(AppSettings());
    for (const Row& row : AllRows()) {
        SCOPED_TRACE(row.Pointer.to_string());
        const Limits& limits = row.Field->Limits;
        if (limits.Repair == OutOfRange::Keep)
            continue;
        // Tries one step outside each end. An infinite limit stays infinite and is skipped, and so
        // is a value that the row can't read at all.
        for (const double beyond : {limits.Min - 1, limits.Max + 1}) {
            if (const auto settings = std::isfinite(beyond) ? LoadWith(row, beyond) : std::nullopt) {
                const Json value = row.ValueIn(*settings);
                // Repair may also empty an optional value instead of clamping it, so null passes.
                EXPECT_TRUE(value.is_null() || !limits.Excludes(value.get<double>())) << value.dump();
            }
        }
        // The only whole numbers that are no options count lines and loops.
        const bool isCount = row.Field->Key.starts_with("MaxLines") || row.Field->Key.ends_with("LoopCount");
        if (defaults[row.Pointer].is_number_integer() && !isCount)
            EXPECT_NE(row.ValueIn(LoadWith(row, 99).value()), 99);
    }
}

struct Rewrite {
    const char* Stored;
    /// What a file that means the same holds today.
    const char* Expected;
};

void ExpectSessionRewrites(std::initializer_list<Rewrite> cases) {
    for (const auto& [stored, expected] : cases) {
        // The expected text is read without repair, so it has to be valid as it stands. An empty
        // text means that the defaults are expected.
        const auto unrepaired = FromJson<SessionSettings>(ParseJson(QByteArray("{" + QByteArray(expected) + "}")));
        // The difference is a JSON patch, so "[]" means that both sides are equal, and a failure
        // prints which members differ.
        EXPECT_EQ(Json::diff(ToJson(LoadSession(stored)), ToJson(unrepaired)).dump(), "[]") << stored;
    }
}

TEST(SettingsTable, RepairsThatAreMoreThanAClamp) {
    // Repairs differ by setting. An interval of 0 rises to 0.0166, but a zoom factor of 1000 to 1
    // falls back to its default as a pair, while 100 to 1 is still accepted. A caption line count
    // of 0 becomes null, meaning no value. In the colour space, the bad option alone is dropped
    // and its neighbour stays. Null for a value that can't be null, and unknown keys, leave the
    // defaults.
    ExpectSessionRewrites({
        {R"("SlideshowInterval":0)", R"("SlideshowInterval":0.0166)"},
        {R"("ZoomIncreaseFactor":{"X":1000,"Y":1})", ""},
        {R"("ZoomIncreaseFactor":{"X":0,"Y":5})", ""},
        {R"("ZoomIncreaseFactor":{"X":100,"Y":1})", R"("ZoomIncreaseFactor":{"X":100,"Y":1})"},
        {R"("InitialViewport":{"X":-1,"Y":2})", R"("InitialViewport":{"X":0.000001,"Y":2})"},
        {R"("VirtualPixelSize":-2,"MaxFitFillZoom":-1)", R"("VirtualPixelSize":1)"},
        {R"("ImageProcessingColorSpaceWithExtra":{"Option":42,"BuiltInColorSpace":1})",
         R"("ImageProcessingColorSpaceWithExtra":{"BuiltInColorSpace":1})"},
        {R"("ThumbnailViewSettings":{"HeightOption":42,"CustomHeight":9})", ""},
        {R"("ThumbnailViewSettings":{"WidthOption":1,"CustomWidth":5,"CustomWidthRatio":{"Width":0,"Height":1}})", ""},
        {R"("CaptionSettings":{"MaxLinesMainText":0,"TextStrokeColor":null})",
         R"("CaptionSettings":{"MaxLinesMainText":null})"},
        {R"("InBetweenTransitionSettings":{"MaxPanSpeed":-1,"MaxPanSpeedUnits":2,"MaxZoomFactorSpeed":0.5,"PanZoomBaseOption":42})",
         ""},
        {R"("VideoSettings":null,"MultiFrameImageSettings":null,"PanelsDoNotOverlapImage":null,"Unknown":1)", ""},
    });
}

TEST(SettingsTable, LegacyKeysConvertInFileOrder) {
    // Old keys are applied as they are met. With option 1 read first, excluding videos turns it
    // into 8; read second, option 1 replaces the converted value; with no option stored, the
    // default becomes 7. The parser therefore has to keep the members in file order. Likewise, a
    // stored shortcut list that follows the old spacebar key replaces the shortcut made from it.
    ExpectSessionRewrites({
        {R"("FileTypeFilterOption":1,"FileTypeFilterIncludeVideo":false)", R"("FileTypeFilterOption":8)"},
        {R"("FileTypeFilterIncludeVideo":false,"FileTypeFilterOption":1)", R"("FileTypeFilterOption":1)"},
        {R"("FileTypeFilterIncludeVideo":false)", R"("FileTypeFilterOption":7)"},
        {R"("DoubleClickToZoom":true,"VerticalWheelToChangePhoto":true,"EnableHorizontalWheel":false,"ShowEditMetadataButton":false)",
         R"("DoubleClickBehavior":1,"VerticalWheelBehavior":1,"HorizontalWheelBehavior":2,"ShowEditMetadataButtonOption":0)"},
        {R"("DoubleClickToZoom":false,"EnableHorizontalWheel":true,"EscapeKeyOption":0,"ColorManagementMode":1)", ""},
        {R"("UseLinearImageProcessing":true)",
         R"("ImageProcessingColorSpaceWithExtra":{"Option":8,"BuiltInColorSpace":1})"},
        {R"("ImageProcessingColorSpace":6)", R"("ImageProcessingColorSpaceWithExtra":{"Option":5})"},
        {R"("ColorManagementMode":3)",
         R"("InputImageUseEmbeddedProfile":false,"DisplayColorProfileOptionWithExtra":{"Option":2})"},
        {R"("DisplayColorProfileOption":1,"HdrToneMapping":3)",
         R"("DisplayColorProfileOptionWithExtra":{"Option":1},"HdrToneMappingForInput":3,"HdrToneMappingForOutput":3)"},
        {R"("ThumbnailViewSettings":{"ThumbnailType":0,"UseSystemThumbnails":true})",
         R"("ThumbnailViewSettings":{"ThumbnailType":2})"},
        {R"("ClockSettings":{"DateFormat":1,"YearFormat":1,"WeekdayFormat":2})",
         R"("ClockSettings":{"DateTimeFormat":{"DateFormat":1,"ShortYear":true,"DateWeekdayFormat":2}})"},
        {R"("ClockSettings":{"DateFormat":1,"YearFormat":1})", ""},
        {R"("EscapeKeyOption":3,"SpacebarTogglesPlay":true)",
         R"("KeyboardShortcutSettings":{"KeyboardShortcuts":[{"KeyCode":27,"Action":33},{"KeyCode":27,"Action":28},{"KeyCode":32,"Action":22}]})"},
        {R"("SpacebarTogglesPlay":true,"KeyboardShortcutSettings":{"KeyboardShortcuts":[]})",
         R"("KeyboardShortcutSettings":{"KeyboardShortcuts":[]})"},
    });

    // These old keys lie outside the session settings, so the whole file is loaded here.
    const AppSettings settings =
        Load(R"({"StartInFullscreenMode":true,"QuickAccessListSettings":{"SkipSelectFolderPrompt":true}})");
    EXPECT_EQ(settings.InitialWindowSizeModeMode, InitialWindowSizeModeMode::Fullscreen);
    EXPECT_TRUE(settings.QuickAccessListSettings.OverrideSelectFilesDefaults);
    EXPECT_EQ(settings.QuickAccessListSettings.SelectFilesDefaults.SkipDialog, SkipSelectFilesDialogOption::Always);
}

TEST(SettingsTable, AStoredPanelSetReplacesTheDefault) {
    // An empty list is a choice of its own and must not be filled up with the default panels.
    // Null, by contrast, gives the default.
    EXPECT_THAT(LoadSession(R"("PanelsDoNotOverlapImage":[])").PanelsDoNotOverlapImage, testing::IsEmpty());
}

TEST(SettingsTable, OnlyThreeMarksAreStored) {
    SessionSettings settings;
    // Marks the whole overridable set, so that what is missing after the round trip was left out
    // by the storage and not by the test.
    settings.ChangedGroups = SettingsGroups::Overridable();
    EXPECT_EQ(FromJson<SessionSettings>(ToJson(settings)).ChangedGroups,
              SettingsGroups(SettingsGroup::MinZoom) | SettingsGroup::InputImageColorSpaceSettings |
                  SettingsGroup::MultiFrameSlideshowMinMaxLoopCount);
}

TEST(SessionSettings, LoadsRespectOverriddenGroups) {
    SessionSettings saved;
    SessionSettings window;
    window.VideoSettings.Volume = 0.5;
    window.VideoSettings.AlwaysSetVolumeAsDefault = true;
    // Marks the groups in which the window differs from the saved settings. Those count as its own
    // changes from here on.
    window.SetChangedComparedTo(saved);
    EXPECT_EQ(window.ChangedGroups, SettingsGroup::VideoVolume);

    // Changed without being marked, so the theme is still copied to the saved settings by
    // LoadUnchanged, while the marked volume group is held back. The mark on the saved side
    // doesn't prevent the copy and is cleared by it.
    window.Theme = CustomTheme::Dark;
    saved.SetHasChanged(SettingsGroup::Theme);
    saved.LoadUnchanged(window);
    EXPECT_EQ(saved.DifferingGroups(window), SettingsGroup::VideoVolume);
    EXPECT_TRUE(saved.ChangedGroups.IsEmpty());

    // Muting belongs to the volume group that the window has overridden. A group is kept or
    // replaced as a whole, so the window stays unmuted, while the slideshow interval comes
    // through.
    saved.VideoSettings.IsMuted = true;
    saved.SlideshowInterval = 2;
    window.LoadPreservingChanges(saved);
    EXPECT_EQ(window.SlideshowInterval, 2);
    EXPECT_EQ(window.VideoSettings.Volume, 0.5);
    EXPECT_FALSE(window.VideoSettings.IsMuted);
    EXPECT_TRUE(window.HasChanged(SettingsGroup::VideoVolume));
}

TEST(AppSettings, UnusedSettingsCountOnlyOnRequest) {
    AppSettings a;
    a.StartupFolder.Token = "token";
    a.PackageVersion = "1.2";
    AppSettings b;
    // The startup folder has no effect under the default startup option, so its token doesn't
    // count, and neither does the package version. Either flag alone is enough to reveal a
    // difference.
    EXPECT_TRUE(a.AreAllPropertiesEqualTo(b));
    EXPECT_FALSE(a.AreAllPropertiesEqualTo(b, true, false));
    EXPECT_FALSE(a.AreAllPropertiesEqualTo(b, false, true));
    // With an option that uses the folder, the token counts even without flags.
    a.StartupOption = b.StartupOption = StartupOption::ShowFirstFileInSpecifiedFolder;
    EXPECT_FALSE(a.AreAllPropertiesEqualTo(b));

    b = a;
    // Choosing another folder must show in both ways: the settings need saving, and they no longer
    // equal the copy they came from.
    b.StartupFolder.Choose(StorageFolder::FromPath("/other"));
    EXPECT_TRUE(b.RequiresSaving());
    EXPECT_FALSE(a.AreAllPropertiesEqualTo(b));
}

TEST(Setting, ReachesNestedValuesWithTheirGroupAndLimits) {
    AppSettings settings;
    // Only the member is named. Where its struct lies within the AppSettings is found from the
    // table, so In can be given the whole settings object.
    const Setting duration(&TransitionSettings::Duration);
    duration.In(settings) = duration.Limits().Clamp(0);
    EXPECT_EQ(settings.SavedSessionSettings.TransitionSettings.Duration, TransitionSettings::MinDuration);
    EXPECT_EQ(duration.Group(), SettingsGroup::TransitionSettings);

    // The outer member comes first to say which date format is meant. Naming ShortYear alone is
    // refused with a logic_error, as the last check shows.
    const Setting shortYear(&ClockSettings::DateTimeFormat, &DateTimeFormatSettings::ShortYear);
    shortYear.In(settings) = true;
    EXPECT_TRUE(settings.SavedSessionSettings.ClockSettings.DateTimeFormat.ShortYear);
    EXPECT_EQ(shortYear.Group(), SettingsGroup::ClockDateTimeFormat);
    EXPECT_FALSE(shortYear.Default());

    EXPECT_EQ(Setting(&RecentFilesSettings::MaxRecentFiles).Limits().Clamp(500), 100);
    EXPECT_THROW(Setting{&DateTimeFormatSettings::ShortYear}, std::logic_error);
}

} // namespace
} // namespace Vistaloom
