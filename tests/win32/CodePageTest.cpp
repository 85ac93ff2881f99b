// The program's Windows-1252 texts on a Windows of another code page (DADUDEZ_EXPECTED_ACP, set
// by the locale the run gives Wine): a list, a caption and a message box show the accents
// right, so do the console's event and performance, what the operator types comes back in Windows-1252, and a character Windows-1252 has
// no place for is refused rather than turned into a "?".
#include "settings/CFileStringList.h"
#include "flows/ListChoice.h"
#include "res/ResourceIds.h"
#include "terminal/SteadyClock.h"
#include "win32/ConsoleDialog.h"
#include "win32/ListDialog.h"
#include "win32/Messages.h"
#include "win32/WindowText.h"
#include "WaitForWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kMiserables = "Les Mis\xE9rables";
const std::string kChoeur = "Ch\x9C"
                            "ur";
const std::string kZenith = "Z\xE9nith";

TEST(CodePage, theSystemCodePageIsTheOneTheRunAskedFor)
{
    const char* expected = std::getenv("DADUDEZ_EXPECTED_ACP");
    EXPECT_EQ(GetACP(), static_cast<UINT>(expected == nullptr ? 1252 : std::atoi(expected)));
}

TEST(CodePage, textsConvertBothWaysAndAForeignCharacterIsRefused_StricterThanProtocol)
{
    EXPECT_EQ(FromWin1252(kMiserables), L"Les Mis\u00E9rables");
    EXPECT_EQ(FromWin1252(kChoeur), L"Ch\u0153ur");
    EXPECT_EQ(FromWin1252("\x80 \x9F"), L"\u20AC \u0178");
    for (const std::string& text : {kMiserables, kChoeur, kZenith, std::string("\x80\xFF"), std::string()}) {
        EXPECT_EQ(ToWin1252(FromWin1252(text)), text);
    }
    EXPECT_EQ(ToWin1252(L"\u0142\u00F3d\u017A"), std::nullopt) << "Polish letters Windows-1252 lacks";
    EXPECT_EQ(ToWin1252(L"\u6771\u4EAC"), std::nullopt);
}

BOOL CALLBACK FirstVisibleWindow(HWND candidate, LPARAM found)
{
    if (!IsWindowVisible(candidate)) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = candidate;
    return FALSE;
}

// The window the thread shows, whatever its caption reads (a wrong caption fails the test
// rather than hangs it); nullptr after thirty seconds.
HWND WaitForShownWindow(DWORD thread)
{
    HWND window = nullptr;
    for (int tries = 0; tries < 3000 && !window; ++tries) {
        EnumThreadWindows(thread, FirstVisibleWindow, reinterpret_cast<LPARAM>(&window));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return window;
}

TEST(CodePage, listCaptionAndMessageBoxShowTheAccentsRight)
{
    CFileStringList entries;
    for (const std::string& entry : {kMiserables + ";1", kChoeur + ";2", kZenith + ";3"}) {
        entries.Append(entry);
    }
    const std::string caption = "Choix de l'\xE9v\xE8nement";
    ListDialog dialog(caption, OfferedList(entries, ModeEvent).lines);
    std::vector<std::wstring> rows;
    std::wstring shownCaption;
    const DWORD windowThread = GetCurrentThreadId();
    std::thread operatorHand([&] {
        HWND window = WaitForShownWindow(windowThread);
        if (!window) {
            return;
        }
        shownCaption = WindowTextOf(window);
        HWND list = GetDlgItem(window, ResourceIds::List::kEntryList);
        for (LRESULT row = 0; row < SendMessageW(list, LB_GETCOUNT, 0, 0); ++row) {
            wchar_t text[128] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.Run(nullptr);
    operatorHand.join();
    EXPECT_EQ(shownCaption, L"Choix de l'\u00E9v\u00E8nement");
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Ch\u0153ur", L"Les Mis\u00E9rables", L"Z\u00E9nith"}));

    std::wstring boxText;
    std::wstring boxCaption;
    std::thread reader([&] {
        HWND box = WaitForShownWindow(windowThread);
        if (!box) {
            return;
        }
        boxCaption = WindowTextOf(box);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring text = WindowTextOf(child);
            if (text.find(L"Z\u00E9nith") != std::wstring::npos) {
                boxText = text;
            }
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ShowMessageBox(nullptr, kZenith + " et " + kChoeur, "Repr\xE9sentation", MB_ICONINFORMATION);
    reader.join();
    EXPECT_EQ(boxCaption, L"Repr\u00E9sentation");
    EXPECT_EQ(boxText, L"Z\u00E9nith et Ch\u0153ur");
}

// The console shows the event and the performance it was given, read back through the wide
// functions, as the operator sees them.
struct ConsoleWatch
{
    ConsoleDialog* console = nullptr;
    std::wstring event;
    std::wstring performance;
};

ConsoleWatch consoleWatch;

void CALLBACK FillAndReadConsole(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = FindWindowA(nullptr, "morvanel");
    if (!window) {
        return;
    }
    KillTimer(nullptr, timer);
    consoleWatch.console->ShowEvent(kMiserables);
    consoleWatch.console->ShowPerformance(kZenith + " " + kChoeur);
    consoleWatch.event = WindowTextOf(GetDlgItem(window, ResourceIds::Console::kEventText));
    consoleWatch.performance = WindowTextOf(GetDlgItem(window, ResourceIds::Console::kPerformanceText));
    PostMessageW(window, WM_CLOSE, 0, 0);
}

TEST(CodePage, consoleShowsTheEventAndThePerformanceWithTheirAccents)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                         / ("dadudez-codepage-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    ConsoleSession session;
    session.folder = folder.string() + "\\";
    ConsoleDialog console(session, SteadyClock::Instance());
    consoleWatch.console = &console;
    SetTimer(nullptr, 0, 50, FillAndReadConsole);
    console.Run(nullptr);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(consoleWatch.event, L"Les Mis\u00E9rables");
    EXPECT_EQ(consoleWatch.performance, L"Z\u00E9nith Ch\u0153ur");
}

}  // namespace
