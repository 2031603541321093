/*
 * Connects a serial channel to the link logic. Received bytes, line failures and 25 ms timer ticks
 * are all queued and fed to the link one at a time from runPending. A depth counter makes sure the
 * link is never entered again while it runs, for example when it sends bytes or ends the link from
 * inside Feed. Work queued during such a call is picked up by the outer loop or by the next event.
 */
#include "orlo/device/OrloSession.h"

namespace orlo {

platform::PortSettings LoggerLineSettings() {
    platform::PortSettings s;
    // The line runs at 57600 baud, 8 data bits, no parity, one stop bit and no flow control, with
    // DTR and RTS held low.
    s.BaudRate = 57600;
    s.DataBits = 8;
    s.ParityMode = platform::PortSettings::Parity::None;
    s.Stop = platform::PortSettings::StopBits::One;
    s.FlowControl = platform::PortSettings::Flow::None;
    s.Dtr = false;
    s.Rts = false;
    s.ReceiveQueue = 600000;
    s.PurgeOnOpen = true;
    s.RefusedSettingFails = false;
    return s;
}

OrloSession::OrloSession(platform::SerialChannel& channel, OrloLinkEvents& ui,
                         platform::Clock clock, OrloLinkOptions options, QObject* parent)
    : QObject(parent), channel_(channel), ui_(ui), clock_(std::move(clock)), link_(*this, options) {
    // A quarter of the read time-out the logger was built for keeps its 100 ms rules.
    timer_.setInterval(25);
    connect(&timer_, &QTimer::timeout, this, [this] {
        tickDue_ = true;
        runPending();
    });
    // Both callbacks capture this; the destructor clears them before closing the channel, so none
    // can reach a destroyed session.
    channel_.setReceiver([this](std::span<const std::uint8_t> b) { received(b); });
    channel_.setFailureHandler([this](const QString& m) { lineFailed(m); });
}

OrloSession::~OrloSession() {
    channel_.setReceiver({});
    channel_.setFailureHandler({});
    channel_.close();
}

bool OrloSession::Connect(const QString& portName, QString& status) {
    if (link_.PortOpen)
        return false;
    const platform::PortOpenResult r = channel_.open(portName, LoggerLineSettings());
    if (!r.ok()) {
        // Only an OpenFailed status gets text built from the result and the port name; other
        // failures show the channel's detail.
        status = r.status == platform::PortOpenResult::OpenFailed
                     ? platform::openFailureText(r, portName)
                     : r.detail;
        return false;
    }
    status = QStringLiteral("Waiting for ORLO at ") + portName;
    // Drops bytes and failures left over from an earlier connection.
    pending_.clear();
    failure_.clear();
    timer_.start();
    // Anything that arrives during Opened stays queued until the next byte, failure or timer tick
    // runs runPending.
    ++depth_;
    link_.Opened(clock_());
    --depth_;
    return true;
}

void OrloSession::received(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    runPending();
}

void OrloSession::lineFailed(const QString& message) {
    failure_ = message.isEmpty() ? QStringLiteral("The serial line was lost.") : message;
    runPending();
}

void OrloSession::runPending() {
    if (depth_ > 0)
        return;  // the link is busy further up the stack; it runs this when done
    ++depth_;
    // Bytes are always fed before a failure is reported, and a failure before a tick.
    while (!pending_.empty() || tickDue_ || !failure_.isEmpty()) {
        if (!pending_.empty()) {
            std::vector<std::uint8_t> bytes;
            // Swapping lets bytes that arrive during Feed collect in a fresh buffer, which the
            // next pass of the loop handles.
            bytes.swap(pending_);
            link_.Feed(bytes, clock_());
        } else if (!failure_.isEmpty()) {
            // Copied and cleared before the call, so a new failure raised during LineFailed is
            // kept for the next pass.
            const QString m = failure_;
            failure_.clear();
            link_.LineFailed(m);
        } else {
            tickDue_ = false;
            link_.Tick(clock_());
        }
    }
    --depth_;
}

void OrloSession::Pump() {
    tickDue_ = true;
    runPending();
}

void OrloSession::StopNow() {
    // When called from inside the link, the tick from Pump runs once the outer runPending loop
    // gets to it.
    link_.Stop();
    Pump();
}

int OrloSession::SendBytes(std::span<const std::uint8_t> bytes) {
    return channel_.write(bytes);
}

void OrloSession::LinkEnded() {
    // Stopping the timer ends the ticks, and clearing pending_ discards bytes that were not yet
    // fed.
    timer_.stop();
    channel_.close();
    pending_.clear();
    ui_.LinkEnded();
}

}  // namespace orlo
