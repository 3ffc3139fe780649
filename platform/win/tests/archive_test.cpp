#include "platform/win/archive.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace {

CString PathIn(const char* name) { return CString((jov::test::TestHome() / name).string()); }

std::string Contents(const CString& path) {
    std::ifstream in(jov::NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteContents(const CString& path, const std::string& bytes) {
    std::ofstream(jov::NativePath(path), std::ios::binary) << bytes;
}

// Stores through `write` into a fresh file and gives the bytes written.
template <class Writer>
std::string Stored(Writer write, int bufferSize = 4096) {
    CString path = PathIn("stored.bin");
    CFile file;
    EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    {
        CArchive ar(&file, CArchive::store, bufferSize);
        write(ar);
        ar.Close();
    }
    file.Close();
    return Contents(path);
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ArchiveTest, NumbersAreLittleEndianInTheirNaturalSizes) {
    std::string bytes = Stored(
        [](CArchive& ar) { ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << 12 << -2 << 1.0; });
    EXPECT_EQ(Hex(bytes),
              "12"
              "5634"
              "0C000000"
              "FEFFFFFF"
              "000000000000F03F");
}

TEST(ArchiveTest, StringsTakeTheWideFormWithEveryLengthPrefix) {
    struct Case {
        int length;
        std::string prefix;  // after FF FEFF
    };
    const Case cases[] = {
        {0, "00"},
        {3, "03"},
        {254, "FE"},
        {255, "FFFF00"},
        {65533, "FFFDFF"},
        {65534, "FFFFFFFEFF0000"},
        {70000, "FFFFFF70110100"},
    };
    for (const Case& c : cases) {
        CString text(L'a', c.length);
        std::string bytes = Stored([&](CArchive& ar) { ar << text; });
        std::string hex = Hex(bytes);
        std::string expectedHead = "FFFEFF" + c.prefix;
        ASSERT_EQ(hex.substr(0, expectedHead.size()), expectedHead) << "length " << c.length;
        EXPECT_EQ(bytes.size(), expectedHead.size() / 2 + 2u * c.length) << "length " << c.length;
        if (c.length > 0) {
            EXPECT_EQ(hex.substr(expectedHead.size(), 4), "6100");
        }
    }
}

TEST(ArchiveTest, TextOutsideTheBasicPlaneIsWrittenAsSurrogatePairs) {
    std::string bytes = Stored([](CArchive& ar) { ar << CString(L"\U0001F600"); });
    EXPECT_EQ(Hex(bytes),
              "FFFEFF"
              "02"
              "3DD8"
              "00DE");
}

TEST(ArchiveTest, WhatIsStoredReadsBackThroughASmallBuffer) {
    CString longText(L'x', 300);
    Stored(
        [&](CArchive& ar) {
            ar << 7 << CString(L"|") << 3.25 << CString() << longText << CString(L"\u00e9t\u00e9");
            ar.WriteCount(5);
            ar.WriteCount(0x12345);
        },
        16);
    CFile file;
    ASSERT_TRUE(file.Open(PathIn("stored.bin"), CFile::modeRead));
    CArchive ar(&file, CArchive::load, 16);
    int i = 0;
    double d = 0;
    CString a, b, c, e;
    ar >> i >> a >> d >> b >> c >> e;
    EXPECT_EQ(i, 7);
    EXPECT_EQ(a, L"|");
    EXPECT_EQ(d, 3.25);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c, longText);
    EXPECT_EQ(e, L"\u00e9t\u00e9");
    EXPECT_EQ(ar.ReadCount(), 5u);
    EXPECT_EQ(ar.ReadCount(), 0x12345u);
    EXPECT_THROW(ar >> i, CArchiveException);
}

TEST(ArchiveTest, ReadsTheUntaggedNarrowForm) {
    WriteContents(PathIn("narrow.bin"), std::string("\x05hello", 6));
    CFile file;
    ASSERT_TRUE(file.Open(PathIn("narrow.bin"), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    CString text;
    ar >> text;
    EXPECT_EQ(text, L"hello");
}

TEST(ArchiveTest, DamagedInputThrowsInsteadOfReadingPastTheEnd) {
    const std::string damaged[] = {
        std::string("\x01\x02", 2),  // an int cut short
        std::string("\xFF\xFE\xFF\x10"
                    "a",
                    5),                                  // a wide string longer than the file
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7),  // a huge length with no data
    };
    for (const std::string& bytes : damaged) {
        WriteContents(PathIn("damaged.bin"), bytes);
        CFile file;
        ASSERT_TRUE(file.Open(PathIn("damaged.bin"), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        CString text;
        int value = 0;
        try {
            if (bytes.size() == 2) {
                ar >> value;
            } else {
                ar >> text;
            }
            ADD_FAILURE() << "no exception for " << Hex(bytes);
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile) << Hex(bytes);
        }
    }
}

TEST(ArchiveTest, DirectionIsChecked) {
    CFile file;
    ASSERT_TRUE(file.Open(PathIn("dir.bin"), CFile::modeCreate | CFile::modeReadWrite));
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(ar << 1, CArchiveException);
}

}  // namespace
