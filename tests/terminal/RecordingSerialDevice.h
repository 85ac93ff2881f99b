#pragma once

#include "terminal/Clock.h"
#include "terminal/SerialDevice.h"
#include "terminal/SteadyClock.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A real serial device that keeps a timed log of what the port does to the line: each
// change of speed, RTS or DTR, each write, each read and each purge, opening and closing.
// Only changes are logged: a setting applied again as it stood leaves no entry. Times come
// from the clock given, the one the port's waits run on.
class RecordingSerialDevice final : public SerialDevice
{
public:
    enum class Kind
    {
        Opened,
        Closed,
        Speed,
        Rts,
        Dtr,
        Wrote,
        Read,
        Purged
    };

    struct Event
    {
        uint64_t atMs;
        Kind kind;
        uint32_t value;     // the speed, or 1/0 for RTS and DTR on/off
        std::string bytes;  // what was written or read
        uint64_t call;      // events of one call of the port (one apply) share it
        // "speed 9600", "rts off", "dtr on", "write 0F", "write <KVZSYN>\r", "read ..."
        std::string Text() const;
    };

    explicit RecordingSerialDevice(Clock& clock = SteadyClock::Instance());

    int Open(const std::string& devicePath) override;
    void Close() override;
    bool Apply(const LineSettings& settings) override;
    ReadResult Read(std::string& out) override;
    std::size_t Write(std::string_view bytes) override;
    void Purge() override;

    std::vector<Event> Events() const;
    // The events' texts, leaving out the kinds not asked for.
    std::vector<std::string> Texts(std::initializer_list<Kind> kinds) const;
    // The first event from index `from` on whose text is `text`; none when there is none.
    std::optional<std::size_t> Find(const std::string& text, std::size_t from = 0) const;
    // The read, from index `from` on, that brought the carriage return ending `line`
    // (however the reads cut the bytes, counting from the last purge); none when the line
    // never came.
    std::optional<std::size_t> FindLineRead(const std::string& line, std::size_t from = 0) const;
    void Clear();

private:
    void Log(Kind kind, uint32_t value, std::string bytes = {});
    void NextCall();

    Clock& m_clock;
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
    uint64_t m_call = 0;
    // What the line was last set to; none until the first apply after an opening.
    std::optional<LineSettings> m_line;
};
