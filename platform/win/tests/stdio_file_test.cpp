#include "platform/win/stdio_file.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace {

CString PathIn(const char* name) { return CString((jov::test::TestHome() / name).string()); }

void WriteBytes(const CString& path, const std::string& bytes) {
    std::ofstream(jov::NativePath(path), std::ios::binary) << bytes;
}

std::vector<CString> ReadLines(const CString& path) {
    CStdioFile file;
    std::vector<CString> lines;
    EXPECT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
    CString line;
    while (file.ReadString(line)) lines.push_back(line);
    return lines;
}

TEST(StdioFileTest, ReadsLinesOfEitherEndAndNonAsciiText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<CString> lines;
    } cases[] = {
        {"lf", "Date,Close\n2024-01-02,Café\n日本,3\n", {L"Date,Close", L"2024-01-02,Café", L"日本,3"}},
        {"crlf",
         "Date,Close\r\n2024-01-02,Café\r\n日本,3\r\n",
         {L"Date,Close", L"2024-01-02,Café", L"日本,3"}},
        {"mixed, no last end", "a\r\nb\n\nc", {L"a", L"b", L"", L"c"}},
        {"bom",
         "\xEF\xBB\xBF"
         "Café\r\n",
         {L"Café"}},
        {"empty", "", {}},
        {"only an end", "\r\n", {L""}},
    };
    for (const auto& c : cases) {
        CString path = PathIn("lines.csv");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadLines(path), c.lines) << c.name;
    }
}

TEST(StdioFileTest, LinesLongerThanTheBufferStayWhole) {
    std::wstring longLine(70000, L'é');
    longLine += L"日本";
    CString path = PathIn("long.txt");
    {
        CStdioFile out;
        ASSERT_TRUE(out.Open(path, CFile::modeCreate | CFile::modeWrite));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(out.WriteString(longLine.c_str()));
            ASSERT_TRUE(out.WriteString(L"\r\n"));
        }
    }  // closing writes the rest of the buffer
    std::vector<CString> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_EQ(line.str(), longLine);
}

TEST(StdioFileTest, WritesUtf8AndKeepsPositionsWithTheBuffer) {
    CString path = PathIn("mixed.txt");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
    ASSERT_TRUE(file.WriteString(L"first Café\nsecond 日本\n"));
    // "first Café\n" is 12 bytes in UTF-8; "second 日本\n" 14.
    EXPECT_EQ(file.GetPosition(), 26u);
    EXPECT_EQ(file.GetLength(), 26u);
    file.SeekToBegin();
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, CString(L"first Café"));
    EXPECT_EQ(file.GetPosition(), 12u);
    // Writing after a read continues at the logical position, not where the buffer ended.
    ASSERT_TRUE(file.WriteString(L"SECOND"));
    file.SeekToBegin();
    std::vector<CString> lines;
    while (file.ReadString(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{L"first Café", L"SECOND 日本"}));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

}  // namespace
