// Every file plq-harness writes goes through the programs' checked, atomic
// save: onto a pipe a command ends with the reason, onto a full disk it fails
// and the earlier file stays; a listing that cannot be printed is a failure.
#include "support/harness_writes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Program = QStringLiteral(BT_BIN_DIR "/plq-harness");

TEST(HarnessWrites, EveryOutputIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    // The generated project: boards with copper, holes and an outline.
    const QString project = dir.filePath("every.plq6");
    ASSERT_EQ(bt_test::runProgram(Program, {"sample", project}).exitCode, 0);
    const auto out = [&](const QString& name) { return dir.filePath(QStringLiteral("out/") + name); };
    ASSERT_TRUE(QDir().mkpath(dir.filePath("out")));

    // The Gerber command writes a file per layer; the first one stands for
    // all, and a copy of it is what the import reads.
    const bt_test::ProcessRun gerber = bt_test::runProgram(Program, {"gerber", project, out("g")});
    ASSERT_EQ(gerber.exitCode, 0) << gerber.err.toStdString();
    const QStringList layers = gerber.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(layers.isEmpty());
    const QString layer = dir.filePath("layer.gbr");
    ASSERT_TRUE(QFile::copy(layers.front(), layer));

    bt_test::ExpectCheckedWrites(Program, {
        {{"roundtrip", project, out("a.plq6")}, out("a.plq6")},
        {{"sample", out("s.plq6")}, out("s.plq6")},
        {{"render", project, out("a.png")}, out("a.png")},
        {{"print", project, out("a.pdf")}, out("a.pdf")},
        {{"gerber", project, out("g")}, layers.front()},
        {{"excellon", project, out("e")}, out("e/every.drl")},
        {{"milling", project, out("m")}, out("m/every.plt")},
        {{"import-gerber", out("i.plq6"), layer}, out("i.plq6")},
    });
    bt_test::ExpectCheckedStandardOutput(Program, {"dump", project});
}

}  // namespace
