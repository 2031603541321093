/*
 * Sorts serial-port entries for display and picks which port name to offer. OrderedPortNames
 * stable-sorts USB adapters ahead of the other ports, orders each group with naturalLess, and
 * returns only the names. PreferredPortName uses isComPort to replace a stored COMn name with the
 * first listed port, but only when no listed name is a COM port.
 */
#include "orlo/device/PortChoice.h"

#include <QRegularExpression>

#include <algorithm>

namespace orlo {
namespace {

bool isComPort(const QString& name) {
    static const QRegularExpression com(QStringLiteral("^COM[0-9]+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return com.match(name).hasMatch();
}

// Runs of digits compare as numbers: ttyUSB2 before ttyUSB10.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros are dropped, so 007 and 7 compare equal by value. After that, the
            // longer run is the bigger number: for 12 against 9, two digits beat one, so 9 comes
            // first.
            const QString na = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString nb = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+")));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One string has run out, so the one with fewer characters left sorts first: ttyS comes before
    // ttyS0. Equal strings give false.
    return a.size() - i < b.size() - j;
}

}  // namespace

QStringList OrderedPortNames(std::vector<TSerialPortEntry> ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const TSerialPortEntry& a, const TSerialPortEntry& b) {
                         // A USB entry beats a non-USB one. stable_sort keeps entries whose names
                         // compare equal in their input order.
                         if (a.Usb != b.Usb)
                             return a.Usb;
                         return naturalLess(a.Name, b.Name);
                     });
    QStringList names;
    for (const TSerialPortEntry& p : ports)
        names << p.Name;
    return names;
}

QString PreferredPortName(const QString& stored, const QStringList& listed) {
    // stored COM1 with listed {/dev/ttyUSB0} gives /dev/ttyUSB0. An empty list, a non-COM stored
    // name, or any COMn in the list keeps the stored name.
    if (listed.isEmpty() || !isComPort(stored) ||
        std::any_of(listed.begin(), listed.end(), isComPort))
        return stored;
    return listed.first();
}

}  // namespace orlo
