#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One field of a journal record: its French name and its value, both Windows-1252 like every
// text of the program.
struct JournalField
{
    std::string name;
    std::string value;
};

// The journal beside the settings files, for the box office and its support: one line per
// record, UTF-8 behind a byte-order mark so that Notepad and a Linux terminal both show the
// accents. Its callers give counts and ids, never a password or a ticket line. Past 1 MiB the
// file becomes the previous one (the one before is dropped) and a new one starts. A record is
// appended in one write, whole or not at all; a journal that cannot be written says so on the
// debug output and changes nothing else.
class Journal
{
public:
    static constexpr const char* kFileName = "journal_Dadudez.txt";
    static constexpr const char* kPreviousFileName = "journal_Dadudez.1.txt";
    static constexpr std::uint64_t kRollOverBytes = 1024 * 1024;

    // folder ends with its separator, as the settings folder does.
    explicit Journal(std::string folder);

    void Append(const std::vector<JournalField>& fields) const;

    // The line Append writes for fields at the given local time, without its line end.
    static std::string Line(const std::string& localTime, const std::vector<JournalField>& fields);

private:
    std::string m_folder;
};

// Windows-1252 text as UTF-8, with every control character (a line end among them) turned
// into a space so that a record stays on its line.
std::string JournalText(const std::string& win1252);
