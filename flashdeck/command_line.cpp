#include "flashdeck/command_line.h"

namespace flashdeck {

namespace {

QString devicePrefix(int selectedInterface)
{
    switch (selectedInterface) {
    case kAsciiIcsp: return QStringLiteral("ascii:");
    case kStk500v2: return QStringLiteral("stk500:");
    case kAn1388: return QStringLiteral("an1388:");
    default: return QString();  // USB HID is found by the tool itself
    }
}

}  // namespace

QStringList buildArguments(Job job, int selectedInterface, const QString& port, const QString& hexFile,
                           int baudIndex)
{
    QStringList args;
    // The Nano only ever talks through the ascii ICSP firmware.
    const QString prefix = devicePrefix(job == Job::FlashNano ? kAsciiIcsp : selectedInterface);
    if (!prefix.isEmpty() && !port.isEmpty())
        args << QStringLiteral("-d") << prefix + port;
    if (job == Job::FlashPic32) {
        if (!hexFile.isEmpty())
            args << hexFile;
    } else if (baudIndex >= 0 && baudIndex < int(kBaudChoices.size())) {
        args << QString::fromLatin1(kBaudChoices[size_t(baudIndex)].argument);
    }
    return args;
}

}  // namespace flashdeck
