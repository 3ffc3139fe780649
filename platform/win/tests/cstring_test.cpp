#include "platform/win/cstring.h"

#include <gtest/gtest.h>

#include "platform/win/text_convert.h"

namespace {

TEST(CStringTest, FormatFollowsMfcWideMeaning) {
    CString name(L"Café");
    CString s;
    s.Format(L"%s|%S|%c|%d|%5.2f|%I64d|%%|%-4s|", name, "日本", L'x', 42, 3.14159, 1234567890123LL, L"ab");
    EXPECT_EQ(s, CString(L"Café|日本|x|42| 3.14|1234567890123|%|ab  |"));
    s.AppendFormat(L"%s", std::string("ü"));
    EXPECT_EQ(s.Right(2), CString(L"|ü"));
}

TEST(CStringTest, FormatGrowsPastItsFirstBuffer) {
    CString big(L'x', 5000);
    CString s;
    s.Format(L"[%s]", big);
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(CStringTest, TranslatesFormats) {
    struct Case {
        const wchar_t* mfc;
        const wchar_t* glibc;
    } cases[] = {
        {L"%s", L"%ls"},  {L"%S", L"%ls"},        {L"%hs", L"%ls"},    {L"%ls", L"%ls"},
        {L"%c", L"%lc"},  {L"%-10s", L"%-10ls"},  {L"%I64d", L"%lld"}, {L"%I64u", L"%llu"},
        {L"%%s", L"%%s"}, {L"%08.3f", L"%08.3f"}, {L"%ld", L"%ld"},    {L"%.*s", L"%.*ls"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslateMfcFormat(c.mfc), c.glibc) << "format " << c.mfc;
}

TEST(CStringTest, EqualsATerminatedTextOnlyWhenEveryCharacterAndTheLengthAgree) {
    const CString withNul(std::wstring(L"ab\0c", 4));
    struct Case {
        CString text;
        const wchar_t* other;
        bool equal;
    } cases[] = {
        {L"", L"", true},
        {L"", nullptr, true},
        {L"a", nullptr, false},
        {L"", L"a", false},
        {L"abc", L"abc", true},
        {L"abc", L"ab", false},
        {L"ab", L"abc", false},
        {L"abc", L"abd", false},
        {L"Abc", L"abc", false},
        {withNul, L"ab", false},
        {withNul, L"ab\0c", false},
        {CString(L'\0'), L"", false},
        {L"Blank Line", L"Blank Line", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text == c.other, c.equal) << c.text.ToUtf8() << " / " << (c.other ? "text" : "null");
        EXPECT_EQ(c.text != c.other, !c.equal) << c.text.ToUtf8();
    }
}

TEST(CStringTest, TokenizeSkipsEmptyTokensAndEndsWithMinusOne) {
    CString text(L",日本,,Café;x,");
    int pos = 0;
    std::vector<CString> tokens;
    for (CString t = text.Tokenize(L",;", pos); pos != -1; t = text.Tokenize(L",;", pos)) tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], CString(L"日本"));
    EXPECT_EQ(tokens[1], CString(L"Café"));
    EXPECT_EQ(tokens[2], CString(L"x"));
    EXPECT_EQ(pos, -1);
}

TEST(CStringTest, Utf8RoundTrip) {
    for (const char* utf8 : {"Café", "日本", "", "plain", "emoji 😀", "mixed ü日😀"}) {
        CString s(utf8);
        EXPECT_EQ(s.ToUtf8(), utf8);
        EXPECT_EQ(jov::WideFromUtf16(jov::Utf16FromWide(s.str())), s.str());
    }
    EXPECT_EQ(CString("日本").GetLength(), 2);
    EXPECT_EQ(CString("😀").GetLength(), 1);
    EXPECT_EQ(jov::Utf16FromWide(L"😀").size(), 2u);
}

TEST(CStringTest, InvalidUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(jov::WideFromUtf8("a\xff"
                                "b"),
              L"a\uFFFDb");
    EXPECT_EQ(jov::WideFromUtf8("a\xe6\x97"), L"a\uFFFD");      // truncated sequence
    EXPECT_EQ(jov::WideFromUtf8("\xc0\xafz"), L"\uFFFDz");      // overlong '/'
    EXPECT_EQ(jov::WideFromUtf8("\xed\xa0\x80x"), L"\uFFFDx");  // surrogate
}

TEST(CStringTest, SubstringsClampLikeMfc) {
    CString s(L"Hello");
    EXPECT_EQ(s.Mid(1, 3), CString(L"ell"));
    EXPECT_EQ(s.Mid(3), CString(L"lo"));
    EXPECT_EQ(s.Mid(9), CString(L""));
    EXPECT_EQ(s.Mid(-2, 2), CString(L"He"));
    EXPECT_EQ(s.Left(10), s);
    EXPECT_EQ(s.Right(2), CString(L"lo"));
    EXPECT_EQ(s.Right(-1), CString(L""));
    EXPECT_EQ(s.SpanIncluding(L"eHl"), CString(L"Hell"));
    EXPECT_EQ(s.SpanExcluding(L"o"), CString(L"Hell"));
}

TEST(CStringTest, FindAndReplace) {
    CString s(L"a.b.c");
    EXPECT_EQ(s.Find(L'.'), 1);
    EXPECT_EQ(s.Find(L'.', 2), 3);
    EXPECT_EQ(s.Find(L'.', 10), -1);
    EXPECT_EQ(s.Find(L"b.c"), 2);
    EXPECT_EQ(s.ReverseFind(L'.'), 3);
    EXPECT_EQ(s.FindOneOf(L"cb"), 2);
    EXPECT_EQ(s.Replace(L".", L"::"), 2);
    EXPECT_EQ(s, CString(L"a::b::c"));
    EXPECT_EQ(s.Replace(L':', L'-'), 4);
    EXPECT_EQ(s.Remove(L'-'), 4);
    EXPECT_EQ(s, CString(L"abc"));
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
    s.Insert(1, L"ZZ");
    s.Delete(0, 2);
    EXPECT_EQ(s, CString(L"Zbc"));
}

TEST(CStringTest, TrimAndCase) {
    CString s(L"  \tÉcole Über \r\n");
    s.Trim();
    EXPECT_EQ(s, CString(L"École Über"));
    CString upper = s;
    upper.MakeUpper();
    EXPECT_EQ(upper, CString(L"ÉCOLE ÜBER"));
    CString lower = s;
    lower.MakeLower();
    EXPECT_EQ(lower, CString(L"école über"));
    EXPECT_EQ(upper.CompareNoCase(L"école über"), 0);
    EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
    CString t(L"xx--abc--xx");
    t.Trim(L"x-");
    EXPECT_EQ(t, CString(L"abc"));
    t.TrimRight(L'c');
    EXPECT_EQ(t, CString(L"ab"));
}

TEST(CStringTest, BufferAccess) {
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, CString(L"abc"));
}

}  // namespace
