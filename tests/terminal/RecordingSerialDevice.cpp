/*
 * Wraps each SerialDevice operation so it first advances a call counter, then forwards to the base
 * device and appends a timestamped event under a mutex. Queries copy the log out under that same
 * mutex and search the copy. Apply compares against the settings last applied since opening, so
 * only a changed speed, RTS or DTR leaves an entry. FindLineRead joins the logged read chunks back
 * into one byte stream to find whole lines ended by a carriage return.
 */
#include "RecordingSerialDevice.h"

#include <algorithm>
#include <cstdio>

namespace {

// Printable bytes as they are, a carriage return as "\r", anything else as two hex figures.
std::string Readable(const std::string& bytes)
{
    // A single control byte gets bare hex: 0x0F gives "0F", and a lone carriage return also takes
    // this branch and prints as "0D". Inside longer text a control byte gets the \x prefix
    // instead.
    if (bytes.size() == 1 && (static_cast<unsigned char>(bytes[0]) < 0x20)) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[0]));
        return hex;
    }
    std::string text;
    for (const char byte : bytes) {
        if (byte == '\r') {
            text += "\\r";
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            char hex[6];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
            text += hex;
        } else {
            text += byte;
        }
    }
    return text;
}

}  // namespace

std::string RecordingSerialDevice::Event::Text() const
{
    switch (kind) {
    case Kind::Opened:
        return "open";
    case Kind::Closed:
        return "close";
    case Kind::Speed:
        return "speed " + std::to_string(value);
    case Kind::Rts:
        return value != 0 ? "rts on" : "rts off";
    case Kind::Dtr:
        return value != 0 ? "dtr on" : "dtr off";
    case Kind::Wrote:
        return "write " + Readable(bytes);
    case Kind::Read:
        return "read " + Readable(bytes);
    case Kind::Purged:
        return "purge";
    }
    return {};
}

RecordingSerialDevice::RecordingSerialDevice(Clock& clock)
    : m_clock(clock)
{ }

void RecordingSerialDevice::Log(Kind kind, uint32_t value, std::string bytes)
{
    // The clock is read before the lock is taken. The event carries the current call number, so
    // all entries from one Apply share it.
    const uint64_t now = m_clock.NowMs();
    std::lock_guard lock(m_lock);
    m_events.push_back({now, kind, value, std::move(bytes), m_call});
}

void RecordingSerialDevice::NextCall()
{
    std::lock_guard lock(m_lock);
    ++m_call;
}

int RecordingSerialDevice::Open(const std::string& devicePath)
{
    // Every call bumps the counter, even a failed one, so call numbers group events but need not
    // be consecutive in the log.
    NextCall();
    const int error = SerialDevice::Open(devicePath);
    if (error == 0) {
        // Forgetting the last settings makes the first apply after an opening log speed, RTS and
        // DTR all at once.
        m_line.reset();
        Log(Kind::Opened, 0);
    }
    return error;
}

void RecordingSerialDevice::Close()
{
    NextCall();
    // The open state is checked before the base close, so closing a device that is already closed
    // logs nothing.
    if (IsOpen()) {
        Log(Kind::Closed, 0);
    }
    SerialDevice::Close();
}

bool RecordingSerialDevice::Apply(const LineSettings& settings)
{
    NextCall();
    const bool applied = SerialDevice::Apply(settings);
    if (!applied) {
        return false;
    }
    // Applying 9600 with RTS off and then 9600 with RTS on logs only "rts on" the second time.
    if (!m_line || m_line->speed != settings.speed) {
        Log(Kind::Speed, settings.speed);
    }
    if (!m_line || m_line->rts != settings.rts) {
        Log(Kind::Rts, settings.rts ? 1 : 0);
    }
    if (!m_line || m_line->dtr != settings.dtr) {
        Log(Kind::Dtr, settings.dtr ? 1 : 0);
    }
    m_line = settings;
    return true;
}

SerialDevice::ReadResult RecordingSerialDevice::Read(std::string& out)
{
    NextCall();
    // Read appends to `out`, so only the part beyond its former size is logged.
    const std::size_t before = out.size();
    const ReadResult result = SerialDevice::Read(out);
    if (result == ReadResult::Data) {
        Log(Kind::Read, 0, out.substr(before));
    }
    return result;
}

std::size_t RecordingSerialDevice::Write(std::string_view bytes)
{
    NextCall();
    const std::size_t written = SerialDevice::Write(bytes);
    // Only the bytes actually accepted are logged. A short write of 3 of 8 bytes logs the first 3,
    // and a write of none still leaves an empty entry.
    Log(Kind::Wrote, static_cast<uint32_t>(written), std::string(bytes.substr(0, written)));
    return written;
}

void RecordingSerialDevice::Purge()
{
    NextCall();
    SerialDevice::Purge();
    Log(Kind::Purged, 0);
}

std::vector<RecordingSerialDevice::Event> RecordingSerialDevice::Events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

std::vector<std::string> RecordingSerialDevice::Texts(std::initializer_list<Kind> kinds) const
{
    std::vector<std::string> texts;
    // Works on a copy of the log, so the lock is not held while texts are built.
    for (const Event& event : Events()) {
        if (std::find(kinds.begin(), kinds.end(), event.kind) != kinds.end()) {
            texts.push_back(event.Text());
        }
    }
    return texts;
}

std::optional<std::size_t> RecordingSerialDevice::Find(const std::string& text, std::size_t from) const
{
    const std::vector<Event> events = Events();
    for (std::size_t i = from; i < events.size(); ++i) {
        // The match is on Text(), so `text` must be written in that form, such as "speed 9600" or
        // "rts off".
        if (events[i].Text() == text) {
            return i;
        }
    }
    return std::nullopt;
}

// The call counter and the last settings survive a clear, so the next apply logs only changes
// relative to the settings before the clear.
void RecordingSerialDevice::Clear()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

std::optional<std::size_t> RecordingSerialDevice::FindLineRead(const std::string& line,
                                                               std::size_t from) const
{
    const std::vector<Event> events = Events();
    std::string received;
    for (std::size_t i = from; i < events.size(); ++i) {
        // A purge or an opening discards what came before.
        if (events[i].kind == Kind::Purged || events[i].kind == Kind::Opened) {
            received.clear();
        }
        if (events[i].kind != Kind::Read) {
            continue;
        }
        received += events[i].bytes;
        std::size_t end = 0;
        while ((end = received.find('\r')) != std::string::npos) {
            // The whole text before the carriage return must equal `line`. For example, the reads
            // "<SY" and "NOK>\r" join into "<SYNOK>\r", which matches "<SYNOK>" at the index of
            // the second read.
            if (received.compare(0, end, line) == 0 && end == line.size()) {
                return i;
            }
            // A line that does not match is dropped along with its carriage return. Any text after
            // the last carriage return stays to be joined with the next read.
            received.erase(0, end + 1);
        }
    }
    return std::nullopt;
}
