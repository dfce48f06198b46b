/*
 * Runs small shell scripts through the runner and checks what it delivers: output in blocks, one
 * exit code at the end, and nothing further after an abort. A ToolRun connects to the runner's
 * signals, starts the script at once and keeps a record; the tests then turn the event loop until
 * the run is over and look at that record. The scripts use sleeps and pid files so that the order
 * of events is known.
 */
#include "flashdeck/tool_runner.h"

#include "script_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using flashdeck::ToolRunner;

namespace {

using flashdeck_test::processGone;

QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    return flashdeck_test::writeScript(dir.path() + "/" + name, body);
}

// Starts a run and records what it delivers, poll by poll.
struct ToolRun {
    // The connections come before start() because a run that cannot begin may finish inside that
    // call, and its exit code would otherwise be lost. The lambdas hold `this`, so the object has
    // to stay where it was built.
    explicit ToolRun(const QString& tool, const QStringList& args = {})
    {
        QObject::connect(&runner, &ToolRunner::polled, [this] { ++polls; });
        QObject::connect(&runner, &ToolRunner::received, [this](const QByteArray& b) {
            blocks.push_back({polls, int(b.size())});
            output += b;
        });
        QObject::connect(&runner, &ToolRunner::finished, [this](int code) { exitCodes.push_back(code); });
        runner.start(tool, args);
    }
    // Waits by turning the event loop, since the runner's signals arrive through it; a plain sleep
    // would stall the run. Returns false when the time is up and the tool still runs.
    bool waitFinished(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (runner.isRunning() && t.elapsed() < ms)
            QTest::qWait(20);
        return !runner.isRunning();
    }
    ToolRunner runner;
    int polls = 0;
    std::vector<std::pair<int, int>> blocks;  // poll index, size
    QByteArray output;
    std::vector<int> exitCodes;
};

TEST(ToolRunner, BurstIsReadInFullBlocksWithinOnePoll)
{
    QTemporaryDir dir;
    // cat writes the file with one write, as a tool flushing a full buffer does.
    const QString data = dir.path() + "/data";
    bt_test::writeAll(data, QByteArray(5000, 'x'));
    // The sleep lets several polls pass with no output first. The 5000 bytes then arrive as 2048 +
    // 2048 + 904, and equal poll indices for the first and last block show that one poll drained
    // them all.
    const QString tool = script(dir, "burst", "#!/bin/sh\nsleep 0.3\ncat \"$1\"\nexit 3\n");
    ToolRun rec(tool, {data});
    ASSERT_TRUE(rec.waitFinished());
    ASSERT_EQ(rec.exitCodes, std::vector<int>{3});
    EXPECT_EQ(rec.output, QByteArray(5000, 'x'));
    ASSERT_EQ(rec.blocks.size(), 3u);
    EXPECT_EQ(rec.blocks[0].second, 2048);
    EXPECT_EQ(rec.blocks[1].second, 2048);
    EXPECT_EQ(rec.blocks[2].second, 904);
    EXPECT_EQ(rec.blocks[0].first, rec.blocks[2].first);
    EXPECT_GE(rec.polls, 3);  // the tool took 300 ms at least
}

TEST(ToolRunner, OutputJustBeforeExitIsKept)
{
    QTemporaryDir dir;
    const QString tool = script(dir, "last", "#!/bin/sh\nprintf 'partial'\nsleep 0.5\nprintf ' and last'\n");
    ToolRun rec(tool);
    ASSERT_TRUE(rec.waitFinished());
    EXPECT_EQ(rec.output, "partial and last");
    EXPECT_EQ(rec.exitCodes, std::vector<int>{0});
    ASSERT_GE(rec.blocks.size(), 2u);
    // The half second between the two prints spans several polls, so the first text must carry a
    // lower poll index than the last.
    EXPECT_LT(rec.blocks.front().first, rec.blocks.back().first);  // shown live, not all at the end
}

TEST(ToolRunner, StandardErrorIsMergedAndInputIsEmpty)
{
    QTemporaryDir dir;
    // `cat` copies its input: with no input it ends at once.
    const QString tool = script(dir, "cat", "#!/bin/sh\necho out\necho err >&2\nexec cat\n");
    ToolRun rec(tool);
    ASSERT_TRUE(rec.waitFinished(5000));
    EXPECT_EQ(rec.output, "out\nerr\n");
    EXPECT_EQ(rec.exitCodes, std::vector<int>{0});
}

TEST(ToolRunner, HaltEndsTheTool)
{
    QTemporaryDir dir;
    const QString pidFile = dir.path() + "/pid";
    // The pid is written before "busy" is printed, so once that text has arrived the pid file is
    // complete.
    const QString tool = script(dir, "hang",
                                "#!/bin/bash\necho $$ > \"$1\"\nprintf 'busy'\nwhile true; do sleep 0.1; done\n");
    ToolRun rec(tool, {pidFile});
    QTRY_VERIFY_WITH_TIMEOUT(rec.output == "busy", 5000);
    const qint64 pid = bt_test::readAll(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    rec.runner.requestHalt();
    EXPECT_TRUE(rec.runner.haltRequested());
    ASSERT_TRUE(rec.waitFinished(5000));
    ASSERT_EQ(rec.exitCodes.size(), 1u);
    // A halted run has to be told apart both from a success and from a tool that never started.
    EXPECT_NE(rec.exitCodes[0], ToolRunner::kNotStarted);
    EXPECT_NE(rec.exitCodes[0], 0);
    EXPECT_TRUE(processGone(pid));
}

TEST(ToolRunner, AbortEndsTheToolWithoutFinished)
{
    QTemporaryDir dir;
    const QString pidFile = dir.path() + "/pid";
    const QString tool = script(dir, "hang", "#!/bin/bash\necho $$ > \"$1\"\nwhile true; do sleep 0.1; done\n");
    ToolRun rec(tool, {pidFile});
    // The shell creates the file before echo fills it, so existence alone is not enough to read a
    // pid.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile) && !bt_test::readAll(pidFile).isEmpty(), 5000);
    const qint64 pid = bt_test::readAll(pidFile).trimmed().toLongLong();
    rec.runner.abort();
    // These hold with no waiting in between: abort() returns after the process is gone. The wait
    // that follows gives a late finished signal the chance to show up.
    EXPECT_FALSE(rec.runner.isRunning());
    EXPECT_TRUE(processGone(pid));
    QTest::qWait(150);
    EXPECT_TRUE(rec.exitCodes.empty());
}

TEST(ToolRunner, ToolThatCannotStart)
{
    QTemporaryDir dir;
    // The script exists and is executable, but its interpreter does not exist, so the failure
    // shows up when the system tries to run it.
    const QString broken = script(dir, "broken", "#!/nonexistent/interpreter\n");
    {
        ToolRun rec(broken);
        ASSERT_TRUE(rec.waitFinished(5000));
        EXPECT_EQ(rec.exitCodes, std::vector<int>{ToolRunner::kNotStarted});
        EXPECT_FALSE(rec.runner.failureReason().isEmpty());
    }
    {
        // Not found at all: ends before start() returns.
        ToolRun rec{QString()};
        EXPECT_FALSE(rec.runner.isRunning());
        EXPECT_EQ(rec.exitCodes, std::vector<int>{ToolRunner::kNotStarted});
        EXPECT_EQ(rec.runner.exitCode(), ToolRunner::kNotStarted);
        EXPECT_FALSE(rec.runner.failureReason().isEmpty());
    }
}

TEST(ToolRunner, ToolKilledBySignalFails)
{
    QTemporaryDir dir;
    // The shell kills itself and so leaves no exit code of its own; the runner has to supply one
    // that reads as a failure.
    const QString tool = script(dir, "crash", "#!/bin/bash\nkill -KILL $$\n");
    ToolRun rec(tool);
    ASSERT_TRUE(rec.waitFinished(5000));
    ASSERT_EQ(rec.exitCodes.size(), 1u);
    EXPECT_NE(rec.exitCodes[0], 0);
    EXPECT_NE(rec.exitCodes[0], ToolRunner::kNotStarted);
}

}  // namespace
