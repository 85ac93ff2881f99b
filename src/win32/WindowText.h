#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The program's texts are Windows-1252 whatever the system's code page: what a window shows
// goes through the wide functions, converted here, so that "Chœur" reads right on a Polish or
// a Japanese Windows as on a French one.

std::wstring FromWin1252(const std::string& text);
// The text in Windows-1252; nothing when a character has no place there: it is never sent
// as a "?" in its stead.
std::optional<std::string> ToWin1252(const std::wstring& text);

void SetWindowText1252(HWND window, const std::string& text);
std::wstring WindowTextOf(HWND window);
