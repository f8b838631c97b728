// The CSV text of the metadata table and how a save treats the file at the picked path.
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Platform/FileError.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

TEST(MetadataCsvTest, QuotesEveryCellAndSeparatesRowsByLineFeedsOnly) {
    struct Case {
        std::vector<QStringList> Table;
        QByteArray Expected;
    };
    // A table without rows gives no text, a row without cells gives an empty line, and the last
    // row has no line feed after it. A quote inside a cell is doubled, while a comma or a line
    // feed there stays as it is, since the quotes around the cell protect it.
    const std::vector<Case> cases{
        {{}, ""},
        {{{"a"}}, "\"a\""},
        {{{"Id", "Value"}, {"271", "Can\"on"}}, "\"Id\",\"Value\"\n\"271\",\"Can\"\"on\""},
        {{{"x"}, {}, {"y"}}, "\"x\"\n\n\"y\""},
        {{{"line\nbreak, comma"}}, "\"line\nbreak, comma\""},
        {{{QString::fromUtf8("Grüße")}},
         "\"Gr\xc3\xbc\xc3\x9f"
         "e\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetadataTableToCsv(c.Table), c.Expected);
}

TEST(MetadataCsvTest, PadsRowsToTheWidest) {
    std::vector<QStringList> table{{"a"}, {"b", "c", "d"}, {}};
    // Works in place: the longest row has three cells, so the first gains two empty ones and the
    // empty row gains three. Each is then written as a pair of quotes, not left out.
    PadMetadataTable(table);
    for (const auto& row : table)
        EXPECT_EQ(row.size(), 3);
    EXPECT_EQ(MetadataTableToCsv(table), "\"a\",\"\",\"\"\n\"b\",\"c\",\"d\"\n\"\",\"\",\"\"");
}

TEST(MetadataSaveTest, WritesThePickedFileAndNeverTheShownOneOrAHalfFile) {
    const TemporaryFolder folder;
    const auto shown = folder.Write("photo.jpg", "the photo");
    const auto linked = folder / "link.jpg";
    // A hard link is a second directory entry for the same file. Comparing path strings would miss
    // it, and a save through the link could replace the photo's content.
    std::filesystem::create_hard_link(shown, linked);
    struct Case {
        const char* Name;
        std::filesystem::path Target;
        bool Refused;
    };
    const std::vector<Case> cases{
        {"a new file", folder / "metadata.csv", false},
        {"the shown file", shown, true},
        {"the shown file by another name", linked, true},
        {"an older export", folder.Write("old.csv", "old"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Refused)
            EXPECT_THROW(SaveMetadataFile(c.Target, shown, "\"csv\""), std::invalid_argument);
        else
            SaveMetadataFile(c.Target, shown, "\"csv\"");
        EXPECT_EQ(folder.Read("photo.jpg"), "the photo");
        if (!c.Refused)
            EXPECT_EQ(folder.Read(c.Target.filename()), "\"csv\"");
    }

    // A failed write leaves what was there.
    const auto locked = folder.Write("locked/kept.csv", "kept");
    ::chmod((folder / "locked").c_str(), 0500);
    // Mode 0500 forbids new, renamed or removed entries in the folder, yet kept.csv itself stays
    // writable, so the error depends on the save needing another entry beside it. Root is not held
    // back by the mode, so the checks are skipped there.
    if (::geteuid() != 0) {
        EXPECT_THROW(SaveMetadataFile(locked, shown, "new"), FileError);
        EXPECT_EQ(folder.Read("locked/kept.csv"), "kept");
    }
    ::chmod((folder / "locked").c_str(), 0700);
}

} // namespace
} // namespace Vistaloom::Testing
