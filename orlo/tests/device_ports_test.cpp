// The serial ports the reader lists and the one it offers.
#include "orlo/device/PortChoice.h"

#include <gtest/gtest.h>

namespace orlo {
namespace {

// Entries flagged true come first, then the rest, and each group is sorted in natural order.
// Numbers inside names compare by value, so ttyUSB2 comes before ttyUSB10 and COM2 before COM10.
TEST(PortChoice, UsbAdaptersComeFirstInNaturalOrder) {
    const std::vector<TSerialPortEntry> listed = {
        {"/dev/ttyS1", false},    {"/dev/ttyUSB10", true}, {"/dev/ttyS0", false},
        {"/dev/ttyACM0", true},   {"/dev/ttyUSB2", true},  {"/dev/ttyAMA0", false},
        {"/dev/ttyUSB02x", true},
    };
    EXPECT_EQ(OrderedPortNames(listed),
              (QStringList{"/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB02x", "/dev/ttyUSB10",
                           "/dev/ttyAMA0", "/dev/ttyS0", "/dev/ttyS1"}));
    EXPECT_EQ(OrderedPortNames({{"COM10", false}, {"COM3", true}, {"COM2", false}}),
              (QStringList{"COM3", "COM2", "COM10"}));
    EXPECT_TRUE(OrderedPortNames({}).isEmpty());
}

// A stored COMn name is replaced by the first listed port only when no COM name is listed. The
// match ignores case, as "com4" shows. An empty list, a device path, an empty name or "COM1x" is
// kept as stored.
TEST(PortChoice, AComPortGivesWayOnlyWhereNoComPortIsListed) {
    const struct {
        const char* stored;
        QStringList listed;
        const char* offered;
    } cases[] = {
        {"COM1", {"/dev/ttyUSB0", "/dev/ttyS0"}, "/dev/ttyUSB0"},
        {"com4", {"/dev/ttyACM0"}, "/dev/ttyACM0"},
        {"COM1", {"COM3"}, "COM1"},                      // Windows: the setting stays
        {"COM1", {}, "COM1"},                            // nothing to offer instead
        {"/dev/pts/7", {"/dev/ttyUSB0"}, "/dev/pts/7"},  // a device stays, listed or not
        {"", {"/dev/ttyUSB0"}, ""},
        {"COM1x", {"/dev/ttyUSB0"}, "COM1x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PreferredPortName(c.stored, c.listed), c.offered);
    }
}

}  // namespace
}  // namespace orlo
