#include "terminal/TerminalLink.h"

#include "settings/CFileStringList.h"
#include "terminal/AccentFolding.h"
#include "terminal/CStopwatch.h"
#include "terminal/PumpMessages.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr uint32_t kWindowMs = 60000;
constexpr uint32_t kAnswerMs = 1000;
// A failed opening is tried again after this pause, so that the console keeps answering.
constexpr uint32_t kReopenPauseMs = 100;
// A terminal that answers the greeting at once, but wrongly, is greeted no more often
// than a silent one.
constexpr uint32_t kGreetingPeriodMs = 1000;
constexpr std::size_t kBatchSize = 50;

constexpr const char* kErr = "<ERR>";
constexpr const char* kFinOk = "<FINOK>";

// The count a terminal announces: the leading number of its line, read as strtol reads it
// (white space, a sign, then the figures up to the first other character; a number too
// large for an int stays at the nearest bound). A line with no figure at all announces
// nothing, and is refused: taken as 0 it would lose the checks that follow it.
std::optional<int> ParseCount(const std::string& line)
{
    const char* first = line.data();
    const char* last = line.data() + line.size();
    while (first != last && std::string_view(" \t\n\v\f\r").find(*first) != std::string_view::npos) {
        ++first;
    }
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '+' || *first == '-')) {
        ++first;
    }
    const char* figures = first;
    while (first != last && *first >= '0' && *first <= '9') {
        ++first;
    }
    if (first == figures) {
        return std::nullopt;
    }
    long long count = 0;
    for (const char* figure = figures; figure != first && count <= std::numeric_limits<int>::max();
         ++figure) {
        count = count * 10 + (*figure - '0');
    }
    count = negative ? -count : count;
    return static_cast<int>(
        std::clamp<long long>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string HeaderOf(const std::string& entry)
{
    const auto separator = entry.find(';');
    return separator == std::string::npos ? entry : entry.substr(separator + 1);
}

}  // namespace

TerminalLink::TerminalLink(CSerialPort& port, PortSelection selectedPort, ProgressSink& progress,
                           UploadBatch upload, Clock& clock)
    : m_port(port)
    , m_selectedPort(std::move(selectedPort))
    , m_progress(progress)
    , m_upload(std::move(upload))
    , m_clock(clock)
{ }

TerminalLink::Version TerminalLink::VersionOf(const std::string& tag)
{
    if (tag == kVersion1) {
        return Version::V1;
    }
    if (tag == kVersion2) {
        return Version::V2;
    }
    return Version::Unknown;
}

bool TerminalLink::PumpingPause(uint32_t ms)
{
    return PumpingWait(m_clock, ms, [this] { return m_port.IsAborted(); });
}

bool TerminalLink::OpenTerminal()
{
    CStopwatch window(m_clock);
    window.Start(kWindowMs);
    for (;;) {
        const std::string name = m_selectedPort();
        if (name.empty()) {
            return false;
        }
        if (m_port.Open(name)) {
            m_port.Purge();
            m_openedPort = name;
            return true;
        }
        // Open clears the abort flags, so a cancel raised during the pause is acted on
        // before the next attempt; a change of port is picked up by it.
        if (m_port.IsCancelRequested() || window.Expired()) {
            return false;
        }
        PumpingPause(kReopenPauseMs);
        if (m_port.IsCancelRequested()) {
            return false;
        }
    }
}

bool TerminalLink::Greet(std::string& answer)
{
    if (!m_port.SendLine("<KVZSYN>")) {
        return false;
    }
    answer = m_port.ReceiveLine(kAnswerMs);
    if (answer != "<SYNOK>") {
        return false;
    }
    PauseHalfSecond();
    if (!m_port.SendLine("<VERIFSYN>")) {
        return false;
    }
    answer = m_port.ReceiveLine(kAnswerMs);
    return VersionOf(answer) != Version::Unknown;
}

bool TerminalLink::Handshake(std::string& versionTag)
{
    versionTag.clear();
    if (!m_port.IsOpen()) {
        return false;
    }
    CStopwatch window(m_clock);
    window.Start(kWindowMs);
    std::string answer;
    for (;;) {
        const uint64_t attemptStart = m_clock.NowMs();
        PumpMessages();
        m_port.Purge();
        if (Greet(answer)) {
            versionTag = answer;
            return true;
        }
        if (m_port.IsAborted() || window.Expired() || answer == kErr || m_port.IsHungUp()) {
            return false;
        }
        const uint64_t spent = m_clock.NowMs() - attemptStart;
        if (spent < kGreetingPeriodMs && !PumpingPause(static_cast<uint32_t>(kGreetingPeriodMs - spent))) {
            return false;
        }
    }
}

void TerminalLink::PauseHalfSecond()
{
    m_clock.Sleep(500);
}

void TerminalLink::CloseTerminal()
{
    m_port.Close();
}

bool TerminalLink::UploadChecks(std::string versionTag)
{
    const Version version = VersionOf(versionTag);
    if (version == Version::Unknown || !m_port.SendLine("<WAITUP>")) {
        return false;
    }
    // Silence (or a line cut short) where the terminal owes a line is answered "<ERR>";
    // the terminal's own "<ERR>" is not answered.
    const auto receive = [this](std::string& line, bool acknowledge) {
        line = acknowledge ? m_port.ReceiveAcked(kAnswerMs) : m_port.ReceiveLine(kAnswerMs);
        if (line.empty()) {
            m_port.SendLine(kErr);
            return false;
        }
        return line != kErr;
    };
    const auto fail = [this] {
        m_port.SendLine(kErr);
        return false;
    };

    std::string line;
    if (!receive(line, false)) {
        return false;
    }
    if (line == "<NOUPLOAD>") {
        return true;
    }
    if (!receive(line, true)) {
        return false;
    }
    const std::optional<int> count = ParseCount(line);
    if (!count) {
        return fail();
    }
    if (version == Version::V2 && !(receive(line, true) && receive(line, true))) {
        return false;
    }
    m_progress.Begin(std::max(*count, 0));

    std::vector<std::string> batch;
    batch.reserve(kBatchSize);
    for (int i = 1; i <= *count; ++i) {
        if (!receive(line, true)) {
            return false;
        }
        if (line.back() == '0') {
            batch.push_back(line.substr(0, line.size() >= 2 ? line.size() - 2 : 0));
            if (batch.size() == kBatchSize) {
                if (!m_upload(batch)) {
                    return fail();
                }
                batch.clear();
            }
        }
        m_progress.SetPosition(i);
    }
    if (!batch.empty() && !m_upload(batch)) {
        return fail();
    }
    m_port.SendLine("<UPLOADOK>");
    return true;
}

bool TerminalLink::SendCheckedLines(const std::vector<std::string>& lines)
{
    return std::all_of(lines.begin(), lines.end(),
                       [this](const std::string& line) { return m_port.SendChecked(line, kAnswerMs); });
}

bool TerminalLink::Finish()
{
    return m_port.SendLine(kFinOk) && m_port.ReceiveLine(kAnswerMs) == kFinOk;
}

bool TerminalLink::DownloadBase(std::string versionTag, const CFileStringList& base)
{
    const Version version = VersionOf(versionTag);
    const std::size_t headerIndex = version == Version::V2 ? 2 : 0;
    const std::vector<std::string>& entries = base.Lines();
    if (version == Version::Unknown || entries.size() <= headerIndex) {
        return false;
    }
    const std::size_t records = entries.size() - headerIndex - 1;
    m_progress.Begin(static_cast<int>(records));

    std::vector<std::string> head{std::to_string(records), FoldAccents(HeaderOf(entries[headerIndex]))};
    if (version == Version::V2) {
        head.push_back(entries[0]);
        head.push_back(entries[1]);
    }
    if (!SendCheckedLines(head)) {
        return false;
    }
    // A record that holds a carriage return goes out as it is: the terminal reads two
    // lines, the checksum does not match, and the download fails rather than store it.
    for (std::size_t k = 0; k < records; ++k) {
        if (!m_port.SendChecked(FoldAccents(entries[headerIndex + 1 + k]), kAnswerMs)) {
            return false;
        }
        m_progress.SetPosition(static_cast<int>(k + 1));
    }
    return Finish();
}

bool TerminalLink::DrainTerminal(std::string versionTag)
{
    switch (VersionOf(versionTag)) {
    case Version::V1:
        return SendCheckedLines({"0", "empty"}) && Finish();
    case Version::V2:
        return SendCheckedLines({"0", "-", "-", "-"}) && Finish();
    case Version::Unknown:
        break;
    }
    return false;
}
