// wirla-harness as others use it: the built executable, run as a process.
#include "tools/wirla_fixtures.h"

#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the built wirla-harness as a separate process on element streams rather than whole
// documents. The sample commands produce the input, which is then round-tripped, drawn as SVG or
// rendered, each step reading the file the first one wrote. A further test feeds it broken input
// and expects an error text and a non-zero exit without a crash.
bt_test::ProcessRun Harness(const QStringList& args)
{
    return bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), args);
}

TEST(WirlaHarness, SampleRoundTripAndSvg)
{
    QTemporaryDir dir;
    const QString in = dir.path() + QStringLiteral("/in.wel"), out = dir.path() + QStringLiteral("/out.wel"),
                  svg = dir.path() + QStringLiteral("/out.svg"), png = dir.path() + QStringLiteral("/out.png");
    // Everything below reads this file, so the test stops here if it was not made.
    ASSERT_EQ(Harness({QStringLiteral("elements-sample"), in}).exitCode, 0);
    const bt_test::ProcessRun rt = Harness({QStringLiteral("elements-roundtrip"), in, out});
    ASSERT_EQ(rt.exitCode, 0) << rt.err.toStdString();
    EXPECT_EQ(bt_test::readAll(out), bt_test::readAll(in));
    // The round trip alone would also pass with a wrong sample; this ties the file to the showcase
    // built in this process.
    EXPECT_EQ(bt_test::readAll(in), wirla::fixtures::WriteStream(wirla::fixtures::Showcase()));
    ASSERT_EQ(Harness({QStringLiteral("elements-svg"), in, svg}).exitCode, 0);
    EXPECT_EQ(bt_test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}).exitCode, 0);
    ASSERT_EQ(Harness({QStringLiteral("elements-render"), in, png, QStringLiteral("--zoom"), QStringLiteral("0.5")}).exitCode, 0);
    // A QImage is null when the file is missing or cannot be decoded, so this covers both.
    EXPECT_FALSE(QImage(png).isNull());
}

TEST(WirlaHarness, TextAndComponentSamplesRoundTripAndExport)
{
    QTemporaryDir dir;
    // Both passes use the same file names, so after the loop in.wel holds the component sample.
    // The comparison with the fixture below relies on component-sample coming last.
    for (const char* cmd : {"texts-sample", "component-sample"}) {
        const QString in = dir.path() + QStringLiteral("/in.wel"), out = dir.path() + QStringLiteral("/out.wel"),
                      svg = dir.path() + QStringLiteral("/out.svg");
        ASSERT_EQ(Harness({QString::fromLatin1(cmd), in}).exitCode, 0) << cmd;
        const bt_test::ProcessRun rt = Harness({QStringLiteral("elements-roundtrip"), in, out});
        ASSERT_EQ(rt.exitCode, 0) << rt.err.toStdString();
        EXPECT_EQ(bt_test::readAll(out), bt_test::readAll(in)) << cmd;
        ASSERT_EQ(Harness({QStringLiteral("elements-svg"), in, svg}).exitCode, 0) << cmd;
        const bt_test::ProcessRun lint = bt_test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
        EXPECT_EQ(lint.exitCode, 0) << cmd << lint.err.toStdString();
    }
    // The same component as the fixture, but for its random id (and the
    // parent id after it).
    EXPECT_EQ(bt_test::readAll(dir.path() + QStringLiteral("/in.wel")).chopped(8),
              bt_test::readAll(bt_test::fixture(QStringLiteral("wirla/resistor_r12.wst"))).chopped(8));
}

TEST(WirlaHarness, BadInputIsAMessageAndNonZeroExit)
{
    QTemporaryDir dir;
    const QString bad = dir.path() + QStringLiteral("/bad.wel");
    // The fifth byte, 0x0d, is the element kind 13 that the first error text names; the zeros give
    // the reader data to follow it.
    bt_test::writeAll(bad, QByteArray::fromHex("000000000d") + QByteArray(30, '\0'));
    const struct {
        QStringList args;
        const char* words;
    } cases[] = {
        {{QStringLiteral("elements-roundtrip"), bad, dir.path() + QStringLiteral("/o")}, "unknown element kind 13"},
        {{QStringLiteral("elements-svg"), dir.path() + QStringLiteral("/missing"), dir.path() + QStringLiteral("/o.svg")}, "missing"},
        {{QStringLiteral("elements-render"), bad, dir.path() + QStringLiteral("/o.png"), QStringLiteral("--zoom"), QStringLiteral("x")}, "usage"},
        {{QStringLiteral("nonsense")}, "usage"},
    };
    // The words are looked for in the error stream only, so a message on standard output would not
    // count.
    for (const auto& c : cases) {
        const bt_test::ProcessRun r = Harness(c.args);
        EXPECT_FALSE(r.crashed);
        EXPECT_NE(r.exitCode, 0) << c.words;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.words))) << r.err.toStdString();
    }
    // This is the target of the first case: a round trip that fails while reading must not leave
    // an output file behind.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/o")));
}

}  // namespace
