/*
 * Checks, row by row, which names imported groups get when the library or the same import already
 * uses theirs.
 */
#include "Storage/SavedEffects/SavedEffectNames.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

// Makes groups that have nothing but a name, in the order given.
GroupedSavedEffectList Named(const QStringList& names) {
    GroupedSavedEffectList groups;
    for (const QString& name : names) {
        groups.push_back(std::make_shared<GroupedSavedEffectData>());
        groups.back()->Name = name;
    }
    return groups;
}

TEST(SavedEffectNames, ATakenNameGetsTheNextNumber) {
    struct Row {
        QStringList Library;
        QStringList Imported;
        QStringList Expected;
    };
    // The new number is one above the highest in use, not the first gap: with "Portrait (3)"
    // taken, "portrait" becomes "portrait (4)". Case is ignored, and names given earlier in the
    // import count as taken. 99999999999 is too large to count, so that row starts at 1, while
    // 2147483647 counts and leads to 2147483648.
    const Row rows[] = {
        {{"Portrait"}, {"Portrait"}, {"Portrait (1)"}},
        {{"Portrait", "Portrait (3)"}, {"portrait"}, {"portrait (4)"}},
        {{"Portrait (2)"}, {"Portrait (2)"}, {"Portrait (3)"}},
        {{"Portrait"}, {"Portrait", "Portrait"}, {"Portrait (1)", "Portrait (2)"}},
        {{}, {"A", "a"}, {"A", "a (1)"}},
        {{}, {""}, {"Unnamed group"}},
        {{"Unnamed group"}, {""}, {"Unnamed group (1)"}},
        {{"Portrait", "Portraits (7)"}, {"Portrait"}, {"Portrait (8)"}},
        {{"Portrait", "Portrait (99999999999)"}, {"Portrait"}, {"Portrait (1)"}},
        {{"Portrait", "Portrait (2147483647)"}, {"Portrait"}, {"Portrait (2147483648)"}},
        {{"Warm"}, {"Cool"}, {"Cool"}},
        {{}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.Library.join(", ") + " + " + row.Imported.join(", ")).toStdString());
        const std::vector<QString> library(row.Library.begin(), row.Library.end());
        const auto names = GetUniqueNames(library, Named(row.Imported));
        EXPECT_EQ(QStringList(names.begin(), names.end()), row.Expected);
    }
}

} // namespace
} // namespace Vistaloom
