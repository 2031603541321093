/*
 * Turns a port that failed to open into the text the programs show or log, and gives the channel
 * interface its out-of-line destructor.
 */
#include "platform/serial/SerialChannel.h"

#include <cstring>

namespace platform {

QString openFailureText(int systemError, const QString& portName) {
    return QStringLiteral("CreateFile failed with error %1  ,%2.\r\n")
        .arg(systemError)
        .arg(portName);
}

QString openFailureText(const PortOpenResult& result, const QString& portName) {
#ifdef Q_OS_WIN
    return openFailureText(result.systemError, portName);
#else
    // An empty detail falls back to strerror of the error number, so a result carrying only EACCES
    // still reads as the system's own words.
    const QString reason = result.detail.isEmpty()
                               ? QString::fromLocal8Bit(std::strerror(result.systemError))
                               : result.detail;
    return QStringLiteral("Cannot open %1: %2.\r\n").arg(portName, reason);
#endif
}

SerialChannel::~SerialChannel() = default;

}  // namespace platform
