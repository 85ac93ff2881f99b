/*
 * Converts byte by byte through the shared code-page table; encoding walks UCS-4 code points, so a
 * surrogate pair becomes a single "?", not two.
 */
#include "qt/Win1252.h"

#include "flows/CodePage1252.h"

#include <QList>

QString FromWin1252(const std::string& bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        text.append(QChar(CharacterOf1252(static_cast<unsigned char>(c))));
    }
    return text;
}

std::string ToWin1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t code : text.toUcs4()) {
        bytes.push_back(ByteOf1252(code).value_or('?'));
    }
    return bytes;
}
