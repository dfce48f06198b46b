/*
 * Lists the system's serial ports sorted by device path, with numbers inside the paths compared by
 * value. The comparison walks both names in step, taking a digit run as one unit wherever both
 * have one, and the sort applies it to the paths, not the labels.
 */
#include "flashdeck/serial_ports.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace flashdeck {

bool portNameLess(const QString& a, const QString& b)
{
    // Index of the first character of [from, to) that is not a leading zero.
    const auto skipZeros = [](const QString& s, qsizetype from, qsizetype to) {
        // A run of zeros only ends up empty, so "0" and "00" count as equal.
        while (from < to && s[from] == u'0')
            ++from;
        return from;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            const qsizetype zi = skipZeros(a, i, ei), zj = skipZeros(b, j, ej);
            const QStringView na = QStringView(a).sliced(zi, ei - zi);
            const QStringView nb = QStringView(b).sliced(zj, ej - zj);
            // Without leading zeros the longer run is the larger number, so "9" precedes "10" and
            // no conversion can overflow.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // The name with less left comes first. "ttyS1" and "ttyS01" both have nothing left, so neither
    // is less, and the stable sort keeps their order.
    return a.size() - i < b.size() - j;
}

QList<SerialPortEntry> systemSerialPorts()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e;
        e.port = info.systemLocation();
        e.label = info.description().isEmpty() ? e.port : e.port + QStringLiteral(" = ") + info.description();
        ports.append(e);
    }
    std::stable_sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return portNameLess(a.port, b.port);
    });
    return ports;
}

}  // namespace flashdeck
