// Not a test: shows each dialog of the Windows edition painted, with its pictures, and saves
// what the screen shows of it as FOLDER\dialogNNN.bmp, to look at. Run under Wine with a
// display: wine-run-x WINE WINESERVER win32_dialog_snapshots.exe FOLDER
#include "win32/BusyDialog.h"
#include "win32/PaintedDialog.h"
#include "win32/PictureButton.h"
#include "res/ResourceIds.h"
#include "WaitForWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string folder;

void SaveScreen(HWND window, const std::string& name)
{
    RECT area{};
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC copy = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A 24-bit BI_RGB header with a positive height makes the section bottom-up, the same row
    // order a .bmp file stores, so the bits can be written out without reordering.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap must be selected into the memory DC before BitBlt can draw into it; the old
    // object is put back before deletion below.
    HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // BitBlt may still be queued; the flush makes sure the section's memory holds the copied
    // pixels before they are read straight from bits.
    GdiFlush();
    // Each row is padded to a multiple of four bytes: a width of 259 gives 777 bytes, rounded up
    // to 780, times the height.
    const DWORD size = static_cast<DWORD>(((width * 3 + 3) & ~3) * height);
    // The file header's type field, the total file size, and the offset where the pixels start,
    // right after the two headers.
    BITMAPFILEHEADER head{0x4D42,
                          static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
                          0, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    // If the file cannot be opened, nothing is written and no error is reported, but the GDI
    // objects below are still released.
    if (FILE* out = std::fopen((folder + "\\" + name).c_str(), "wb")) {
        std::fwrite(&head, sizeof head, 1, out);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        std::fwrite(bits, size, 1, out);
        std::fclose(out);
    }
    SelectObject(copy, previous);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(nullptr, screen);
}

// Pairs a button control id in a template with the set of pictures that button loads.
struct Pictures
{
    int control;
    ResourceIds::ButtonPictures faces;
};

class Snapshot : public PaintedDialog
{
public:
    Snapshot(int templateId, std::vector<Pictures> pictures)
        : PaintedDialog(templateId)
    {
        for (const Pictures& p : pictures) {
            // Each button is allocated on its own because Adopt keeps a reference to it, and a
            // vector of objects would move them as it grows; the destructor frees them.
            m_buttons.emplace_back(new PictureButton(p.control));
            m_buttons.back()->Load(p.faces);
            Adopt(*m_buttons.back());
        }
    }
    ~Snapshot() override
    {
        for (PictureButton* button : m_buttons) {
            delete button;
        }
    }

private:
    // Posting WM_APP defers the capture until the modal loop runs, after initialisation has
    // finished.
    void OnInitDialog() override { PostMessageA(Window(), WM_APP, 0, 0); }
    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) override
    {
        if (message != WM_APP) {
            return false;
        }
        ShowWindow(Window(), SW_SHOW);
        RedrawWindow(Window(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Waits before copying so the screen has time to show the repainted dialog.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The file is named after the template id, so template N gives dialogN.bmp.
        SaveScreen(Window(), "dialog" + std::to_string(m_templateNumber) + ".bmp");
        // Ending from inside the message returns RunModal, and main moves on to the next dialog.
        End(IDOK);
        result = 0;
        return true;
    }

public:
    int m_templateNumber = 0;

private:
    std::vector<PictureButton*> m_buttons;
};

}  // namespace

int main(int argc, char** argv)
{
    // Without a folder argument, it prints usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: win32_dialog_snapshots FOLDER\n");
        return 2;
    }
    folder = argv[1];
    RegisterControlClasses();

    using namespace ResourceIds;
    const std::vector<std::pair<int, std::vector<Pictures>>> dialogs = {
        {Login::kTemplate, {{Login::kValiderButton, Login::kValiderButtonPictures}}},
        {List::kTemplate, {{List::kOkButton, List::kOkButtonPictures}}},
        {Console::kTemplate,
         {{Console::kEventButton, Console::kEventButtonPictures},
          {Console::kPrintButton, Console::kPrintButtonPictures},
          {Console::kDrainButton, Console::kDrainButtonPictures},
          {Console::kLampConnected, Console::kLampConnectedPictures},
          {Console::kLampServiceUpdated, Console::kLampServiceUpdatedPictures},
          {Console::kLampTerminalUpdated, Console::kLampTerminalUpdatedPictures}}},
    };
    for (const auto& [id, pictures] : dialogs) {
        Snapshot dialog(id, pictures);
        // Set before RunModal because OnMessage reads it to name the file.
        dialog.m_templateNumber = id;
        dialog.RunModal(nullptr);
    }
    BusyDialog busy;
    // The busy dialog takes a worker instead of a template: the worker finds the window by
    // caption, waits, saves it under a fixed name, and returns an empty string to let the dialog
    // close.
    busy.Run(nullptr, [] {
        HWND window = WaitForWindow("T\xe9l\xe9"
                                    "chargement en cours  ...");
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        // If the window never appeared, no picture is saved.
        if (window) {
            SaveScreen(window, "dialog194.bmp");
        }
        return std::string();
    });
    return 0;
}
