/*
 * Converts text between Windows-1252 and UTF-16 with that code page named outright, so the
 * system's ANSI code page never enters. Window text is written and read only through the wide
 * functions.
 */
#include "win32/WindowText.h"

namespace {

constexpr UINT kWin1252 = 1252;

}  // namespace

std::wstring FromWin1252(const std::string& text)
{
    if (text.empty()) {
        return {};
    }
    // The first call measures the wide length, and the second fills a buffer of exactly that size.
    const int size = MultiByteToWideChar(kWin1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(kWin1252, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::optional<std::string> ToWin1252(const std::wstring& text)
{
    if (text.empty()) {
        return std::string();
    }
    BOOL replaced = FALSE;
    // No best fit: "ł" must not quietly become "l", nor anything become "?".
    const int size = WideCharToMultiByte(kWin1252, WC_NO_BEST_FIT_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, &replaced);
    // replaced reports any character that has no Windows-1252 form. Such text is refused as a
    // whole, rather than sent with a default character.
    if (size <= 0 || replaced) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(kWin1252, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        narrow.data(), size, nullptr, &replaced);
    if (replaced) {
        return std::nullopt;
    }
    return narrow;
}

void SetWindowText1252(HWND window, const std::string& text)
{
    SetWindowTextW(window, FromWin1252(text).c_str());
}

std::wstring WindowTextOf(HWND window)
{
    // Room for the terminator is added to the length hint. The string is then cut to what
    // GetWindowTextW copied, which is empty on failure.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}
