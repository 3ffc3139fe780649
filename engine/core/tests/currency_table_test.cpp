#include "engine/core/currency_table.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

TEST(CCurrencyTable, HoldsTheIsoCodesExactly) {
    CCurrencyTable table;
    EXPECT_FALSE(table.IsCurrencyCode(L"USD")) << "empty until filled";
    table.Fill();
    table.Fill();
    EXPECT_EQ(table.GetCount(), 177);

    for (const wchar_t* code : {L"AED", L"EUR", L"USD", L"XAU", L"XXX", L"ZWG", L"VED", L"SLE"}) {
        EXPECT_TRUE(table.IsCurrencyCode(code)) << CString(code).ToUtf8();
    }
    for (const wchar_t* code : {L"BTC", L"eur", L"EURO", L"", L"ZWL", L"HRK", L"USDT"}) {
        EXPECT_FALSE(table.IsCurrencyCode(code)) << CString(code).ToUtf8();
    }
    EXPECT_EQ(table.GetCurrencyName(L"XAU"), L"Gold");
    EXPECT_EQ(table.GetCurrencyName(L"USD"), L"US Dollar");
    EXPECT_EQ(table.GetCurrencyName(L"BTC"), L"");
}
