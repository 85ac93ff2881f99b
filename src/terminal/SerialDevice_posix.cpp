#include "terminal/SerialDevice.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

struct SerialDevice::Handles
{
    int fd = -1;
    termios saved{};
};

namespace {

bool SpeedConstant(uint32_t speed, speed_t& out)
{
    switch (speed) {
    case 9600:
        out = B9600;
        return true;
    case 19200:
        out = B19200;
        return true;
    case 38400:
        out = B38400;
        return true;
    case 57600:
        out = B57600;
        return true;
    case 115200:
        out = B115200;
        return true;
    default:
        return false;
    }
}

// A pseudo-terminal has no modem lines and refuses these requests with ENOTTY (some
// drivers say EINVAL); that is not a failure of the line.
bool SetModemLine(int fd, int line, bool on)
{
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) {
        return true;
    }
    return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

SerialDevice::SerialDevice()
    : m_handles(std::make_unique<Handles>())
{ }

SerialDevice::~SerialDevice()
{
    Close();
}

int SerialDevice::Open(const std::string& devicePath)
{
    Close();
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // The lock keeps a second copy of the program off the port even for root, whom
    // TIOCEXCL does not stop.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0
        || tcgetattr(fd, &m_handles->saved) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_handles->fd = fd;
    return 0;
}

void SerialDevice::Close()
{
    const int fd = m_handles->fd;
    if (fd < 0) {
        return;
    }
    // Bytes still in the UART's queue go out at the speed they were written at before the
    // saved settings come back (no flow control is on, so the wait is bounded).
    tcsetattr(fd, TCSADRAIN, &m_handles->saved);
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    m_handles->fd = -1;
}

bool SerialDevice::IsOpen() const
{
    return m_handles->fd >= 0;
}

bool SerialDevice::Apply(const LineSettings& settings)
{
    const int fd = m_handles->fd;
    speed_t speed{};
    termios line{};
    if (fd < 0 || !SpeedConstant(settings.speed, speed) || tcgetattr(fd, &line) != 0) {
        return false;
    }
    cfmakeraw(&line);
    line.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    // The descriptor is non-blocking, so VMIN 1 never makes a read wait; it makes an empty
    // line answer EAGAIN, which leaves a read of 0 bytes meaning a hang-up only.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    if (cfsetspeed(&line, speed) != 0 || tcsetattr(fd, TCSANOW, &line) != 0) {
        return false;
    }
    return SetModemLine(fd, TIOCM_RTS, settings.rts) && SetModemLine(fd, TIOCM_DTR, settings.dtr);
}

SerialDevice::Wait SerialDevice::WaitReadable(uint32_t ms)
{
    pollfd entry{m_handles->fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(ms));
    if (ready < 0) {
        return errno == EINTR ? Wait::Timeout : Wait::HangUp;
    }
    if (ready == 0) {
        return Wait::Timeout;
    }
    // Bytes still waiting are read before the hang-up is believed.
    if (entry.revents & POLLIN) {
        return Wait::Readable;
    }
    return Wait::HangUp;
}

SerialDevice::ReadResult SerialDevice::Read(std::string& out)
{
    char chunk[4096];
    const ssize_t count = ::read(m_handles->fd, chunk, sizeof chunk);
    if (count > 0) {
        out.append(chunk, static_cast<std::size_t>(count));
        return ReadResult::Data;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
        return ReadResult::Nothing;
    }
    return ReadResult::HangUp;
}

std::size_t SerialDevice::Write(std::string_view bytes)
{
    using namespace std::chrono;
    const int fd = m_handles->fd;
    const auto deadline = steady_clock::now() + milliseconds(50 + 5 * bytes.size());
    std::size_t written = 0;
    while (fd >= 0 && written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        pollfd entry{fd, POLLOUT, 0};
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0 || !(entry.revents & POLLOUT)) {
            break;
        }
    }
    return written;
}

std::intptr_t SerialDevice::Handle() const
{
    return m_handles->fd;
}

void SerialDevice::Purge()
{
    if (m_handles->fd >= 0) {
        tcflush(m_handles->fd, TCIOFLUSH);
    }
}
