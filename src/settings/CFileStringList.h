#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An ordered list of 8-bit (Windows-1252) texts that remembers the file it was last loaded
// from or saved to. It holds the settings files and every list the web service sends.
class CFileStringList
{
public:
    // Values of the sort-mode word.
    static constexpr int32_t SortByText = 0;
    static constexpr int32_t SortByDateTime = 1;

    // Modes of the file a save creates (the process's umask still applies).
    static constexpr unsigned kDefaultFileMode = 0644;
    static constexpr unsigned kOwnerOnlyFileMode = 0600;

    // Largest file loaded or written; real ones are under 1 KiB.
    static constexpr std::size_t kMaxFileBytes = 1024u * 1024u;

    explicit CFileStringList(std::string path = {});

    // 0 loaded, -1 the file did not open, -2 the checksum line did not match. Lines end in
    // CR LF or LF; every other byte, a NUL included, is kept as it stands.
    int32_t Load(const std::string& path, bool scramble, bool checksum);
    // 1 written, 0 failed. The target is replaced atomically: it is never missing, and a
    // failed save leaves it whole. Lines are written with CR LF. An empty list writes an
    // empty file (only the checksum line "0000" when checksum is on).
    int SaveAs(const std::string& path, bool scramble, bool checksum, unsigned fileMode = kDefaultFileMode);
    // SaveAs with the remembered path; 0 without writing anything when that path is empty.
    int Save(bool scramble, bool checksum);

    // Both return the index of the last entry (count - 1).
    std::size_t Append(std::string text);
    std::size_t Prepend(std::string text);
    std::size_t Count() const { return m_lines.size(); }
    void Clear() { m_lines.clear(); }
    // Room for count entries, so that a list built to a known length grows only once.
    void Reserve(std::size_t count) { m_lines.reserve(count); }
    // A copy of the entry, or the empty text when index >= count.
    std::string Get(std::size_t index) const;
    // No effect when index >= count.
    void Set(std::size_t index, std::string text);
    const std::vector<std::string>& Lines() const { return m_lines; }

    const std::string& Path() const { return m_path; }
    int32_t SortMode() const { return m_sortMode; }
    void SetSortMode(int32_t mode) { m_sortMode = mode; }

    // Stable ascending order by the sort-mode word (settings/DateTimeOrder.h gives the
    // date-and-time order); any other mode keeps the order.
    void SortEntries();

private:
    std::vector<std::string> m_lines;
    std::string m_path;
    int32_t m_sortMode = SortByText;
};
