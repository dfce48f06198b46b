/*
 * Passes buildArguments a table of jobs, interfaces, ports, files and baud indexes and compares
 * the returned argument list element by element, then pins the texts and the default of the baud
 * choices. Each table row becomes a test of its own named after the row, so a failure tells which
 * combination broke.
 */
#include "flashdeck/command_line.h"

#include <gtest/gtest.h>

using namespace flashdeck;

namespace {

struct ArgCase {
    const char* name;
    Job job;
    int selectedInterface;
    QString port;
    QString file;
    // Zero-based position in the baud list, not a rate: the Nano rows expect 0 to give "-b1" and 3
    // to give "-b4".
    int baud;
    QStringList expected;
};

class Arguments : public ::testing::TestWithParam<ArgCase> {};

TEST_P(Arguments, MatchTheToolsCommandLine)
{
    const ArgCase& c = GetParam();
    EXPECT_EQ(buildArguments(c.job, c.selectedInterface, c.port, c.file, c.baud), c.expected);
}

const QString kPort = QStringLiteral("/dev/ttyUSB0");
// The space, quotes and dollar sign must come out unescaped and in one list element, as the
// expected lists hold this same string.
const QString kHex = QStringLiteral("/home/me/my \"board\" $HOME.hex");

INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(
        ArgCase{"Pic32AsciiIcsp", Job::FlashPic32, kAsciiIcsp, kPort, kHex, 2, {"-d", "ascii:/dev/ttyUSB0", kHex}},
        ArgCase{"Pic32UsbHidHasNoDevice", Job::FlashPic32, kUsbHid, kPort, kHex, 2, {kHex}},
        ArgCase{"Pic32Stk500v2", Job::FlashPic32, kStk500v2, kPort, kHex, 2, {"-d", "stk500:/dev/ttyUSB0", kHex}},
        ArgCase{"Pic32An1388", Job::FlashPic32, kAn1388, kPort, kHex, 2, {"-d", "an1388:/dev/ttyUSB0", kHex}},
        ArgCase{"Pic32NoPortLeavesOutDevice", Job::FlashPic32, kAsciiIcsp, "", kHex, 2, {kHex}},
        ArgCase{"Pic32NoFileLeavesOutPath", Job::FlashPic32, kStk500v2, kPort, "", 2, {"-d", "stk500:/dev/ttyUSB0"}},
        ArgCase{"NanoBaud1", Job::FlashNano, kAsciiIcsp, kPort, kHex, 0, {"-d", "ascii:/dev/ttyUSB0", "-b1"}},
        ArgCase{"NanoBaud2", Job::FlashNano, kAsciiIcsp, kPort, "", 1, {"-d", "ascii:/dev/ttyUSB0", "-b2"}},
        ArgCase{"NanoBaud3", Job::FlashNano, kAsciiIcsp, kPort, "", 2, {"-d", "ascii:/dev/ttyUSB0", "-b3"}},
        ArgCase{"NanoBaud4", Job::FlashNano, kAsciiIcsp, kPort, "", 3, {"-d", "ascii:/dev/ttyUSB0", "-b4"}},
        ArgCase{"NanoAlwaysAsciiIcsp", Job::FlashNano, kAn1388, kPort, "", 2, {"-d", "ascii:/dev/ttyUSB0", "-b3"}}),
    [](const ::testing::TestParamInfo<ArgCase>& info) { return std::string(info.param.name); });

TEST(BaudChoices, ItemTextsAndArguments)
{
    // A shorter list has to stop the test here, before index 3 is read.
    ASSERT_EQ(kBaudChoices.size(), 4u);
    EXPECT_STREQ(kBaudChoices[0].itemText, "-b1       (9600 bps)");
    EXPECT_STREQ(kBaudChoices[3].itemText, "-b4     (115k2 bps)");
    EXPECT_EQ(kDefaultBaudIndex, 2);
}

}  // namespace
