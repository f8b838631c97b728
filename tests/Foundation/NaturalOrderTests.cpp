/*
 * Checks the comparison of names that contain numbers in two ways. A hand-written list fixes the
 * order wanted for particular names, and random names test whether the comparison is consistent
 * enough for sorting. Both compare every pair in both directions, including each name with itself,
 * so an asymmetric answer is caught too.
 */
#include "Foundation/StringWithNumbersComparer.h"

#include <QStringList>

#include <random>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

constexpr auto Compare = StringWithNumbersComparer::Compare;

TEST(NaturalOrder, SortsAsPeopleExpect) {
    // The list is strictly ascending, so no two entries may compare equal. Digit runs count by
    // value even when they are far too long for an integer type: 39 nines come before a one with
    // 39 zeros. Case is ignored and digits of other scripts count, which puts the Arabic nine
    // between img2 and img10.
    const QStringList ordered = {"",
                                 "_a",
                                 "2",
                                 "10",
                                 QString(39, '9'),
                                 "1" + QString(39, '0'),
                                 QString(300, '1'),
                                 "a",
                                 "a1",
                                 "a1b",
                                 "a1b2",
                                 "a1b10",
                                 "B",
                                 "e",
                                 "é",
                                 "f",
                                 "img2",
                                 "IMG٩",
                                 "img10",
                                 "photo",
                                 "photo.jpg",
                                 "photo1.jpg",
                                 "photos.jpg",
                                 QString(400, 'z')};
    for (qsizetype i = 0; i < ordered.size(); ++i)
        for (qsizetype j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(Compare(ordered[i], ordered[j]) <=> 0, i <=> j) << i << " against " << j;

    // Leading zeros do not separate names, nor does the length of a run of zeros.
    EXPECT_EQ(Compare(u"img010", u"IMG10"), 0);
    EXPECT_EQ(Compare(u"file0", u"file00"), 0);
}

TEST(NaturalOrder, IsAStrictWeakOrderOnRandomNames) {
    // The combining accent attaches to the letter before it and the soft hyphen is normally
    // invisible, so comparing one character at a time could give contradictory orders.
    const QString alphabet = "aAbéß001 9.-_\u0301\u00ad";
    std::mt19937 random(1);
    std::vector<QString> names(200);
    for (QString& name : names)
        for (auto length = random() % 6; length > 0; --length)
            name += alphabet[static_cast<qsizetype>(random()) % alphabet.size()];
    std::ranges::sort(names, StringWithNumbersComparer());

    // The order is sound exactly when every pair compares as the ranks of its two names do.
    std::vector<int> ranks = {0};
    // Neighbours that compare equal share a rank, so names ordered a, A, b would get 0, 0, 1.
    for (std::size_t i = 1; i < names.size(); ++i)
        ranks.push_back(ranks.back() + (Compare(names[i - 1], names[i]) != 0 ? 1 : 0));
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < names.size(); ++j)
            ASSERT_EQ(Compare(names[i], names[j]) <=> 0, ranks[i] <=> ranks[j]);
}

} // namespace
} // namespace Vistaloom
