#pragma once
// Which serial ports the reader lists and which one it offers.
//
// Windows names its serial ports COM1, COM2, ...; other systems name device files
// (/dev/ttyUSB0, /dev/ttyACM0, /dev/ttyS0). There a "COMn" port -- the default, or a
// settings file carried over from Windows -- can never be opened. The logger hangs
// on a USB serial adapter, so adapters come first.

#include <QString>
#include <QStringList>

#include <vector>

namespace orlo {

struct TSerialPortEntry {
    QString Name;      // as the port is opened: COM3, /dev/ttyUSB0
    bool Usb = false;  // a USB serial adapter
};

// USB adapters first, then the other ports; each group in natural order (ttyUSB2
// before ttyUSB10).
QStringList OrderedPortNames(std::vector<TSerialPortEntry> ports);

// The port to use instead of the stored one: on a system that lists serial ports but
// no COM ports, a COM port gives way to the first port listed. Any other port stays,
// listed or not (an unplugged adapter, a pseudo-terminal).
QString PreferredPortName(const QString& stored, const QStringList& listed);

}  // namespace orlo
