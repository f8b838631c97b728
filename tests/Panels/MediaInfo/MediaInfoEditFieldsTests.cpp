// The table of the fourteen editable fields: what each reads, shares, parses, writes, and takes as written.
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Panels/MediaInfo/MediaInfoEditFields.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using enum MediaInfoField;

/// The records of one file, kept alive with it.
struct FakeFile {
    BasicMediaProperties Basic;
    // A file is a photo unless Video puts video properties here. Copies of a FakeFile share this
    // object but have a Basic of their own.
    std::shared_ptr<ExtraMediaProperties> Extra = std::make_shared<ExtraPhotoProperties>();

    // The result points into this object and owns nothing, so it may be used only while the file
    // lives and stays where it is.
    FieldRecords Records() const { return {&Basic, Extra.get()}; }
};

// The cast holds because a new FakeFile starts out with photo properties.
FakeFile Photo(const std::function<void(ExtraPhotoProperties&)>& fill) {
    FakeFile file;
    fill(static_cast<ExtraPhotoProperties&>(*file.Extra));
    return file;
}

// The photo properties are replaced before the cast, which would otherwise name the wrong type.
FakeFile Video(const std::function<void(ExtraVideoProperties&)>& fill) {
    FakeFile file{.Extra = std::make_shared<ExtraVideoProperties>()};
    fill(static_cast<ExtraVideoProperties&>(*file.Extra));
    return file;
}

// What the files have in common in one field, or nullopt when they disagree. The records point
// into the caller's files, which outlive the call.
std::optional<FieldValue> Common(MediaInfoField field, const std::vector<FakeFile>& files,
                                 const FieldContext& context = {}) {
    std::vector<FieldRecords> records;
    for (const FakeFile& file : files)
        records.push_back(file.Records());
    return FieldRow(field).Common(records, context);
}

ParsedValue Parse(MediaInfoField field, EditorValue editor, const FieldContext& context = {}) {
    return FieldRow(field).Parse(editor, context);
}

// Gives the message if the input was refused, and an empty string if it was accepted. A parsed
// text is no error by mistake, because it sits inside a FieldValue and not directly in the
// ParsedValue.
QString ErrorOf(const ParsedValue& parsed) {
    const QString* error = std::get_if<QString>(&parsed);
    return error ? *error : QString();
}

TEST(MediaInfoEditFieldsTest, EveryFieldHasItsRowInOrder) {
    // The size is asserted first, since the loop reads one row for each field number.
    ASSERT_EQ(MediaInfoFieldRows().size(), std::size_t(MediaInfoFieldCount));
    for (int i = 0; i < MediaInfoFieldCount; ++i) {
        const MediaInfoFieldRow& row = MediaInfoFieldRows()[i];
        EXPECT_EQ(int(row.Field), i);
        EXPECT_FALSE(row.Label.isEmpty());
        EXPECT_FALSE(row.FailureText.isEmpty());
    }
}

// Two results must be kept apart here: nullopt says that the files disagree, while an empty value
// says that there is nothing to show.
TEST(MediaInfoEditFieldsTest, ValuesAreSharedOnlyWhenEveryFileAgrees) {
    const FakeFile a = Photo([](auto& p) {
        p.Title = "A";
        p.Keywords = {"a", "b"};
        p.Rating = 2;
    });
    const FakeFile a2 = Photo([](auto& p) {
        p.Title = "A";
        p.Keywords = {"a", "b"};
        p.Rating = 2;
    });
    // Differs from the first two in every field, with the same keywords in reverse order.
    const FakeFile b = Photo([](auto& p) {
        p.Title = "B";
        p.Keywords = {"b", "a"};
        p.Rating = 4;
    });
    const FakeFile none = Photo([](auto&) {});

    EXPECT_EQ(Common(Title, {a, a2}), FieldValue(QString("A")));
    EXPECT_EQ(Common(Title, {a, a2, b}), std::nullopt);
    EXPECT_EQ(Common(Keywords, {a, b}), std::nullopt) << "the same words in another order differ";
    EXPECT_EQ(Common(Rating, {a, b}), std::nullopt);
    EXPECT_EQ(Common(Rating, {a, a2}), FieldValue(2U));
    // An empty first value is the empty form, whatever the others hold.
    EXPECT_EQ(Common(Title, {none, a}), FieldValue(QString()));
    // The video fields read video properties only.
    EXPECT_EQ(Common(Directors, {a}), FieldValue(QStringList()));
    const FakeFile clip = Video([](auto& v) {
        v.Year = 2021;
        v.Directors = {"D"};
    });
    EXPECT_EQ(Common(Year, {clip}), FieldValue(2021U));
    EXPECT_EQ(Common(Directors, {clip, clip}), FieldValue(QStringList{"D"}));
}

// Noon at two hours ahead of UTC and ten o'clock at UTC are one instant, so those files agree. A
// file without a date does not agree with one that has it.
TEST(MediaInfoEditFieldsTest, DatesAreTheSameWhenTheyAreTheSameInstant) {
    FakeFile here, there, without;
    here.Basic.DateTaken = DateTimeOffset::FromParts({2020, 1, 2, 12, 0, 0}, TimeSpan(std::chrono::hours(2)));
    there.Basic.DateTaken = DateTimeOffset::FromParts({2020, 1, 2, 10, 0, 0}, TimeSpan());
    EXPECT_TRUE(Common(DateTaken, {here, there}));
    EXPECT_EQ(Common(DateTaken, {here, without}), std::nullopt);
    const FieldContext context{.Locale = QLocale(QLocale::English, QLocale::UnitedStates)};
    // The editor shows the time in the offset it was stored with, so 12:00 and not 10:00.
    EXPECT_EQ(FieldRow(DateTaken).ToEditor(Common(DateTaken, {here}), context).Text, "2020-01-02 12:00:00.00");
    // The same instant typed in another offset changes nothing.
    const ParsedValue typed = Parse(DateTaken, {.Text = "2020-01-02 10:00:00Z"}, context);
    ASSERT_TRUE(ErrorOf(typed).isEmpty());
    EXPECT_TRUE(FieldRow(DateTaken).IsUnchanged(std::get<FieldValue>(typed), Common(DateTaken, {here})));
}

TEST(MediaInfoEditFieldsTest, RefusedInputSaysWhy) {
    struct Case {
        MediaInfoField Field;
        EditorValue Editor;
        QString Error;
    };
    // Altitude can be edited in all of these cases, so its box is read and can be refused. An
    // expected error of {} means that the input is accepted.
    const FieldContext withAltitude{.CanEditAltitude = true, .Locale = QLocale(QLocale::English)};
    const QString yearError = "Year must be a positive whole number";
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit year can hold. An empty
    // year is accepted, as that is how a year is cleared. With both location boxes wrong, the
    // position is reported before the altitude. A latitude of 95 is refused because latitudes end
    // at 90.
    const std::vector<Case> cases{
        {Year, {.Text = "0"}, yearError},
        {Year, {.Text = "abc"}, yearError},
        {Year, {.Text = "-5"}, yearError},
        {Year, {.Text = "4294967296"}, yearError},
        {Year, {.Text = " 2021 "}, {}},
        {Year, {.Text = ""}, {}},
        {DateTaken, {.Text = "not a date"}, "The date is in an invalid format."},
        {Location, {.Text = "", .Altitude = "10"}, "You cannot specify an altitude without a location."},
        {Location, {.Text = "abc", .Altitude = "ten"}, "The location is in an invalid format."},
        {Location, {.Text = "1, 2", .Altitude = "ten"}, "The altitude must be empty or a number."},
        {Location, {.Text = "95, 2"}, "The location is in an invalid format."},
        {Title, {.Text = "  anything  "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FieldRow(c.Field).Label.toStdString() + ": " + c.Editor.Text.toStdString());
        EXPECT_EQ(ErrorOf(Parse(c.Field, c.Editor, withAltitude)), c.Error);
    }
    EXPECT_EQ(std::get<FieldValue>(Parse(Year, {.Text = " 2021 "})), FieldValue(2021U));
    // Without the altitude box, what it holds is not read.
    EXPECT_TRUE(ErrorOf(Parse(Location, {.Text = "1, 2", .Altitude = "ten"})).isEmpty());
}

TEST(MediaInfoEditFieldsTest, TextsAreTrimmedAndListsKeepEachBoxAsOneEntry) {
    EXPECT_EQ(std::get<FieldValue>(Parse(Title, {.Text = " A "})), FieldValue(QString("A")));
    // Five boxes give three entries: the empty and the blank one are dropped, the repeated word
    // stays, and the semicolon does not split its box in two.
    EXPECT_EQ(std::get<FieldValue>(Parse(Keywords, {.Items = {" a ", "a", "", "b; c", "  "}})),
              FieldValue(QStringList{"a", "a", "b; c"}));
    // The editor opens with the entries that are not empty, and always with one box.
    EXPECT_EQ(FieldRow(Keywords).ToEditor(FieldValue(QStringList{"a", "", "b"}), {}).Items, QStringList({"a", "b"}));
    EXPECT_EQ(FieldRow(Keywords).ToEditor(std::nullopt, {}).Items, QStringList{QString()});
    EXPECT_EQ(std::get<FieldValue>(Parse(Rating, {.Rating = 2.5})), FieldValue(2U)) << "halves go to even";
    // A rating below zero becomes 0, the value for which Changes removes the rating keys.
    EXPECT_EQ(std::get<FieldValue>(Parse(Rating, {.Rating = -1})), FieldValue(0U));
}

// Changes turns a value into keys to set and keys to remove. An empty text or a zero goes to the
// second list, so that the file ends up without the key and not with a blank one.
TEST(MediaInfoEditFieldsTest, AnEmptyValueRemovesTheKeysAndOthersSetThem) {
    const auto changes = [](MediaInfoField field, FieldValue value, FieldContext context = {}) {
        return FieldRow(field).Changes(value, context);
    };
    MetadataChanges cleared = changes(Title, QString());
    EXPECT_TRUE(cleared.ToSet.empty());
    EXPECT_EQ(cleared.ToRemove, std::vector<std::string>{"System.Title"});
    EXPECT_EQ(changes(Keywords, QStringList{"a"}).ToSet.at("System.Keywords"), PropertyValue(QStringList{"a"}));
    // Zero stands for no year, which is also why Parse refuses a typed 0.
    EXPECT_EQ(changes(Year, 0U).ToRemove, std::vector<std::string>{"System.Media.Year"});

    // A rating is written under two keys with different scales: three stars are 3 in one and 50 in
    // the other. Both are removed together, so neither is left with an old rating.
    const MetadataChanges three = changes(Rating, 3U);
    EXPECT_EQ(three.ToSet.at("System.SimpleRating"), PropertyValue(std::uint32_t(3)));
    EXPECT_EQ(three.ToSet.at("System.Rating"), PropertyValue(std::uint32_t(50)));
    EXPECT_EQ(changes(Rating, 0U).ToRemove, (std::vector<std::string>{"System.SimpleRating", "System.Rating"}));

    // Without a position, the GPS keys all go, and two more entries with them, the last being the
    // whole GPS block.
    const auto gps = ModifyMediaMetadataCommonHelper::GpsMetadataKeys();
    const MetadataChanges noPlace = changes(Location, GeoValue{});
    EXPECT_EQ(noPlace.ToRemove.size(), gps.size() + 2);
    EXPECT_EQ(noPlace.ToRemove.back(), "/ifd/gps");
    const MetadataChanges place = changes(Location, GeoValue{48.1, 2.2, 35});
    EXPECT_EQ(place.ToSet.size(), 3U) << "without the altitude box, the altitude is removed";
    // The length is given because the value has zero bytes, at the first of which a plain C string
    // would end.
    EXPECT_EQ(place.ToSet.at("System.GPS.VersionID"), PropertyValue(QByteArray("\x02\x02\x00\x00", 4)));
    EXPECT_EQ(place.ToRemove.size(), 31U + 1);
    EXPECT_EQ(place.ToRemove.back(), "System.GPS.Altitude");
    // The altitude key is either set or removed, not both. With the box it moves from the list of
    // removals to the values set, which brings the removals down from 32 to 31.
    const MetadataChanges placeAndHeight = changes(Location, GeoValue{48.1, 2.2, 35}, {.CanEditAltitude = true});
    EXPECT_EQ(placeAndHeight.ToSet.at("System.GPS.Altitude"), PropertyValue(35.0));
    EXPECT_EQ(placeAndHeight.ToRemove.size(), 31U);
}

// Succeeded is given the keys that were written and the value that was meant, and decides whether
// the field made it into the file.
TEST(MediaInfoEditFieldsTest, AFileCountsAsWrittenOnlyWithTheFieldsKeys) {
    const auto succeeded = [](MediaInfoField field, MetadataKeySet keys, FieldValue value) {
        return FieldRow(field).Succeeded(keys, value);
    };
    EXPECT_TRUE(succeeded(Title, {"System.Title"}, QString("A")));
    EXPECT_FALSE(succeeded(Title, {}, QString("A")));
    // One of the two rating keys is enough, unlike the position, which needs both its latitude and
    // its longitude.
    EXPECT_TRUE(succeeded(Rating, {"System.Rating"}, 3U));
    // Half a position is not a position.
    EXPECT_FALSE(succeeded(Location, {"System.GPS.LatitudeDecimal"}, GeoValue{1, 2}));
    EXPECT_TRUE(succeeded(Location, {"System.GPS.LatitudeDecimal", "System.GPS.LongitudeDecimal"}, GeoValue{1, 2}));
    // For an emptied location the key of the GPS block counts, as there are no coordinates to look
    // for.
    EXPECT_TRUE(succeeded(Location, {"/app1/ifd/gps"}, GeoValue{}));
}

TEST(MediaInfoEditFieldsTest, UnchangedSavesWriteNothing) {
    const FieldContext context{.CanEditAltitude = true};
    const MediaInfoFieldRow& location = FieldRow(Location);
    // Stored numbers are seldom as round as the text shown for them. These are off by 0.00000001
    // degrees and 0.0004 in altitude from what is saved below, and both must pass as unchanged.
    const FakeFile stored = Photo([](auto& p) {
        p.Latitude = 48.85660001;
        p.Longitude = 2.3522;
        p.Altitude = 35.0004;
    });
    const auto current = Common(Location, {stored}, context);
    EXPECT_TRUE(location.IsUnchanged(GeoValue{48.8566, 2.3522, 35}, current));
    // A missing altitude is a change, however close the position is.
    EXPECT_FALSE(location.IsUnchanged(GeoValue{48.8566, 2.3522, std::nullopt}, current));
    EXPECT_FALSE(location.IsUnchanged(GeoValue{48.9, 2.3522, 35}, current));
    // An altitude shown as 35 but stored further off than the tolerance is left alone while its text is.
    EXPECT_TRUE(location.IsUnchangedWhenTextsAre);

    // Files in several places open with a box that says so: saved as it is, each keeps its own; emptied, the
    // location goes from all of them. Their altitude, shared or not, is kept or emptied only.
    const FakeFile elsewhere = Photo([](auto& p) {
        p.Latitude = -33.9;
        p.Longitude = 18.4;
        p.Altitude = 35.0004;
    });
    const FakeFile higher = Photo([](auto& p) {
        p.Latitude = 46.5;
        p.Longitude = 7.9;
        p.Altitude = 4158;
    });
    const FakeFile nowhere = Photo([](auto&) {});
    // In the second pair the first file has no position. That still counts as differing, unlike a
    // title, where an empty first value makes the common value empty.
    for (const auto& files : {std::vector{stored, higher}, std::vector{nowhere, stored}}) {
        const auto several = Common(Location, files, context);
        ASSERT_TRUE(several && std::get<GeoValue>(*several).PositionsDiffer);
        // The opened editor is parsed again just as it stands. Its words must come back as a value
        // that means keep, since read as coordinates they would be refused.
        const EditorValue opened = location.ToEditor(several, context);
        EXPECT_EQ(opened.Text, "Several locations");
        const ParsedValue kept = location.Parse(opened, context);
        ASSERT_TRUE(ErrorOf(kept).isEmpty());
        EXPECT_TRUE(location.IsUnchanged(std::get<FieldValue>(kept), several));
        // An empty GeoValue is not the same as the kept one: it takes the location away from all
        // the files.
        EXPECT_FALSE(location.IsUnchanged(GeoValue{}, several));
        // A new altitude is refused here, because the one value would go to files in different
        // places.
        EXPECT_EQ(ErrorOf(location.Parse({.Text = opened.Text, .Altitude = "12"}, context)),
                  "The files are in several locations: type the location to give them an altitude.");
    }
    // These two lie far apart but share the altitude 35.0004, which is shown as 35 while the
    // position box still says that there are several.
    const auto sharedHeight = Common(Location, {stored, elsewhere}, context);
    EXPECT_EQ(location.ToEditor(sharedHeight, context).Altitude, "35");
    // The position text is left as it opened and the altitude box is empty, so the altitude alone
    // is to go.
    const FieldValue heightEmptied = std::get<FieldValue>(location.Parse({.Text = "Several locations"}, context));
    EXPECT_FALSE(location.IsUnchanged(heightEmptied, sharedHeight));
    // The one key removed is the altitude, and nothing is set, so each file keeps its own
    // position.
    EXPECT_EQ(location.Changes(heightEmptied, context).ToRemove, std::vector<std::string>{"System.GPS.Altitude"});
    EXPECT_TRUE(location.Changes(heightEmptied, context).ToSet.empty());
    // Files that all lack a position agree with each other.
    EXPECT_FALSE(std::get<GeoValue>(*Common(Location, {nowhere, nowhere}, context)).PositionsDiffer);

    // With disagreeing files an empty box writes nothing; a typed value is a change.
    EXPECT_TRUE(FieldRow(Title).IsUnchanged(QString(), std::nullopt));
    EXPECT_FALSE(FieldRow(Title).IsUnchanged(QString("C"), std::nullopt));
    EXPECT_TRUE(FieldRow(Keywords).IsUnchanged(QStringList(), std::nullopt));
}

// Shows compares a file that has been read again with the value that was saved. Line breaks may
// come back in another form, so \r\n and \n count as equal, but a space in place of the break does
// not.
TEST(MediaInfoEditFieldsTest, ARefreshedFileShowsTheValueWhateverItsLineBreaks) {
    const FakeFile file = Photo([](auto& p) { p.Title = "a\nb"; });
    EXPECT_TRUE(FieldRow(Title).Shows(file.Records(), QString("a\r\nb"), {}));
    EXPECT_FALSE(FieldRow(Title).Shows(file.Records(), QString("a b"), {}));
    // The latitude is off by 0.0000001 from the saved 1, which is within the tolerance.
    const FakeFile placed = Photo([](auto& p) {
        p.Latitude = 1.0000001;
        p.Longitude = 2;
    });
    EXPECT_TRUE(FieldRow(Location).Shows(placed.Records(), GeoValue{1, 2}, {}));
}

TEST(MediaInfoEditFieldsTest, FrameChoicesAndOrders) {
    // The two loops name seven fields each and so cover all fourteen. A new field belongs in one
    // of them, according to whether it has frame keys.
    for (const MediaInfoField photoField : {DateTaken, Location, Title, Rating, Keywords, Authors, Copyright})
        EXPECT_FALSE(FieldRow(photoField).FrameKeys.empty()) << FieldRow(photoField).Label.toStdString();
    for (const MediaInfoField videoField : {FileName, Subtitle, Year, Producers, Writers, Publisher, Directors})
        EXPECT_TRUE(FieldRow(videoField).FrameKeys.empty()) << FieldRow(videoField).Label.toStdString();
    EXPECT_EQ(FieldRow(Location).FrameKeys.size(), 3U);
    using enum OrderOption;
    // The orders listed with a field are those that sort by it, and a field such as Keywords may
    // have none.
    EXPECT_EQ(FieldRow(DateTaken).Orders, (std::vector{DateTakenAscending, DateTakenDescending}));
    EXPECT_EQ(FieldRow(Rating).Orders, (std::vector{RatingAscending, RatingDescending}));
    EXPECT_EQ(FieldRow(FileName).Orders.size(), 4U);
    EXPECT_TRUE(FieldRow(Keywords).Orders.empty());
}

} // namespace
} // namespace Vistaloom
