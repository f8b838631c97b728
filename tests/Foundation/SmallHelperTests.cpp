/*
 * Covers three small helpers that have nothing to do with each other: version text, a base 32
 * encoding and memory accounting. The memory manager receives its usage, limit and collection as
 * functions, so the tests can set exact figures without using real memory.
 */
#include "Foundation/AppCustomMemoryManager.h"
#include "Foundation/Base32Encoding.h"
#include "Foundation/ProductVersionHelper.h"
#include "Support/Printers.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

constexpr std::int64_t MiB = 1 << 20;

TEST(ProductVersion, TextStopsAtTheFirstBadComponent) {
    using namespace ProductVersionHelper;
    const std::pair<QString, QString> cases[] = {{"1.2.3.4.5", "1.2.3.4"}, {"1.x.3", "1"}, {"70000.1", ""}, {"", ""}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StringifyProductVersion(ParseProductVersion(text)), expected);
    // Parsing continues behind the bad component, although the text form stops before it.
    EXPECT_EQ(ParseProductVersion("1.x.3").Build, 3);
    EXPECT_EQ(CurrentProductVersionString().count('.'), 3);
}

TEST(Base32Encoding, GroupsBitsFromTheTop) {
    // The upper five bits are 31, written 9. The three that remain are filled up with zeros to 28,
    // written 6.
    EXPECT_EQ(Base32Encoding::ToFriendlyBase32String("\xff"), "96");
    // These bytes hold the five-bit values 1 to 8 in order; the letters skip I.
    EXPECT_EQ(Base32Encoding::ToFriendlyBase32String("\x08\x86\x42\x98\xe8"), "BCDEFGHJ");
}

TEST(MemoryManager, RemainingFollowsTheLargerUsage) {
    AppCustomMemoryManager memory({[] { return 100 * MiB; }, [] { return 1000 * MiB; }, {}});
    EXPECT_EQ(memory.MemoryRemaining(), 900 * MiB);
    memory.AddMemoryUsed(250 * MiB);
    EXPECT_EQ(memory.MemoryRemaining(), 700 * MiB);
    memory.AddMemoryUsed(5000 * MiB);
    // Usage beyond the limit leaves zero, not a negative amount.
    EXPECT_EQ(memory.MemoryRemaining(), 0);
    EXPECT_GT(AppCustomMemoryManager::AppManager().MemoryRemaining(), 0);
}

TEST(MemoryManager, CollectsOnceWhenNearTheLimit) {
    // With 299 MiB left it collects and with 300 it does not, yet the third case collects with
    // 1000 left, so the remainder alone does not decide.
    for (const auto& [usage, limit, expected] : {std::tuple(301, 600, 1), {301, 601, 0}, {2000, 3000, 1}}) {
        int collections = 0;
        AppCustomMemoryManager memory(
            {[=] { return usage * MiB; }, [=] { return limit * MiB; }, [&] { ++collections; }});
        memory.GarbageCollectIfHighMemoryUsage();
        // The reported usage has not fallen, but a second call must not collect again.
        memory.GarbageCollectIfHighMemoryUsage();
        EXPECT_EQ(collections, expected) << usage << " of " << limit;
    }
}

} // namespace
} // namespace Vistaloom
