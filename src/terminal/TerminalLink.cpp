/*
 * Drives the line-by-line serial dialogue with a ticket terminal. OpenTerminal opens the selected
 * port, and Handshake greets until the terminal names its protocol version. The tag Handshake
 * returns then selects the version-1 or version-2 form of UploadChecks, DownloadBase or
 * DrainTerminal. Each false result of these public steps is set through Fail, which records in
 * m_report the step, the line within it and a cause, mostly built by WhatCame from the port's
 * flags and the last line received. Waits are timed on the injected Clock, and the retry loops
 * call PumpMessages and PumpingPause between attempts.
 */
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

// One minute: how long OpenTerminal keeps retrying the port and Handshake keeps greeting before
// each gives up.
constexpr uint32_t kWindowMs = 60000;
// How long each single line is awaited, whether an answer, an acknowledgement or an echo.
constexpr uint32_t kAnswerMs = 1000;
// A failed opening is tried again after this pause, so that the console keeps answering.
constexpr uint32_t kReopenPauseMs = 100;
// A terminal that answers the greeting at once, but wrongly, is greeted no more often
// than a silent one.
constexpr uint32_t kGreetingPeriodMs = 1000;
// Uploaded identifiers go to m_upload at most this many at a time; the remainder goes in one last,
// shorter batch.
constexpr std::size_t kBatchSize = 50;

// Protocol tokens compared and sent verbatim: kErr both reports and answers a failed line, and
// kFinOk is sent and must come back unchanged to close a download or a drain.
constexpr const char* kErr = "<ERR>";
constexpr const char* kFinOk = "<FINOK>";

// The steps of the dialogue as the journal names them.
constexpr const char* kOpening = "ouverture du port";
constexpr const char* kGreeting = "salutation";
constexpr const char* kUpload = "lecture des contr\xF4les";
constexpr const char* kDownload = "\xE9"
                                  "criture de la base";
constexpr const char* kDrain = "vidange";
constexpr const char* kCannotWrite = "\xE9"
                                     "criture impossible sur le port";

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
    // A sign with no figure after it, as in "-x", also lands here and yields nothing.
    if (first == figures) {
        return std::nullopt;
    }
    long long count = 0;
    // Stopping once count passes INT_MAX keeps the long long from overflowing on a long run of
    // figures, and the clamp then pins it: "  -12ab" gives -12, "99999999999" gives INT_MAX.
    for (const char* figure = figures; figure != first && count <= std::numeric_limits<int>::max();
         ++figure) {
        count = count * 10 + (*figure - '0');
    }
    count = negative ? -count : count;
    return static_cast<int>(
        std::clamp<long long>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Drops everything up to and including the first ';': "A;B;C" gives "B;C", and an entry with no
// ';' is kept whole.
std::string HeaderOf(const std::string& entry)
{
    const auto separator = entry.find(';');
    return separator == std::string::npos ? entry : entry.substr(separator + 1);
}

}  // namespace

// Port, progress sink and clock are held by reference, so they must outlive the link; the two
// callbacks are moved in.
TerminalLink::TerminalLink(CSerialPort& port, PortSelection selectedPort, ProgressSink& progress,
                           UploadBatch upload, Clock& clock)
    : m_port(port)
    , m_selectedPort(std::move(selectedPort))
    , m_progress(progress)
    , m_upload(std::move(upload))
    , m_clock(clock)
{ }

// Only an exact match of the whole line counts; anything else, the empty string included, is
// Unknown.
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

bool TerminalLink::Fail(const char* step, int line, std::string cause)
{
    // A later failure overwrites step, line and cause, so the report keeps only the last one.
    m_report.step = step;
    m_report.line = line;
    m_report.cause = std::move(cause);
    return false;
}

std::string TerminalLink::WhatCame(const std::string& received) const
{
    // The cancel is tested before a port change and a hang-up, so when several flags are up the
    // cause names the cancel.
    if (m_port.IsCancelRequested()) {
        return "arr\xEAt demand\xE9 par l'op\xE9rateur";
    }
    if (m_port.IsPortChanged()) {
        return "port chang\xE9 par l'op\xE9rateur";
    }
    if (m_port.IsHungUp()) {
        return "ligne raccroch\xE9"
               "e";
    }
    if (received.empty()) {
        return "aucune r\xE9ponse en 1 s";
    }
    // The terminal's own words only when they are one of its tokens: any other line may be
    // a check or a ticket.
    if (received == kErr || received == kFinOk || received == "<SYNOK>" || received == "<NOUPLOAD>") {
        return received;
    }
    // Any other line is reported by its length alone.
    return "r\xE9ponse inattendue (" + std::to_string(received.size()) + " octets)";
}

bool TerminalLink::PumpingPause(uint32_t ms)
{
    // The abort test is handed to PumpingWait as its stop condition. Handshake stops greeting when
    // this returns false, while OpenTerminal ignores the result and reads the cancel flag itself.
    return PumpingWait(m_clock, ms, [this] { return m_port.IsAborted(); });
}

bool TerminalLink::OpenTerminal()
{
    // Retries continue until one minute on m_clock has passed since the first attempt.
    CStopwatch window(m_clock);
    window.Start(kWindowMs);
    for (;;) {
        const std::string name = m_selectedPort();
        if (name.empty()) {
            return Fail(kOpening, 0, "aucun port choisi");
        }
        // The port goes into the report even when the opening then fails, so a failure names the
        // port last tried.
        m_report.port = name;
        if (m_port.Open(name)) {
            m_port.Purge();
            // m_openedPort and the report's speed are set only on success.
            m_openedPort = name;
            m_report.speed = m_port.Speed();
            return true;
        }
        // Open clears the abort flags, so a cancel raised during the pause is acted on
        // before the next attempt; a change of port is picked up by it.
        if (m_port.IsCancelRequested()) {
            return Fail(kOpening, 0, WhatCame({}));
        }
        // Expiry is tested only after a failed attempt, so at least one attempt is always made.
        if (window.Expired()) {
            return Fail(kOpening, 0,
                        m_port.SupportSilent() ? "le support ne r\xE9pond \xE0 aucune vitesse depuis 1 min"
                                               : "le port ne s'ouvre pas depuis 1 min");
        }
        PumpingPause(kReopenPauseMs);
        if (m_port.IsCancelRequested()) {
            return Fail(kOpening, 0, WhatCame({}));
        }
    }
}

// One greeting is two exchanges: "<KVZSYN>" must be answered "<SYNOK>", then after a half-second
// pause "<VERIFSYN>" must be answered with a version tag. answer keeps the last line received, for
// Handshake to judge and report.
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
    // Cleared first, so every false return leaves it empty.
    versionTag.clear();
    if (!m_port.IsOpen()) {
        return Fail(kGreeting, 0, "port ferm\xE9");
    }
    CStopwatch window(m_clock);
    window.Start(kWindowMs);
    std::string answer;
    for (;;) {
        // Attempts are spaced one period apart from their starts, however long the greeting itself
        // took.
        const uint64_t attemptStart = m_clock.NowMs();
        PumpMessages();
        m_port.Purge();
        if (Greet(answer)) {
            versionTag = answer;
            m_report.version = VersionOf(answer) == Version::V2 ? 2 : 1;
            return true;
        }
        // An explicit "<ERR>" from the terminal ends the greeting at once, while a silent or wrong
        // answer is retried until the window runs out.
        if (m_port.IsAborted() || answer == kErr || m_port.IsHungUp()) {
            return Fail(kGreeting, 0, WhatCame(answer));
        }
        if (window.Expired()) {
            return Fail(kGreeting, 0,
                        "aucune r\xE9ponse valable depuis 1 min (derni\xE8re : " + WhatCame(answer) + ")");
        }
        // Example: an attempt refused in 300 ms is followed by a 700 ms pause, while one that
        // waited out a 1000 ms answer is retried at once.
        const uint64_t spent = m_clock.NowMs() - attemptStart;
        if (spent < kGreetingPeriodMs && !PumpingPause(static_cast<uint32_t>(kGreetingPeriodMs - spent))) {
            return Fail(kGreeting, 0, WhatCame({}));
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
    if (version == Version::Unknown) {
        return Fail(kUpload, 0, "version inconnue");
    }
    // After "<WAITUP>" come one plain line, then the count line, then for version 2 two more
    // lines, and then count check lines; every line after the first is read with ReceiveAcked.
    if (!m_port.SendLine("<WAITUP>")) {
        return Fail(kUpload, 0, kCannotWrite);
    }
    // Silence (or a line cut short) where the terminal owes a line is answered "<ERR>";
    // the terminal's own "<ERR>" is not answered.
    int lineNumber = 0;
    // Every line read, acknowledged or not, advances lineNumber, so a failure gives the line's
    // position in the whole upload, the first line being 1.
    const auto receive = [&](std::string& line, bool acknowledge) {
        ++lineNumber;
        line = acknowledge ? m_port.ReceiveAcked(kAnswerMs) : m_port.ReceiveLine(kAnswerMs);
        if (line.empty()) {
            m_port.SendLine(kErr);
            return Fail(kUpload, lineNumber, WhatCame(line));
        }
        return line != kErr || Fail(kUpload, lineNumber, kErr);
    };
    const auto fail = [&](std::string cause) {
        m_port.SendLine(kErr);
        return Fail(kUpload, lineNumber, std::move(cause));
    };
    // checksAccepted grows only by batches m_upload took, while checksRead counts every check line
    // read.
    const auto forward = [&](const std::vector<std::string>& batch) {
        if (!m_upload(batch)) {
            return false;
        }
        m_report.checksAccepted += static_cast<int>(batch.size());
        return true;
    };

    std::string line;
    if (!receive(line, false)) {
        return false;
    }
    // Any other first line, whatever it holds, is taken as the start of an upload.
    if (line == "<NOUPLOAD>") {
        return true;
    }
    if (!receive(line, true)) {
        return false;
    }
    const std::optional<int> count = ParseCount(line);
    if (!count) {
        return fail("nombre de contr\xF4les illisible");
    }
    // Both extra version-2 lines are acknowledged and their content is not used.
    if (version == Version::V2 && !(receive(line, true) && receive(line, true))) {
        return false;
    }
    // A negative count starts the bar at 0 and reads no check line, so the upload ends at once
    // with "<UPLOADOK>".
    m_progress.Begin(std::max(*count, 0));

    std::vector<std::string> batch;
    batch.reserve(kBatchSize);
    const std::string refused = "envoi refus\xE9 par le service";
    for (int i = 1; i <= *count; ++i) {
        if (!receive(line, true)) {
            return false;
        }
        ++m_report.checksRead;
        // The line cannot be empty here, since receive fails on an empty line. Only a line ending
        // in '0' is kept, with its last two characters cut: "ABC;0" gives "ABC", and "0" gives "".
        if (line.back() == '0') {
            batch.push_back(line.substr(0, line.size() >= 2 ? line.size() - 2 : 0));
            if (batch.size() == kBatchSize) {
                if (!forward(batch)) {
                    return fail(refused);
                }
                batch.clear();
            }
        }
        // The bar advances for every check line, whether it was kept or not.
        m_progress.SetPosition(i);
    }
    // The last, partial batch goes out before "<UPLOADOK>", so a refusal there is still answered
    // with kErr.
    if (!batch.empty() && !forward(batch)) {
        return fail(refused);
    }
    m_port.SendLine("<UPLOADOK>");
    return true;
}

bool TerminalLink::SendCheckedLine(const std::string& line, const char* step, int number)
{
    // linesWritten counts every attempt, while linesAcknowledged counts only lines that
    // SendChecked accepted.
    ++m_report.linesWritten;
    std::string answer;
    if (!m_port.SendChecked(line, kAnswerMs, &answer)) {
        // A non-empty answer other than kErr, met while the port is neither aborted nor hung up,
        // counts as a wrong acknowledgement; every other case is explained by WhatCame.
        const bool wrong = !answer.empty() && answer != kErr && !m_port.IsAborted() && !m_port.IsHungUp();
        return Fail(step, number, wrong ? "accus\xE9 erron\xE9" : WhatCame(answer));
    }
    ++m_report.linesAcknowledged;
    return true;
}

bool TerminalLink::SendCheckedLines(const std::vector<std::string>& lines, const char* step)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!SendCheckedLine(lines[k], step, static_cast<int>(k + 1))) {
            return false;
        }
    }
    return true;
}

bool TerminalLink::Finish(const char* step)
{
    if (!m_port.SendLine(kFinOk)) {
        return Fail(step, 0, kCannotWrite);
    }
    // The terminal must echo kFinOk exactly; any other answer, silence included, fails with
    // WhatCame's account appended.
    const std::string answer = m_port.ReceiveLine(kAnswerMs);
    return answer == kFinOk
           || Fail(step, 0,
                   "fin non confirm\xE9"
                   "e : "
                       + WhatCame(answer));
}

bool TerminalLink::DownloadBase(std::string versionTag, const CFileStringList& base)
{
    const Version version = VersionOf(versionTag);
    // Version-2 bases hold two entries before the header, so the header sits at index 2; in
    // version 1 it is the first entry.
    const std::size_t headerIndex = version == Version::V2 ? 2 : 0;
    const std::vector<std::string>& entries = base.Lines();
    if (version == Version::Unknown) {
        return Fail(kDownload, 0, "version inconnue");
    }
    if (entries.size() <= headerIndex) {
        return Fail(kDownload, 0, "base sans ligne d'en-t\xEAte");
    }
    // Example: a version-2 base of 10 entries has 7 records at indexes 3 to 9, and a version-1
    // base of 5 entries has 4 records at 1 to 4.
    const std::size_t records = entries.size() - headerIndex - 1;
    m_progress.Begin(static_cast<int>(records));

    // The head is the record count, then the header with its text up to the first ';' dropped and
    // its accents folded. Version 2 adds entries 0 and 1 as they stand, unfolded.
    std::vector<std::string> head{std::to_string(records), FoldAccents(HeaderOf(entries[headerIndex]))};
    if (version == Version::V2) {
        head.push_back(entries[0]);
        head.push_back(entries[1]);
    }
    if (!SendCheckedLines(head, kDownload)) {
        return false;
    }
    // A record that holds a carriage return goes out as it is: the terminal reads two
    // lines, the checksum does not match, and the download fails rather than store it.
    const int firstRecord = static_cast<int>(head.size()) + 1;
    for (std::size_t k = 0; k < records; ++k) {
        if (!SendCheckedLine(FoldAccents(entries[headerIndex + 1 + k]), kDownload,
                             firstRecord + static_cast<int>(k))) {
            return false;
        }
        // Progress counts records only, matching the total given to Begin.
        m_progress.SetPosition(static_cast<int>(k + 1));
    }
    return Finish(kDownload);
}

bool TerminalLink::DrainTerminal(std::string versionTag)
{
    switch (VersionOf(versionTag)) {
    case Version::V1:
        // The same head DownloadBase sends for a base of no records: count 0 and one placeholder
        // header for version 1, count 0 and three placeholders for version 2.
        return SendCheckedLines({"0", "empty"}, kDrain) && Finish(kDrain);
    case Version::V2:
        return SendCheckedLines({"0", "-", "-", "-"}, kDrain) && Finish(kDrain);
    case Version::Unknown:
        break;
    }
    // Unknown falls out of the switch, so the failure is noted without writing to the port.
    return Fail(kDrain, 0, "version inconnue");
}
