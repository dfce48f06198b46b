#include "flashdeck/serial_ports.h"

#include <gtest/gtest.h>

using flashdeck::portNameLess;

TEST(SerialPorts, DeviceNamesSortNaturally)
{
    QStringList names{"/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyS0", "/dev/ttyUSB002", "/dev/ttyUSB1"};
    std::stable_sort(names.begin(), names.end(), portNameLess);
    EXPECT_EQ(names, QStringList({"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB002",
                                  "/dev/ttyUSB10"}));
    EXPECT_FALSE(portNameLess("/dev/ttyUSB1", "/dev/ttyUSB1"));
    EXPECT_TRUE(portNameLess("/dev/tty", "/dev/ttyUSB0"));
    // Leading zeros do not count: the same number either way round.
    EXPECT_FALSE(portNameLess("/dev/ttyUSB002", "/dev/ttyUSB2"));
    EXPECT_FALSE(portNameLess("/dev/ttyUSB2", "/dev/ttyUSB002"));
    EXPECT_TRUE(portNameLess("/dev/ttyUSB09", "/dev/ttyUSB10"));
    EXPECT_TRUE(portNameLess("/dev/ttyUSB00", "/dev/ttyUSB1"));
}

TEST(SerialPorts, SystemListGivesDevicePaths)
{
    // Whatever this machine has: every entry names a device path and its
    // label starts with it.
    for (const flashdeck::SerialPortEntry& e : flashdeck::systemSerialPorts()) {
        EXPECT_TRUE(e.port.startsWith('/')) << e.port.toStdString();
        EXPECT_TRUE(e.label.startsWith(e.port)) << e.label.toStdString();
    }
}
