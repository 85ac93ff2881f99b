// Where the settings live on Windows, and saves against Windows' own file locking.
#include "settings/ExecutableFolder.h"
#include "settings/FileBytes.h"
#include "settings/SettingsFolder.h"

#include "CFileStringListFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ExecutableFolderWin, isTheRunningProgramsFolderEndingWithABackslash)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "settings_tests.exe")) << folder;
}

// Restores %APPDATA% as it was.
class AppDataOverride
{
public:
    explicit AppDataOverride(const std::string& value)
    {
        const DWORD length = GetEnvironmentVariableA("APPDATA", m_saved, sizeof m_saved);
        m_had = length > 0 && length < sizeof m_saved;
        SetEnvironmentVariableA("APPDATA", value.c_str());
    }
    ~AppDataOverride() { SetEnvironmentVariableA("APPDATA", m_had ? m_saved : nullptr); }
    AppDataOverride(const AppDataOverride&) = delete;
    AppDataOverride& operator=(const AppDataOverride&) = delete;

private:
    char m_saved[MAX_PATH + 1] = {};
    bool m_had = false;
};

TEST(SettingsFolderWin, besideTheProgramWhenWritableElseInAppData)
{
    TempFolder temp;
    const std::string programFolder = temp / "bin\\";
    std::filesystem::create_directories(programFolder);
    const AppDataOverride appData(temp / "Roaming");
    std::filesystem::create_directories(temp / "Roaming");

    EXPECT_EQ(SettingsFolder(programFolder), programFolder);
    EXPECT_TRUE(std::filesystem::is_empty(programFolder)) << "the write probe must not stay behind";

    const std::string fallback = SettingsFolder(temp / "missing\\");
    EXPECT_EQ(fallback, temp / "Roaming\\Dadudez\\");
    EXPECT_TRUE(std::filesystem::is_directory(fallback));
    EXPECT_EQ(SettingsFolder(temp / "missing\\"), fallback)
        << "a second start finds the folder made by the first";
}

TEST(TemporaryPathWin, tildeInFrontOfTheNameAndTheProcessAfterItWhicheverSeparatorIsUsed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Dadudez\\config_Dadudez.dat", "C:\\Dadudez\\~config_Dadudez.dat.4242"},
        {"C:/Dadudez/config_Dadudez.dat", "C:/Dadudez/~config_Dadudez.dat.4242"},
        {"C:\\Dadudez/sub\\defaut_Zorazo.dat", "C:\\Dadudez/sub\\~defaut_Zorazo.dat.4242"},
        {"C:defaut_Zorazo.dat", "C:~defaut_Zorazo.dat.4242"},
        {"defaut_Zorazo.dat", "~defaut_Zorazo.dat.4242"},
    };
    for (const auto& [path, temporary] : cases) {
        EXPECT_EQ(TemporaryPathFor(path, 4242), temporary);
    }
    EXPECT_EQ(TemporaryPathFor("a.dat"), "~a.dat." + std::to_string(GetCurrentProcessId()));
}

// Another program's handle on a file, opened with read and write sharing but not delete
// sharing, as an editor or a backup tool opens it; closed with the object.
class OtherProgramsHandle
{
public:
    OtherProgramsHandle(const std::string& path, DWORD access)
        : m_handle(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    { }
    ~OtherProgramsHandle() { Close(); }
    OtherProgramsHandle(const OtherProgramsHandle&) = delete;
    OtherProgramsHandle& operator=(const OtherProgramsHandle&) = delete;

    bool Open() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Close()
    {
        if (Open()) {
            CloseHandle(m_handle);
        }
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// Another program (an editor, a backup tool) holding the file open without delete sharing
// makes the replacing rename fail: the save reports it and leaves both files as they were.
TEST_F(CFileStringListTest, targetHeldOpenByAnotherProgram_failsAndKeepsTargetWhole)
{
    const std::string target = m_folder / "config_Dadudez.dat";
    WriteBytes(target, "old\r\n");
    OtherProgramsHandle held(target, GENERIC_READ);
    ASSERT_TRUE(held.Open());
    CFileStringList list = ListOf({"new"});
    EXPECT_EQ(list.SaveAs(target, false, false), 0);
    held.Close();
    EXPECT_EQ(ReadBytes(target), "old\r\n");
    EXPECT_FALSE(Exists(TemporaryPathFor(m_folder / "config_Dadudez.dat")));
    EXPECT_EQ(list.SaveAs(target, false, false), 1) << "once the other program lets go";
    EXPECT_EQ(ReadBytes(target), "new\r\n");
}

// The program's own load shares everything, so another program's writer does not stop it.
TEST_F(CFileStringListTest, loadWhileAnotherProgramWrites_readsWhatIsThere)
{
    const std::string target = m_folder / "defaut_Zorazo.dat";
    WriteBytes(target, "COM1\r\n");
    const OtherProgramsHandle writer(target, GENERIC_WRITE);
    ASSERT_TRUE(writer.Open());
    CFileStringList list;
    EXPECT_EQ(list.Load(target, false, false), 0);
    EXPECT_EQ(list.Lines(), Lines{"COM1"});
}

}  // namespace
