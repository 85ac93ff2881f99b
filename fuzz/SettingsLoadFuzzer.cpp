// The settings loader on any file: every combination of the two switches, the checksum
// against a second reading of its definition, a save and reload that must give the same
// entries, and the scrambling's round trip on every entry.

#include "FuzzCheck.h"
#include "FuzzTempFolder.h"
#include "settings/CFileStringList.h"
#include "settings/LineScrambler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const FuzzTempFolder& Work()
{
    static const FuzzTempFolder folder("settings");
    return folder;
}

// The lines of a file: LF ends a line, a CR right before it belongs to the line end, and a
// final line end opens no further line.
std::vector<std::string> SplitFile(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The two 16-bit sums, written out from their definition: bytes sign-extended, A rotated
// right and B rotated left before each xor.
std::string ChecksumText(const std::vector<std::string>& storedLines)
{
    unsigned a = 0;
    unsigned b = 0;
    for (const std::string& line : storedLines) {
        for (const char c : line) {
            const unsigned s =
                (static_cast<unsigned char>(c) >= 0x80 ? 0xFF00u : 0u) | static_cast<unsigned char>(c);
            a = (((a >> 1) | (a << 15)) & 0xFFFFu) ^ s;
            b = (((b << 1) | (b >> 15)) & 0xFFFFu) ^ s;
        }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X", a, b);
    return text;
}

bool IsUpperHex(const std::string& text)
{
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

void CheckScrambleRoundTrip(const std::string& entry)
{
    std::string text;
    for (const char c : entry) {
        if (c != '\0') {
            text += c;
        }
    }
    const std::string stored = ScrambleLine(text);
    FUZZ_CHECK(stored.size() == 2 * text.size());
    FUZZ_CHECK(IsUpperHex(stored));
    FUZZ_CHECK(UnscrambleLine(stored) == text);
}

void CheckLoad(const std::string& bytes, const std::string& path, bool scramble, bool checksum)
{
    const std::vector<std::string> fileLines = SplitFile(bytes);
    const std::vector<std::string> entryLines(fileLines.begin(),
                                              fileLines.end() - (fileLines.empty() ? 0 : 1));
    const std::string lastLine = fileLines.empty() ? std::string() : fileLines.back();

    CFileStringList list;
    const int32_t status = list.Load(path, scramble, checksum);
    FUZZ_CHECK(list.Path() == path);

    std::vector<std::string> expected = checksum ? entryLines : fileLines;
    if (!checksum && fileLines.empty()) {
        expected.push_back(std::string());
    }
    if (checksum && lastLine != ChecksumText(entryLines)) {
        FUZZ_CHECK(status == -2);
        FUZZ_CHECK(list.Count() == 0);
        return;
    }
    FUZZ_CHECK(status == 0);
    FUZZ_CHECK(list.Count() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(list.Get(i) == (scramble ? UnscrambleLine(expected[i]) : expected[i]));
        CheckScrambleRoundTrip(list.Get(i));
    }

    // What was loaded saves and loads back unchanged, whatever the file looked like.
    const std::string copyPath = Work() / "copy.dat";
    FUZZ_CHECK(list.SaveAs(copyPath, scramble, checksum) == 1);
    CFileStringList reloaded;
    FUZZ_CHECK(reloaded.Load(copyPath, scramble, checksum) == 0);
    FUZZ_CHECK(reloaded.Lines() == list.Lines());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = Work() / "config_Dadudez.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    for (const bool scramble : {false, true}) {
        for (const bool checksum : {false, true}) {
            CheckLoad(bytes, path, scramble, checksum);
        }
    }
    return 0;
}
