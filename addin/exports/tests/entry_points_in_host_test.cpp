// The entry points of libjov2.so as Excel calls them: the host loads the library (after a fake
// loader), which registers its formulas; a formula typed as text is calculated through its entry
// point, whose dispatcher builds the request that reaches the loader. A sample of every shape, in
// both calling conventions: Excel 2007 and later call the X12jov... entry points with XLOPER12
// values, older versions the jov... ones with XLOPER values.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "addin/exports/export_table.h"
#include "addin/tests/linked_addin.h"
#include "platform/excel/excel_host.h"
#include "platform/win/text_convert.h"

namespace {

using jov::excel::ExcelHost;
using jov::excel::ExcelValue;
using jov::excel::Registration;
using jov::exports::ExportRow;

// The request the loader saw last, field by field.
struct SeenRequest {
    int calls = 0;
    int id = 0;
    int wrapperId = 0;
    std::string symbol, source, account, formulaName;
    std::array<std::string, 4> extraTexts;
    std::array<int, 11> numbers = {};
    int extended = 0;
    int requestKind = 0;
};
SeenRequest seen;

std::string Text(const RecordText& text) { return jov::Utf8FromWide(text.GetString()); }

// The loader's direct path: records the request and answers it with a text of its own.
void RecordRequest(FormulaRequest* request) {
    ++seen.calls;
    seen.id = request->id;
    seen.wrapperId = request->wrapperId;
    seen.symbol = Text(request->symbol);
    seen.source = Text(request->source);
    seen.account = Text(request->account);
    seen.formulaName = Text(request->formulaName);
    seen.extraTexts = {Text(request->extraText1), Text(request->extraText2), Text(request->extraText3),
                       Text(request->extraText4)};
    for (int i = 0; i < 11; ++i) seen.numbers[static_cast<std::size_t>(i)] = request->numbers[i];
    seen.extended = request->extended;
    seen.requestKind = request->requestKind;
    request->SetAnswerText(CString(L"answered"));
}

class EntryPointsInHostTest : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loader_.Load());
        loader_.setRtd(0, "jov2Bridge.Bridge", "jov2init.rtd2");
        loader_.setHandler(&RecordRequest);
        ExcelHost::Options options;
        options.excelVersion = GetParam();
        options.loaderPath = FAKE_LOADER_PATH;
        host_ = std::make_unique<ExcelHost>(options);
        std::string error;
        ASSERT_TRUE(host_->Load(JOV2_PATH, error)) << error;
        excel12_ = host_->Excel12();
        ASSERT_EQ(excel12_, std::string(GetParam()) != "11.0");
    }
    void TearDown() override {
        if (host_) {
            EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
        }
        host_.reset();
        loader_.setHandler(nullptr);
        if (loader_.module) FreeLibrary(loader_.module);
    }

    // Calculates a formula in a cell of its own. A formula the library does not register is
    // registered by hand, as Excel's REGISTER function would, with its entry point and type text.
    ExcelValue Calculate(const std::string& name, const std::string& arguments) {
        if (!host_->FindFunction(name)) RegisterByHand(name);
        const Registration* registration = host_->FindFunction(name);
        EXPECT_NE(registration, nullptr) << name;
        if (!registration) return {};
        // The form of the running Excel, and an entry point the library exports.
        EXPECT_EQ(registration->procedure, (excel12_ ? "X12" : "") + name);
        EXPECT_NE(registration->entryPoint, nullptr) << name;
        seen = {};
        return host_->Evaluate(host_->CellAt(row_++, 0), "=" + name + "(" + arguments + ")");
    }

    void RegisterByHand(const std::string& name) {
        for (const ExportRow& row : jov::exports::ExportTable()) {
            if (row.name != name) continue;
            std::string letters = jov::exports::ParameterLetters(row);
            std::string type = std::string(excel12_ ? "U" : "R");
            for (char c : letters) type += (c == 'R' && excel12_) ? 'U' : c;
            type += "#";
            ASSERT_GT(host_->RegisterProcedure((excel12_ ? "X12" : "") + name, type, name), 0.0) << name;
            return;
        }
        FAIL() << name << " is not in the export table";
    }

    jov::test::FakeLoader loader_;
    std::unique_ptr<ExcelHost> host_;
    bool excel12_ = false;
    int row_ = 0;
};

// One formula call and the request it should make.
struct Sample {
    const char* name;
    const char* arguments;
    int id;
    const char* symbol;
    const char* source;
    std::array<int, 11> numbers;
    int extended = 0;
    const char* account = "";
    std::array<const char*, 4> extraTexts = {"", "", "", ""};  // null: the dispatcher's own business
    int wrapperId = -1;
};

void ExpectRequest(const Sample& s) {
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.id, s.id);
    EXPECT_EQ(seen.wrapperId, s.wrapperId);
    EXPECT_EQ(seen.symbol, s.symbol);
    EXPECT_EQ(seen.source, s.source);
    EXPECT_EQ(seen.account, s.account);
    for (std::size_t i = 0; i < 4; ++i) {
        if (s.extraTexts[i]) {
            EXPECT_EQ(seen.extraTexts[i], s.extraTexts[i]) << "extra text " << i + 1;
        }
    }
    EXPECT_EQ(seen.numbers, s.numbers);
    EXPECT_EQ(seen.extended, s.extended);
}

TEST_P(EntryPointsInHostTest, EveryShapeReachesItsDispatcherWithItsIdAndArguments) {
    const Sample samples[] = {
        // Quotes: the standard shape without and with numbers; the source-only shape.
        {"jovPrice", "\"MSFT\",\"YAHOO\"", 100, "MSFT", "YAHOO", {}},
        {"jovPrice2x", "\"MSFT\",-3,20,\"IQFEED\"", 374, "MSFT", "IQFEED", {-3, 20}},
        {"jovSymbolCount", "\"YAHOO\"", 221, "", "YAHOO", {}},
        // History: a descriptive field without a catalogue entry, an option contract, statements,
        // the key-metric tables and a source-only count.
        {"jovhwDescription", "\"BHP\",\"NORGATE\"", 20118, "BHP", "NORGATE", {}},
        {"jovhOptionStrike", "\"AAPL\",45310,150,1,\"EODHD\"", 70025, "AAPL", "EODHD", {45310, 150, 1}},
        {"jovhbsyTotalAssets", "\"IBM\",-2,\"FMP\"", 71412, "IBM", "FMP", {-2}},
        {"jovhKeyMetricsYRoe", "\"IBM\",-1,\"FMP\"", 200057, "IBM", "FMP", {-1}},
        {"jovhmSymbolCount", "\"YAHOO\"", 30075, "", "YAHOO", {}},
        // Period triples and ranges; the dispatcher cuts fractions toward zero, and an empty
        // source stays empty.
        {"jovhmClose", "\"IBM\",-3.7,\"\"", 30000, "IBM", "", {-3}},
        {"jovrhwStdDev", "\"IBM\",-10,-1,4,\"YAHOO\"", 20091, "IBM", "YAHOO", {-10, -1, 4}},
        {"jovrhTotalDividends", "\"IBM\",-250,-1,\"EODHD\"", 10155, "IBM", "EODHD", {-250, -1}},
        // Intraday history (long shape), intraday ranges (range-intraday shape): the dispatcher
        // files the numbers in its own slots and merges date and time.
        {"jovhiClose",
         "\"SPY\",45000,0.5,5,0,\"IQFEED\"",
         80000,
         "SPY",
         "IQFEED",
         {45000, 0, 0, 0, 0, 0, 1200, 5, 0, 0, 0},
         1},
        {"jovrhiHighestClose",
         "\"SPY\",45000,930,45001,1600,5,1,\"IQFEED\"",
         80008,
         "SPY",
         "IQFEED",
         {45000, 0, 0, 0, 0, 0, 930, 5, 1, 45001, 1600},
         1},
        {"jovrhiStdDevP",
         "\"SPY\",45000,930,45001,1600,5,1,3,\"IQFEED\"",
         80024,
         "SPY",
         "IQFEED",
         {45000, 3, 0, 0, 0, 0, 930, 5, 1, 45001, 1600},
         1},
        // Indicators: all five forms of one, the largest argument lists, a score formula.
        {"jovxhMACD2", "\"IBM\",-1,12,26,9,1,0,\"YAHOO\"", 40085, "IBM", "YAHOO", {-1, 12, 26, 9, 1, 0}},
        {"jovxhwMACD2", "\"IBM\",-1,12,26,9,1,0,\"YAHOO\"", 50085, "IBM", "YAHOO", {-1, 12, 26, 9, 1, 0}},
        {"jovxhmMACD2", "\"IBM\",-1,12,26,9,1,0,\"YAHOO\"", 60085, "IBM", "YAHOO", {-1, 12, 26, 9, 1, 0}},
        {"jovxiMACD2", "\"IBM\",-1,12,26,9,1,0,\"IQFEED\"", 6119, "IBM", "IQFEED", {-1, 12, 26, 9, 1, 0}},
        {"jovxhiMACD2",
         "\"IBM\",45000,930,5,2,12,26,9,1,4,\"IQFEED\"",
         90119,
         "IBM",
         "IQFEED",
         {45000, 12, 26, 9, 1, 4, 930, 5, 2, 0, 0},
         1},
        {"jovxhiitmSQN", "\"IBM\",-1,100,\"YAHOO\"", 40040, "IBM", "YAHOO", {-1, 100}},
        {"jovxhFVEjov2score", "\"IBM\",-1,22,1,5,0,\"YAHOO\"", 40114, "IBM", "YAHOO", {-1, 22, 1, 5, 0}},
        // Positions: every parameter layout.
        {"jovpAccount", "\"U123\",\"IB\"", 400000, "", "IB", {}, 0, "U123"},
        {"jovpSymbol", "\"U123\",\"MSFT\",\"IB\"", 400001, "MSFT", "IB", {}, 0, "U123"},
        {"jovpNoOfAccounts", "\"TRADIER\"", 400006, "", "TRADIER", {}},
        {"jovpTotalPositions", "", 400008, "", "", {}},
        {"jovpSymbolFromTotalPositions", "3", 400011, "", "", {3}},
        // One-offs through the loader: test and diagnostics, AAII, FinDynamics, Norgate, wrappers.
        {"jovTrace", "5", 1000000, "", "", {5}},
        {"jovDiagnostics", "1", 1000001, "", "", {1}},
        {"jovAAII", "\"IBM\",\"EPS_Q1\",1,2", 136, "IBM", "EPS_Q1", {1, 2}},
        {"jovAAIIDescrip", "\"EPS_Q1\",1", 137, "", "EPS_Q1", {1}},
        {"jovFinDynamics",
         "\"IBM\",\"FD\",\"A\",\"B\",\"C\"",
         219,
         "IBM",
         "FD",
         {},
         0,
         "",
         {"A", "B", "", "C"}},
        {"jovFinDynamicsEstimate",
         "\"IBM\",\"FD\",\"A\",\"B\",\"C\",\"D\"",
         220,
         "IBM",
         "FD",
         {},
         0,
         "",
         {"A", "B", "C", "D"}},
        {"jovhNorgate",
         "\"BHP\",\"SECTOR\",\"NORGATE\"",
         10139,
         "BHP",
         "NORGATE",
         {},
         0,
         "",
         {"SECTOR", "", "", ""}},
        {"jovhIsMemberOfIndexOnDate",
         "\"BHP\",\"$XJO\",45000,\"NORGATE\"",
         10154,
         "BHP",
         "NORGATE",
         {45000},
         0,
         "",
         {"$XJO", "", "", ""}},
        {"jovFx",
         "\"jovhClose\",\"IBM\",\"YAHOO\",-2,0,0,0,5,6,7,8,9",
         10000,
         "IBM",
         "YAHOO",
         {-2, 0, 0, 0, 5, 6},
         0,
         "",
         {},
         2000000},
        {"jovFxStatic",
         "\"jovhClose\",\"IBM\",\"YAHOO\",-2,0,0,0,5,6,7,8,9",
         10000,
         "IBM",
         "YAHOO",
         {-2, 0, 0, 0, 5, 6},
         0,
         "",
         {},
         2000001},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        ExcelValue answer = Calculate(s.name, s.arguments);
        EXPECT_EQ(answer.DisplayText(), "answered");
        ExpectRequest(s);
        if (std::string(s.name).starts_with("jovp")) {
            EXPECT_EQ(seen.requestKind, 8);
        }
    }
}

// The add-in utilities answer inside the library; their answers show what reached them.
TEST_P(EntryPointsInHostTest, TheUtilitiesAnswerFromTheirArguments) {
    EXPECT_EQ(Calculate("jov2ReverseString", "\"abc\"").DisplayText(), "cba");
    // 45310 is 19 January 2024.
    EXPECT_EQ(Calculate("jov2OptionSymbolBuildCall", "\"AAPL\",45310,150,\"TDA\"").DisplayText(),
              "AAPL_011924C150");
    EXPECT_EQ(Calculate("jov2OptionSymbolBuildPut", "\"AAPL\",45310,150,\"TDA\"").DisplayText(),
              "AAPL_011924P150");
    EXPECT_EQ(Calculate("jov2OptionSymbolConvert", "\"AAPL240119C00150000\",\"YAHOO\",\"TDA\"").DisplayText(),
              "AAPL_011924C150");
    // The chart settings work only under the Excel 12 interface.
    EXPECT_EQ(Calculate("jov2ChartChangeSettings", "\"Sheet1\",\"Prices\",\"Y:MAX\",100").DisplayText(),
              excel12_ ? "Sheet1:Prices:max:100.00" : "Excel Version too old");
    EXPECT_EQ(seen.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(BothConventions, EntryPointsInHostTest, testing::Values("16.0", "11.0"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "11.0" ? std::string("Excel2003")
                                                                      : std::string("Excel2016");
                         });

}  // namespace
