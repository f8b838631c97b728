/*
 * These tests pin down how JSON text becomes values and how values become text. Most go through
 * the real parser and writer by way of Read and Written, so conversion and syntax are checked
 * together. The file tests take the whole-text parser as their yardstick: the same text is parsed
 * from memory and from a temporary file, and the two trees must agree, apart from values that were
 * cut on request.
 */
#include "Platform/FileError.h"
#include "Platform/Json.h"
#include "Support/Printers.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

// The numbers have gaps, so a value such as 3 has no name, and a number can't be mistaken for a
// position in the list.
enum class Fruit { Unknown = -1, Apple = 0, Pear = 7 };

template <class T>
T Read(const char* text) {
    return FromJson<T>(ParseJson(text));
}

template <class T>
std::string Written(const T& value) {
    return WriteJson(ToJson(value)).toStdString();
}

TEST(Json, ReadsWhatEditorsLeave) {
    EXPECT_EQ(Read<int>("\xEF\xBB\xBF /* five */ 5"), 5);
    // A UTF-16 byte order mark and the character 5. The length is given because the text holds a
    // zero byte, at which a plain C string would end.
    EXPECT_EQ(ParseJson(QByteArrayView("\xFF\xFE\x35\x00", 4)), 5);
    // The byte E9 followed by "s" is not valid UTF-8; it becomes the replacement character, and
    // the rest of the text is kept.
    EXPECT_EQ(Read<QString>("\"caf\xE9s\""), QString("caf\uFFFDs"));
    EXPECT_TRUE(ParseJson(" \n").is_null());
    for (const char* broken : {"{", "[1] 2", "NaN", "1e999", "{\"a\":}"})
        EXPECT_THROW(ParseJson(broken), JsonError) << broken;
}

// What the user reads of a text that is not JSON says where, in our words, not in the parser's.
TEST(Json, SaysWhereATextIsNotJson) {
    const auto failure = [](const char* text) {
        try {
            ParseJson(text);
        } catch (const JsonError& error) {
            return std::string(error.what());
        }
        return std::string("parsed");
    };
    // The text has 13 characters, so column 14 is the place just past its end.
    EXPECT_EQ(failure("{\"Input\": [1,"), "The JSON text ends before it is complete, at line 1, column 14.");
    // The "n" in column 3 could still begin "null"; the "o" in column 4 is the first character
    // that can't go on.
    EXPECT_EQ(failure("{\n  nonsense"), "The text is not valid JSON near line 2, column 4.");
}

TEST(Json, NestingStopsAt64) {
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_NO_THROW(ParseJson(nested(64)));
    EXPECT_THROW(ParseJson(nested(65)), JsonError);
    EXPECT_THROW(ParseJson(nested(100'000)), JsonError);
}

// A file is read a piece at a time, and parses as its whole text does, also where a character lies across two pieces.
TEST(Json, AFileParsesPieceByPieceAsItsWholeTextDoes) {
    const Testing::TemporaryFolder folder;
    // The bracket, the quote and 2^20 - 3 letters make 2^20 - 1 bytes, so the first byte of "é"
    // ends the first mebibyte and its second byte begins the next.
    const std::string acrossPieces = "[\"" + std::string((1 << 20) - 3, 'a') + "\xC3\xA9\"]";
    const std::string nested = std::string(65, '[') + std::string(65, ']');
    for (const std::string& text : {std::string("\xEF\xBB\xBF /* five */ {\"a\":5,\"A\":[6]}"),
                                    std::string("\xFF\xFE\x35\x00", 4), std::string("\"caf\xE9s\""), std::string(" \n"),
                                    std::string(), std::string("[1,"), std::string("NaN"), nested, acrossPieces}) {
        SCOPED_TRACE(text.substr(0, 20));
        const auto file = folder.Write("text.json", text);
        JsonTreeBuilder builder;
        Json whole;
        try {
            whole = ParseJson(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        } catch (const JsonError&) {
            // A text that fails as a whole must fail from a file with the same kind of error;
            // there is no tree to compare then.
            EXPECT_THROW(ParseJsonFile(file, builder), JsonError);
            continue;
        }
        // The result says whether the file held a value: it is false for the blank text, which
        // reads as null.
        EXPECT_EQ(ParseJsonFile(file, builder), !whole.is_null());
        EXPECT_EQ(builder.Take(), whole);
    }
    // Pipes and devices are refused without waiting for them.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    JsonTreeBuilder builder;
    // Opening a pipe without a writer can block, and /dev/zero has no end, so both must fail
    // before any reading. The error is one of the file, not of its JSON.
    for (const auto& unreadable : {folder / "pipe", std::filesystem::path("/dev/zero")})
        EXPECT_THROW(ParseJsonFile(unreadable, builder), FileError) << unreadable;
}

// A reader that needs no more of a name than to see that it is too long gets it cut, still too long, and the rest of
// the text as it is: strings, escapes, comments and nesting are followed to know which string is a name, and whether it
// stands within the document's member that the cut is scoped to.
TEST(Json, AFileGivesLongValuesOfOneNameCut) {
    const Testing::TemporaryFolder folder;
    constexpr std::size_t max = 10;
    const auto times = [](std::size_t count, const std::string& piece) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    const std::string a = std::string(2000, 'a');
    struct Case {
        std::string Text;
        /// Where the values cut are; every other value is read whole.
        std::vector<std::string> Cut;
        std::string_view Within = {};
    };
    // The values use plain letters, two-byte characters, escapes, surrogate pairs and an escaped
    // quote, as a cut must not split any of them. In the case with "pad", 8 bytes and 2^20 - 10
    // letters are followed by a quote and a comma, so the member "Name" starts exactly at the
    // second mebibyte. The cases with nothing cut place the name where it is no member's name: in
    // a list, a string or a comment, or as part of "Names".
    const std::vector<Case> cases{
        {R"({"Name":")" + a + R"("})", {"/Name"}},
        {R"({"name" /* : */ :)" + std::string("\n\"") + times(1000, "\xC3\xA9") + R"("})", {"/name"}},
        {R"({"Name":")" + times(400, "\\u00e9") + R"("})", {"/Name"}},
        {R"({"Name":")" + times(300, "\\uD83D\\uDE00") + R"("})", {"/Name"}},
        {R"({"Name":"a\")" + a + R"("})", {"/Name"}},
        {R"({"pad":")" + std::string((1 << 20) - 10, 'p') + R"(","Name":")" + a + R"("})", {"/Name"}},
        {R"({"Other":")" + a + R"(","List":["Name",")" + a + R"("]})", {}},
        {R"({"Name":"short \"quoted\" // no comment","x":")" + a + R"("})", {}},
        {R"(/* "Name": */ {"x":")" + a + R"("} // "Name":)", {}},
        {R"({"Names":")" + a + R"("})", {}},
        // Scoped to the document's member "Data": the names in it are cut, those beside it kept whole.
        {R"({"Name":")" + a + R"(","Data":{"Name":")" + a + R"(","List":[{"Name":")" + a + R"("}]},"More":{"Name":")" +
             a + R"("}})",
         {"/Data/Name", "/Data/List/0/Name"},
         "Data"},
        {R"({"data" : /* ] */ [{"x":"]}","Name":")" + a + R"("}],"x":{"Name":")" + a + R"("}})",
         {"/data/0/Name"},
         "Data"},
        {R"({"List":[{"Data":{"Name":")" + a + R"("}}],"Data":"Name","x":{"Name":")" + a + R"("}})", {}, "Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 40));
        const Json whole = ParseJson(QByteArrayView(c.Text.data(), static_cast<qsizetype>(c.Text.size())));
        JsonTreeBuilder builder;
        ParseJsonFile(folder.Write("text.json", c.Text), builder, JsonValueCut{"Name", max, c.Within});
        Json read = builder.Take();
        for (const std::string& where : c.Cut) {
            SCOPED_TRACE(where);
            const Json::json_pointer pointer(where);
            const std::string name = read.at(pointer).get<std::string>();
            const std::string full = whole.at(pointer).get<std::string>();
            // Characters are counted as code points, since "é" takes two bytes in UTF-8 and an
            // emoji four.
            const qsizetype characters = QString::fromStdString(name).toUcs4().size();
            EXPECT_GT(characters, static_cast<qsizetype>(max));
            // With a maximum of 10 this allows 132 bytes, where the full values have at least 800.
            EXPECT_LE(name.size(), 12 * max + 12);
            EXPECT_TRUE(full.starts_with(name)) << "a whole number of characters";
            // Putting the full value back leaves a tree that must equal the uncut one, so a cut or
            // change anywhere else shows in the comparison below.
            read[pointer] = full;
        }
        EXPECT_EQ(read, whole);
    }
}

TEST(Json, KeysIgnoreCaseAndActInFileOrder) {
    // The three spellings of "x" set the same coordinate one after the other and the last, 3,
    // stays. The unknown member is passed over.
    EXPECT_EQ(Read<Point>(R"({"X":1,"x":2,"X":3,"y":4,"Other":[]})"), Point(3, 4));

    const std::array<std::string_view, 2> names = {"ab", "AB"};
    // An exact match wins even when an earlier name differs only in case; without one, as for
    // "Ab", the first that matches otherwise is taken.
    EXPECT_EQ(FindByJsonName(names, "AB", std::identity()), &names[1]);
    EXPECT_EQ(FindByJsonName(names, "Ab", std::identity()), &names[0]);
    EXPECT_EQ(FindByJsonName(names, "abc", std::identity()), nullptr);
}

TEST(Json, EnumerationsAreReadByNumberOrName) {
    // A number without a name, such as 3, is kept as it is, so code that needs a named value has
    // to ask IsEnumDefined. An unknown name has no number to keep and throws.
    EXPECT_EQ(Read<std::vector<Fruit>>(R"([7, "pear", "7", "Unknown", 3])"),
              (std::vector{Fruit::Pear, Fruit::Pear, Fruit::Pear, Fruit::Unknown, Fruit(3)}));
    EXPECT_THROW(Read<Fruit>(R"("Plum")"), JsonError);
    EXPECT_EQ(Written(Fruit::Pear), "7");
    EXPECT_FALSE(IsEnumDefined(Fruit(3)));
}

TEST(Json, ValuesAreConvertedOnlyWhereTheMeaningIsPlain) {
    EXPECT_EQ(Read<std::vector<int>>(R"([5, 5.0, "5"])"), std::vector(3, 5));
    EXPECT_TRUE(Read<bool>(R"("True")"));
    EXPECT_EQ(Read<std::optional<double>>("null"), std::nullopt);
    // Each of these would lose something as an int: 5.5 its fraction, while 2147483648 is one more
    // than the largest int and 18446744073709551615 would turn into -1 if merely truncated.
    for (const char* text : {"5.5", "2147483648", "18446744073709551615", "1e30", "null", "[]", "\"five\""})
        EXPECT_THROW(Read<int>(text), JsonError) << text;
    EXPECT_THROW(Read<double>(R"("NaN")"), JsonError);
    EXPECT_THROW(Read<Point>("5"), JsonError);
}

TEST(Json, NumbersAreShortestAndAlwaysFinite) {
    // German writes a decimal comma, which would break the JSON if the writer followed the locale.
    // The default holds for the whole process, so it is set back at the end.
    QLocale::setDefault(QLocale(QLocale::German));
    // A float is written with the digits a float needs: 0.1F would be 0.10000000149011612 if
    // widened to double first. JSON has no NaN or infinity, so they become 0.0.
    EXPECT_EQ(Written(std::vector{0.1F, 1.0F, -2.5e-7F, 16777216.0F, NAN}), "[0.1,1.0,-2.5E-07,16777216.0,0.0]");
    EXPECT_EQ(Written(std::vector{0.1 + 0.2, 1e300, HUGE_VAL}), "[0.30000000000000004,1E+300,0.0]");
    QLocale::setDefault(QLocale::system());
}

TEST(Json, DocumentsKeepTheirOrderAndTheirPaths) {
    const Json document = ParseJson(R"({"b":[1,{}],"a":"\"é\n"})");
    EXPECT_EQ(WriteJson(document), R"({"b":[1,{}],"a":"\"é\n"})");
    EXPECT_EQ(WriteJson(document, JsonFormatting::Indented),
              "{\n  \"b\": [\n    1,\n    {}\n  ],\n  \"a\": \"\\\"é\\n\"\n}");

    // A path is bytes and need not be UTF-8. The byte E9 must survive the round trip, or the path
    // would name another file.
    const std::filesystem::path latin1 = "/photos/caf\xE9.jpg";
    EXPECT_EQ(Read<std::filesystem::path>(Written(latin1).c_str()), latin1);
}

} // namespace
} // namespace Vistaloom
