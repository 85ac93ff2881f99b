#include "terminal/SerialDevice.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

// The port is opened for overlapped I/O. Reads ask for no more than the driver holds; a wait
// is an overlapped read of one byte (the arrival read), waited on with its event and the
// window's messages, so a byte that arrives ends the wait at once and an idle line costs no
// processor time. The arrival read stays pending from one wait to the next and the byte it
// takes is handed out first by the next Read. (A WaitCommEvent would do the same on Windows,
// but Wine 8 polls the line a thousand times a second for it: half a core on a silent line.
// Reads that wait by themselves, with ReadIntervalTimeout and ReadTotalTimeoutMultiplier at
// MAXDWORD, never complete on Wine 8.)
struct SerialDevice::Handles
{
    HANDLE port = INVALID_HANDLE_VALUE;
    DCB savedState{};
    COMMTIMEOUTS savedTimeouts{};
    OVERLAPPED arrival{};
    char arrived = 0;
    bool arrivalPending = false;
    // What the arrival read took, not yet handed out.
    std::string early;
    OVERLAPPED read{};
    OVERLAPPED write{};

    // Ends a pending arrival read, keeping the byte it may have taken.
    void CancelArrival();
};

namespace {

bool KnownSpeed(uint32_t speed)
{
    return speed == 9600 || speed == 19200 || speed == 38400 || speed == 57600 || speed == 115200;
}

// Bytes the driver holds for us; nothing when the port is gone (a USB adapter pulled, the
// far end of a pseudo-terminal closed).
std::optional<DWORD> BytesQueued(HANDLE port)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port, &errors, &status)) {
        return std::nullopt;
    }
    return status.cbInQue;
}

// Waits for a pending overlapped operation to end. What should end it (the port's time-outs,
// a new event mask) may be read otherwise by a driver (USB-serial drivers differ, and so does
// Wine): after guardMs the operation alone is cancelled, so other operations on the port stay
// armed. Once this returns the operation is over; count is what it moved.
void Complete(HANDLE port, OVERLAPPED& operation, DWORD& count, DWORD guardMs)
{
    if (WaitForSingleObject(operation.hEvent, guardMs) != WAIT_OBJECT_0) {
        CancelIoEx(port, &operation);
    }
    GetOverlappedResult(port, &operation, &count, TRUE);
}

// Runs one overlapped operation to its end, as Complete does; false when it did not start.
bool Finish(HANDLE port, OVERLAPPED& operation, BOOL started, DWORD& count, DWORD guardMs)
{
    if (started) {
        return true;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        return false;
    }
    Complete(port, operation, count, guardMs);
    return true;
}

// A read asks only for bytes the driver already holds, and a cancelled arrival read has
// nothing left to wait for.
constexpr DWORD kNothingToWaitForMs = 100;

// Takes the result of an arrival read that has ended: its byte, if it brought one, joins
// what is to be handed out. False when the port failed it.
bool ReapArrival(HANDLE port, OVERLAPPED& arrival, char arrived, std::string& early)
{
    DWORD count = 0;
    const bool ok = GetOverlappedResult(port, &arrival, &count, FALSE) != 0;
    if (ok && count == 1) {
        early.push_back(arrived);
    }
    return ok || GetLastError() == ERROR_OPERATION_ABORTED;
}

}  // namespace

void SerialDevice::Handles::CancelArrival()
{
    if (!arrivalPending) {
        return;
    }
    DWORD ignored = 0;
    CancelIoEx(port, &arrival);
    Complete(port, arrival, ignored, kNothingToWaitForMs);
    arrivalPending = false;
    ReapArrival(port, arrival, arrived, early);
}

SerialDevice::SerialDevice()
    : m_handles(std::make_unique<Handles>())
{
    for (OVERLAPPED* operation : {&m_handles->arrival, &m_handles->read, &m_handles->write}) {
        operation->hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
}

SerialDevice::~SerialDevice()
{
    Close();
    for (OVERLAPPED* operation : {&m_handles->arrival, &m_handles->read, &m_handles->write}) {
        CloseHandle(operation->hEvent);
    }
}

int SerialDevice::Open(const std::string& devicePath)
{
    Close();
    // A COM port opens for one handle at a time: a port another program holds fails at once
    // with ERROR_ACCESS_DENIED.
    const HANDLE port = CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == 0 ? ERROR_OPEN_FAILED : static_cast<int>(error);
    }
    Handles& h = *m_handles;
    // A read waits for all it asks for (the arrival read for its byte, any other read only
    // for bytes already there); a write of n bytes is given 50 + 5 n ms.
    COMMTIMEOUTS timeouts{0, 0, 0, 5, 50};
    h.savedState.DCBlength = sizeof h.savedState;
    if (!SetupComm(port, 4096, 4096) || !GetCommState(port, &h.savedState)
        || !GetCommTimeouts(port, &h.savedTimeouts) || !SetCommTimeouts(port, &timeouts)) {
        const DWORD error = GetLastError();
        CloseHandle(port);
        return error == 0 ? ERROR_OPEN_FAILED : static_cast<int>(error);
    }
    h.port = port;
    h.arrivalPending = false;
    h.early.clear();
    return 0;
}

void SerialDevice::Close()
{
    Handles& h = *m_handles;
    if (h.port == INVALID_HANDLE_VALUE) {
        return;
    }
    h.CancelArrival();
    // Bytes still in the transmit queue go out at the speed they were written at before the
    // saved settings come back.
    FlushFileBuffers(h.port);
    SetCommState(h.port, &h.savedState);
    SetCommTimeouts(h.port, &h.savedTimeouts);
    CloseHandle(h.port);
    h.port = INVALID_HANDLE_VALUE;
}

bool SerialDevice::IsOpen() const
{
    return m_handles->port != INVALID_HANDLE_VALUE;
}

bool SerialDevice::Apply(const LineSettings& settings)
{
    Handles& h = *m_handles;
    DCB state{};
    state.DCBlength = sizeof state;
    if (h.port == INVALID_HANDLE_VALUE || !KnownSpeed(settings.speed) || !GetCommState(h.port, &state)) {
        return false;
    }
    state.BaudRate = settings.speed;
    state.ByteSize = 8;
    state.Parity = NOPARITY;
    state.StopBits = ONESTOPBIT;
    state.fBinary = TRUE;
    state.fParity = FALSE;
    state.fOutxCtsFlow = FALSE;
    state.fOutxDsrFlow = FALSE;
    state.fDsrSensitivity = FALSE;
    state.fOutX = FALSE;
    state.fInX = FALSE;
    state.fNull = FALSE;
    state.fAbortOnError = FALSE;
    state.fDtrControl = settings.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    state.fRtsControl = settings.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    return SetCommState(h.port, &state) != 0;
}

std::intptr_t SerialDevice::Handle() const
{
    // The event of the arrival read, which WaitReadable arms: a wait of the user interface
    // looks at the device with WaitReadable(0) before it blocks on this.
    if (m_handles->port == INVALID_HANDLE_VALUE) {
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(m_handles->arrival.hEvent);
}

SerialDevice::Wait SerialDevice::WaitReadable(uint32_t ms)
{
    Handles& h = *m_handles;
    if (!h.early.empty()) {
        return Wait::Readable;
    }
    if (h.port == INVALID_HANDLE_VALUE) {
        return Wait::HangUp;
    }
    const ULONGLONG deadline = GetTickCount64() + ms;
    const auto left = [deadline] {
        const ULONGLONG now = GetTickCount64();
        return now >= deadline ? DWORD{0} : static_cast<DWORD>(deadline - now);
    };
    // A driver that ends the arrival read with nothing leaves an idle line: the rest of the
    // wait is the window's.
    const auto idle = [&] {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left(), QS_ALLINPUT);
        return Wait::Timeout;
    };
    if (!h.arrivalPending) {
        // Bytes already queued end the arrival read at once with the first of them.
        ResetEvent(h.arrival.hEvent);
        DWORD count = 0;
        if (ReadFile(h.port, &h.arrived, 1, &count, &h.arrival)) {
            if (count == 0) {
                return idle();
            }
            h.early.push_back(h.arrived);
            return Wait::Readable;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            return Wait::HangUp;
        }
        h.arrivalPending = true;
    }
    // Window messages end the wait too, so the user interface is pumped at once.
    if (MsgWaitForMultipleObjects(1, &h.arrival.hEvent, FALSE, left(), QS_ALLINPUT) != WAIT_OBJECT_0) {
        return Wait::Timeout;
    }
    h.arrivalPending = false;
    if (!ReapArrival(h.port, h.arrival, h.arrived, h.early)) {
        return Wait::HangUp;
    }
    return h.early.empty() ? idle() : Wait::Readable;
}

SerialDevice::ReadResult SerialDevice::Read(std::string& out)
{
    Handles& h = *m_handles;
    if (h.port == INVALID_HANDLE_VALUE) {
        return ReadResult::HangUp;
    }
    if (h.arrivalPending) {
        if (!HasOverlappedIoCompleted(&h.arrival)) {
            return BytesQueued(h.port) ? ReadResult::Nothing : ReadResult::HangUp;
        }
        h.arrivalPending = false;
        if (!ReapArrival(h.port, h.arrival, h.arrived, h.early)) {
            return ReadResult::HangUp;
        }
    }
    const bool hadEarly = !h.early.empty();
    out += h.early;
    h.early.clear();
    // Only what the driver holds is asked for: a read of an empty queue would wait for the
    // next byte, and a silent line would then hold the program for good.
    const std::optional<DWORD> queued = BytesQueued(h.port);
    if (!queued) {
        return hadEarly ? ReadResult::Data : ReadResult::HangUp;
    }
    if (*queued == 0) {
        return hadEarly ? ReadResult::Data : ReadResult::Nothing;
    }
    char chunk[4096];
    const DWORD wanted = std::min<DWORD>(*queued, sizeof chunk);
    DWORD count = 0;
    ResetEvent(h.read.hEvent);
    if (!Finish(h.port, h.read, ReadFile(h.port, chunk, wanted, &count, &h.read), count,
                kNothingToWaitForMs)) {
        return hadEarly ? ReadResult::Data : ReadResult::HangUp;
    }
    out.append(chunk, count);
    if (count == 0 && !hadEarly) {
        return BytesQueued(h.port) ? ReadResult::Nothing : ReadResult::HangUp;
    }
    return ReadResult::Data;
}

std::size_t SerialDevice::Write(std::string_view bytes)
{
    Handles& h = *m_handles;
    if (h.port == INVALID_HANDLE_VALUE || bytes.empty()) {
        return 0;
    }
    ResetEvent(h.write.hEvent);
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    // The port's write time-out (50 + 5 n ms) ends the write; the guard is for a driver that
    // ignores it.
    const BOOL started = WriteFile(h.port, bytes.data(), size, &written, &h.write);
    return Finish(h.port, h.write, started, written, static_cast<DWORD>(100 + 5 * bytes.size())) ? written
                                                                                                 : 0;
}

void SerialDevice::Purge()
{
    Handles& h = *m_handles;
    if (h.port != INVALID_HANDLE_VALUE) {
        h.CancelArrival();
        h.early.clear();
        PurgeComm(h.port, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    }
}
