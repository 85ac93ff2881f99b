#include "flows/Journal.h"

#include "settings/DebugOutput.h"
#include "settings/FileBytes.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace {

// The characters Windows-1252 puts at 0x80 to 0x9F; its five holes are shown as U+FFFD.
constexpr char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string LocalTimeNow()
{
    // localtime's buffer is shared by the whole program.
    static std::mutex lock;
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::lock_guard<std::mutex> guard(lock);
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    }
    return text;
}

}  // namespace

std::string JournalText(const std::string& win1252)
{
    std::string out;
    out.reserve(win1252.size());
    for (const char c : win1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += ' ';
        } else if (byte >= 0x80 && byte < 0xA0) {
            AppendUtf8(out, kHigh[byte - 0x80]);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}

Journal::Journal(std::string folder)
    : m_folder(std::move(folder))
{ }

std::string Journal::Line(const std::string& localTime, const std::vector<JournalField>& fields)
{
    std::string line = localTime;
    for (const JournalField& field : fields) {
        line += " | " + JournalText(field.name) + ": " + JournalText(field.value);
    }
    return line;
}

void Journal::Append(const std::vector<JournalField>& fields) const
{
    const std::string path = m_folder + kFileName;
    std::string record = Line(LocalTimeNow(), fields) + "\r\n";
    std::optional<std::uint64_t> size = FileSizeOf(path);
    if (size && *size + record.size() > kRollOverBytes
        && RenameReplacing(path, m_folder + kPreviousFileName)) {
        size.reset();
    }
    if (!size || *size == 0) {
        record.insert(0, "\xEF\xBB\xBF");
    }
    if (!AppendFileBytes(path, record, 0600)) {
        DebugOutput(("Dadudez: the journal could not be written: " + path + "\n").c_str());
    }
}
