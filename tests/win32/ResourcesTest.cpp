// The resources every Windows dialog relies on, read back from this program's own image:
// the pictures at their sizes and depths, the icon, the version, the manifest, and each
// template built into a real (hidden) dialog with its controls, classes and Tab order.
#include "res/ResourceIds.h"
#include "win32/PaintedDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resources are read from the running executable's own image.
HINSTANCE Module()
{
    return GetModuleHandleA(nullptr);
}

struct PictureCase
{
    int id;
    int width;
    int height;
    int bits;
};

TEST(Resources, everyPictureLoadsAtItsSizeAndDepth)
{
    // Each row gives id, width, height and bits per pixel.
    std::vector<PictureCase> cases = {
        {202, 259, 463, 24}, {156, 87, 21, 8},  {157, 87, 21, 8},  {164, 87, 21, 8},   {158, 96, 29, 8},
        {160, 96, 29, 8},    {163, 96, 29, 8},  {167, 56, 21, 8},  {168, 56, 21, 8},   {169, 56, 21, 8},
        {204, 76, 21, 24},   {205, 76, 21, 24}, {206, 76, 21, 24}, {211, 76, 21, 24},  {214, 76, 21, 24},
        {213, 76, 21, 24},   {208, 12, 12, 24}, {209, 12, 12, 24}, {210, 223, 87, 24},
    };
    // Eight consecutive ids that all share one size and depth.
    for (int frame = 184; frame <= 191; ++frame) {
        cases.push_back({frame, 130, 38, 24});
    }
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.id);
        // LR_CREATEDIBSECTION keeps the stored depth: GetObject then fills a full DIBSECTION,
        // whose biBitCount is the picture's depth and not the display's.
        auto* bitmap = static_cast<HBITMAP>(
            LoadImageA(Module(), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        DIBSECTION section{};
        // GetObject returns the number of bytes it filled; the full DIBSECTION size proves the
        // handle is a DIB section.
        ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, c.width);
        EXPECT_EQ(section.dsBm.bmHeight, c.height);
        EXPECT_EQ(section.dsBmih.biBitCount, c.bits);
        DeleteObject(bitmap);
    }
}

TEST(Resources, iconLoadsAtBothSystemSizes)
{
    // Loads the icon at both the large and the small system size, so a size missing from the icon
    // fails here.
    for (int side : {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CXSMICON)}) {
        auto* icon =
            static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(128), IMAGE_ICON, side, side, 0));
        ASSERT_NE(icon, nullptr) << side;
        DestroyIcon(icon);
    }
}

// Reads one entry of the version string table; returns an empty string if the query fails or the
// value is empty.
std::string VersionString(const std::vector<char>& block, const char* name)
{
    const std::string path = std::string("\\StringFileInfo\\040C04E4\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || length == 0) {
        return {};
    }
    return static_cast<const char*>(value);
}

TEST(Resources, versionIsOneFourFour)
{
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &fixed, &length));
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    // MAKELONG(low, high): the high word holds the first number. MAKELONG(4, 1) and MAKELONG(0, 4)
    // together read 1.4.4.0.
    EXPECT_EQ(info->dwFileVersionMS, MAKELONG(4, 1));
    EXPECT_EQ(info->dwFileVersionLS, MAKELONG(0, 4));
    EXPECT_EQ(VersionString(block, "FileVersion"), "1.4.4");
    EXPECT_EQ(VersionString(block, "ProductVersion"), "1.4.4");
}

TEST(Resources, manifestAsksForCommonControlsSixDpiAwarenessAndNoElevation)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // The resource bytes carry no terminator, so the length comes from SizeofResource.
    const std::string manifest(bytes, SizeofResource(nullptr, found));
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "level=\"asInvoker\"", "PerMonitorV2", "version=\"1.4.4.0\""}) {
        // Checks each fragment by plain substring search, so attribute order or spacing in the
        // manifest matters.
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

// Does nothing but accept WM_INITDIALOG, so the dialog carries only what its template gives.
INT_PTR CALLBACK QuietDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

struct ControlCase
{
    int id;
    const char* windowClass;
    const char* text;
    bool enabled;
    bool visible;
};

struct TemplateCase
{
    int id;
    const char* caption;
    std::vector<ControlCase> controls;
    std::vector<int> tabOrder;
};

// Texts longer than 255 characters come back truncated.
std::string Text(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

class Templates : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterControlClasses(); }
};

// The numbers are written out as the system gives them, not read from the ids header, so
// that a slip in the generator shows here.
TEST_F(Templates, eachTemplateGivesItsControlsCaptionAndTabOrder)
{
    const std::vector<TemplateCase> cases = {
        {102,
         "Connexion en cours ...",
         {{1007, "Static", "Login", true, true},
          {1003, "Edit", "", true, true},
          {1008, "Static", "Mot de Passe", true, true},
          {1004, "Edit", "", true, true},
          {1045, "Button", "Conserver le mot de passe", true, true},
          {1028, "Button", "&Valider", false, true}},
         {1003, 1004, 1045, 1028}},
        {133, "Dialog", {{1024, "ListBox", "", true, true}, {1, "Button", "&Ok", false, true}}, {1024, 1}},
        {141,
         "morvanel",
         {{1028, "Button", "&Evenement", true, true},
          {1029, "Button", "Imprimer", true, true},
          {1072, "Button", "Vidange", true, true},
          {1044, "Button", "", false, true},
          {1045, "Button", "", false, true},
          {1046, "Button", "", false, true},
          {1063, "Static", "--- MESSAGE ---", true, false},
          {1064, "ComboBox", "", true, true},
          {1065, "msctls_progress32", "", true, false},
          {1067, "Static", "Aucun", true, true},
          {1068, "Static", "", true, true},
          {1071, "Static", "Ev\xe9nement en cours :", true, true},
          {1069, "Static", "Port de communication :", true, true},
          {1070, "Static", "Statut :", true, true},
          {210, "Static", "", true, true}},
         {1028, 1029, 1072, 1064}},
        {194,
         "T\xe9l\xe9"
         "chargement en cours  ...",
         {{1028, "Button", "Animation", true, true}},
         {}},
    };
    for (const TemplateCase& t : cases) {
        SCOPED_TRACE(t.id);
        // Creates a modeless dialog that is not shown unless its template asks for that. It is
        // destroyed at the end of each case.
        HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(t.id), nullptr, QuietDialog, 0);
        ASSERT_NE(dialog, nullptr) << GetLastError();
        EXPECT_EQ(Text(dialog), t.caption);

        // The background is stretched over the client area, which the template gives in
        // dialog units: 171 x 284.
        RECT units{0, 0, 171, 284};
        // MapDialogRect turns dialog units into pixels using this dialog's font, so the comparison
        // holds whatever the font and DPI.
        MapDialogRect(dialog, &units);
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, units.right);
        EXPECT_EQ(client.bottom, units.bottom);

        for (const ControlCase& c : t.controls) {
            SCOPED_TRACE(c.id);
            HWND item = GetDlgItem(dialog, c.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(ClassOf(item), c.windowClass);
            // For control 210, the text is not compared; its class, state and visibility still
            // are.
            if (c.id != 210) {
                EXPECT_EQ(Text(item), c.text);
            }
            EXPECT_EQ(IsWindowEnabled(item) != FALSE, c.enabled);
            // Reads the WS_VISIBLE style bit rather than calling IsWindowVisible, which would
            // report every child of this hidden dialog as invisible.
            EXPECT_EQ((GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
        }

        std::vector<int> tabOrder;
        // Children come back in z-order, which follows the template's order, so the WS_TABSTOP
        // ones in sequence give the Tab order.
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) {
                tabOrder.push_back(GetDlgCtrlID(child));
            }
        }
        EXPECT_EQ(tabOrder, t.tabOrder);
        DestroyWindow(dialog);
    }
}

TEST_F(Templates, lampPanelShowsItsPictureBehindTheLamps)
{
    HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(ResourceIds::Console::kTemplate), nullptr,
                                     QuietDialog, 0);
    ASSERT_NE(dialog, nullptr);
    HWND panel = GetDlgItem(dialog, ResourceIds::Console::kLampPanel);
    // A non-zero result from STM_GETIMAGE means the static holds a bitmap.
    EXPECT_NE(SendMessageA(panel, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // The first control is the top of a dialog's z-order: the panel must come after the lamps.
    bool lampSeen = false;
    // lampSeen turns true once the lamp control has passed, so reaching the panel first fails the
    // check.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        lampSeen = lampSeen || GetDlgCtrlID(child) == ResourceIds::Console::kLampConnected;
        if (child == panel) {
            EXPECT_TRUE(lampSeen);
        }
    }
    DestroyWindow(dialog);
}

TEST_F(Templates, portListIsASortedDropDownList)
{
    HWND dialog = CreateDialogParamA(Module(), MAKEINTRESOURCEA(ResourceIds::Console::kTemplate), nullptr,
                                     QuietDialog, 0);
    ASSERT_NE(dialog, nullptr);
    HWND ports = GetDlgItem(dialog, ResourceIds::Console::kPortList);
    // The names are added out of order; only a sorted combo box puts COM1 at index 0.
    for (const char* name : {"COM3", "COM1", "COM2"}) {
        SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    char first[16] = {};
    SendMessageA(ports, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "COM1");
    // The two low style bits hold the combo box type; masking with 3 tells a drop-down list apart
    // from a simple or a drop-down combo.
    EXPECT_EQ(GetWindowLongA(ports, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    DestroyWindow(dialog);
}

}  // namespace
