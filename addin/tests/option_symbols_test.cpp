// Option symbols converted between the sources' forms and built from root, expiry and strike.

#include "addin/option_symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "addin/addin_state.h"
#include "addin/xl_oper_pair.h"
#include "addin/xloper_functions.h"
#include "platform/win/text_convert.h"

namespace {

std::string Answer(std::int32_t id, const char* symbol, const char* target, const char* origin, int date,
                   double strike) {
    excel12Mode = true;
    XlOperPair answer;
    ConvertOptionSymbol(answer, id, symbol, target, origin, date, strike);
    XCHAR* text = answer.AsWideText();
    std::string result = text ? jov::Utf8FromWide(jov::WideFromUtf16(text)) : "<nil>";
    std::free(text);
    excel12Mode = false;
    return result;
}

std::string Convert(const char* symbol, const char* from, const char* to) {
    return Answer(kOptionSymbolConvertId, symbol, to, from, 0, 0.0);
}

TEST(OptionSymbolsTest, ConvertsBetweenTheForms) {
    struct Case {
        const char* symbol;
        const char* from;
        const char* to;
        const char* converted;
    } cases[] = {
        {"AAPL240119C00150000", "YAHOO", "IB", "AAPL  240119C00150000[SMART,OPT,USD]"},
        {"AAPL240119C00150000", "YAHOO", "SCHWAB", "AAPL  240119C00150000"},
        {"AAPL240119C00150000", "YAHOO", "TDA", "AAPL_011924C150"},
        {"AAPL240119C00150000", "YAHOO", "IQFEED", "AAPL2419A150"},
        {"AAPL240119C00150000", "YAHOO", "EODHD", "AAPL240119C00150000"},
        {"AAPL240119C00150000", "YAHOO", "TDA-SNAP", "AAPL_011924C150"},
        {"AAPL240119C00150000", "YAHOO", "SCHWAB2", "AAPL  240119C00150000"},
        {"AAPL2419M150.5", "IQFEED", "EODHD", "AAPL240119P00150500"},
        {"AAPL2418J150", "IQFEED", "SCHWAB", "AAPL  241018C00150000"},
        {"AAPL_011924C150.25", "TDA", "TRADIER", "AAPL240119C00150250"},
        {"AAPL  240119C00150000[SMART,OPT,USD]", "IB", "YAHOO", "AAPL240119C00150000"},
        {"AAPL  240119P00150000", "SCHWAB", "IQFEED", "AAPL2419M150"},
        {" aapl240119c00150000 ", " yahoo", "ib ", "AAPL  240119C00150000[SMART,OPT,USD]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.symbol, c.from, c.to), c.converted) << c.symbol << " " << c.to;
}

TEST(OptionSymbolsTest, BuildsCallsAndPuts) {
    // 45310 is 19 January 2024, 45646 20 December 2024.
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "TDA", nullptr, 45310, 150), "AAPL_011924C150");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "IB", nullptr, 45310, 150),
              "AAPL  240119C00150000[SMART,OPT,USD]");
    EXPECT_EQ(Answer(kOptionSymbolBuildPutId, "RY[CAD]", "IB", nullptr, 45646, 100),
              "RY    241220P00100000[CDE,OPT,CAD]");
    EXPECT_EQ(Answer(kOptionSymbolBuildPutId, "aapl", "IQFEED", nullptr, 45310, 150.5), "AAPL2419M150.5");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "YAHOO", nullptr, 45310, 150.25),
              "AAPL240119C00150250");
}

TEST(OptionSymbolsTest, FailuresAnswerTheirTexts) {
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "TDA-SNAP", nullptr, 45310, 150), "#SOURCE_TO_ERROR");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "SCHWAB2", nullptr, 45310, 150), "#SOURCE_TO_ERROR");
    EXPECT_EQ(Convert("AAPL240119C00150000", "YAHOO", "FOO"), "#SOURCE_FROM_ERROR");
    EXPECT_EQ(Convert("AAPL240119C00150000", "FOO", "IB"), "#ERROR");
    EXPECT_EQ(Convert("AAPL240119C00150000", "YAHOO", "TIINGO"), "#SOURCE_TO_ERROR");
    EXPECT_EQ(Convert("AAPL240119C00150000", "YAHOO", ""), "#SOURCE_TO_ERROR");
    EXPECT_EQ(Convert("AAPL240119C00150000", "FMP", "IB"), "#ERROR");
    EXPECT_EQ(Convert("AAPL240119C0015000", "YAHOO", "IB"), "#ERROR");  // strike not 8 characters
    EXPECT_EQ(Convert("C1", "YAHOO", "IB"), "#ERROR");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "IB", nullptr, 45310, 0), "#ERROR");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "AAPL", "IB", nullptr, 0, 150), "#ERROR");
    EXPECT_EQ(Answer(kOptionSymbolBuildCallId, "", "IB", nullptr, 45310, 150), "#ERROR");
}

}  // namespace
