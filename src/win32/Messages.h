#pragma once

#include <windows.h>

#include <string>

// A message box owned by owner, with one OK button and the icon given (MB_ICONSTOP or
// MB_ICONINFORMATION); texts are Windows-1252, which the *A functions take as they stand.
void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon);

// Opens the operator's browser on the URL; whether it started is not known.
void OpenInBrowser(HWND owner, const std::string& url);
