// What the settings files promise on POSIX alone: file modes, FIFOs, a file-size limit.
#include "settings/CConfigDadudez.h"
#include "settings/CFileStringList.h"

#include "CFileStringListFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Masks with 07777, keeping the permission bits plus setuid, setgid and sticky and dropping the
// file type, so the result compares directly with 0600; the return of stat is not checked.
unsigned PermissionsOf(const std::string& path)
{
    struct stat info
    { };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST_F(CFileStringListTest, loadOfPipe_clearsListAndRemembersPath)
{
    const std::string pipe = m_folder / "pipe.dat";
    // Mode 0600 keeps the FIFO private to the test user; the assertion stops the test if the
    // folder cannot hold a FIFO.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectLoadFails(pipe);
}

TEST_F(CFileStringListTest, failedWrite_keepsOldTargetWhole)
{
    // A file-size limit makes the write itself fail part-way (EFBIG), even as root.
    struct sigaction ignore
    { };
    struct sigaction previousAction
    { };
    ignore.sa_handler = SIG_IGN;
    // Crossing RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with it ignored
    // the write fails with EFBIG instead, and the old action is kept for restoring.
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previousAction), 0);
    rlimit previousLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    const std::string target = m_folder / "target.dat";
    // The old content, 5 bytes, is written before the limit drops, so it is not cut by the cap.
    WriteBytes(target, "old\r\n");
    rlimit small = previousLimit;
    // Only the soft limit drops, to 64 bytes, so the 1000-byte line cannot be written; the
    // unchanged hard limit lets the old soft limit be put back afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    CFileStringList list = ListOf({std::string(1000, 'n')});
    const int result = list.SaveAs(target, false, false);

    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    ::sigaction(SIGXFSZ, &previousAction, nullptr);
    // The limit and the signal action are already restored here, so the reads below and later
    // tests run without the 64-byte cap.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(target), "old\r\n");
    // The temporary the save writes first must not be left behind after the failed write.
    EXPECT_FALSE(Exists(TemporaryPathFor(m_folder / "target.dat")));
}

TEST_F(CFileStringListTest, staleTemporaryFile_neverWidensTheMode)
{
    const std::string target = m_folder / "secret.dat";
    const std::string temporary = TemporaryPathFor(m_folder / "secret.dat");
    // The stale temporary sits at the exact name the save uses; chmod sets 0666 outright, since
    // the mode given at creation is narrowed by the umask.
    WriteBytes(temporary, "stale");
    ::chmod(temporary.c_str(), 0666);
    CFileStringList list = ListOf({"password"});
    ASSERT_EQ(list.SaveAs(target, true, true, CFileStringList::kOwnerOnlyFileMode), 1);
    EXPECT_EQ(PermissionsOf(target), 0600u);
    EXPECT_FALSE(Exists(temporary));
}

// Links planted where the settings go are replaced, never written through: the files they
// point at (anybody's) keep their content.
TEST_F(CFileStringListTest, plantedLinks_areReplacedNotWrittenThrough)
{
    const std::string target = m_folder / "config.dat";
    const std::string outsideTarget = m_folder / "outside-target";
    const std::string outsideTemporary = m_folder / "outside-temporary";
    WriteBytes(outsideTarget, "theirs\n");
    WriteBytes(outsideTemporary, "theirs too\n");
    ASSERT_EQ(::symlink(outsideTarget.c_str(), target.c_str()), 0);
    // Both the target name and its temporary name are links to files outside, so a save that
    // followed either would overwrite them.
    ASSERT_EQ(::symlink(outsideTemporary.c_str(), (TemporaryPathFor(m_folder / "config.dat")).c_str()), 0);

    CFileStringList list = ListOf({"password"});
    ASSERT_EQ(list.SaveAs(target, true, true, CFileStringList::kOwnerOnlyFileMode), 1);

    EXPECT_EQ(ReadBytes(outsideTarget), "theirs\n");
    EXPECT_EQ(ReadBytes(outsideTemporary), "theirs too\n");
    struct stat info
    { };
    // lstat examines the name itself rather than what it points to: a regular file there means the
    // link was replaced, not written through.
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    CFileStringList loaded;
    EXPECT_EQ(loaded.Load(target, true, true), 0);
    EXPECT_EQ(loaded.Lines(), std::vector<std::string>{"password"});
}

TEST(CConfigDadudezPosixTest, savedFile_isOwnerOnlyEvenOverAWiderOldFile)
{
    TempFolder folder;
    const std::string path = folder / CConfigDadudez::kFileName;
    CConfigDadudez config(folder.Path());
    // The first save creates the file; chmod then widens it to 0644, and the second save must
    // narrow it back to 0600.
    ASSERT_EQ(config.Save(folder.Path()), 1);
    ::chmod(path.c_str(), 0644);
    config.SetPassword("secret");
    ASSERT_EQ(config.Save(folder.Path()), 1);
    EXPECT_EQ(PermissionsOf(path), 0600u);
}

}  // namespace
