// The record of what an end lost: added to rather than replaced, removed only once it has been read, and read only
// as far as a notice can show, whatever lies at its place.
#include "AppShell/LostChangesRecord.h"
#include "Platform/FileCommit.h"
#include "Support/TemporaryFolder.h"

#include <QScopeGuard>

#include <fstream>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// Each place of the record, emptied again whatever the test leaves there.
struct EmptyPlaces {
    EmptyPlaces() { Clear(); }
    ~EmptyPlaces() { Clear(); }
    static void Clear() {
        for (const fs::path& place : LostChangesRecord::Places()) {
            std::error_code ignored;
            fs::remove_all(place, ignored);
            for (const auto& entry : fs::directory_iterator(place.parent_path(), ignored))
                if (entry.path().filename().native().starts_with("lost-changes."))
                    fs::remove(entry.path(), ignored);
        }
    }
};

TEST(LostChangesRecord, IsAddedToAndGoesOnlyOnceReadAsItWas) {
    const EmptyPlaces empty;
    ASSERT_TRUE(LostChangesRecord::Add("Settings: first end."));
    ASSERT_TRUE(LostChangesRecord::Add("Saved effects: second end."));
    LostChangesRecord::Reading reading = LostChangesRecord::Read();
    EXPECT_EQ(reading.Text, "Settings: first end.\n\nSaved effects: second end.");

    // An end while its notice shows adds to it: that is not removed with what was read.
    ASSERT_TRUE(LostChangesRecord::Add("Export profiles: third end."));
    LostChangesRecord::Remove(reading.Read);
    reading = LostChangesRecord::Read();
    EXPECT_THAT(reading.Text.toStdString(), HasSubstr("Export profiles: third end."));
    LostChangesRecord::Remove(reading.Read);
    EXPECT_EQ(LostChangesRecord::Read().Text, "");
}

// A long record is read as far as a notice shows, and kept whole under a name of its own once it has been read: a run
// that ends with its notice open leaves it to tell again. One that holds no text says so, and is kept aside alike. A
// link, a folder or a pipe at its place is named and left, and never followed or waited for.
TEST(LostChangesRecord, OneTooLongUnreadableOrNoFileIsNamedAndKept) {
    const EmptyPlaces empty;
    const fs::path place = LostChangesRecord::Places().front();
    CreatePrivateFolder(place.parent_path());
    const auto keptBeside = [&] {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(place.parent_path()))
            if (entry.path().filename().native().starts_with("lost-changes.") && entry.path() != place)
                kept.push_back(entry.path());
        return kept;
    };
    {
        SCOPED_TRACE("50 MB");
        std::string line = "Settings: é " + std::string(60, 'x') + "\n";
        std::ofstream(place) << [&] {
            std::string whole;
            while (whole.size() < 50U << 20)
                whole += line;
            return whole;
        }();
        const LostChangesRecord::Reading reading = LostChangesRecord::Read();
        EXPECT_LT(reading.Text.toUtf8().size(), LostChangesRecord::MostShown + 200);
        EXPECT_FALSE(reading.Text.contains(QChar::ReplacementCharacter));
        ASSERT_EQ(reading.Read.size(), 1U);
        const fs::path keptAs = reading.Read.front().KeptAs;
        EXPECT_THAT(reading.Text.toStdString(),
                    HasSubstr("(Cut here: the whole record, of 51201 KiB, is kept in " + keptAs.string()));
        // Not read yet: the next start tells it again.
        EXPECT_TRUE(keptBeside().empty());
        EXPECT_EQ(LostChangesRecord::Read().Text, reading.Text);

        LostChangesRecord::Remove(reading.Read);
        ASSERT_EQ(keptBeside(), std::vector{keptAs});
        EXPECT_GE(fs::file_size(keptAs), 50U << 20);
        EXPECT_FALSE(fs::exists(place));
        EXPECT_EQ(LostChangesRecord::Read().Text, "");
        fs::remove(keptAs);
    }
    {
        SCOPED_TRACE("random bytes");
        std::string bytes(100'000, '\0');
        std::uint32_t state = 7;
        for (char& byte : bytes)
            byte = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
        std::ofstream(place, std::ios::binary) << bytes;
        const LostChangesRecord::Reading reading = LostChangesRecord::Read();
        ASSERT_EQ(reading.Read.size(), 1U);
        EXPECT_EQ(reading.Text.toStdString(), place.string() +
                                                  " holds no text that can be shown, and may be damaged: the whole "
                                                  "record, of 98 KiB, is kept in " +
                                                  reading.Read.front().KeptAs.string() + ".");
        LostChangesRecord::Remove(reading.Read);
        EXPECT_EQ(ReadFile(reading.Read.front().KeptAs).toStdString(), bytes);
        fs::remove(reading.Read.front().KeptAs);
    }
    {
        SCOPED_TRACE("link");
        const TemporaryFolder outside;
        const fs::path target = outside.Write("secret.txt", "Not the program's.");
        fs::create_symlink(target, place);
        const auto gone = qScopeGuard([&] { fs::remove(place); });
        const LostChangesRecord::Reading reading = LostChangesRecord::Read();
        EXPECT_EQ(reading.Text.toStdString(),
                  place.string() + " is not a file, so what it may say of changes that an earlier end lost cannot be "
                                   "read. It is left as it is.");
        EXPECT_TRUE(reading.Read.empty());
        // An end records in the next place, and writes nothing through the link.
        EXPECT_TRUE(LostChangesRecord::Add("Settings: lost."));
        EXPECT_EQ(ReadFile(target), "Not the program's.");
        EXPECT_TRUE(fs::is_symlink(place));
        EXPECT_THAT(LostChangesRecord::Read().Text.toStdString(), HasSubstr("Settings: lost."));
        fs::remove(LostChangesRecord::Places().back());
    }
    for (const bool isFolder : {true, false}) {
        SCOPED_TRACE(isFolder ? "folder" : "pipe");
        ASSERT_EQ(isFolder ? mkdir(place.c_str(), 0700) : mkfifo(place.c_str(), 0600), 0);
        const auto gone = qScopeGuard([&] { fs::remove(place); });
        const LostChangesRecord::Reading reading = LostChangesRecord::Read();
        EXPECT_EQ(reading.Text.toStdString(),
                  place.string() + " is not a file, so what it may say of changes that an earlier end lost cannot be "
                                   "read. It is left as it is.");
        LostChangesRecord::Remove(reading.Read);
        EXPECT_TRUE(isFolder ? fs::is_directory(place) : fs::is_fifo(place));
        // An end then records in the next place.
        EXPECT_TRUE(LostChangesRecord::Add("Settings: lost."));
        EXPECT_THAT(LostChangesRecord::Read().Text.toStdString(), HasSubstr("Settings: lost."));
        fs::remove(LostChangesRecord::Places().back());
    }
}

} // namespace
} // namespace Vistaloom::Testing
