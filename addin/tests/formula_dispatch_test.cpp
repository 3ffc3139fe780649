// Formula calls end to end inside the test program: the host calls entry points of the test
// (standing in for the generated ones) that pass their arguments to the dispatchers; requests go
// to the fake loader and, on the RTD path, through Excel's RTD function to a fake RTD server.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addin/chart_settings.h"
#include "addin/formula_dispatchers.h"
#include "addin/loader_link.h"
#include "addin/option_symbols.h"
#include "addin/request_formula_data.h"
#include "addin/special_formulas.h"
#include "linked_addin.h"

namespace {

using jov::excel::CallbackCall;
using jov::excel::ExcelValue;
using jov::excel::RtdServer;
using jov::excel::RtdUpdateEvent;
using jov::excel::ValueKind;
using jov::test::FakeLoader;
using jov::test::LinkedAddin;

// Entry points as the generated family makes them: a catalogue id and the arguments.
extern "C" {
LPXLOPER12 X12jovPrice(const char* symbol, const char* source) {
    return DispatchFormula12(100, symbol, source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
LPXLOPER jovPrice(const char* symbol, const char* source) {
    return DispatchFormula(100, symbol, source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}
LPXLOPER12 X12jovhClose(const char* symbol, double period, const char* source) {
    return DispatchFormula12(10000, symbol, source, &period, nullptr, nullptr, nullptr, nullptr, nullptr);
}
LPXLOPER12 X12jovhiClose(const char* symbol, double date, double time, double interval, double option,
                         const char* source) {
    return DispatchIntradayFormula12(80000, symbol, source, &date, &time, &interval, &option, nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
}
LPXLOPER12 X12jovrhiHighestClose(const char* symbol, double startDate, double startTime, double endDate,
                                 double endTime, double interval, double option, const char* source) {
    return DispatchRangeIntradayFormula12(80008, symbol, source, &startDate, &startTime, &endDate, &endTime,
                                          &interval, &option, nullptr);
}
LPXLOPER12 X12jovpAccount(const char* account, const char* source) {
    return DispatchPositionFormula12(400000, account, "", source, nullptr);
}
LPXLOPER12 X12jovpSymbol(const char* account, const char* symbol, double reference, const char* source) {
    return DispatchPositionFormula12(400001, account, symbol, source, &reference);
}
LPXLOPER12 X12jovFx(const char* fx, const char* symbol, const char* source, LPXLOPER12 v1, LPXLOPER12 v2,
                    LPXLOPER12 v3, LPXLOPER12 v4, double v5, double v6, double v7, double v8, double v9) {
    return DispatchFxFormula12(2000000, fx, symbol, source, v1, v2, v3, v4, &v5, &v6, &v7, &v8, &v9);
}
LPXLOPER jovFx(const char* fx, const char* symbol, const char* source, LPXLOPER v1, LPXLOPER v2, LPXLOPER v3,
               LPXLOPER v4, double v5, double v6, double v7, double v8, double v9) {
    return DispatchFxFormula(2000000, fx, symbol, source, v1, v2, v3, v4, &v5, &v6, &v7, &v8, &v9);
}
LPXLOPER12 X12jovhIsMemberOfIndex(const char* symbol, const char* index, double anyTime, const char* source) {
    return DispatchIndexFormula12(10153, symbol, source, index, &anyTime);
}
LPXLOPER12 X12jovFinDynamics(const char* symbol, const char* source, const char* a, const char* b,
                             const char* d) {
    return DispatchFinDynamicsFormula12(219, symbol, source, a, b, "", d);
}
LPXLOPER12 X12jov2ReverseString(const char* text) { return DispatchReverseString12(text); }
LPXLOPER12 X12jov2OptionSymbolConvert(const char* symbol, const char* from, const char* to) {
    return DispatchOptionSymbolConvert12(symbol, from, to);
}
LPXLOPER12 X12jov2OptionSymbolBuildCall(const char* root, double date, double strike, const char* source) {
    return DispatchOptionSymbolBuild12(kOptionSymbolBuildCallId, root, &date, &strike, source);
}
LPXLOPER12 X12jov2ChartChangeSettings(const char* sheet, const char* chart, const char* item, double value) {
    return DispatchChartSettings12(sheet, chart, item, &value);
}
LPXLOPER jov2ChartChangeSettings(const char* sheet, const char* chart, const char* item, double value) {
    return DispatchChartSettings(sheet, chart, item, &value);
}
}

std::map<std::string, void*> EntryPoints() {
    return {{"X12jovPrice", reinterpret_cast<void*>(&X12jovPrice)},
            {"jovPrice", reinterpret_cast<void*>(&jovPrice)},
            {"X12jovhClose", reinterpret_cast<void*>(&X12jovhClose)},
            {"X12jovhiClose", reinterpret_cast<void*>(&X12jovhiClose)},
            {"X12jovrhiHighestClose", reinterpret_cast<void*>(&X12jovrhiHighestClose)},
            {"X12jovpAccount", reinterpret_cast<void*>(&X12jovpAccount)},
            {"X12jovpSymbol", reinterpret_cast<void*>(&X12jovpSymbol)},
            {"X12jovFx", reinterpret_cast<void*>(&X12jovFx)},
            {"jovFx", reinterpret_cast<void*>(&jovFx)},
            {"X12jovhIsMemberOfIndex", reinterpret_cast<void*>(&X12jovhIsMemberOfIndex)},
            {"X12jovFinDynamics", reinterpret_cast<void*>(&X12jovFinDynamics)},
            {"X12jov2ReverseString", reinterpret_cast<void*>(&X12jov2ReverseString)},
            {"X12jov2OptionSymbolConvert", reinterpret_cast<void*>(&X12jov2OptionSymbolConvert)},
            {"X12jov2OptionSymbolBuildCall", reinterpret_cast<void*>(&X12jov2OptionSymbolBuildCall)},
            {"X12jov2ChartChangeSettings", reinterpret_cast<void*>(&X12jov2ChartChangeSettings)},
            {"jov2ChartChangeSettings", reinterpret_cast<void*>(&jov2ChartChangeSettings)}};
}

// The last request the loader saw, copied field by field.
struct SeenRequest {
    int id = 0;
    int wrapperId = 0;
    std::wstring symbol, source, account, extraText1, formulaName;
    std::vector<int> numbers;
    int direct = 0;
    int extended = 0;
    int requestKind = 0;
};
SeenRequest seen;
// What the handler answers on the direct path, and whether the library was started with RTD on.
ExcelValue directAnswer = ExcelValue::Number(1);
bool handlerRtdOn = false;

void RecordingHandler(FormulaRequest* r) {
    seen.id = r->id;
    seen.wrapperId = r->wrapperId;
    seen.symbol = r->symbol.GetString();
    seen.source = r->source.GetString();
    seen.account = r->account.GetString();
    seen.extraText1 = r->extraText1.GetString();
    seen.formulaName = r->formulaName.GetString();
    seen.numbers.assign(r->numbers, r->numbers + 11);
    seen.direct = r->direct;
    seen.extended = r->extended;
    seen.requestKind = r->requestKind;
    if (handlerRtdOn && r->direct != 1) return;  // the RTD path: no answer from the loader
    if (directAnswer.Is(ValueKind::kText)) {
        r->SetAnswerText(CString(directAnswer.TextUtf8()));
    } else {
        r->answerIsText = 0;
        r->answerNumber = directAnswer.number;
    }
}

// An RTD server whose topics all have one value, set by the test.
class FakeRtdServer : public RtdServer {
  public:
    long ServerStart(RtdUpdateEvent* callback) override {
        callback_ = callback;
        return 1;
    }
    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>& topics, bool&) override {
        lastTopics = topics;
        connected.push_back(topicId);
        return value;
    }
    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        std::vector<std::pair<long, ExcelValue>> values;
        for (long id : connected) values.emplace_back(id, value);
        return values;
    }
    void DisconnectData(long) override {}
    void ServerTerminate() override {}
    void Notify() { callback_->UpdateNotify(); }

    ExcelValue value = ExcelValue::Number(kRtdNoDataYet);
    std::vector<std::wstring> lastTopics;
    std::vector<long> connected;

  private:
    RtdUpdateEvent* callback_ = nullptr;
};

class FormulaDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loader_.Load());
        loader_.setHandler(&RecordingHandler);
        seen = {};
        directAnswer = ExcelValue::Number(1);
    }
    // Starts the library with RTD on or off and attaches it to a host of the Excel version.
    void Start(bool rtd, const std::string& version = "16.0") {
        addin_.reset();
        loader_.setRtd(rtd ? 1 : 0, "jov2Bridge.Bridge", "jov2init.rtd2");
        handlerRtdOn = rtd;
        addin_ = std::make_unique<LinkedAddin>(version, EntryPoints());
        addin_->host->SetRtdServerFactory([this](const std::wstring& progId) -> std::unique_ptr<RtdServer> {
            progIds_.push_back(progId);
            auto server = std::make_unique<FakeRtdServer>();
            server_ = server.get();
            return server;
        });
    }
    void Register(const char* procedure, const char* type, const char* name) {
        ASSERT_GT(addin_->host->RegisterProcedure(procedure, type, name), 0.0) << name;
    }
    const CallbackCall* LastCall(int function) const {
        const auto& calls = addin_->host->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->function == function) return &*it;
        return nullptr;
    }
    int CallsOf(int function) const {
        int n = 0;
        for (const CallbackCall& call : addin_->host->Calls()) n += call.function == function;
        return n;
    }
    void TearDown() override {
        if (addin_) {
            EXPECT_EQ(addin_->host->OutstandingHostMemory(), 0u);
        }
        addin_.reset();
        loader_.setHandler(nullptr);
    }

    FakeLoader loader_;
    std::unique_ptr<LinkedAddin> addin_;
    FakeRtdServer* server_ = nullptr;
    std::vector<std::wstring> progIds_;
};

TEST_F(FormulaDispatchTest, DirectPathMarksVolatilityAndAnswersAtOnce) {
    Start(true);
    Register("X12jovPrice", "UCC#", "jovPrice");
    directAnswer = ExcelValue::Number(42.5);
    EXPECT_EQ(addin_->Evaluate(0, "=jovPrice(\"msft\", \"#yahoo\")"), ExcelValue::Number(42.5));
    EXPECT_EQ(seen.symbol, L"MSFT");
    EXPECT_EQ(seen.source, L"YAHOO");
    EXPECT_EQ(seen.direct, 1);
    EXPECT_EQ(CallsOf(xlfRtd), 0);
    const CallbackCall* volatility = LastCall(xlfVolatile);
    ASSERT_NE(volatility, nullptr);
    EXPECT_EQ(volatility->arguments[0], ExcelValue::Bool(false));
    EXPECT_FALSE(addin_->host->IsVolatile(addin_->host->CellAt(0, 0)));
}

TEST_F(FormulaDispatchTest, WithRtdOffEveryRequestIsDirect) {
    Start(false);
    Register("X12jovPrice", "UCC#", "jovPrice");
    directAnswer = ExcelValue::TextUtf8("Busy...");
    EXPECT_EQ(addin_->Evaluate(0, "=jovPrice(\"MSFT\", \"YAHOO\")"), ExcelValue::TextUtf8("Busy..."));
    EXPECT_EQ(CallsOf(xlfRtd), 0);
    EXPECT_EQ(CallsOf(xlfVolatile), 1);
}

TEST_F(FormulaDispatchTest, RtdPlaceholderShowsJovUntilDataArrive) {
    Start(true);
    Register("X12jovPrice", "UCC#", "jovPrice");
    EXPECT_EQ(addin_->Evaluate(0, "=jovPrice(\"MSFT\", \"YAHOO\")"), ExcelValue::TextUtf8("#jov"));
    EXPECT_EQ(CallsOf(xlfVolatile), 0);  // the RTD path leaves volatility alone
    ASSERT_NE(server_, nullptr);
    EXPECT_EQ(progIds_.front(), L"jov2Bridge.Bridge");
    EXPECT_EQ(server_->lastTopics,
              (std::vector<std::wstring>{L"100", L"MSFT", L"YAHOO", L"0", L"0", L"0", L"0", L"0", L"0"}));
    server_->value = ExcelValue::Number(42.5);
    server_->Notify();
    ASSERT_TRUE(addin_->host->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    auto changed = addin_->host->RefreshRtd();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->second, ExcelValue::Number(42.5));
}

TEST_F(FormulaDispatchTest, TheRtdChoiceReadAtLoadHolds) {
    Start(true);
    Register("X12jovPrice", "UCC#", "jovPrice");
    EXPECT_EQ(std::string(bridgeProgId), "jov2Bridge.Bridge");
    EXPECT_EQ(std::string(inprocProgId), "jov2init.rtd2");
    loader_.setRtd(0, nullptr, nullptr);  // the loader's setting changes later
    addin_->Evaluate(0, "=jovPrice(\"MSFT\", \"YAHOO\")");
    EXPECT_EQ(CallsOf(xlfRtd), 1);
}

TEST_F(FormulaDispatchTest, ClosingBeforeOpeningDoesNothing) {
    Start(false);
    EXPECT_EQ(addin_->host->AutoClose(), 1);
    EXPECT_EQ(CallsOf(xlfUnregister), 0);
}

TEST_F(FormulaDispatchTest, RtdValuesBecomeTheCellsValue) {
    Start(true);
    Register("X12jovPrice", "UCC#", "jovPrice");
    addin_->Evaluate(0, "=jovPrice(\"FIRST\", \"YAHOO\")");  // starts the server
    ASSERT_NE(server_, nullptr);
    struct Case {
        ExcelValue rtd;
        ExcelValue cell;
    } cases[] = {{ExcelValue::Number(42.5), ExcelValue::Number(42.5)},
                 {ExcelValue::Error(xlerrNA), ExcelValue::TextUtf8("#N/A")},
                 {ExcelValue::Nil(), ExcelValue::Number(0)},
                 // An empty text is answered as nil, which a cell shows as 0, as in Excel.
                 {ExcelValue::TextUtf8(""), ExcelValue::Number(0)},
                 {ExcelValue::TextUtf8("#N/A"), ExcelValue::TextUtf8("#N/A")}};
    int row = 1;
    for (const Case& c : cases) {
        server_->value = c.rtd;  // the first value of the next new topic
        EXPECT_EQ(addin_->Evaluate(row, "=jovPrice(\"S" + std::to_string(row) + "\", \"YAHOO\")"), c.cell)
            << c.rtd.DisplayText();
        ++row;
    }
}

TEST_F(FormulaDispatchTest, PositionTopicsAndTheChosenServer) {
    Start(true);
    loader_.setHandler(nullptr);  // the fake loader's own behaviour: it picks the server
    loader_.setUseBridge(0);
    Register("X12jovpSymbol", "UCCBC#", "jovpSymbol");
    addin_->Evaluate(0, "=jovpSymbol(\" acc1 \", \"msft\", 2, \"TRADIER\")");
    ASSERT_NE(server_, nullptr);
    EXPECT_EQ(progIds_.back(), L"jov2init.rtd2");
    EXPECT_EQ(server_->lastTopics, (std::vector<std::wstring>{L"400001", L"ACC1", L"TRADIER", L"MSFT", L"2",
                                                              L"0", L"0", L"0", L"0"}));
}

TEST_F(FormulaDispatchTest, IntradayAndRangeNumbers) {
    Start(false);
    Register("X12jovhiClose", "UCBBBBC#", "jovhiClose");
    Register("X12jovrhiHighestClose", "UCBBBBBBC#", "jovrhiHighestClose");
    addin_->Evaluate(0, "=jovhiClose(\"A\", 45000, 0.5, 5, 0, \"\")");
    EXPECT_EQ(seen.numbers, (std::vector<int>{45000, 0, 0, 0, 0, 0, 1200, 5, 0, 0, 0}));
    EXPECT_EQ(seen.extended, 1);
    addin_->Evaluate(1, "=jovhiClose(\"A\", 999, 45000.75, 5, 1, \"\")");
    EXPECT_EQ(seen.numbers[0], 45000);
    EXPECT_EQ(seen.numbers[6], 1800);
    addin_->Evaluate(2, "=jovhiClose(\"A\", 45000, 930, 5, 0, \"\")");
    EXPECT_EQ(seen.numbers[6], 930);
    addin_->Evaluate(3, "=jovrhiHighestClose(\"A\", 45000, 0.5, 45001, 0.75, 5, 1, \"\")");
    EXPECT_EQ(seen.numbers, (std::vector<int>{45000, 0, 0, 0, 0, 0, 1200, 5, 1, 45001, 1800}));
}

TEST_F(FormulaDispatchTest, ExtendedFinDynamicsAndIndexTopicForms) {
    Start(true);
    Register("X12jovhiClose", "UCBBBBC#", "jovhiClose");
    Register("X12jovFinDynamics", "UCCCCC#", "jovFinDynamics");
    Register("X12jovhIsMemberOfIndex", "UCCBC#", "jovhIsMemberOfIndex");
    addin_->Evaluate(0, "=jovhiClose(\"A\", 45000, 0.5, 5, 0, \"IB\")");
    EXPECT_EQ(server_->lastTopics.size(), 14u);
    addin_->Evaluate(1, "=jovFinDynamics(\"A\", \"\", \"x\", \"y\", \"w\")");
    ASSERT_EQ(server_->lastTopics.size(), 13u);
    EXPECT_EQ(server_->lastTopics[9], L"X");
    EXPECT_EQ(server_->lastTopics[10], L"Y");
    EXPECT_EQ(server_->lastTopics[11], L"");
    EXPECT_EQ(server_->lastTopics[12], L"W");
    addin_->Evaluate(2, "=jovhIsMemberOfIndex(\"A\", \"$spx\", 1, \"NORGATE-US\")");
    ASSERT_EQ(server_->lastTopics.size(), 10u);
    EXPECT_EQ(server_->lastTopics[0], L"10153");
    EXPECT_EQ(server_->lastTopics[3], L"1");
    EXPECT_EQ(server_->lastTopics[9], L"$SPX");
}

TEST_F(FormulaDispatchTest, AccountFormulasSendKindEightWithoutSymbol) {
    Start(false);
    Register("X12jovpAccount", "UCC#", "jovpAccount");
    addin_->Evaluate(0, "=jovpAccount(\" acc \", \"schwab\")");
    EXPECT_EQ(seen.account, L"ACC");
    EXPECT_EQ(seen.symbol, L"");
    EXPECT_EQ(seen.requestKind, 8);
}

TEST_F(FormulaDispatchTest, BothFormsGiveTheSameAnswer) {
    Start(false);
    Register("X12jovPrice", "UCC#", "jovPrice12");
    Register("jovPrice", "RCC#", "jovPrice4");
    directAnswer = ExcelValue::TextUtf8("same");
    EXPECT_EQ(addin_->Evaluate(0, "=jovPrice12(\"A\", \"\")"), ExcelValue::TextUtf8("same"));
    EXPECT_EQ(addin_->Evaluate(1, "=jovPrice4(\"A\", \"\")"), ExcelValue::TextUtf8("same"));
}

TEST_F(FormulaDispatchTest, FunctionWrappersFindTheFormulaByName) {
    Start(false);
    Register("X12jovFx", "UCCCUUUUBBBBB#", "jovFx");
    addin_->Evaluate(0, "=jovFx(\"jovhClose\", \"MSFT\", \"\", -1)");
    EXPECT_EQ(seen.id, 10000);
    EXPECT_EQ(seen.numbers[0], -1);
    EXPECT_EQ(seen.wrapperId, 2000000);
    EXPECT_EQ(seen.extraText1, L"0") << "a number's text is \"0\"";
    EXPECT_EQ(seen.formulaName, L"jovhclose");
    addin_->Evaluate(1, "=jovFx(\" JOVXHRSI \", \"MSFT\", \"\")");
    EXPECT_EQ(seen.id, 40003);
    addin_->Evaluate(2, "=jovFx(\"jovhClose\", \"MSFT\", \"\", \"19 January 2024\")");
    EXPECT_EQ(seen.numbers[0], 45310);
    EXPECT_EQ(addin_->Evaluate(3, "=jovFx(\"jovhClose\", \"MSFT\", \"\", \"abc\")"),
              ExcelValue::Error(xlerrValue));
    addin_->Evaluate(4, "=jovFx(\"jovhNorgate\", \"MSFT\", \"\", \"Sector\")");
    EXPECT_EQ(seen.id, 10139);
    EXPECT_EQ(seen.extraText1, L"SECTOR");
    EXPECT_EQ(addin_->Evaluate(5, "=jovFx(\"jovhNorgate\", \"MSFT\", \"\", 5)"),
              ExcelValue::Error(xlerrValue));
    EXPECT_EQ(addin_->Evaluate(6, "=jovFx(\"jovNoSuchThing\", \"MSFT\", \"\")"),
              ExcelValue::TextUtf8("#JOV_INVALID_FX"));
    // A reference is read as the value it refers to.
    addin_->host->Book().SetCell(addin_->host->CellAt(0, 1), ExcelValue::Number(-3));
    addin_->Evaluate(7, "=jovFx(\"jovhClose\", \"MSFT\", \"\", B1)");
    EXPECT_EQ(seen.numbers[0], -3);
    // A reference to a date text reads as that date.
    addin_->host->Book().SetCell(addin_->host->CellAt(1, 1), ExcelValue::TextUtf8("19 January 2024"));
    EXPECT_NE(addin_->Evaluate(8, "=jovFx(\"jovhClose\", \"MSFT\", \"\", B2)"),
              ExcelValue::Error(xlerrValue));
    EXPECT_EQ(seen.numbers[0], 45310);
}

TEST_F(FormulaDispatchTest, OlderFormWrapperReadsNumbersAndDateTexts) {
    Start(false, "11.0");
    Register("jovFx", "RCCCRRRRBBBBB#", "jovFx");
    addin_->Evaluate(0, "=jovFx(\"jovhClose\", \"MSFT\", \"\", \"19 January 2024\", 2)");
    EXPECT_EQ(seen.numbers[0], 45310);
    EXPECT_EQ(seen.numbers[1], 2);
    EXPECT_EQ(addin_->Evaluate(1, "=jovFx(\"jovhClose\", \"MSFT\", \"\", \"abc\")"),
              ExcelValue::Error(xlerrValue));
    addin_->Evaluate(2, "=jovFx(\"jovhClose\", \"MSFT\", \"\", -1)");
    EXPECT_EQ(seen.extraText1, L"0") << "a number's text is \"0\"";
}

TEST_F(FormulaDispatchTest, AnsweredInsideTheLibrary) {
    Start(true);
    Register("X12jov2ReverseString", "UC#", "jov2ReverseString");
    Register("X12jov2OptionSymbolConvert", "UCCC#", "jov2OptionSymbolConvert");
    Register("X12jov2OptionSymbolBuildCall", "UCBBC#", "jov2OptionSymbolBuildCall");
    int requestsBefore = loader_.requestCount();
    EXPECT_EQ(addin_->Evaluate(0, "=jov2ReverseString(\"abc\")"), ExcelValue::TextUtf8("cba"));
    // A nil answer, which a cell shows as 0, as in Excel.
    EXPECT_EQ(addin_->Evaluate(1, "=jov2ReverseString(\"\")"), ExcelValue::Number(0));
    EXPECT_EQ(addin_->Evaluate(2, "=jov2OptionSymbolConvert(\"AAPL240119C00150000\", \"YAHOO\", \"IB\")"),
              ExcelValue::TextUtf8("AAPL  240119C00150000[SMART,OPT,USD]"));
    EXPECT_EQ(addin_->Evaluate(3, "=jov2OptionSymbolBuildCall(\"AAPL\", \"19 January 2024\", 150, \"TDA\")"),
              ExcelValue::TextUtf8("AAPL_011924C150"));
    EXPECT_EQ(loader_.requestCount(), requestsBefore);  // nothing went to the loader
}

TEST_F(FormulaDispatchTest, ChartSettings) {
    Start(false);
    Register("X12jov2ChartChangeSettings", "UCCCB#", "jov2ChartChangeSettings");
    struct Case {
        const char* formula;
        ExcelValue answer;
    } cases[] = {
        {"=jov2ChartChangeSettings(\"Prices\", \"\", \"x:max\", 150)",
         ExcelValue::TextUtf8("Prices:Chart 1:max:150.00")},
        {"=jov2ChartChangeSettings(\"Prices\", \"Big\", \"Y2 : MIN\", -999)",
         ExcelValue::TextUtf8("Prices:Big:min:auto")},
        {"=jov2ChartChangeSettings(\"\", \"\", \"x:min\")", ExcelValue::TextUtf8("Sheet1:Chart 1:min:0.00")},
        {"=jov2ChartChangeSettings(\"Missing\", \"\", \"x:min\", 1)", ExcelValue::TextUtf8("Sheet Error")},
        {"=jov2ChartChangeSettings(\"Prices\", \"\", \"Z:MAX\", 1)",
         ExcelValue::TextUtf8("Item is invalid (axis)")},
        {"=jov2ChartChangeSettings(\"Prices\", \"\", \"Z:TOP\", 1)",
         ExcelValue::TextUtf8("Item is invalid (command)")},
        {"=jov2ChartChangeSettings(\"Prices\", \"\", \"X\", 1)",
         ExcelValue::TextUtf8("Item is invalid (missing)")},
        {"=jov2ChartChangeSettings(\"Prices\", \"\", \":MAX\", 1)", ExcelValue::TextUtf8("Item is invalid")},
    };
    int row = 0;
    for (const Case& c : cases) EXPECT_EQ(addin_->Evaluate(row++, c.formula), c.answer) << c.formula;

    Start(false, "11.0");
    Register("jov2ChartChangeSettings", "RCCCB#", "jov2ChartChangeSettings");
    EXPECT_EQ(addin_->Evaluate(0, "=jov2ChartChangeSettings(\"Prices\", \"\", \"x:max\", 1)"),
              ExcelValue::TextUtf8("Excel Version too old"));
}

TEST(LoaderLinkTest, WithoutTheLoaderRequestsHaveNoData) {
    LoaderLink::Unbind();
    FormulaRequest request("A", "", 100, {});
    LoaderLink::DataRequest(&request);
    EXPECT_EQ(request.answerIsText, 1);
    EXPECT_EQ(CString(request.answerText), L"#N/A");
    char bridge[kRtdProgIdBufferSize] = "x", inproc[kRtdProgIdBufferSize] = "y";
    EXPECT_EQ(LoaderLink::IsRtd(bridge, inproc), 0);
    EXPECT_STREQ(bridge, "");
    ChartSettingsRequest chart(L"S", L"", L"X:MAX");
    LoaderLink::ExcelConfigChanges(&chart);
    EXPECT_TRUE(chart.message.IsEmpty());
}

// A thousand formula calls through the host with results the library owns; run under valgrind
// by the leak check of this folder.
TEST_F(FormulaDispatchTest, ManyCallsReleaseEverything) {
    Start(true);
    Register("X12jovPrice", "UCC#", "jovPrice");
    Register("X12jov2ReverseString", "UC#", "jov2ReverseString");
    Register("X12jovFx", "UCCCUUUUBBBBB#", "jovFx");
    Register("jovPrice", "RCC#", "jovPrice4");
    for (int i = 0; i < 250; ++i) {
        addin_->Evaluate(i % 20, "=jovPrice(\"S" + std::to_string(i % 7) + "\", \"YAHOO\")");
        addin_->Evaluate(20 + i % 20, "=jov2ReverseString(\"text " + std::to_string(i) + "\")");
        addin_->Evaluate(40 + i % 20, "=jovFx(\"jovhClose\", \"MSFT\", \"#\", \"19 January 2024\")");
        addin_->Evaluate(60 + i % 20, "=jovPrice4(\"#S\", \"#YAHOO\")");
    }
    EXPECT_EQ(addin_->host->OutstandingHostMemory(), 0u);
}

}  // namespace
