/*
 * Checks CFile against the behaviour of its MFC model on real files: reading, writing and seeking,
 * open modes, error causes and share modes. The helpers PathIn, WriteContents and Contents prepare
 * and inspect files through plain streams, past CFile, so a mistake in CFile cannot hide itself
 * and a held file can still be read. Failures are checked both in GetLastError and, where one is
 * passed, in the CFileException. Share modes are tried between two objects in one process and then
 * between two processes that keep in step through pipes.
 */
#include "platform/win/file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace {

CString PathIn(const char* name) { return CString((jov::test::TestHome() / name).string()); }

// A file that cannot be opened gives an empty string, so only a comparison with real content
// proves that it is there.
std::string Contents(const CString& path) {
    std::ifstream in(jov::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteContents(const CString& path, const std::string& bytes) {
    std::ofstream(jov::NativePath(path), std::ios::binary) << bytes;
}

TEST(FileTest, WritesReadsSeeksAndResizes) {
    CString path = PathIn("data.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.GetLength(), 11u);
    // Offset 6 is the "w" of "hello world", so the five bytes read next are "world" and end
    // exactly at the end of the file.
    EXPECT_EQ(file.Seek(6, CFile::begin), 6u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.Read(buffer, 5), 0u);  // end of file
    // From the end, 11 - 5 gives 6; one back from there gives 5. Ten back from 5 would be -5,
    // which is refused with an all-ones result.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    EXPECT_EQ(file.Seek(-1, CFile::current), 5u);
    EXPECT_EQ(file.Seek(-10, CFile::current), static_cast<ULONGLONG>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // Cuts the file after "hello", which the check of the contents at the end confirms on disk.
    EXPECT_TRUE(file.SetLength(5));
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.GetFileName(), CString(L"data.bin"));
    EXPECT_EQ(file.GetFilePath(), path);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(Contents(path), "hello");
}

TEST(FileTest, CreateTruncatesUnlessToldNot) {
    CString path = PathIn("keep.txt");
    WriteContents(path, "old content");
    CFile file;
    // The 11 bytes of "old content" survive modeCreate because of modeNoTruncate. The second open
    // leaves that flag out and empties the file.
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 11u);
    file.Close();
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(file.GetLength(), 0u);
    // The mode of the open binds: a write-only file is not read, a read-only one not written.
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    file.Close();
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileTest, RestrictToOwnerNarrowsAFileThatExistedBefore) {
    CString path = PathIn("shared.txt");
    WriteContents(path, "old");
    // Set explicitly, since the mode of a newly written file depends on the umask.
    ASSERT_EQ(::chmod(jov::NativePath(path).c_str(), 0644), 0);
    const auto mode = [&] {
        struct stat info {};
        return ::stat(jov::NativePath(path).c_str(), &info) == 0 ? info.st_mode & 0777 : 07777u;
    };
    CFile file;
    // Works on the open file, so without one it has to report failure.
    EXPECT_FALSE(file.RestrictToOwner());  // nothing open
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(mode(), 0644u);  // truncating keeps the mode
    EXPECT_TRUE(file.RestrictToOwner());
    EXPECT_EQ(mode(), 0600u);
}

TEST(FileTest, OpenFailuresCarryTheirCause) {
    std::filesystem::create_directory(jov::test::TestHome() / "folder");
    // Pairs the system's error code with the coarser cause that MFC callers test. A missing file
    // and a missing folder must stay distinct in both.
    struct Case {
        CString path;
        UINT flags;
        LONG osError;
        int cause;
    } cases[] = {
        {PathIn("missing.txt"), CFile::modeRead, ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {PathIn("no-folder/x.txt"), CFile::modeCreate | CFile::modeWrite, ERROR_PATH_NOT_FOUND,
         CFileException::badPath},
        {PathIn("folder"), CFile::modeRead, ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {CString(L""), CFile::modeRead, ERROR_INVALID_NAME, CFileException::badPath},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no state is left over from the failed open before it.
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error)) << c.path.ToUtf8();
        EXPECT_EQ(error.m_lOsError, c.osError) << c.path.ToUtf8();
        EXPECT_EQ(error.m_cause, c.cause) << c.path.ToUtf8();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.osError));
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST(FileTest, ShareModesFollowWindows) {
    CString path = PathIn("shared.csv");
    WriteContents(path, "a,b\n");
    const UINT R = CFile::modeRead, W = CFile::modeWrite;
    // Sharing is checked both ways: the first holder must allow the second's access, and the
    // second must allow the access the first already has. So a writer that denies nothing still
    // blocks a reader with shareDenyWrite, while a reader with shareDenyRead lets a writer in,
    // because writing is not what it denies.
    struct Case {
        UINT first;
        UINT second;
        bool secondOpens;
    } cases[] = {
        // MFC's default share mode denies everything.
        {R, R, false},
        {R | CFile::shareExclusive, R | CFile::shareDenyNone, false},
        {R | CFile::shareDenyNone, R | CFile::shareDenyNone, true},
        {R | CFile::shareDenyWrite, R | CFile::shareDenyWrite, true},
        {R | CFile::shareDenyWrite, W | CFile::shareDenyNone, false},
        {W | CFile::shareDenyNone, R | CFile::shareDenyWrite, false},
        {W | CFile::shareDenyNone, R | CFile::shareDenyNone, true},
        {R | CFile::shareDenyRead, W | CFile::shareDenyNone, true},
        {R | CFile::shareDenyNone, R | CFile::shareDenyRead, false},
        {R | CFile::shareDenyNone, R | CFile::shareDenyNone, true},
    };
    for (const auto& c : cases) {
        // Both close at the end of each round, so every case starts with a file nobody holds.
        CFile first, second;
        ASSERT_TRUE(first.Open(path, c.first));
        CFileException error;
        EXPECT_EQ(second.Open(path, c.second, &error) != FALSE, c.secondOpens)
            << "first " << std::hex << c.first << " second " << c.second;
        if (!c.secondOpens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
            EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
        }
    }
    // Once the holders are closed the file is free again.
    CFile again;
    EXPECT_TRUE(again.Open(path, R));
}

TEST(FileTest, AnotherProcessHoldingTheFileRefusesOpensAndKeepsItsData) {
    CString path = PathIn("held.csv");
    WriteContents(path, "kept");
    // The child reports over "ready" that it holds the file and waits on "release" until the
    // parent has made its checks.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CFile holder;
        bool opened = holder.Open(path, CFile::modeReadWrite);  // MFC's default: exclusive
        char byte = opened ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        if (read(release[0], &byte, 1) < 0) _exit(3);
        // Leaves with _exit so that the child runs none of the test program's exit code and
        // flushes no buffers copied from the parent. The holder's destructor does not run either,
        // so its marks must vanish with the process.
        _exit(opened ? 0 : 1);
    }
    char byte = 0;
    // Waits for the child's report; without it the open below could come before the child holds
    // the file.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);

    CFile file;
    CFileException error;
    // modeCreate would empty the file, so the share check has to come before any truncation.
    EXPECT_FALSE(file.Open(path, CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(Contents(path), "kept");  // the refused create truncated nothing
    EXPECT_FALSE(DeleteFile(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    // Waiting for the child to end makes sure that it has let go before the file is opened again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The holder is gone, and its marks with it.
    EXPECT_TRUE(file.Open(path, CFile::modeRead));
    // Closed first, because a held file refused deletion above.
    file.Close();
    EXPECT_TRUE(DeleteFile(path));
}

}  // namespace
