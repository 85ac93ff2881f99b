// The receiving side of the serial port on any byte stream, cut into reads at any points:
// a writer pushes the stream into a pseudo-terminal one piece at a time, each piece only
// once the port has taken the previous one, and CSerialPort::ReceiveLine must give the
// same lines however the stream was cut.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTempFolder.h"
#include "terminal/CSerialPort.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Only a failure waits this long: every line of a test stream ends with its carriage return.
constexpr uint32_t kLineIdleMs = 5000;
// A run byte stands for a long repetition, so that a small input reaches the line limit.
constexpr uint8_t kFirstRunCode = 0xF0;
constexpr std::size_t kRunUnit = 4096;

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno != EINTR) {
            return false;
        }
        written += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    }
    return true;
}

// The support answers every speed probe at once, so the port opens on its first probe.
void PlayCradle(int master, const std::atomic<bool>& done)
{
    while (!done) {
        pollfd entry{master, POLLIN, 0};
        if (::poll(&entry, 1, 5) <= 0) {
            continue;
        }
        char buffer[64];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] == 0x0F) {
                WriteAll(master, std::string(1, '\x0F'));
            }
        }
    }
}

// The master side of a pseudo-terminal that the port opens as COM1 through a ports
// folder, and a second descriptor on the slave side to watch what the port has not read.
struct Line
{
    FuzzTempFolder folder{"serial"};
    int master = -1;
    int slave = -1;
    CSerialPort port;

    Line()
    {
        FUZZ_CHECK(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
        std::filesystem::create_symlink(::ttyname(slave), folder / "COM1");
        ::setenv("DADUDEZ_PORTS_DIR", folder.Path().c_str(), 1);

        std::atomic<bool> opened{false};
        std::thread cradle(PlayCradle, master, std::cref(opened));
        const bool open = port.Open("COM1");
        opened = true;
        cradle.join();
        FUZZ_CHECK(open);
        port.Purge();
    }
    ~Line()
    {
        port.Close();
        ::close(slave);
        ::close(master);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
};

std::size_t Waiting(int fd)
{
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
}

// Waits until the slave side's count of unread bytes satisfies the test, at most ms.
template <typename Test>
void AwaitWaiting(int slave, Test test, std::chrono::microseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!test(Waiting(slave)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(10));
    }
}

// Pushes each piece once the port has read everything before it, so each lands in a read
// of its own (or a few, for a piece larger than the line's buffer). A write reaches the
// slave side a moment later, through the kernel's own worker: the port is given that
// moment, or it might find the piece before it still unread and take both at once.
void WritePieces(const Line& line, const std::vector<std::string>& pieces)
{
    for (const std::string& piece : pieces) {
        AwaitWaiting(
            line.slave, [](std::size_t waiting) { return waiting == 0; },
            std::chrono::milliseconds(kLineIdleMs));
        if (!WriteAll(line.master, piece)) {
            return;
        }
        AwaitWaiting(
            line.slave, [](std::size_t waiting) { return waiting > 0; }, std::chrono::milliseconds(1));
    }
}

// The lines of the stream: every carriage return ends one. A line longer than the port
// allows is dropped whole, which the port reports as an empty line.
std::vector<std::string> ExpectedLines(const std::string& stream)
{
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end = stream.find('\r'); end != std::string::npos; end = stream.find('\r', begin)) {
        const std::string line = stream.substr(begin, end - begin);
        lines.push_back(line.size() > CSerialPort::kMaxLineLength ? std::string() : line);
        begin = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Line line;
    FuzzInput input(data, size);
    std::vector<std::string> pieces;
    std::string stream;
    while (!input.Empty()) {
        const uint8_t code = input.Byte();
        const std::string piece = code < kFirstRunCode ? input.Bytes(1 + code)
                                                       : std::string((code - kFirstRunCode + 1) * kRunUnit,
                                                                     static_cast<char>(input.Byte()));
        if (!piece.empty()) {
            pieces.push_back(piece);
            stream += piece;
        }
    }
    // The last line is ended, so that no wait depends on a time-out.
    if (!stream.empty() && stream.back() != '\r') {
        pieces.push_back("\r");
        stream += '\r';
    }
    const std::vector<std::string> expectedLines = ExpectedLines(stream);

    std::atomic<bool> written{false};
    std::thread writer([&] {
        WritePieces(line, pieces);
        written = true;
    });
    for (const std::string& expected : expectedLines) {
        const std::string received = line.port.ReceiveLine(kLineIdleMs);
        if (received != expected) {
            std::fprintf(stderr, "expected a line of %zu bytes \"%.40s\", received %zu bytes \"%.40s\"\n",
                         expected.size(), expected.c_str(), received.size(), received.c_str());
        }
        FUZZ_CHECK(received == expected);
    }
    // Whatever still comes is one line too many; reading it lets the writer finish.
    while (!written) {
        FUZZ_CHECK(line.port.ReceiveLine(1).empty());
    }
    writer.join();
    FUZZ_CHECK(line.port.ReceiveLine(0).empty());
    FUZZ_CHECK(!line.port.IsHungUp());
    return 0;
}
