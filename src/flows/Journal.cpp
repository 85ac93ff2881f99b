/*
 * Builds journal lines and appends them to the journal file. Each field's name and value go from
 * Windows-1252 to UTF-8, with control characters turned into spaces, behind a local time stamp.
 * Before a record would take the file past its size limit, the file is renamed to its previous
 * name, and a new file starts with a byte-order mark.
 */
#include "flows/Journal.h"

#include "flows/CodePage1252.h"
#include "settings/DebugOutput.h"
#include "settings/FileBytes.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace {

// Encodes one UTF-16 unit in one to three bytes. For example, é (0xE9) gives 0xC3 0xA9, and €
// (0x20AC) gives 0xE2 0x82 0xAC.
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
    // Zero-filled, so a failed localtime leaves an empty time stamp rather than garbage.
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
        const char16_t character = CharacterOf1252(static_cast<unsigned char>(c));
        // Characters below 0x20 and DEL become spaces, so tabs and line ends never split a record.
        if (character < 0x20 || character == 0x7F) {
            out += ' ';
        } else if (character >= 0x80 && character < 0xA0) {
            // A byte the code page leaves unassigned: the replacement character shows it.
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, character);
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
    // For example, a file of 1,048,500 bytes and a 100-byte record make 1,048,600, which is more
    // than 1,048,576, so the file rolls over. If the rename fails, the record is still appended
    // past the limit.
    std::optional<std::uint64_t> size = FileSizeOf(path);
    if (size && *size + record.size() > kRollOverBytes
        && RenameReplacing(path, m_folder + kPreviousFileName)) {
        size.reset();
    }
    // Only a new or empty file gets the byte-order mark; it goes in the same single write as the
    // record.
    if (!size || *size == 0) {
        record.insert(0, "\xEF\xBB\xBF");
    }
    if (!AppendFileBytes(path, record, 0600)) {
        DebugOutput(("Dadudez: the journal could not be written: " + path + "\n").c_str());
    }
}
