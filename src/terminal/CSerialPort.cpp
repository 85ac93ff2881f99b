/*
 * Drives a serial device for the terminal: opening it, finding the speed its support answers at,
 * and moving the line to 115200 bit/s. It also frames and receives carriage-return-ended lines and
 * exchanges checksum acknowledgements for them. Each pause goes through Settle or the clock's
 * Wait, and the loops test IsAborted between steps. Bytes read past a line's end stay in
 * m_received for the next ReceiveLine. m_droppingLine carries an overlong line across calls, and
 * m_hungUp stays set until Open clears it.
 */
#include "terminal/CSerialPort.h"

#include "terminal/ComPorts.h"
#include "terminal/PumpMessages.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr uint32_t kSettleMs = 100;
constexpr uint32_t kProbeWindowMs = 100;
constexpr char kProbeByte = 0x0F;
constexpr char kSwitchByte = 0x07;
constexpr char kCommitByte = 'Q';
constexpr char kCarriageReturn = '\r';

// The support's speeds, in the order they are tried: the likeliest first.
constexpr std::array<uint32_t, 5> kProbeOrder = {115200, 38400, 9600, 57600, 19200};

// The support's code for a speed; any speed it does not know becomes 9600.
char SpeedCode(uint32_t& speed)
{
    // Takes the speed by reference so the caller learns the speed really asked for: 14400 sends
    // '2' and comes back as 9600.
    switch (speed) {
    case 115200:
        return '6';
    case 57600:
        return '5';
    case 38400:
        return '4';
    case 19200:
        return '3';
    default:
        speed = 9600;
        return '2';
    }
}

}  // namespace

// m_ownDevice is declared before m_device, so it already holds the fresh device when m_device
// binds to it.
CSerialPort::CSerialPort(SerialDevice* device, Clock& clock)
    : m_clock(clock)
    , m_ownDevice(device == nullptr ? std::make_unique<SerialDevice>() : nullptr)
    , m_device(device != nullptr ? *device : *m_ownDevice)
{ }

bool CSerialPort::Open(const std::string& path)
{
    // Every flag and the buffered bytes are reset, so nothing from an earlier session leaks into
    // this one.
    m_cancel = false;
    m_portChanged = false;
    m_hungUp = false;
    m_received.clear();
    m_droppingLine = false;
    m_supportSilent = false;
    const std::string device = ComDevicePath(path);
    if (device.empty() || m_device.Open(device) != 0) {
        return false;
    }
    if (!NegotiateSpeed(115200) || !Apply() || IsAborted()) {
        // Silence is reported only when the failure was not an abort.
        m_supportSilent = !IsAborted();
        Close();
        return false;
    }
    return true;
}

void CSerialPort::Close()
{
    m_device.Close();
    m_received.clear();
    m_droppingLine = false;
}

bool CSerialPort::IsOpen() const
{
    return m_device.IsOpen();
}

void CSerialPort::Purge()
{
    m_device.Purge();
    m_received.clear();
    m_droppingLine = false;
}

bool CSerialPort::NegotiateSpeed(uint32_t targetSpeed)
{
    m_settings = LineSettings{38400, true, true};
    if (!Apply()) {
        return false;
    }
    Settle();
    // Tries each speed in kProbeOrder and stops at the first one whose probe is heard.
    const auto found = std::find_if(kProbeOrder.begin(), kProbeOrder.end(),
                                    [this](uint32_t speed) { return ProbeSpeed(speed); });
    if (found == kProbeOrder.end()) {
        return false;
    }
    m_settings.speed = *found;
    // The switch is spoken at the speed just found, with RTS off; the new speed takes
    // effect when RTS comes back on.
    m_settings.rts = false;
    Apply();
    Settle();
    SendByte(kSwitchByte);
    Settle();
    // Works on a copy because SpeedCode may rewrite it; m_settings.speed then reports the speed
    // the support was really told.
    uint32_t speed = targetSpeed;
    SendByte(SpeedCode(speed));
    Settle();
    SendByte(kCommitByte);
    Settle();
    m_settings.speed = speed;
    m_settings.rts = true;
    const bool applied = Apply();
    Settle();
    return applied;
}

bool CSerialPort::ProbeSpeed(uint32_t speed)
{
    m_settings.speed = speed;
    m_settings.rts = false;
    Apply();
    Settle();
    if (IsAborted()) {
        return false;
    }
    SendByte(kProbeByte);
    Settle();
    bool heard = false;
    // Within a 100 ms window, each Wait gets only the time left, and the loop ends once the probe
    // byte shows up in what was read.
    const uint64_t start = m_clock.NowMs();
    std::string bytes;
    while (!heard && !IsAborted() && !m_hungUp) {
        const uint64_t elapsed = m_clock.NowMs() - start;
        if (elapsed >= kProbeWindowMs) {
            break;
        }
        m_clock.Wait(&m_device, static_cast<uint32_t>(kProbeWindowMs - elapsed));
        bytes.clear();
        ReadAvailable(bytes);
        heard = bytes.find(kProbeByte) != std::string::npos;
    }
    // RTS is turned back on whether or not the probe was heard, so the next probe or the switch
    // starts from the same state.
    m_settings.rts = true;
    Apply();
    Settle();
    return heard && !IsAborted();
}

void CSerialPort::Settle()
{
    PumpingWait(m_clock, kSettleMs, [this] { return IsAborted(); });
}

bool CSerialPort::Apply()
{
    return m_device.Apply(m_settings);
}

void CSerialPort::SendByte(char byte)
{
    m_device.Write(std::string_view(&byte, 1));
}

bool CSerialPort::SendLine(const std::string& text)
{
    std::string frame = text;
    frame += kCarriageReturn;
    return m_device.Write(frame) == frame.size();
}

bool CSerialPort::ReadAvailable(std::string& out)
{
    if (m_device.Read(out) == SerialDevice::ReadResult::HangUp) {
        m_hungUp = true;
    }
    return !m_hungUp;
}

std::string CSerialPort::ReceiveLine(uint32_t idleMs)
{
    uint64_t lastByte = m_clock.NowMs();
    // Bytes already searched for a carriage return are not searched again on the next turn.
    std::size_t scanned = 0;
    for (;;) {
        if (IsAborted()) {
            return {};
        }
        const std::size_t end = m_received.find(kCarriageReturn, scanned);
        if (end != std::string::npos) {
            // An overlong line is still consumed through its carriage return; only its text is
            // replaced by the empty string.
            const bool overLong = m_droppingLine || end > kMaxLineLength;
            std::string line = overLong ? std::string() : m_received.substr(0, end);
            m_received.erase(0, end + 1);
            m_droppingLine = false;
            return line;
        }
        scanned = m_received.size();
        // The buffer passed the limit with no carriage return, so it is discarded, and the flag
        // drops the rest of this line when its end arrives.
        if (scanned > kMaxLineLength) {
            m_received.clear();
            scanned = 0;
            m_droppingLine = true;
        }
        // What came without its carriage return cannot be trusted as a line: not when the
        // line went quiet, nor when its other end is gone.
        const uint64_t idle = m_clock.NowMs() - lastByte;
        if (idle > idleMs || m_hungUp) {
            m_received.clear();
            return {};
        }
        // For example, with idleMs 500 and the last byte 200 ms ago, the wait is 301 ms; the extra
        // millisecond makes the next test see idle beyond idleMs rather than equal to it.
        m_clock.Wait(&m_device, static_cast<uint32_t>(idleMs - idle + 1));
        const std::size_t before = m_received.size();
        ReadAvailable(m_received);
        if (m_received.size() != before) {
            lastByte = m_clock.NowMs();
        }
    }
}

bool CSerialPort::SendChecked(const std::string& text, uint32_t idleMs, std::string* answer)
{
    if (!SendLine(text)) {
        return false;
    }
    const std::string received = ReceiveLine(idleMs);
    // An empty reply from a timeout never matches, because Checksum always yields at least "0;0".
    // The answer is handed back either way.
    const bool acknowledged = received == Checksum(text);
    if (answer != nullptr) {
        *answer = received;
    }
    return acknowledged;
}

std::string CSerialPort::ReceiveAcked(uint32_t idleMs)
{
    std::string line = ReceiveLine(idleMs);
    // An empty line or "<ERR>" gets no acknowledgement.
    if (!line.empty() && line != "<ERR>") {
        SendLine(Checksum(line));
    }
    return line;
}

std::string CSerialPort::Checksum(std::string_view text)
{
    // For "AB" (65, 66): x = 65^66 = 3; r goes to 65, then (130 ^ 66) = 192, giving "3;192". The
    // longest text, "255;255", fits the 8-byte buffer with its terminator.
    unsigned x = 0;
    unsigned r = 0;
    for (unsigned char byte : text) {
        x ^= byte;
        r = (((r << 1) | (r >> 7)) & 0xFFu) ^ byte;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%u;%u", x, r);
    return buffer;
}
