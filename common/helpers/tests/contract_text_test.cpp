// Splitting Interactive Brokers contract texts into their parts, with the defaults of the parts a
// text leaves out, and the normal form of the parts.

#include "common/helpers/contract_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cstring_print.h"

namespace {

TEST(ContractTextTest, ContractTextsSplitWithDefaults) {
    struct Case {
        const wchar_t* text;
        const wchar_t* symbol;
        const wchar_t* canonical;
        const wchar_t* exchange;
        const wchar_t* primary;
        const wchar_t* currency;
    };
    const Case cases[] = {
        {L"ibm", L"IBM", L"IBM[SMART,STK,USD]", L"SMART", L"", L"USD"},
        {L" IBM [smart&nyse,stk,usd]", L"IBM", L"IBM[SMART&NYSE,STK,USD]", L"SMART", L"NYSE", L"USD"},
        {L"EUR[IDEALPRO,CASH,GBP]", L"EUR", L"EUR[IDEALPRO,CASH,GBP]", L"IDEALPRO", L"", L"GBP"},
        {L"ES[GLOBEX]", L"ES", L"ES[GLOBEX,STK,USD]", L"GLOBEX", L"", L"USD"},
        {L"ES[GLOBEX,FUT]", L"ES", L"ES[GLOBEX,FUT,USD]", L"GLOBEX", L"", L"USD"},
        {L"X[,OPT,EUR]", L"X", L"X[SMART,OPT,EUR]", L"SMART", L"", L"EUR"},
        {L"Y[&ARCA,STK,USD]", L"Y", L"Y[&ARCA,STK,USD]", L"", L"ARCA", L"USD"},
    };
    for (const Case& c : cases) {
        ContractTextParts parts = SplitContractText(c.text);
        EXPECT_EQ(parts.Symbol, c.symbol) << CString(c.text).ToUtf8();
        EXPECT_EQ(parts.Text, c.canonical) << CString(c.text).ToUtf8();
        EXPECT_EQ(parts.Exchange, c.exchange) << CString(c.text).ToUtf8();
        EXPECT_EQ(parts.PrimaryExchange, c.primary) << CString(c.text).ToUtf8();
        EXPECT_EQ(parts.Currency, c.currency) << CString(c.text).ToUtf8();
    }
    EXPECT_EQ(SplitContractText(L"ES[GLOBEX,FUT]").SecType, L"FUT");
}

TEST(ContractTextTest, NormalizeContractPartsTrimsAndUpperCasesTheFirstFiveParts) {
    std::vector<CString> parts = {L" aapl ", L"aapl[smart,stk,usd]", L"usd\t", L" smart", L"stk", L" nasdaq ",
                                  L" island"};
    NormalizeContractParts(parts);
    EXPECT_EQ(parts, (std::vector<CString>{L"AAPL", L"AAPL[SMART,STK,USD]", L"USD", L"SMART", L"STK",
                                           L" nasdaq ", L" island"}));
    std::vector<CString> two = {L" x ", L"y"};
    NormalizeContractParts(two);
    EXPECT_EQ(two, (std::vector<CString>{L"X", L"Y"}));
}

}  // namespace
