#include "platform/com/bstr.h"

#include <gtest/gtest.h>

namespace {

TEST(Bstr, KeepsLengthAndEmbeddedNuls) {
    const wchar_t text[] = {L'a', 0, L'b', 0, L'c'};
    BSTR s = SysAllocStringLen(text, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(SysStringByteLen(s), 5 * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(s, 5), std::wstring(text, 5));
    EXPECT_EQ(s[5], 0) << "always terminated";
    SysFreeString(s);
}

TEST(Bstr, NullAndEmptyAreDistinctButBothZeroLength) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    BSTR empty = SysAllocString(L"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    SysFreeString(nullptr);  // no effect
}

TEST(Bstr, NullSourceGivesZeroedBuffer) {
    BSTR s = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(SysStringLen(s), 3u);
    SysFreeString(s);
}

TEST(Bstr, ReAllocFromItsOwnText) {
    BSTR s = SysAllocString(L"hello world");
    ASSERT_TRUE(SysReAllocStringLen(&s, s + 6, 5));
    EXPECT_STREQ(s, L"world");
    EXPECT_EQ(SysStringLen(s), 5u);
    ASSERT_TRUE(SysReAllocString(&s, L"x"));
    EXPECT_STREQ(s, L"x");
    SysFreeString(s);
}

TEST(Bstr, UniqueBstrFrees) {
    jov::com::UniqueBstr a(SysAllocString(L"abc"));
    jov::com::UniqueBstr b(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_STREQ(b.Get(), L"abc");
    *b.Out() = SysAllocString(L"def");
    EXPECT_STREQ(b.Get(), L"def");
}

}  // namespace
