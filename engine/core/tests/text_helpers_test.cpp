#include "engine/core/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cstring_print.h"

TEST(UrlEncodeText, EscapesExactlyTheElevenCharacters) {
    EXPECT_EQ(UrlEncodeText(L" &()+,-:=|~"), L"%20%26%28%29%2B%2C%2D%3A%3D%7C%7E");
    EXPECT_EQ(UrlEncodeText(L"BRK-B,MSFT"), L"BRK%2DB%2CMSFT");
    EXPECT_EQ(UrlEncodeText(L"a%b/c?d#e\u00e9_.*"), L"a%b/c?d#e\u00e9_.*");
    EXPECT_EQ(UrlEncodeText(L""), L"");
}

TEST(NormalizeContractParts, TrimsAndUpperCasesTheFirstFiveParts) {
    std::vector<CString> parts = {L" aapl ", L"aapl[smart,stk,usd]", L"usd\t", L" smart", L"stk", L" nasdaq ",
                                  L" island"};
    NormalizeContractParts(parts);
    EXPECT_EQ(parts, (std::vector<CString>{L"AAPL", L"AAPL[SMART,STK,USD]", L"USD", L"SMART", L"STK",
                                           L" nasdaq ", L" island"}));
    std::vector<CString> two = {L" x ", L"y"};
    NormalizeContractParts(two);
    EXPECT_EQ(two, (std::vector<CString>{L"X", L"Y"}));
}
