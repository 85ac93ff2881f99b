// A save stopped at any point, by a kill, a failed write, a full disk or a folder that
// refuses writes, leaves the settings file whole: its old content or its new one.
#include "settings/CFileStringList.h"
#include "settings/FileBytes.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A child's exit code when the machine does not let it make the condition it tests.
constexpr int NotPossibleHere = 77;

const std::vector<std::string> OldLines = {"", "guichet", "s3cret", "KEEP"};

// Large enough that writing and syncing it takes a while, so kills land mid-save.
std::vector<std::string> NewLines()
{
    return {"", "guichet-" + std::string(20000, 'x'), "autre\xE9", "NOKEEP"};
}

CFileStringList ListOf(const std::vector<std::string>& lines)
{
    CFileStringList list;
    for (const std::string& line : lines) {
        list.Append(line);
    }
    return list;
}

struct FileMode
{
    const char* name;
    bool scramble;
    bool checksum;
};

// Runs body in a child process and returns its exit code; -signal when a signal ended it.
int InChild(const std::function<int()>& body)
{
    std::cout.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class AbruptStop : public testing::TestWithParam<FileMode>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ListOf(OldLines).SaveAs(m_path, GetParam().scramble, GetParam().checksum), 1);
    }

    // The target loads with status 0 and holds the old lines or the new ones.
    std::string Holds()
    {
        CFileStringList loaded;
        const int32_t status = loaded.Load(m_path, GetParam().scramble, GetParam().checksum);
        if (status != 0) {
            return "status " + std::to_string(status);
        }
        if (loaded.Lines() == OldLines) {
            return "old";
        }
        return loaded.Lines() == NewLines() ? "new" : "other content";
    }

    TempFolder m_folder;
    std::string m_path = m_folder / "config_Dadudez.dat";
};

TEST_P(AbruptStop, saveKilledAtRandomMoments_leavesOldOrNewFileWhole)
{
    constexpr int Kills = 200;
    const CFileStringList next = ListOf(NewLines());
    const CFileStringList previous = ListOf(OldLines);
    // The kills are spread over the time the child takes to start and make both saves once.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timing = ::fork();
    ASSERT_GE(timing, 0);
    if (timing == 0) {
        CFileStringList a = next;
        CFileStringList b = previous;
        ::_exit(a.SaveAs(m_path, GetParam().scramble, GetParam().checksum)
                + b.SaveAs(m_path, GetParam().scramble, GetParam().checksum));
    }
    ::waitpid(timing, nullptr, 0);
    const auto cycle =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(20250301);
    std::uniform_int_distribution<int64_t> delayUs(0, cycle.count() * 3 / 2);
    int midSave = 0;
    int old = 0;
    for (int i = 0; i < Kills; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CFileStringList a = next;
            CFileStringList b = previous;
            for (;;) {
                a.SaveAs(m_path, GetParam().scramble, GetParam().checksum);
                b.SaveAs(m_path, GetParam().scramble, GetParam().checksum);
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        midSave += Exists(TemporaryPathFor(m_path, static_cast<unsigned long>(pid)));
        const std::string held = Holds();
        ASSERT_TRUE(held == "old" || held == "new") << "after kill " << i << ": " << held;
        old += held == "old";
    }
    std::cout << Kills << " kills over " << cycle.count() << " us, " << midSave
              << " with the temporary file present, " << old << " left the old file, " << Kills - old
              << " the new one\n";
    EXPECT_GT(midSave, 0) << "no kill landed inside a save";
    EXPECT_GT(old, 0) << "no kill landed after the second save";
    EXPECT_LT(old, Kills) << "no kill landed after the first save";

    // A save after the last kill goes through, whatever the kill left behind.
    CFileStringList last = next;
    ASSERT_EQ(last.SaveAs(m_path, GetParam().scramble, GetParam().checksum), 1);
    EXPECT_EQ(Holds(), "new");
    EXPECT_FALSE(Exists(TemporaryPathFor(m_path)));
}

// Two copies of the program saving at once, and a third loading meanwhile: each writer goes
// through a temporary file of its own, so no rename ever puts the other's half-written file in
// place, and every load finds one whole file or the other.
TEST_P(AbruptStop, twoCopiesSavingAtOnce_aLoadNeverSeesATornFile_StricterThanProtocol)
{
    constexpr int Loads = 20000;
    const auto saveForEver = [&](const std::vector<std::string>& lines) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            CFileStringList list = ListOf(lines);
            for (;;) {
                list.SaveAs(m_path, GetParam().scramble, GetParam().checksum);
            }
        }
        return pid;
    };
    const pid_t writers[] = {saveForEver(OldLines), saveForEver(NewLines())};
    int old = 0;
    std::string torn;
    for (int i = 0; i < Loads && torn.empty(); ++i) {
        const std::string held = Holds();
        if (held == "old") {
            ++old;
        } else if (held != "new") {
            torn = "load " + std::to_string(i) + ": " + held;
        }
    }
    for (const pid_t writer : writers) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    EXPECT_EQ(torn, "");
    std::cout << Loads << " loads beside two writers: " << old << " found the first's file, " << Loads - old
              << " the second's\n";
    EXPECT_GT(old, 0) << "the first writer never got its file in";
    EXPECT_LT(old, Loads) << "the second writer never got its file in";
}

// The size limit makes the kernel refuse the bytes past it (EFBIG), as a full disk would;
// SIGXFSZ is ignored so that the refusal reaches the save.
TEST_P(AbruptStop, writeRefusedPastAnyLength_keepsOldFileWhole)
{
    std::string bytes;
    {
        CFileStringList probe = ListOf(NewLines());
        const std::string sizer = m_folder / "sizer";
        ASSERT_EQ(probe.SaveAs(sizer, GetParam().scramble, GetParam().checksum), 1);
        bytes = ReadBytes(sizer);
    }
    const rlim_t size = bytes.size();
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, size / 2, size - 1, size}) {
        const int code = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
                return NotPossibleHere;
            }
            return ListOf(NewLines()).SaveAs(m_path, GetParam().scramble, GetParam().checksum);
        });
        const bool fits = limit >= size;
        EXPECT_EQ(code, fits ? 1 : 0) << "limit " << limit;
        EXPECT_EQ(Holds(), fits ? "new" : "old") << "limit " << limit;
        EXPECT_FALSE(Exists(TemporaryPathFor(m_path))) << "limit " << limit;
    }
}

// A small file system of its own, in a mount namespace of the child's: root ignores
// permissions, not a full or read-only file system. Codes: 1 as expected, 2 and up the
// step that went wrong.
TEST_P(AbruptStop, fullDiskAndReadOnlyFolder_keepOldFileWhole)
{
    const std::string folder = m_folder / "small";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/config_Dadudez.dat";
    const FileMode mode = GetParam();
    const int code = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return NotPossibleHere;
        }
        const auto holds = [&](const std::vector<std::string>& lines) {
            CFileStringList loaded;
            return loaded.Load(path, mode.scramble, mode.checksum) == 0 && loaded.Lines() == lines;
        };
        if (ListOf(OldLines).SaveAs(path, mode.scramble, mode.checksum) != 1) {
            return 2;
        }
        // Fill what is left but a little, so the new file's first bytes fit and the rest
        // does not.
        const std::string filler = folder + "/filler";
        if (FILE* out = std::fopen(filler.c_str(), "wb")) {
            const std::string block(1024, 'f');
            while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
            }
            std::fclose(out);
        }
        struct stat filled
        { };
        if (::stat(filler.c_str(), &filled) != 0 || ::truncate(filler.c_str(), filled.st_size - 4096) != 0) {
            return 6;
        }
        if (ListOf(NewLines()).SaveAs(path, mode.scramble, mode.checksum) != 0) {
            return 3;
        }
        if (!holds(OldLines) || Exists(TemporaryPathFor(path))) {
            return 4;
        }
        ::unlink(filler.c_str());
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return NotPossibleHere;
        }
        if (ListOf(NewLines()).SaveAs(path, mode.scramble, mode.checksum) != 0 || !holds(OldLines)) {
            return 5;
        }
        return 1;
    });
    if (code == NotPossibleHere) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    EXPECT_EQ(code, 1);
}

// Without mount rights, a folder that cannot hold files: its name is taken by a file.
TEST_P(AbruptStop, folderThatIsAFile_failsAndTouchesNothing)
{
    const std::string notAFolder = m_folder / "plain";
    WriteBytes(notAFolder, "data");
    CFileStringList list = ListOf(NewLines());
    EXPECT_EQ(list.SaveAs(notAFolder + "/config_Dadudez.dat", GetParam().scramble, GetParam().checksum), 0);
    EXPECT_EQ(ReadBytes(notAFolder), "data");
    EXPECT_EQ(Holds(), "old");
}

INSTANTIATE_TEST_SUITE_P(Modes, AbruptStop,
                         testing::Values(FileMode{"scrambledWithChecksum", true, true},
                                         FileMode{"plain", false, false}),
                         [](const testing::TestParamInfo<FileMode>& info) { return info.param.name; });

}  // namespace
