#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the port sets on the line; everything else is raw 8N1 without flow control.
struct LineSettings
{
    uint32_t speed = 38400;
    bool rts = true;
    bool dtr = true;
};

// One serial device opened for exclusive use. The platform's handles live in the
// implementation file. Its operations are virtual so that a test can watch the line from
// between the port and the device.
class SerialDevice
{
public:
    enum class Wait
    {
        Readable,
        Timeout,
        HangUp
    };
    enum class ReadResult
    {
        Data,
        Nothing,
        HangUp
    };

    SerialDevice();
    virtual ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // 0 when the device is open, locked and its line settings saved; otherwise the
    // platform's error number, and the device stays closed. A device that another
    // program holds fails at once.
    virtual int Open(const std::string& devicePath);
    // Restores the line settings saved by Open, then releases the device.
    virtual void Close();
    virtual bool IsOpen() const;

    // False for a speed the line does not know or a device that refuses the settings.
    // Lines without modem controls (a pseudo-terminal) accept any RTS and DTR.
    virtual bool Apply(const LineSettings& settings);
    // Blocks at most ms for received bytes; a device that is gone is a hang-up.
    virtual Wait WaitReadable(uint32_t ms);
    // Appends the bytes waiting to out, without blocking.
    virtual ReadResult Read(std::string& out);
    // Writes within 50 ms + 5 ms per byte; returns how many bytes went out.
    virtual std::size_t Write(std::string_view bytes);
    // Discards both queues.
    virtual void Purge();
    // What a wait of the platform blocks on for received bytes: the descriptor here, the
    // port's event handle on Windows; -1 while closed.
    std::intptr_t Handle() const;

private:
    struct Handles;
    std::unique_ptr<Handles> m_handles;
};
