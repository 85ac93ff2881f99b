/*
 * Folds accented bytes through a 256-entry table built at compile time. MakeTable starts from the
 * identity and then overwrites each byte of kAccented with the letter at the same index of kPlain.
 * FoldAccents takes its text by value, maps every byte through the table in one lookup each, and
 * returns it.
 */
#include "terminal/AccentFolding.h"

#include <array>
#include <string_view>

namespace {

// Source and target of the folding, character i of one becoming character i of the other
// (Windows-1252 bytes written as escapes).
constexpr std::string_view kAccented = "\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5"
                                       "\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8"
                                       "\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB"
                                       "\xC7\xE7"
                                       "\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"
                                       "\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC"
                                       "\xFF\xD1\xF1";
constexpr std::string_view kPlain = "AAAAAAaaaaaaOOOOOOooooooEEEEeeeeCcIIIIiiiiUUUUuuuuyNn";
// MakeTable reads kPlain at each index of kAccented, so the two strings must have the same length.
static_assert(kAccented.size() == 53 && kPlain.size() == kAccented.size());

constexpr std::array<unsigned char, 256> MakeTable()
{
    std::array<unsigned char, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        // Identity first, so every byte absent from kAccented maps to itself.
        table[byte] = static_cast<unsigned char>(byte);
    }
    for (std::size_t i = 0; i < kAccented.size(); ++i) {
        // The cast keeps bytes 0x80 to 0xFF from becoming negative indexes where char is signed.
        table[static_cast<unsigned char>(kAccented[i])] = static_cast<unsigned char>(kPlain[i]);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kTable = MakeTable();

}  // namespace

std::string FoldAccents(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(kTable[static_cast<unsigned char>(c)]);
    }
    return text;
}
