// How the outputs of one run are named: repeats numbered past every name given, without regard to letter case, and
// what a name may not be.
#include "ExportJobs/ExportCommonCustomFilesHelper.h"
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

// Checks the rules for output names one by one, from plain strings and without any files.
// OutputNameTable remembers what it has given, so the order of the calls to Take decides who keeps
// a plain name and who gets a number. The other tests cover what may be a name at all, what a
// typed name may end in, and when renaming applies.
TEST(OutputNameTable, RepeatsAreNumberedPastEveryNameGivenWhateverTheCase) {
    struct Case {
        std::vector<QString> Wanted;
        std::vector<QString> Given;
    };
    // The number goes before the extension, and a leading dot starts no extension, so ".hidden" is
    // numbered at its end. "A.JPG" clashes with "a.jpg" yet keeps its own capitals.
    for (const Case& c : {
             Case{{"x.jpg", "x.jpg", "x.jpg"}, {"x.jpg", "x (1).jpg", "x (2).jpg"}},
             Case{{"a.jpg", "A.JPG"}, {"a.jpg", "A (1).JPG"}},
             // A real numbered name among the inputs keeps its own, and the count goes past it.
             Case{{"x.jpg", "x (1).jpg", "x.jpg"}, {"x.jpg", "x (1).jpg", "x (2).jpg"}},
             Case{{"x (1).jpg", "x.jpg", "x.jpg"}, {"x (1).jpg", "x.jpg", "x (2).jpg"}},
             Case{{".hidden", ".hidden"}, {".hidden", ".hidden (1)"}},
             Case{{"noext", "noext"}, {"noext", "noext (1)"}},
         }) {
        // A new table for each case, since names given earlier would shift the numbers.
        OutputNameTable table;
        std::vector<QString> given;
        for (const QString& wanted : c.Wanted)
            given.push_back(table.Take(wanted));
        EXPECT_EQ(given, c.Given) << c.Wanted.front().toStdString();
    }
}

TEST(OutputFileName, IsOnePartOfAPath) {
    for (const char* bad : {"", ".", "..", "a/b.jpg", "../x.jpg"})
        EXPECT_FALSE(ExportCommonCustomFilesHelper::IsValidOutputFileName(bad)) << bad;
    // A zero character would end the path early once it is passed on as a C string.
    EXPECT_FALSE(ExportCommonCustomFilesHelper::IsValidOutputFileName(QString("a") + QChar(0) + "b"));
    // The limit is 255 bytes: 252 letters and ".jpg" make 256, while 251 make 255. The letter é
    // takes two bytes in UTF-8, so 127 of them make 254.
    EXPECT_FALSE(ExportCommonCustomFilesHelper::IsValidOutputFileName(QString(252, 'a') + ".jpg"));
    // Unlike names of the desktop, a colon is no harm here; bytes count, not letters.
    for (const QString& good : {QString("12:30.jpg"), QString(251, 'a') + ".jpg", QString("é").repeated(127)})
        EXPECT_TRUE(ExportCommonCustomFilesHelper::IsValidOutputFileName(good)) << good.toStdString();
}

TEST(ExportFileNameValidation, TypedNamesAndTheirExtensions) {
    struct Case {
        const char* Name;
        const char* Extension;
        std::optional<QString> Error;
    };
    // Only some errors carry a reason after the first sentence. "a.jpeg" passes for ".jpg" as
    // another ending of the same type, letter case does not count, and an empty extension accepts
    // any ending.
    for (const Case& c : {
             Case{"", ".jpg", "The file name is invalid. A file needs a name."},
             Case{"..", ".jpg", "The file name is invalid. The names \".\" and \"..\" stand for folders."},
             Case{"a?.jpg", ".jpg", "The file name is invalid."},
             Case{"a.png", ".jpg", "That file name extension is not valid for this file type."},
             Case{"a.jpeg", ".jpg", std::nullopt},
             Case{"a.JPG", ".jpg", std::nullopt},
             Case{"a.anything", "", std::nullopt},
         })
        EXPECT_EQ(ExportFileNameValidationHelper::ValidateFileName(c.Name, c.Extension), c.Error) << c.Name;
}

// The first argument is necessary but not enough; either of the other two has to join it.
TEST(ExportModifyCustomFilesCore, RenameCountsOnlyForSeveralOutputsOrAChosenFolder) {
    using ExportModifyCustomFilesCoreHelper::GetComputedIsRenameOn;
    EXPECT_FALSE(GetComputedIsRenameOn(false, true, true));
    EXPECT_FALSE(GetComputedIsRenameOn(true, false, false));
    EXPECT_TRUE(GetComputedIsRenameOn(true, true, false));
    EXPECT_TRUE(GetComputedIsRenameOn(true, false, true));
}

} // namespace
} // namespace Vistaloom::Testing
