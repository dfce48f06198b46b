/*
 * Runs a command line program where its output cannot be written and expects it to fail with a
 * message. Each write is tried in a fixed order, first plainly, then onto a FIFO, then under a 16
 * byte file size limit, and each stage clears or replaces what the one before left at the output
 * path. The standard output check is separate and needs a single run.
 */
#include "support/harness_writes.h"

#include "platform/file_size_limit.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace bt_test {

namespace {

// Whatever stands beside `output` whose name starts with its name: the file
// itself and any temporary file a save left behind.
QStringList Siblings(const QString& output)
{
    const QFileInfo info(output);
    return info.dir().entryList({info.fileName() + QStringLiteral("*")}, QDir::Files | QDir::System | QDir::Hidden);
}

}  // namespace

void ExpectCheckedWrites(const QString& program, const std::vector<HarnessWrite>& writes)
{
    for (const HarnessWrite& w : writes) {
        SCOPED_TRACE(w.args.join(u' ').toStdString());
        const QString name = QFileInfo(w.output).fileName();
        // A file left by an earlier run would satisfy the isFile check below even if this command
        // wrote nothing.
        QFile::remove(w.output);
        const ProcessRun plain = runProgram(program, w.args);
        ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
        ASSERT_TRUE(QFileInfo(w.output).isFile()) << "the command writes " << w.output.toStdString();

        ASSERT_TRUE(QFile::remove(w.output));
        ASSERT_EQ(mkfifo(QFile::encodeName(w.output).constData(), 0600), 0);
        // Nobody reads the pipe: writing into it would block for ever.
        const ProcessRun fifo = runProgram(program, w.args, 60000);
        // runProgram reports a timeout as crashed, so this also fails when the program hangs on
        // the pipe for the 60 seconds.
        EXPECT_FALSE(fifo.crashed) << "ended in time";
        EXPECT_NE(fifo.exitCode, 0);
        EXPECT_TRUE(fifo.err.contains(QStringLiteral("not a regular file")) && fifo.err.contains(name))
            << fifo.err.toStdString();
        // The look is at the path itself: a save that renamed a regular file over the pipe would
        // show here.
        struct stat st {};
        EXPECT_TRUE(lstat(QFile::encodeName(w.output).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            << "the pipe is still there";
        ASSERT_TRUE(QFile::remove(w.output));

        writeAll(w.output, "earlier");
        ProcessRun full;
        {
            // Every output is larger than this: the write breaks off part way.
            FileSizeLimit limit(16);
            full = runProgram(program, w.args);
        }
        // Going over the size limit raises SIGXFSZ, whose default action ends the process; that
        // would count as a crash.
        EXPECT_FALSE(full.crashed);
        EXPECT_NE(full.exitCode, 0);
        EXPECT_TRUE(full.err.contains(QStringLiteral("File too large")) && full.err.contains(name))
            << full.err.toStdString();
        EXPECT_EQ(readAll(w.output), QByteArray("earlier"));
        EXPECT_EQ(Siblings(w.output), QStringList{name}) << "no temporary file is left";
    }
}

void ExpectCheckedStandardOutput(const QString& program, const QStringList& args)
{
    SCOPED_TRACE(args.join(u' ').toStdString());
    const ProcessRun r = runProgramInto(program, args, QStringLiteral("/dev/full"));
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("standard output could not be written"))) << r.err.toStdString();
}

}  // namespace bt_test
