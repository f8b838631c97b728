// A test that looks at the window at once and at twice the scale runs again in a process of its own, since Qt takes
// the scale from the environment as it starts.
#pragma once

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

/// Whether this process is the one at twice the scale.
inline bool IsAtTwiceTheScale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR") == "2";
}

/// Runs the test that is running again at twice the scale, with `more` added to its environment, and expects it to
/// pass. Unless this process is that one.
inline void RunAgainAtTwiceTheScale(const QProcessEnvironment& more = {}) {
    if (IsAtTwiceTheScale())
        return;
    QProcess twice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(more);
    environment.insert("QT_SCALE_FACTOR", "2");
    twice.setProcessEnvironment(environment);
    twice.setProcessChannelMode(QProcess::MergedChannels);
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    twice.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test.test_suite_name(), test.name())});
    ASSERT_TRUE(twice.waitForFinished(-1));
    EXPECT_EQ(twice.exitCode(), 0) << twice.readAll().toStdString();
}

} // namespace Vistaloom::Testing
