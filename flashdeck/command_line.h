#pragma once
// Arguments handed to pic32prog for each job and programmer interface.
#include <QString>
#include <QStringList>
#include <array>

namespace flashdeck {

// Values of SelectedInterface.
enum : int {
    kAsciiIcsp = 0,
    kUsbHid = 1,
    kStk500v2 = 2,
    kAn1388 = 3,
};

enum class Job { FlashPic32, FlashNano };

struct BaudChoice {
    const char* itemText;
    const char* argument;
};

// Items of the Nano baud list, in list order.
inline constexpr std::array<BaudChoice, 4> kBaudChoices{{
    {"-b1       (9600 bps)", "-b1"},
    {"-b2       (19k2 bps)", "-b2"},
    {"-b3       (57k6 bps)", "-b3"},
    {"-b4     (115k2 bps)", "-b4"},
}};
inline constexpr int kDefaultBaudIndex = 2;

// The argument list for one run. An empty port leaves out the device option,
// an empty hex file the file argument. Each element reaches the tool as one
// argument, exactly as given: no quoting, no shell.
QStringList buildArguments(Job job, int selectedInterface, const QString& port, const QString& hexFile,
                           int baudIndex);

}  // namespace flashdeck
