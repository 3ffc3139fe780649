#include "engine/core/text_helpers.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

TEST(UrlEncodeText, EscapesExactlyTheElevenCharacters) {
    EXPECT_EQ(UrlEncodeText(L" &()+,-:=|~"), L"%20%26%28%29%2B%2C%2D%3A%3D%7C%7E");
    EXPECT_EQ(UrlEncodeText(L"BRK-B,MSFT"), L"BRK%2DB%2CMSFT");
    EXPECT_EQ(UrlEncodeText(L"a%b/c?d#e\u00e9_.*"), L"a%b/c?d#e\u00e9_.*");
    EXPECT_EQ(UrlEncodeText(L""), L"");
}
