#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The records of the journal in folder, one string each, without the file's byte-order mark
// and without their line ends; none when there is no journal.
inline std::vector<std::string> JournalLines(const std::string& folder,
                                             const char* name = "journal_Dadudez.txt")
{
    std::ifstream file(folder + name, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}
