/*
 * Converts Windows-1252 text to UTF-16 for message boxes and hands URLs to the shell's "open"
 * verb.
 */
#include "win32/Messages.h"

#include "win32/WindowText.h"

#include <shellapi.h>

void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon)
{
    MessageBoxW(owner, FromWin1252(text).c_str(), FromWin1252(caption).c_str(), MB_OK | icon);
}

void OpenInBrowser(HWND owner, const std::string& url)
{
    ShellExecuteA(owner, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
