#pragma once

#include "terminal/Clock.h"
#include "terminal/SerialDevice.h"
#include "terminal/SteadyClock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The terminal's serial port: line-speed negotiation with the terminal's support, lines
// ended by a carriage return, and the per-line checksum acknowledgement. Every wait passes
// on the port's clock, which handles the user interface's events meanwhile; the console
// stops a running exchange only through the two abort flags, which every wait tests.
class CSerialPort
{
public:
    // A line longer than this is not a line of the protocol: it is dropped.
    static constexpr std::size_t kMaxLineLength = 65536;

    // Talks through the caller's device, which must outlive the port; with none, through a
    // device of its own. Every wait passes on the clock.
    explicit CSerialPort(SerialDevice* device = nullptr, Clock& clock = SteadyClock::Instance());
    explicit CSerialPort(Clock& clock)
        : CSerialPort(nullptr, clock)
    { }
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the port ("COM3" or "\\.\COM3"), finds the support's speed and switches the
    // line to 115200 bit/s. Clears both abort flags first. False at once when the device
    // cannot be opened (missing or busy); false with the device closed when no speed
    // answers or an abort flag was raised meanwhile.
    bool Open(const std::string& path);
    // Whether the last failed Open got the device open but heard the support at no speed.
    bool SupportSilent() const { return m_supportSilent; }
    void Close();
    bool IsOpen() const;
    // Discards everything waiting in both directions.
    void Purge();

    // True when the whole frame (text and carriage return) went out.
    bool SendLine(const std::string& text);
    // The text of the next line, without its carriage return. The empty text when nothing
    // complete arrived with no gap longer than idleMs between bytes, when the line was
    // cut off by a hang-up or grew too long, or when an abort flag is set: a line that
    // did not end with its carriage return is never taken for a line.
    std::string ReceiveLine(uint32_t idleMs);
    // Sends the line, then true when the answer is exactly its checksum.
    bool SendChecked(const std::string& text, uint32_t idleMs, std::string* answer = nullptr);
    // Receives a line and answers it with its checksum, unless it is empty or "<ERR>".
    std::string ReceiveAcked(uint32_t idleMs);

    void RequestCancel() { m_cancel = true; }
    bool IsCancelRequested() const { return m_cancel; }
    void SignalPortChanged() { m_portChanged = true; }
    bool IsPortChanged() const { return m_portChanged; }
    bool IsAborted() const { return m_cancel || m_portChanged; }
    // The other end of the line is gone (a pseudo-terminal's master closed, a USB adapter
    // pulled out); nothing more will arrive until the port is opened again.
    bool IsHungUp() const { return m_hungUp; }
    // The line speed in use, once open.
    uint32_t Speed() const { return m_settings.speed; }

    // The acknowledgement line of a text: "X;R", the xor and the rotate-xor of its bytes.
    static std::string Checksum(std::string_view text);

private:
    bool NegotiateSpeed(uint32_t targetSpeed);
    bool ProbeSpeed(uint32_t speed);
    void Settle();
    bool Apply();
    void SendByte(char byte);

    // Reads what the device holds; false once the line is hung up.
    bool ReadAvailable(std::string& out);

    Clock& m_clock;
    bool m_supportSilent = false;
    std::unique_ptr<SerialDevice> m_ownDevice;
    SerialDevice& m_device;
    LineSettings m_settings;
    // Bytes read past the end of the last line: they begin the next one.
    std::string m_received;
    // A line past kMaxLineLength is dropped whole: its bytes go until its carriage return,
    // however the reads cut it, so the lines after it stay in step.
    bool m_droppingLine = false;
    bool m_hungUp = false;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_portChanged{false};
};
