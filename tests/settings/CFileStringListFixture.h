#pragma once

#include "settings/CFileStringList.h"
#include "settings/FileBytes.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

inline std::string Bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}

inline CFileStringList ListOf(const Lines& lines)
{
    CFileStringList list;
    for (const auto& line : lines) {
        list.Append(line);
    }
    return list;
}

// Every test runs inside its own temporary folder, so relative paths land there too.
class CFileStringListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // A failed save returns 0, leaves the old target whole and no temporary file behind.
    void ExpectFailedSaveKeepsTarget(const std::string& target, const std::string& temporary)
    {
        WriteBytes(target, "old\r\n");
        CFileStringList list = ListOf({"new"});
        EXPECT_EQ(list.SaveAs(target, false, false), 0);
        EXPECT_EQ(ReadBytes(target), "old\r\n");
        EXPECT_FALSE(std::filesystem::is_regular_file(temporary));
    }

    // A load that fails clears the list and still remembers the path.
    void ExpectLoadFails(const std::string& path)
    {
        CFileStringList list = ListOf({"left over"});
        EXPECT_EQ(list.Load(path, true, true), -1) << path;
        EXPECT_EQ(list.Count(), 0u) << path;
        EXPECT_EQ(list.Path(), path);
    }

    TempFolder m_folder;
    std::filesystem::path m_previous;
};
