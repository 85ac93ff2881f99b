/*
 * Tests how CConfigDadudez loads and saves its settings file in a temporary folder. The file is
 * written and read directly through CFileStringList with the same two flags as the settings
 * format. Entry 0 is reserved, then come login, password and the keep flag, and any further
 * entries are carried through saves. A file that fails its check loads as defaults and is left
 * untouched until a save.
 */
#include "settings/CConfigDadudez.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Lines = std::vector<std::string>;

class CConfigDadudezTest : public testing::Test
{
protected:
    std::string FilePath() const { return m_folder / CConfigDadudez::kFileName; }

    void WriteEntries(const Lines& entries) const
    {
        CFileStringList list;
        for (const auto& entry : entries) {
            list.Append(entry);
        }
        // SaveAs reports success with 1, while Load at 841 reports it with 0.
        ASSERT_EQ(list.SaveAs(FilePath(), true, true), 1);
    }

    Lines ReadEntries() const
    {
        CFileStringList list;
        // EXPECT rather than ASSERT, because the helper returns a value.
        EXPECT_EQ(list.Load(FilePath(), true, true), 0);
        return list.Lines();
    }

    void ExpectDefaults(const CConfigDadudez& config) const
    {
        EXPECT_EQ(config.GetReserved(), "");
        EXPECT_EQ(config.GetLogin(), "");
        EXPECT_EQ(config.GetPassword(), "");
        EXPECT_FALSE(config.IsKeepPassword());
    }

    TempFolder m_folder;
};

TEST_F(CConfigDadudezTest, missingFile_givesEmptyDefaults)
{
    CConfigDadudez config(m_folder.Path());
    ExpectDefaults(config);
    ASSERT_EQ(config.Save(m_folder.Path()), 1);
    EXPECT_EQ(ReadEntries(), (Lines{"", "", "", ""}));
}

TEST_F(CConfigDadudezTest, damagedChecksum_givesEmptyDefaultsAndKeepsFileUntilSave)
{
    WriteEntries({"", "organisateur", "secret", "KEEP"});
    std::string bytes = ReadBytes(FilePath());
    // Flipping one bit near the end of the file must make the load fail, and loading must not
    // rewrite the file.
    bytes[bytes.size() - 3] ^= 1;
    WriteBytes(FilePath(), bytes);

    CConfigDadudez config(m_folder.Path());
    ExpectDefaults(config);
    EXPECT_EQ(ReadBytes(FilePath()), bytes);
}

TEST_F(CConfigDadudezTest, saveThenLoad_keepsReservedAndExtraEntries)
{
    // Six entries: reserved, login, password, flag and two extras. The extras must come back in
    // order after a save.
    WriteEntries({"r\xE9serv\xE9", "ancien", "vieux", "NOKEEP", "extra 1", "extra 2"});
    CConfigDadudez config(m_folder.Path());
    EXPECT_EQ(config.GetReserved(), "r\xE9serv\xE9");
    EXPECT_EQ(config.GetLogin(), "ancien");
    EXPECT_FALSE(config.IsKeepPassword());

    config.SetLogin("Th\xE9\xE2tre");
    config.SetPassword("mot de passe \x80");
    config.SetKeepPassword(true);
    ASSERT_EQ(config.Save(m_folder.Path()), 1);
    EXPECT_EQ(ReadEntries(),
              (Lines{"r\xE9serv\xE9", "Th\xE9\xE2tre", "mot de passe \x80", "KEEP", "extra 1", "extra 2"}));
    // The saved bytes do not contain the password's plain text.
    EXPECT_EQ(ReadBytes(FilePath()).find("mot de passe"), std::string::npos);

    CConfigDadudez reloaded(m_folder.Path());
    EXPECT_EQ(reloaded.GetPassword(), "mot de passe \x80");
    EXPECT_TRUE(reloaded.IsKeepPassword());
    reloaded.SetKeepPassword(false);
    ASSERT_EQ(reloaded.Save(m_folder.Path()), 1);
    EXPECT_EQ(ReadEntries()[3], "NOKEEP");
}

TEST_F(CConfigDadudezTest, shortFile_isPaddedAndSavedWithFourEntries)
{
    // A two-entry file loads with an empty password and no keep flag, and is saved back padded to
    // four entries.
    WriteEntries({"", "seul"});
    CConfigDadudez config(m_folder.Path());
    EXPECT_EQ(config.GetLogin(), "seul");
    EXPECT_EQ(config.GetPassword(), "");
    ASSERT_EQ(config.Save(m_folder.Path()), 1);
    EXPECT_EQ(ReadEntries(), (Lines{"", "seul", "", ""}));
}

TEST_F(CConfigDadudezTest, keepFlag_isExactlyKEEP)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"KEEP", true}, {"keep", false}, {"KEEP ", false}, {" KEEP", false}, {"", false}, {"NOKEEP", false}};
    for (const auto& [flag, expected] : cases) {
        WriteEntries({"", "login", "password", flag});
        EXPECT_EQ(CConfigDadudez(m_folder.Path()).IsKeepPassword(), expected) << '"' << flag << '"';
    }
}

}  // namespace
