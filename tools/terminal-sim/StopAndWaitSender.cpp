/*
 * Sends each line followed by a carriage return on a raw 115200 bit/s port, and blocks until the
 * answer's carriage return arrives. The whole run is timed in wall-clock seconds and in the
 * sending thread's CPU seconds.
 */
#include "StopAndWaitSender.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool SendAndAwaitAnswer(int fd, const std::string& line)
{
    const std::string frame = line + '\r';
    if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        return false;
    }
    char buffer[256];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return false;
        }
        // A chunk ending in '\r' counts as the whole answer; a '\r' earlier in a chunk is not
        // looked for.
        if (buffer[count - 1] == '\r') {
            return true;
        }
    }
}

}  // namespace

StopAndWaitRun StopAndWaitSend(const std::string& devicePath, const std::vector<std::string>& lines)
{
    StopAndWaitRun run;
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // When the open fails, ok stays false and both times stay 0.
    if (fd < 0) {
        return run;
    }
    termios line{};
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    // VMIN 1 with VTIME 0 makes each read block until at least one byte arrives.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetspeed(&line, B115200);
    tcsetattr(fd, TCSANOW, &line);

    const double cpuBefore = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run.ok = true;
    for (const std::string& text : lines) {
        if (!SendAndAwaitAnswer(fd, text)) {
            run.ok = false;
            break;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = ThreadCpuSeconds() - cpuBefore;
    ::close(fd);
    return run;
}
