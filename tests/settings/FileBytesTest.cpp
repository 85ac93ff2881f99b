// The file operations under the journal, on both platforms: appending creates the file and
// adds at its end, the size of what is there, and a rename that replaces its target.
#include "TempFolder.h"
#include "settings/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const std::string& path)
{
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(path, bytes, 1 << 20), FileRead::Read) << path;
    return bytes;
}

TEST(FileBytes, appendCreatesThenAddsAtTheEndAndTheSizeFollows)
{
    const TempFolder folder;
    const std::string path = folder / "journal.txt";
    EXPECT_EQ(FileSizeOf(path), std::nullopt);
    ASSERT_TRUE(AppendFileBytes(path, "one\r\n", 0600));
    ASSERT_TRUE(AppendFileBytes(path, std::string("two\0\xE9\r\n", 7), 0600));
    EXPECT_EQ(Bytes(path), std::string("one\r\ntwo\0\xE9\r\n", 12));
    EXPECT_EQ(FileSizeOf(path), 12u);
    EXPECT_EQ(FileSizeOf(folder.Path()), std::nullopt) << "a folder is no file";
    EXPECT_FALSE(AppendFileBytes(folder / "missing/journal.txt", "x", 0600));
}

TEST(FileBytes, renameReplacesItsTarget)
{
    const TempFolder folder;
    ASSERT_TRUE(AppendFileBytes(folder / "new.txt", "new", 0600));
    ASSERT_TRUE(AppendFileBytes(folder / "old.txt", "old", 0600));
    ASSERT_TRUE(RenameReplacing(folder / "new.txt", folder / "old.txt"));
    EXPECT_EQ(Bytes(folder / "old.txt"), "new");
    EXPECT_EQ(FileSizeOf(folder / "new.txt"), std::nullopt);
    EXPECT_FALSE(RenameReplacing(folder / "new.txt", folder / "old.txt"));
}

}  // namespace
