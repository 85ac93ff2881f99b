/*
 * Runs the simulated terminal behind a pseudo-terminal. Start opens the pair and a thread running
 * Serve, which reads the master side and passes each byte through OnBytes to the cradle, or into a
 * line buffer whose finished lines OnLine hands to SimTerminal. SendLine applies the fault
 * options, counted by lines sent, and WriteOut then puts the reply on the line, paced to lineRate
 * by sleeping. State read by other threads lives under m_mutex, and m_changed is notified whenever
 * it changes. WaitQuiet and Stop reach the polling thread through two eventfds.
 */
#include "TerminalSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads the input speed that the port last set, through the simulator's own slave descriptor; an
// unlisted rate or a failed tcgetattr gives 0.
uint32_t LineSpeed(int fd)
{
    termios line{};
    if (tcgetattr(fd, &line) != 0) {
        return 0;
    }
    switch (cfgetispeed(&line)) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

TerminalSim::TerminalSim(TerminalSimOptions options)
    : m_options(std::move(options))
    , m_cradle(m_options.cradleSpeed)
    , m_terminal(m_options.version, m_options.versionAnswer, m_options.checks, m_options.countLine,
                 m_options.countZeroWhenEmpty)
{ }

TerminalSim::~TerminalSim()
{
    Stop();
}

bool TerminalSim::Start(std::string& error)
{
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&raw, B38400);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    // The simulator keeps its own slave descriptor open: the master side then never
    // sees a hang-up between two sessions of the port, and it reads the line settings
    // the port sets through it. It never reads from it.
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // A non-blocking master lets Serve read after every poll and take EAGAIN as proof that nothing
    // is left.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_nudge = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0 || m_nudge < 0) {
        error = std::string("eventfd: ") + std::strerror(errno);
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void TerminalSim::Stop()
{
    // Wakes the poll through m_wake and joins the thread, so the descriptors are closed only once
    // the thread no longer uses them.
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (!m_link.empty()) {
        ::unlink(m_link.c_str());
        m_link.clear();
    }
    CloseFd(m_wake);
    // m_nudge and the pair are closed under the lock because WaitQuiet and Inject test and use
    // them under it.
    std::lock_guard lock(m_mutex);
    CloseFd(m_nudge);
    CloseFd(m_master);
    CloseFd(m_slave);
}

bool TerminalSim::LinkAs(const std::string& folder, const std::string& name, std::string& error)
{
    const std::string link = folder + "/" + name;
    ::unlink(link.c_str());
    if (::symlink(m_slavePath.c_str(), link.c_str()) != 0) {
        error = "symlink " + link + ": " + std::strerror(errno);
        return false;
    }
    m_link = link;
    return true;
}

void TerminalSim::Run()
{
    Serve();
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void TerminalSim::Serve()
{
    if (m_options.lineRate != 0) {
        // The default slack of 50 us per sleep would show in the paced line's timing.
        prctl(PR_SET_TIMERSLACK, 1UL);
    }
    // A pseudo-terminal hands written bytes to the reader through a kernel worker; on a busy
    // machine that worker can wait for a processor for milliseconds, and a poll that times
    // out fetches the bytes itself. A paced line turns every millisecond so that such a
    // delay is not charged to the port.
    const int pollTurn = m_options.lineRate != 0 ? 1 : -1;
    char buffer[4096];
    uint64_t answered = 0;
    for (;;) {
        uint64_t asked = 0;
        {
            // asked is read once per turn. Only a drained read after this snapshot may answer it,
            // so a WaitQuiet made later is answered on a later turn.
            std::lock_guard lock(m_mutex);
            asked = m_quietAsked;
        }
        // A WaitQuiet waiting: look at the line without blocking. The read below then
        // fetches whatever the kernel still holds, so an empty read is the proof.
        const bool owed = asked != answered;
        pollfd fds[3] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}, {m_nudge, POLLIN, 0}};
        // With nothing owed and no pacing, the poll waits without limit for bytes, a stop or a
        // nudge.
        if (::poll(fds, 3, owed ? 0 : pollTurn) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A stop request or an error on the master ends the thread.
        if (fds[1].revents != 0 || fds[0].revents & (POLLERR | POLLNVAL)) {
            return;
        }
        if (fds[2].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(m_nudge, &count, sizeof count);
        }
        // The master is read after every poll, even one that timed out, so bytes the poll did not
        // report are still taken.
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count < 0 && errno == EAGAIN) {
            if (owed) {
                MarkQuiet(asked);
                answered = asked;
            }
            continue;
        }
        if (count <= 0) {
            return;
        }
        // The speed is read once per chunk, so a change the port makes between writes applies from
        // the next chunk.
        OnBytes(buffer, static_cast<std::size_t>(count), LineSpeed(m_slave));
        std::lock_guard lock(m_mutex);
        if (m_hungUp) {
            return;
        }
    }
}

void TerminalSim::MarkQuiet(uint64_t asked)
{
    {
        std::lock_guard lock(m_mutex);
        m_quietAnswered = asked;
    }
    m_changed.notify_all();
}

// Returns true at once when the thread never started, has been stopped or has ended, because no
// answer would come.
bool TerminalSim::WaitQuiet(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (m_nudge < 0 || m_finished) {
        return true;
    }
    // Tickets rise by one per call. MarkQuiet records the highest ticket seen, which answers every
    // earlier one too, hence the >= test.
    const uint64_t ticket = ++m_quietAsked;
    const uint64_t one = 1;
    // Written under the lock, so Stop cannot close m_nudge meanwhile; it wakes a poll that is
    // blocked without limit.
    [[maybe_unused]] const auto written = ::write(m_nudge, &one, sizeof one);
    return m_changed.wait_for(lock, timeout, [&] { return m_quietAnswered >= ticket || m_finished; });
}

std::chrono::nanoseconds TerminalSim::ByteTime(std::size_t count) const
{
    if (m_options.lineRate == 0) {
        return std::chrono::nanoseconds(0);
    }
    // Ten bits per byte: count × 10^10 / lineRate nanoseconds. At 9600 bit/s one byte takes
    // 10,000,000,000 / 9600 = 1,041,666 ns, about 1.04 ms.
    return std::chrono::nanoseconds(static_cast<int64_t>(count) * 10'000'000'000LL / m_options.lineRate);
}

void TerminalSim::OnBytes(const char* bytes, std::size_t count, uint32_t lineSpeed)
{
    if (m_options.lineRate != 0) {
        // When the simulator wrote its last reply late, the port's answer came that much
        // later too; the delay is the simulator's, not the port's, so it is taken off.
        const TimePoint arrival = std::max(std::chrono::steady_clock::now() - m_writtenLate, m_sentUntil);
        // Bytes cannot arrive before the simulator's own last write has ended. They finish
        // ByteTime(count) after the later of their arrival and the end of the bytes heard before
        // them.
        m_heardUntil = std::max(arrival, m_heardUntil) + ByteTime(count);
        m_writtenLate = {};
    }
    {
        std::lock_guard lock(m_mutex);
        // Counted before the speed check, so bytes lost as noise still appear in BytesHeard.
        m_bytesHeard += count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        char reply = 0;
        bool cradles = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_hungUp) {
                return;
            }
            // Recorded before the speed check, so probes at the wrong speed are listed but not
            // answered.
            if (bytes[i] == 0x0F) {
                m_probeSpeeds.push_back(lineSpeed);
            }
            // Bytes sent at another speed than the cradle's arrive as noise and are lost.
            if (lineSpeed != m_cradle.Speed()) {
                continue;
            }
            cradles = m_cradle.Hear(bytes[i], reply);
            m_probesAnswered += reply != 0;
        }
        if (reply != 0) {
            // Written after the lock is released, because WriteOut may sleep for pacing or wait up
            // to a second for room.
            WriteOut(std::string(1, reply));
        }
        if (cradles) {
            m_partial.clear();
        } else if (bytes[i] == '\r') {
            // The carriage return ends the line and is not part of it; m_partial is left empty for
            // the next line.
            OnLine(std::exchange(m_partial, {}));
        } else {
            m_partial += bytes[i];
        }
    }
}

void TerminalSim::OnLine(const std::string& line)
{
    if (m_options.verbose) {
        std::fprintf(stderr, "terminal-sim <- %s\n", Printable(line).c_str());
    }
    std::vector<std::string> replies;
    std::optional<ReceivedBase> stored;
    {
        std::lock_guard lock(m_mutex);
        m_transcript.push_back({false, line});
        replies = m_terminal.OnLine(line);
        // When a "<FINOK>" draws a reply, the terminal's current base is copied under the lock and
        // written to baseOut outside it.
        if (line == "<FINOK>" && !replies.empty()) {
            stored = m_terminal.Base();
        }
    }
    m_changed.notify_all();
    if (stored && !m_options.baseOut.empty()) {
        StoreBase(*stored);
    }
    // The rest of this batch is dropped once the line hangs up or once the errAt line has gone out
    // as "<ERR>".
    for (std::string& reply : replies) {
        SendLine(std::move(reply));
        std::lock_guard lock(m_mutex);
        if (m_hungUp || (m_options.errAt != 0 && m_linesSent == m_options.errAt)) {
            break;
        }
    }
}

void TerminalSim::SendLine(std::string text)
{
    // k numbers every line the terminal produces, including lines then silenced, cut or lost to
    // the hang-up. The checks apply in this order: hangUpAt, silenceFrom, cutAt, errAt or
    // wrongAckAt, and then trailingSpaceFrom.
    const int k = ++m_linesSent;
    if (k == m_options.hangUpAt) {
        HangUp();
        return;
    }
    if (m_options.silenceFrom != 0 && k >= m_options.silenceFrom) {
        return;
    }
    if (m_options.cutAt != 0 && k >= m_options.cutAt) {
        if (k == m_options.cutAt) {
            WriteOut(text.substr(0, text.size() / 2));
        }
        return;
    }
    if (k == m_options.errAt) {
        text = "<ERR>";
        std::lock_guard lock(m_mutex);
        // The replaced line is dropped from the exchange, so the terminal is idle again before the
        // port answers.
        m_terminal.Reset();
    } else if (k == m_options.wrongAckAt) {
        text = text == "0;0" ? "1;1" : "0;0";
    }
    if (m_options.trailingSpaceFrom != 0 && k >= m_options.trailingSpaceFrom) {
        text += ' ';
    }
    if (m_options.verbose) {
        std::fprintf(stderr, "terminal-sim -> %s\n", Printable(text).c_str());
    }
    {
        std::lock_guard lock(m_mutex);
        // The transcript keeps the text as altered, without the carriage return; silenced, cut and
        // hang-up lines never reach it.
        m_transcript.push_back({true, text});
    }
    m_changed.notify_all();
    WriteOut(text + '\r');
}

void TerminalSim::WriteOut(const std::string& bytes)
{
    if (m_options.lineRate != 0) {
        // The bytes reach the port when their last bit has crossed the line, which starts
        // once the line is free in both directions.
        const TimePoint start = std::max({std::chrono::steady_clock::now(), m_heardUntil, m_sentUntil});
        // Example at 9600 bit/s: a 5-byte reply ends about 5.2 ms after the line is free.
        // m_writtenLate records how far the sleep overshot that end.
        m_sentUntil = start + ByteTime(bytes.size());
        std::this_thread::sleep_until(m_sentUntil);
        m_writtenLate = std::chrono::steady_clock::now() - m_sentUntil;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(m_master, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
        // Nobody reads the port: the line's buffer is full; give up after a second.
        pollfd fds[2] = {{m_master, POLLOUT, 0}, {m_wake, POLLIN, 0}};
        // A stop request during the wait also gives up; either way, only the bytes actually
        // written are added to BytesSent.
        if (::poll(fds, 2, 1000) <= 0 || fds[1].revents != 0) {
            break;
        }
    }
    std::lock_guard lock(m_mutex);
    m_bytesSent += written;
}

void TerminalSim::HangUp()
{
    if (m_options.verbose) {
        std::fprintf(stderr, "terminal-sim hangs up\n");
    }
    {
        std::lock_guard lock(m_mutex);
        // Closing the master under the lock keeps Inject from writing to a closed descriptor;
        // Serve, OnBytes and OnLine see m_hungUp and stop.
        m_hungUp = true;
        CloseFd(m_master);
        CloseFd(m_slave);
    }
    m_changed.notify_all();
}

void TerminalSim::StoreBase(const ReceivedBase& base) const
{
    // Each call truncates the file, so it holds only the latest base: the count line, then each
    // line, each ending in a newline.
    std::ofstream out(m_options.baseOut, std::ios::binary | std::ios::trunc);
    out << base.count << '\n';
    for (const std::string& line : base.lines) {
        out << line << '\n';
    }
}

std::vector<TerminalSim::TranscriptLine> TerminalSim::Transcript() const
{
    std::lock_guard lock(m_mutex);
    return m_transcript;
}

std::vector<std::string> TerminalSim::LinesHeard() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const auto& entry : m_transcript) {
        if (!entry.fromTerminal) {
            lines.push_back(entry.text);
        }
    }
    return lines;
}

std::optional<ReceivedBase> TerminalSim::Base() const
{
    std::lock_guard lock(m_mutex);
    return m_terminal.Base();
}

int TerminalSim::UploadsConfirmed() const
{
    std::lock_guard lock(m_mutex);
    return m_terminal.UploadsConfirmed();
}

uint32_t TerminalSim::CradleSpeed() const
{
    std::lock_guard lock(m_mutex);
    return m_cradle.Speed();
}

int TerminalSim::ProbesAnswered() const
{
    std::lock_guard lock(m_mutex);
    return m_probesAnswered;
}

std::vector<uint32_t> TerminalSim::ProbeSpeeds() const
{
    std::lock_guard lock(m_mutex);
    return m_probeSpeeds;
}

void TerminalSim::Inject(const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_master >= 0) {
        // Written under the lock, so HangUp or Stop cannot close the master meanwhile; the bytes
        // are neither paced nor added to BytesSent.
        [[maybe_unused]] const auto written = ::write(m_master, bytes.data(), bytes.size());
    }
}

uint64_t TerminalSim::BytesHeard() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesHeard;
}

uint64_t TerminalSim::BytesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesSent;
}

bool TerminalSim::HungUp() const
{
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

bool TerminalSim::WaitHeard(const std::string& line, int times, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        const auto heard =
            std::count_if(m_transcript.begin(), m_transcript.end(), [&](const TranscriptLine& entry) {
                return !entry.fromTerminal && entry.text == line;
            });
        return heard >= times;
    });
}
