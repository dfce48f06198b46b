#pragma once
// The serial ports offered in the port list.
#include <QList>
#include <QString>
#include <functional>

namespace flashdeck {

struct SerialPortEntry {
    QString port;   // what the tool is given, a device path such as "/dev/ttyUSB0"
    QString label;  // the list item
};

using SerialPortLister = std::function<QList<SerialPortEntry>()>;

// Digit runs compare by value, everything else by character, so that
// ttyUSB2 comes before ttyUSB10.
bool portNameLess(const QString& a, const QString& b);

// The system's serial ports, in natural order of their device paths
// (ttyUSB2 before ttyUSB10), labelled "port = description" when the
// system describes the port.
QList<SerialPortEntry> systemSerialPorts();

}  // namespace flashdeck
