/*
 * Exercises the Windows-style file calls on a POSIX system: path translation, attributes, copying,
 * moving, searching, guarded removal and the starting of other programs. The file tests prepare
 * their data under Home() with the standard library, make the call with a path from Wide(), and
 * compare both the result and the error code. GetLastError is read straight after the failing
 * call, before another call can change it. The program tests put a shell script named xdg-open
 * first on PATH and examine what it received or inherited. PATH, the umask and the SIGPIPE setting
 * belong to the whole process, so the tests that change them put them back and cannot share a
 * process with others running at the same time.
 */
#include "platform/win/file_system.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/file.h"
#include "platform/win/folders.h"
#include "tests/support/process_table.h"
#include "tests/support/test_home.h"

namespace fs = std::filesystem;

namespace {

fs::path Home() { return jov::test::TestHome(); }
CString Wide(const fs::path& p) { return CString(p.string()); }

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next call looks at it. Existing content is replaced.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// shows that the file exists.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileSystemTest, NativePathsFromWindowsPaths) {
    // The drive letter goes in either case, backslashes turn into slashes, and wildcards, letter
    // case and characters beyond ASCII stay as they are. A path that is already native passes
    // through unchanged.
    struct Case {
        const wchar_t* windows;
        const char* native;
    } cases[] = {
        {L"C:\\x\\*.csv", "/x/*.csv"},
        {L"c:\\jov\\IntraDay\\AAPL.Csv", "/jov/IntraDay/AAPL.Csv"},
        {L"data\\EODHD\\", "data/EODHD/"},
        {L"/already/native.txt", "/already/native.txt"},
        {L"Café\\日本.jov2db1", "Café/日本.jov2db1"},
        {L"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(jov::NativePath(c.windows).string(), c.native) << c.native;
}

TEST(FileSystemTest, ExistenceSizeAndTime) {
    fs::path file = Home() / "a.txt";
    WriteText(file, "12345");
    EXPECT_TRUE(jov::PathExists(Wide(file)));
    EXPECT_TRUE(jov::FileExists(Wide(file)));
    EXPECT_FALSE(jov::FolderExists(Wide(file)));
    EXPECT_TRUE(jov::FolderExists(Wide(Home())));
    EXPECT_FALSE(jov::FileExists(Wide(Home())));
    EXPECT_FALSE(jov::PathExists(Wide(Home() / "none")));
    EXPECT_EQ(jov::FileSize(Wide(file)), 5u);
    EXPECT_FALSE(jov::FileSize(Wide(Home() / "none")).has_value());
    // Masked because a folder may carry other attribute bits as well.
    EXPECT_EQ(GetFileAttributes(Wide(Home())) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(Wide(Home() / "none")), INVALID_FILE_ATTRIBUTES);

    // A known write time comes back, also through the Windows file time.
    auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    // The file clock may count from another epoch than the system clock, hence the conversion.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(when));
    ASSERT_TRUE(jov::LastWriteTime(Wide(file)).has_value());
    // Exact equality can be asked for because the time is a whole number of seconds, which loses
    // nothing when stored in steps of 100 ns.
    EXPECT_EQ(*jov::LastWriteTime(Wide(file)), when);
    EXPECT_EQ(jov::TimePointFromFileTime(jov::FileTimeFromTimePoint(when)), when);
    // 1700000000 s after 1970 in 100 ns since 1601.
    FILETIME ft = jov::FileTimeFromTimePoint(when);
    // The two 32-bit halves are joined into one count. The 1700000000 s become 17000000000000000
    // steps, and with the distance from 1601 to 1970 the sum is 133444736000000000.
    EXPECT_EQ((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime,
              116444736000000000ULL + 17000000000000000ULL);
}

TEST(FileSystemTest, CopyWithoutOverwriteKeepsTheTarget) {
    fs::path from = Home() / "from.csv", to = Home() / "to.csv";
    WriteText(from, "new");
    WriteText(to, "old");
    // TRUE as the last argument means fail if the target exists. CopyFile then reports
    // ERROR_FILE_EXISTS, whereas MoveFile reports ERROR_ALREADY_EXISTS for a taken target.
    EXPECT_FALSE(CopyFile(Wide(from), Wide(to), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadText(to), "old");
    EXPECT_TRUE(CopyFile(Wide(from), Wide(to), FALSE));
    EXPECT_EQ(ReadText(to), "new");
    fs::path fresh = Home() / "fresh.csv";
    EXPECT_TRUE(CopyFile(Wide(from), Wide(fresh), TRUE));
    EXPECT_EQ(ReadText(fresh), "new");
    // A copy keeps the write time of its source instead of getting the time of copying.
    EXPECT_EQ(fs::last_write_time(fresh), fs::last_write_time(from));
    // The target may be overwritten here, so the error can only come from the missing source.
    EXPECT_FALSE(CopyFile(Wide(Home() / "none"), Wide(fresh), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileSystemTest, MoveAndDelete) {
    fs::path from = Home() / "config.jov", to = Home() / "moved.jov", busy = Home() / "busy.jov";
    WriteText(from, "x");
    WriteText(busy, "y");
    // MoveFile does not replace a target, and the refused move must leave the target's content
    // alone.
    EXPECT_FALSE(MoveFile(Wide(from), Wide(busy)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadText(busy), "y");
    EXPECT_TRUE(MoveFile(Wide(from), Wide(to)));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(ReadText(to), "x");
    // Folders move too.
    fs::create_directories(Home() / "dir" / "sub");
    EXPECT_TRUE(MoveFile(Wide(Home() / "dir"), Wide(Home() / "dir2")));
    EXPECT_TRUE(fs::is_directory(Home() / "dir2" / "sub"));

    EXPECT_TRUE(DeleteFile(Wide(to)));
    EXPECT_FALSE(DeleteFile(Wide(to)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing folder on the way gives another error than a missing file in a folder that exists,
    // and callers can tell the two apart.
    EXPECT_FALSE(DeleteFile(Wide(Home() / "nofolder" / "x")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // DeleteFile is for files only; a folder is refused with the access error, not removed.
    EXPECT_FALSE(DeleteFile(Wide(Home() / "dir2")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(FileSystemTest, MoveWithReplaceSwapsTheTargetInOneStep) {
    fs::path fresh = Home() / "config.tmp", target = Home() / "config.jov";
    WriteText(fresh, "new");
    WriteText(target, "old");
    {
        // Opened with no share flag, which denies all sharing, so the replace must fail until the
        // end of this block closes the file.
        CFile held;
        ASSERT_TRUE(held.Open(Wide(target), CFile::modeRead));
        EXPECT_FALSE(MoveFileEx(Wide(fresh), Wide(target), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // ReadText can still read the held file because it goes through a plain stream, which
        // takes no notice of the share mode.
        EXPECT_EQ(ReadText(target), "old");
    }
    EXPECT_TRUE(MoveFileEx(Wide(fresh), Wide(target), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(ReadText(target), "new");
    // Without the flag it is MoveFile.
    WriteText(fresh, "again");
    EXPECT_FALSE(MoveFileEx(Wide(fresh), Wide(target), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST(FileSystemTest, FoldersAreMadeOneOrManyAtATime) {
    fs::path chain = Home() / "a" / "b" / "c";
    // CreateDirectory makes just the last level. With "a" and "b" missing it fails, while
    // CreateFolderChain below makes all three.
    EXPECT_FALSE(CreateDirectory(Wide(chain), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(jov::CreateFolderChain(Wide(chain)), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(fs::is_directory(chain));
    // A chain that is already there counts as success, so callers need not check first.
    // CreateDirectory reports the same situation as an error.
    EXPECT_EQ(jov::CreateFolderChain(Wide(chain)), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(CreateDirectory(Wide(chain), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CreateDirectory(Wide(chain / "d"), nullptr));
    WriteText(Home() / "file", "");
    // Success for an existing path holds for folders only: a file of that name is still an error.
    EXPECT_EQ(jov::CreateFolderChain(Wide(Home() / "file")), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST(FileSystemTest, WildcardSearch) {
    // A folder whose name fits *.csv, so that the searches have to return folders along with
    // files.
    fs::create_directories(Home() / "x" / "sub.csv");
    for (const char* name : {"b.csv", "a.csv", "C.CSV", "a.csv.bak", "ab.txt", "a1.txt", "日本.csv"})
        WriteText(Home() / "x" / name, "1");
    auto names = [](LPCWSTR pattern) {
        std::vector<std::wstring> result;
        for (const auto& f : jov::FindFiles(pattern)) result.push_back(f.name.str());
        return result;
    };
    std::wstring folder = Wide(Home() / "x").str();
    // Windows-style pattern with backslashes; names case-sensitive, in name order.
    std::wstring windowsFolder = folder;
    std::replace(windowsFolder.begin(), windowsFolder.end(), L'/', L'\\');
    // C.CSV is left out by its letter case and a.csv.bak because the pattern must cover the whole
    // name. 日本.csv comes last, as its characters sort after ASCII.
    EXPECT_EQ(names((windowsFolder + L"\\*.csv").c_str()),
              (std::vector<std::wstring>{L"a.csv", L"b.csv", L"sub.csv", L"日本.csv"}));
    EXPECT_EQ(names((folder + L"/a?.txt").c_str()), (std::vector<std::wstring>{L"a1.txt", L"ab.txt"}));
    // Seven files and the folder sub.csv make eight, so the entries "." and ".." are not reported.
    EXPECT_EQ(names((folder + L"/*.*").c_str()).size(), 8u);
    EXPECT_EQ(names((folder + L"/a.csv").c_str()), std::vector<std::wstring>{L"a.csv"});
    EXPECT_TRUE(names((folder + L"/*.xls").c_str()).empty());

    // The Windows iteration over the same search.
    WIN32_FIND_DATA data;
    // FindFirstFile already delivers the first match, so the list starts with it and the loop goes
    // on from the second.
    HANDLE search = FindFirstFile((folder + L"/*.csv").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> found = {data.cFileName};
    bool sawFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    while (FindNextFile(search, &data)) {
        found.push_back(data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            sawFolder = std::wstring(data.cFileName) == L"sub.csv";
    }
    // Read before FindClose can change it. This code is how the end of a search differs from a
    // failure part-way.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    // A closed handle must be recognised as such and refused, not released a second time.
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(found.size(), 4u);
    EXPECT_TRUE(sawFolder);

    // No match in an existing folder and a folder that does not exist both give an invalid handle;
    // only the error code separates them.
    EXPECT_EQ(FindFirstFile((folder + L"/*.xls").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFile((folder + L"/none/*.csv").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileSystemTest, WildcardMatching) {
    // For a*b*c on aXbYbZc the first star takes X and the second YbZ, so the matcher has to go
    // past the second b to reach the final c. A question mark stands for exactly one character,
    // and *.* also takes names without a dot, as on Windows.
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"*.jov", L"idb01.jov", true},
        {L"*.jov", L"idb01.jovx", false},
        {L"*.jov2db1", L"a.jov2db1", true},
        {L"*.jov2db1.journal", L"a.jov2db1.journal", true},
        {L"*.jov2db1", L"a.jov2db1.journal", false},
        {L"?.csv", L"ab.csv", false},
        {L"a*b*c", L"aXbYbZc", true},
        {L"a*b*c", L"aXbYbZ", false},
        {L"*", L"anything", true},
        {L"*.*", L"noextension", true},
        {L"*.CSV", L"a.csv", false},
        {L"日*", L"日本", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jov::MatchesWildcard(c.pattern, c.name), c.matches) << std::wstring(c.pattern).size();
}

TEST(FileSystemTest, RecursiveRemoveRefusesGuardedFolders) {
    fs::path outside = Home() / "outside";
    fs::create_directories(outside);
    WriteText(outside / "precious", "keep");
    fs::path tree = Home() / "data-tree";
    fs::create_directories(tree / "IB" / "Intraday");
    WriteText(tree / "IB" / "Intraday" / "t.csv", "x");
    // The link points out of the tree. If the removal followed it, the file "precious" would be
    // lost.
    fs::create_directory_symlink(outside, tree / "link");

    // Folders outside the test's home are only asked about: a broken guard must not cost the
    // machine its files.
    std::vector<fs::path> outsideHome = {"/", "/usr/..", Home().parent_path()};
    // getenv gives null when HOME is unset, and a path cannot be built from null.
    if (const char* home = std::getenv("HOME")) outsideHome.push_back(home);
    for (const auto& folder : outsideHome) EXPECT_TRUE(jov::IsProtectedFolder(Wide(folder))) << folder;
    // Shows that the guard lets an ordinary folder through; one that protected everything would
    // pass the checks above.
    EXPECT_FALSE(jov::IsProtectedFolder(Wide(tree)));
    // Inside it, the removal itself is refused.
    const std::vector<fs::path> insideHome = {Home(),
                                              jov::DataFolder(),
                                              jov::ConfigFolder(),
                                              jov::RuntimeFolder(),
                                              Home() / "data" / "..",
                                              Home() / "data" / "IB" / ".." / ".."};
    for (const auto& folder : insideHome)
        EXPECT_EQ(jov::RemoveFolderTree(Wide(folder)), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << folder;
    EXPECT_TRUE(fs::exists(jov::ConfigFolder()));

    EXPECT_EQ(jov::RemoveFolderTree(Wide(tree)), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(ReadText(outside / "precious"), "keep");  // the link went, not what it pointed to
    EXPECT_EQ(jov::RemoveFolderTree(Wide(tree)), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(jov::RemoveFolderTree(Wide(outside / "precious")), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_EQ(jov::RemoveFolderTree(L""), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A stand-in xdg-open first on PATH writes its arguments, one per line, into a FIFO that the
// test reads with a bounded wait.
class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::path bin = Home() / "bin";
        fs::create_directories(bin);
        fifo_ = Home() / "opened";
        // mkfifo fails on a name that exists, so each test of this fixture needs a home without an
        // earlier FIFO.
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        fs::path script = bin / "xdg-open";
        // The number of arguments is printed first. An address split at its space would therefore
        // show as 2 and not as 1, even if the pieces looked right.
        WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + fifo_.string() + "'\n");
        fs::permissions(script, fs::perms::owner_all);
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
        // Without O_NONBLOCK this open would wait for a writer, and none exists until the test
        // starts the script. O_CLOEXEC keeps the started program from inheriting the reading end.
        reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader_, 0);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        // SetUp can stop before the FIFO is open, in which case reader_ is still -1.
        if (reader_ >= 0) close(reader_);
    }

    // What the opener was given, once it has written and closed the FIFO.
    std::string Received() {
        std::string text;
        for (;;) {
            pollfd p{reader_, POLLIN, 0};
            // The marker makes the comparison in the test fail with a visible cause, where a plain
            // read could wait forever.
            if (poll(&p, 1, 10000) <= 0) return text + "<timeout>";
            char buffer[512];
            ssize_t n = read(reader_, buffer, sizeof(buffer));
            // The text may arrive in several pieces, so reading goes on until the writer closes
            // its end.
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
            // The writer has come and gone.
            if (n == 0 && !text.empty()) return text;
            if (n == 0) {
                // Not yet opened by a writer: POLLHUP without data; wait for the writer.
                pollfd again{reader_, POLLIN, 0};
                poll(&again, 1, 50);
            }
        }
    }

    fs::path fifo_;
    std::string savedPath_;
    int reader_ = -1;
};

TEST_F(BrowserTest, OpensAddressesAndFilesAsOneArgument) {
    // The space, "&", "$(id)" and ";" would all mean something to a shell. They arrive unchanged
    // only if the address is passed as a single argument with no shell in between.
    EXPECT_TRUE(jov::OpenInBrowser(L"https://example.com/a b?x=1&y=$(id);"));
    EXPECT_EQ(Received(), "1\nhttps://example.com/a b?x=1&y=$(id);\n");
}

TEST_F(BrowserTest, FileNamesCannotPassForOptions) {
    EXPECT_TRUE(jov::OpenInBrowser(L"-help.htm"));
    // The "./" in front names the same file but no longer begins with a dash, so the opener cannot
    // take it for an option.
    EXPECT_EQ(Received(), "1\n./-help.htm\n");
}

TEST(BrowserStartTest, ReportsWhenNoOpenerCanBeStarted) {
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH holds a single folder that this test does not create, so the search for xdg-open must
    // fail, and that failure has to reach the caller as FALSE.
    setenv("PATH", (Home() / "empty").c_str(), 1);
    EXPECT_FALSE(jov::OpenInBrowser(L"https://example.com/"));
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace

namespace {

// What the process creates is its user's alone, whatever the umask lets through.
TEST(FileSystemTest, NewFilesAndFoldersAreTheUsersAlone) {
    // With this umask a folder asked for with 0777 ends up 0755 and a file asked for with 0666
    // ends up 0644. Finding 0700 and 0600 below shows that the calls themselves ask for the narrow
    // modes.
    const mode_t previous = ::umask(022);
    const fs::path home = jov::test::TestHome() / "private";
    fs::create_directories(home);
    auto mode = [](const fs::path& path) {
        // The failure value has bits above 0777, so it can never equal a real mode from this
        // function.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 07777u;
    };

    EXPECT_TRUE(::CreateDirectory((home / "one").wstring().c_str(), nullptr));
    EXPECT_EQ(mode(home / "one"), 0700u);
    EXPECT_EQ(jov::CreateFolderChain((home / "two" / "three" / "four").wstring().c_str()), ERROR_SUCCESS);
    // The levels made on the way must be as narrow as the last one.
    for (const char* level : {"two", "two/three", "two/three/four"})
        EXPECT_EQ(mode(home / level), 0700u) << level;
    CFile file;
    ASSERT_TRUE(
        file.Open((home / "two" / "data.csv").wstring().c_str(), CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_EQ(mode(home / "two" / "data.csv"), 0600u);

    ::umask(previous);
}

}  // namespace

namespace {

// The signal mask and ignored signals of a process, from its status file; all ones when unread.
struct SignalState {
    // The checks below want bits to be clear, so starting from all ones makes an unreadable status
    // file fail them.
    unsigned long long blocked = ~0ull, ignored = ~0ull;
};
SignalState SignalStateIn(const fs::path& status) {
    SignalState state;
    std::ifstream in(status);
    std::string name, value;
    // Goes word by word and takes a value just after the two wanted labels. The masks are
    // hexadecimal without a prefix, hence base 16.
    while (in >> name) {
        if (name != "SigBlk:" && name != "SigIgn:") continue;
        in >> value;
        (name == "SigBlk:" ? state.blocked : state.ignored) = std::stoull(value, nullptr, 16);
    }
    return state;
}

// The engine's threads block the stop signals (one thread waits for them) and ignore broken
// pipes, and libcurl opens its descriptors without close-on-exec; a program the engine starts
// (the IQFeed client, the browser's opener) must keep none of it, or the client could be stopped
// neither with SIGTERM nor with Ctrl+C and would hold the engine's connections open, and the
// browser would not learn of a reader that went away.
TEST(ProgramStartTest, StartedProgramsHaveTheSignalsAndDescriptorsOfAFreshProgram) {
    const fs::path bin = Home() / "signals-bin";
    fs::create_directories(bin);
    // The opener is a shell script, as xdg-open is; the shell clears the mask it was given but
    // keeps what was ignored.
    const fs::path opener = bin / "xdg-open";
    // The output is written under another name and then renamed, so once the test sees the file it
    // is complete. The descriptors listed are those of the shell itself, through its own process
    // number.
    WriteText(
        opener,
        "#!/bin/sh\n{ grep -E '^Sig(Blk|Ign)' /proc/self/status; ls -l /proc/$$/fd; } > \"$1.part\" && mv "
        "\"$1.part\" \"$1\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    struct sigaction ignore {
    }, previous{};
    // An ignored signal stays ignored across exec, unlike one with a handler, so the started
    // programs would inherit this unless the starter resets it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    // Made without SOCK_CLOEXEC on purpose: both ends would pass to a started program unless the
    // starter closes them.
    int inherited[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, inherited), 0);
    struct stat pair {};
    ASSERT_EQ(fstat(inherited[0], &pair), 0);
    // This is how Linux shows a socket among a process's descriptors; the inode number identifies
    // this very pair.
    const std::string inheritedSocket = "socket:[" + std::to_string(pair.st_ino) + "]";

    const fs::path opened = Home() / "opened-signals";
    bool startedOk = false, openedOk = false;
    // The signal mask belongs to a thread and is inherited by what that thread starts. A separate
    // thread leaves the test's own mask alone, and the join makes both results ready to read.
    std::thread([&] {
        sigset_t stop;
        sigemptyset(&stop);
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, signalNumber);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        startedOk = jov::StartProgram("sleep", {"30"});
        openedOk = jov::OpenInBrowser(Wide(opened));
    }).join();
    // The process-wide settings are restored before the assertions, because a failed ASSERT
    // returns from the test at once.
    sigaction(SIGPIPE, &previous, nullptr);
    setenv("PATH", savedPath.c_str(), 1);
    close(inherited[0]);
    close(inherited[1]);
    ASSERT_TRUE(startedOk);
    ASSERT_TRUE(openedOk);

    pid_t client = 0;
    // The child bears the name "sleep" only after its exec, so it is looked for up to 1000 times,
    // 10 ms apart, about ten seconds in all.
    for (int i = 0; i < 1000 && client == 0; ++i) {
        const std::vector<pid_t> children = jov::test::ChildrenNamed(getpid(), "sleep");
        client = children.empty() ? 0 : children.front();
        if (client == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Also guards the kill below: process number 0 would send the signal to the test's whole
    // process group.
    ASSERT_GT(client, 0);
    const SignalState started = SignalStateIn("/proc/" + std::to_string(client) + "/status");
    EXPECT_EQ(started.blocked, 0u);
    // Signal n has bit n - 1 in these masks; SIGPIPE is 13 on Linux, so the bit tested is 0x1000.
    EXPECT_EQ(started.ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(jov::test::OpenDescriptorLinks(client).find(inheritedSocket), std::string::npos)
        << jov::test::OpenDescriptorLinks(client);
    // And so it stops when asked to.
    ASSERT_EQ(kill(client, SIGTERM), 0);
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        // A zombie has already exited and only waits to be reaped, so it counts as ended.
        ended = jov::test::IsGoneOrZombie(client);
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    // Keeps a client that ignored SIGTERM from outliving the test.
    if (!ended) kill(client, SIGKILL);

    for (int i = 0; i < 1000 && !fs::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The opener's file holds the same labelled lines as a status file, so the same reader serves.
    // If the file never appeared, all bits are set and this check fails.
    EXPECT_EQ(SignalStateIn(opened).ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(ReadText(opened).find(inheritedSocket), std::string::npos) << ReadText(opened);
}

}  // namespace
