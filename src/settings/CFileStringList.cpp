#include "settings/CFileStringList.h"

#include "settings/DateTimeOrder.h"
#include "settings/FileBytes.h"
#include "settings/LineScrambler.h"
#include "settings/SettingsChecksum.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// A final line end closes the last line rather than opening an empty one, so an empty
// file holds no line at all. Only a CR right before an LF belongs to the line end.
std::vector<std::string_view> FileLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(begin));
            break;
        }
        std::size_t length = end - begin;
        if (length > 0 && bytes[end - 1] == '\r') {
            --length;
        }
        lines.push_back(bytes.substr(begin, length));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

CFileStringList::CFileStringList(std::string path)
    : m_path(std::move(path))
{ }

int32_t CFileStringList::Load(const std::string& path, bool scramble, bool checksum)
{
    m_path = path;
    m_lines.clear();
    std::string bytes;
    // Real settings files are under a kilobyte; a huge one is damaged, and reading it would
    // cost the start-up its time and memory.
    switch (ReadFileBytes(path, bytes, CFileStringList::kMaxFileBytes)) {
    case FileRead::Failed:
        return -1;
    case FileRead::TooLarge:
        return -2;
    case FileRead::Read:
        break;
    }

    const std::vector<std::string_view> lines = FileLines(bytes);
    const std::size_t entryLines = lines.empty() ? 0 : lines.size() - 1;
    const std::string last = lines.empty() ? std::string() : std::string(lines.back());
    SettingsChecksum sum;
    m_lines.reserve(entryLines + 1);
    for (std::size_t i = 0; i < entryLines; ++i) {
        std::string stored(lines[i]);
        if (checksum) {
            sum.UpdateChecksum(stored);
        }
        m_lines.push_back(scramble ? UnscrambleLine(stored) : std::move(stored));
    }

    if (checksum) {
        if (last != sum.Text()) {
            m_lines.clear();
            return -2;
        }
    } else {
        m_lines.push_back(scramble ? UnscrambleLine(last) : last);
    }
    return 0;
}

int CFileStringList::SaveAs(const std::string& path, bool scramble, bool checksum, unsigned fileMode)
{
    m_path = path;
    if (path.empty()) {
        return 0;
    }

    std::string bytes;
    SettingsChecksum sum;
    for (const std::string& line : m_lines) {
        const std::string stored = scramble ? ScrambleLine(line) : line;
        if (checksum) {
            sum.UpdateChecksum(stored);
        }
        bytes += stored;
        bytes += "\r\n";
    }
    if (checksum) {
        bytes += sum.Text();
        bytes += "\r\n";
    }
    // A file the next start would refuse to load is not written.
    if (bytes.size() > CFileStringList::kMaxFileBytes) {
        return 0;
    }
    return ReplaceFileBytes(path, bytes, fileMode) ? 1 : 0;
}

int CFileStringList::Save(bool scramble, bool checksum)
{
    if (m_path.empty()) {
        return 0;
    }
    return SaveAs(m_path, scramble, checksum);
}

std::size_t CFileStringList::Append(std::string text)
{
    m_lines.push_back(std::move(text));
    return m_lines.size() - 1;
}

std::size_t CFileStringList::Prepend(std::string text)
{
    m_lines.insert(m_lines.begin(), std::move(text));
    return m_lines.size() - 1;
}

std::string CFileStringList::Get(std::size_t index) const
{
    return index < m_lines.size() ? m_lines[index] : std::string();
}

void CFileStringList::Set(std::size_t index, std::string text)
{
    if (index < m_lines.size()) {
        m_lines[index] = std::move(text);
    }
}

void CFileStringList::SortEntries()
{
    if (m_sortMode == SortByText) {
        // char_traits<char> compares as unsigned char: accented Windows-1252 letters come
        // after all ASCII, and a prefix comes before the longer text.
        std::stable_sort(m_lines.begin(), m_lines.end());
    } else if (m_sortMode == SortByDateTime) {
        StableSortByDateTime(m_lines);
    }
}
