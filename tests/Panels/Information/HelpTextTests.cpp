/*
 * Holds the help texts to what the program does: the first changelog entry must carry the current
 * version, every entry an ISO date, and the command line that ends each launch option's help must
 * parse with the real option parser.
 */
#include "Foundation/ProductVersionHelper.h"
#include "Launch/ScriptableAppLaunchOptions.h"
#include "Panels/Information/Content/HelpText.h"

#include <QDate>
#include <QProcess>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

TEST(HelpText, TheChangelogBeginsWithThisVersion) {
    const auto versions = LoadHelpText("changelog");
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(versions.front().Title, ProductVersionHelper::CurrentProductVersionString());
    for (const HelpSection& version : versions)
        EXPECT_TRUE(QDate::fromString(version.Details.value(0), Qt::ISODate).isValid());
}

TEST(HelpText, TheExampleOfEachLaunchOptionShowsThatOptionAtWork) {
    const auto options = LoadHelpText("launch-options");
    EXPECT_EQ(options.size(), 8);
    for (const HelpSection& option : options) {
        SCOPED_TRACE(option.Title.toStdString());
        // Double quotes are tripled before single ones become double, since those made by the
        // second step must stay plain to group words: '{"a": 1}' turns into "{"""a""": 1}", which
        // splits off as the one argument {"a": 1}. The first two words, $ and vistaloom, are
        // dropped.
        QString example = option.Paragraphs.last();
        ASSERT_TRUE(example.startsWith("$ vistaloom "));
        // The shell's single quotes, as splitCommand spells them.
        QStringList arguments = QProcess::splitCommand(example.replace('"', R"(""")").replace('\'', '"')).sliced(2);
        const auto parsed = ScriptableAppLaunchOptions::CreateFromCommandLineArguments(arguments, "/home");
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->IsFileActivated());
        if (!option.Title.startsWith("--config"))
            EXPECT_TRUE(parsed->ToDisplayJson().contains('"' + option.Title.sliced(2) + '"'));
    }
}

} // namespace
} // namespace Vistaloom
