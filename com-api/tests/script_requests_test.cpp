// The request operations of the script interface against a recording engine: what each method
// sends, cell by cell, and how it reads the engine's answer into its status and out parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "com-api/field_tests.h"
#include "com-api/script_request_layout.h"
#include "com-api/script_requests.h"
#include "com-api/tests/recording_engine.h"
#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "common/name_index/field_name_index.h"
#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::script;

constexpr double kNoDates[9] = {};

class ScriptRequestsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        catalogue_ = new CFieldCatalog;
        requests_ = new CScriptRequests(&driver_);
        noEngine_ = new CScriptRequests(nullptr);
    }
    static void TearDownTestSuite() {
        delete noEngine_;
        delete requests_;
        delete catalogue_;
    }
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        previous_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes_.push_back(box.text);
            return IDOK;
        });
        engine_ = new CRecordingEngine;
        driver_.AttachDispatch(engine_->GetIDispatch(TRUE));
    }
    void TearDown() override {
        driver_.ReleaseDispatch();
        engine_->ExternalRelease();
        jov::SetMessageBoxHandler(previous_);
        CoUninitialize();
    }
    static CString NameOf(LONG id) { return catalogue_->GetFieldDef(id)->functionName; }

    short HistValue(const CString& fx, const CString& symbol, const double (&dates)[9], const CString& source,
                    double* value) {
        return requests_->HistValue(fx, symbol, dates, source, value);
    }

    static CFieldCatalog* catalogue_;
    static CJOVEngineDriver driver_;
    static CScriptRequests* requests_;
    static CScriptRequests* noEngine_;
    CRecordingEngine* engine_ = nullptr;
    std::vector<CString> boxes_;
    jov::MessageBoxHandler previous_;
};

CFieldCatalog* ScriptRequestsTest::catalogue_ = nullptr;
CJOVEngineDriver ScriptRequestsTest::driver_;
CScriptRequests* ScriptRequestsTest::requests_ = nullptr;
CScriptRequests* ScriptRequestsTest::noEngine_ = nullptr;

TEST(FieldTestsTest, FixedListsHoldTheirCounts) {
    EXPECT_EQ(1911, CountIds(HistoricalValueIds()));
    EXPECT_EQ(138, CountIds(HistoricalTextIds()));
    int dayValues = 0, dayTexts = 0, ranges = 0;
    CFieldCatalog catalogue;
    for (LONG id = 0; id <= 400100; ++id) {
        dayValues += IsDayValueField(id);
        dayTexts += IsDayTextField(id);
        ranges += IsIntradayRangeField(id);
        EXPECT_FALSE(IsDayValueField(id) && IsDayTextField(id)) << id;
    }
    EXPECT_EQ(260, dayValues);
    EXPECT_EQ(24, dayTexts);
    EXPECT_EQ(28, ranges);
    // The two historical lists overlap in four ids, which both tests accept.
    for (LONG id : {70102, 70104, 71208, 71212}) {
        EXPECT_TRUE(IsHistoricalValueField(catalogue, id)) << id;
        EXPECT_TRUE(IsHistoricalTextField(catalogue, id)) << id;
    }
    EXPECT_FALSE(IsHistoricalValueField(catalogue, 10150)) << "a plain field outside the list";
    EXPECT_TRUE(IsIndexMembershipField(10153));
    EXPECT_FALSE(IsIndexMembershipField(10140));
}

TEST(ScriptSourcesTest, BothListsStartWithUnusedAndHoldTheirSources) {
    CScriptRequests requests(nullptr);
    const CSourceList& live = requests.RealtimeSources();
    const CSourceList& history = requests.HistoricalSources();
    EXPECT_EQ(14, live.GetCount());
    EXPECT_EQ(25, history.GetCount());
    EXPECT_EQ(CString(L"<UNUSED>"), live.GetEntry(0).name);
    EXPECT_EQ(4, live.GetEntry(0).id);
    EXPECT_EQ(1026, history.GetEntry(0).id);
    EXPECT_EQ(7, live.GetSourceId(L"IQFEED"));
    EXPECT_EQ(1003, history.GetSourceId(L"IQFEED"));
    EXPECT_EQ(CString(L"Norgate US(Historic)"), history.GetEntry(history.GetCount() - 16).label);
    EXPECT_EQ(1008, history.GetSourceId(L"STOCKWATCH-C"));
}

TEST(ScriptNumbersTest, NumbersAreCutTowardZero) {
    EXPECT_EQ(45000, CutToLong(45000.75));
    EXPECT_EQ(-2, CutToLong(-2.9));
    EXPECT_EQ(0, CutToLong(std::nan("")));
    EXPECT_EQ(2147483647, CutToLong(1e12));
    EXPECT_EQ(CString(L"AAPL"), NormaliseText(L"  aapl\t"));
    EXPECT_EQ(CString(L"jovhclose"), NormaliseFormula(L" JOVHCLOSE "));
}

TEST(ScriptOutTextTest, EmptyAnswerEmptiesOnlyAFilledText) {
    BSTR text = SysAllocString(L"old");
    SetOutText(L"", &text);
    EXPECT_EQ(0u, SysStringLen(text));
    SysFreeString(text);
    BSTR none = nullptr;
    SetOutText(L"", &none);
    EXPECT_EQ(nullptr, none) << "an empty parameter stays untouched";
    SetOutText(L"Apple Inc", &none);
    EXPECT_EQ(CString(L"Apple Inc"), CString(none));
    SysFreeString(none);
}

// Daily close without a date asks for the day quote's price, on the live source when one is named.
TEST_F(ScriptRequestsTest, DailyCloseWithoutDateAsksForTheQuotePrice) {
    struct Case {
        const wchar_t* fx;
        const wchar_t* source;
        LONG sentSource;
    } cases[] = {{L"jovhClose", L"", 1000}, {L"JOVHCLOSE", L"IQFEED", 7}, {L"jovhClose", L" iqfeed ", 7}};
    for (const Case& c : cases) {
        engine_->AnswerNumber(187.5);
        double value = 0;
        EXPECT_EQ(kAnswered, HistValue(c.fx, L" msft ", kNoDates, c.source, &value)) << c.fx;
        EXPECT_EQ(187.5, value);
        EXPECT_EQ(kRequestField, engine_->Int(0, 0));
        EXPECT_EQ(CString(L"MSFT"), engine_->Text(1, 0));
        EXPECT_EQ(c.sentSource, engine_->Int(2, 0)) << c.source;
        EXPECT_EQ(1, engine_->Int(5, 0));
        EXPECT_EQ(100, engine_->Int(0, 1));
        EXPECT_EQ(1, engine_->Rows());
    }
}

TEST_F(ScriptRequestsTest, HistoricalLayoutsPutEachDateInItsCell) {
    double value = 0;
    // The index-constituent count: its date moves to the second integer.
    const double oneDate[9] = {45000.75};
    ASSERT_EQ(kAnswered, HistValue(NameOf(10140), L"$SPX", oneDate, L"NORGATE-US", &value));
    EXPECT_EQ(1015, engine_->Int(2, 0));
    EXPECT_EQ(0, engine_->Int(2, 1));
    EXPECT_EQ(45000, engine_->Int(3, 1));
    // A daily close with a date stays a history field on the historical source.
    ASSERT_EQ(kAnswered, HistValue(L"jovhClose", L"TEST", oneDate, L"EODHD", &value));
    EXPECT_EQ(10000, engine_->Int(0, 1));
    EXPECT_EQ(1031, engine_->Int(2, 0));
    EXPECT_EQ(45000, engine_->Int(3, 0)) << "the first date is the header's argument";
    // The symbol count concerns a whole database: no symbol.
    ASSERT_EQ(kAnswered, HistValue(NameOf(10075), L"MSFT", oneDate, L"", &value));
    EXPECT_EQ(CString(L""), engine_->Text(1, 0));
    // Intraday history: five dates in cells 2, 10, 11, 12 and 3, dates 6 to 9 in cells 4 to 7.
    const double nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(kAnswered, HistValue(NameOf(80000), L"MSFT", nine, L"", &value));
    EXPECT_EQ(kRequestIntradayHistory, engine_->Int(0, 0));
    EXPECT_EQ(3, engine_->Int(3, 0));
    const LONG historyCells[15] = {80000, 0, 1, 5, 6, 7, 8, 9, -1, -1, 2, 3, 4, 0, 0};
    for (int cell = 0; cell < 15; ++cell) {
        if (historyCells[cell] < 0) continue;
        EXPECT_EQ(historyCells[cell], engine_->Int(cell, 1)) << "cell " << cell;
    }
    EXPECT_EQ(VT_R8, engine_->Cell(8, 1).vt);
    // Only the dates the field row has room for travel: date 7 to 9 of a plain field do not.
    ASSERT_EQ(kAnswered, HistValue(L"jovhClose", L"MSFT", nine, L"", &value));
    for (int cell = 2; cell <= 7; ++cell) EXPECT_EQ(cell - 1, engine_->Int(cell, 1));
    EXPECT_EQ(0.0, engine_->Cell(8, 1).dblVal);
}

// An indicator formula resolves to its family's daily member; its arguments travel as dates do.
TEST_F(ScriptRequestsTest, IndicatorFormulaSendsItsMemberWithItsArguments) {
    LONG rsi = -1;
    ASSERT_TRUE(FindFieldByName(*catalogue_, L"jovxhrsi", rsi));
    ASSERT_GT(rsi, 0);
    const double args[9] = {-1, 3};
    double value = 0;
    engine_->AnswerNumber(0);
    engine_->AnswerHeaderStatus(kStatusCalculating);
    EXPECT_EQ(kCalculating, HistValue(L"jovxhRSI", L"TEST", args, L"", &value));
    EXPECT_EQ(kRequestField, engine_->Int(0, 0));
    EXPECT_EQ(1000, engine_->Int(2, 0));
    EXPECT_EQ(rsi, engine_->Int(0, 1));
    EXPECT_EQ(-1, engine_->Int(2, 1));
    EXPECT_EQ(3, engine_->Int(3, 1));
    engine_->AnswerHeaderStatus(0);
    engine_->AnswerNumber(29);
    EXPECT_EQ(kAnswered, HistValue(L" JOVXHRSI ", L"TEST", args, L"", &value));
    EXPECT_EQ(29.0, value);
}

TEST_F(ScriptRequestsTest, UnusedSourceIsANameOfBothLists) {
    double value = 0;
    ASSERT_EQ(kAnswered, requests_->DayValue(L"jovPrice", L"AAPL", 0, L"<unused>", &value));
    EXPECT_EQ(4, engine_->Int(2, 0));
    const double oneDate[9] = {45000};
    ASSERT_EQ(kAnswered, HistValue(L"jovhClose", L"AAPL", oneDate, L"<UNUSED>", &value));
    EXPECT_EQ(1026, engine_->Int(2, 0));
    // An unknown name is sent as source -1; an empty one is the default.
    ASSERT_EQ(kAnswered, requests_->DayValue(L"jovPrice", L"AAPL", -2.9, L"NOSUCH", &value));
    EXPECT_EQ(-1, engine_->Int(2, 0));
    EXPECT_EQ(-2, engine_->Int(2, 1)) << "the sequence travels cut toward zero";
    ASSERT_EQ(kAnswered, requests_->DayValue(L"jovPrice", L"AAPL", 0, L"", &value));
    EXPECT_EQ(0, engine_->Int(2, 0));
}

TEST_F(ScriptRequestsTest, AAIIRequestsCarryTickerFieldAndDatabase) {
    double value = -1;
    BSTR text = SysAllocString(L"old");
    engine_->AnswerLong(25);
    ASSERT_EQ(kAnswered, requests_->AAII(L" aapl ", L" LastPrice ", 3, 0, &value, &text));
    EXPECT_EQ(25.0, value);
    EXPECT_EQ(0u, SysStringLen(text));
    EXPECT_EQ(kRequestAAII, engine_->Int(0, 0));
    EXPECT_EQ(CString(L"AAPL"), engine_->Text(1, 0));
    EXPECT_EQ(2000, engine_->Int(2, 0));
    EXPECT_EQ(136, engine_->Int(0, 1));
    EXPECT_EQ(CString(L"LASTPRICE"), engine_->Text(2, 1));
    EXPECT_EQ(3, engine_->Int(3, 1));
    // The description formula sends no symbol; databases 1 to 4 have their own sources.
    engine_->AnswerText(L"Last price");
    ASSERT_EQ(kAnswered, requests_->AAII(L"jovAAIIDescrip", L"LastPrice", 0, 2, &value, &text));
    EXPECT_EQ(CString(L"Last price"), CString(text));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(137, engine_->Int(0, 1));
    EXPECT_EQ(CString(L""), engine_->Text(1, 0));
    EXPECT_EQ(2002, engine_->Int(2, 0));
    ASSERT_EQ(kAnswered, requests_->AAII(L"AAPL", L"LastPrice", 0, 7, &value, &text));
    EXPECT_EQ(2000, engine_->Int(2, 0));
    // An answer that is neither number nor text has no value.
    engine_->AnswerRowStatus(5);
    EXPECT_EQ(kNoValue, requests_->AAII(L"AAPL", L"LastPrice", 0, 0, &value, &text));
    EXPECT_EQ(0.0, value);
    SysFreeString(text);
}

TEST_F(ScriptRequestsTest, IndexMembershipSendsIndexAndReferenceDate) {
    double value = 0;
    BSTR text = nullptr;
    engine_->AnswerNumber(1);
    ASSERT_EQ(kAnswered, requests_->HistNorgate(L"jovhIsMemberOfIndex", L"msft", L" $spx ", 45000.5,
                                                L"NORGATE-US", &value, &text));
    EXPECT_EQ(1.0, value);
    EXPECT_EQ(kRequestField, engine_->Int(0, 0));
    EXPECT_EQ(CString(L"MSFT"), engine_->Text(1, 0));
    EXPECT_EQ(1015, engine_->Int(2, 0));
    EXPECT_EQ(10153, engine_->Int(0, 1));
    EXPECT_EQ(CString(L"$SPX"), engine_->Text(2, 1));
    EXPECT_EQ(45000, engine_->Int(3, 1));
    EXPECT_EQ(kFieldNotServed, requests_->HistNorgate(L"jovhClose", L"MSFT", L"$SPX", 0, L"", &value, &text));
    SysFreeString(text);
}

// The statuses of every method, as a script's "ask again while 2" loop meets them: 2 only while a
// value is on its way, 10 once the cell would show an error, 20 while an indicator is computed.
TEST_F(ScriptRequestsTest, EngineStatusesBecomeScriptStatuses) {
    const double oneDate[9] = {45000};
    const double intradayDates[5] = {};
    struct Case {
        SHORT status;
        short expected;
    } cases[] = {{0, kAnswered},
                 {kStatusBusy, kNotYet},
                 {kStatusHistoricNotReady, kNotYet},
                 {kStatusInitialising, kNotYet},
                 {kStatusCalculating, kCalculating},
                 {kStatusNotAvailable, kNoValue},
                 {kStatusOutOfRange, kNoValue},
                 {kStatusError, kNoValue},
                 {kStatusSourceRefused, kNoValue},
                 {kStatusSourceNotSubscribed, kNoValue},
                 {kStatusInvalidDataSource, kNoValue},
                 {kStatusFieldNotStored, kNotYet}};
    for (const Case& c : cases) {
        for (const bool inHeader : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "status " << c.status << (inHeader ? " in the header" : " in the row"));
            auto answer = [&](double number) {
                engine_->AnswerNumber(number);
                if (inHeader)
                    engine_->AnswerHeaderStatus(c.status);
                else if (c.status != 0)
                    engine_->AnswerRowStatus(c.status);
            };
            double value = 0;
            answer(29);
            EXPECT_EQ(c.expected, HistValue(L"jovhClose", L"TEST", oneDate, L"", &value));
            if (inHeader) {
                EXPECT_EQ(29.0, value) << "a history value keeps the number read";
            }
            answer(31);
            EXPECT_EQ(c.expected, requests_->DayValue(L"jovPrice", L"AAPL", 0, L"EODHD", &value));
            EXPECT_EQ(c.expected == kAnswered ? 31.0 : 0.0, value);
            answer(33);
            EXPECT_EQ(c.expected,
                      requests_->IntraValue(L"jovIntraClose", L"AAPL", 0, intradayDates, L"", &value));
            EXPECT_EQ(c.expected == kAnswered ? 33.0 : 0.0, value);
            engine_->AnswerHeaderStatus(0);
        }
    }
}

TEST_F(ScriptRequestsTest, FormulasAMethodDoesNotServeAreRefusedUnsent) {
    double value = 42;
    BSTR text = nullptr;
    EXPECT_EQ(kFieldNotServed, requests_->DayValue(L"jovName", L"AAPL", 0, L"EODHD", &value));
    EXPECT_EQ(kFieldNotServed, requests_->DayValue(L"noSuchFormula", L"AAPL", 0, L"EODHD", &value));
    EXPECT_EQ(kFieldNotServed, requests_->DayString(L"jovPrice", L"AAPL", L"EODHD", &text));
    EXPECT_EQ(kFieldNotServed, HistValue(L"jovPrice", L"AAPL", kNoDates, L"", &value));
    EXPECT_EQ(kFieldNotServed, requests_->HistString(L"jovhClose", L"AAPL", 0, L"", &text));
    EXPECT_EQ(0, engine_->Calls());
    EXPECT_EQ(42.0, value) << "the out parameters are not written";
    // A day text comes back as it is.
    engine_->AnswerText(L"Apple Inc");
    ASSERT_EQ(kAnswered, requests_->DayString(L"jovName", L"AAPL", L"EODHD", &text));
    EXPECT_EQ(CString(L"Apple Inc"), CString(text));
    engine_->AnswerHeaderStatus(6);
    EXPECT_EQ(kNotYet, requests_->DayString(L"jovName", L"AAPL", L"EODHD", &text));
    EXPECT_EQ(0u, SysStringLen(text));
    SysFreeString(text);
}

TEST_F(ScriptRequestsTest, HistoricalTextSendsItsSequenceWhereTheFieldWantsIt) {
    BSTR text = nullptr;
    engine_->AnswerText(L"AAPL");
    ASSERT_EQ(kAnswered, requests_->HistString(NameOf(10145), L"$SPX", 3.7, L"NORGATE-US", &text));
    EXPECT_EQ(0, engine_->Int(2, 1));
    EXPECT_EQ(3, engine_->Int(3, 1));
    ASSERT_EQ(kAnswered, requests_->HistString(NameOf(10073), L"MSFT", 2, L"", &text));
    EXPECT_EQ(2, engine_->Int(2, 1));
    EXPECT_EQ(0, engine_->Int(3, 1));
    SysFreeString(text);
}

// Without an answer (no engine, an error raised in the call) nothing counts as answered: the
// script may ask again.
TEST_F(ScriptRequestsTest, NoAnswerIsNotYetWithAnEmptyValue) {
    double value = 5;
    BSTR text = SysAllocString(L"old");
    EXPECT_EQ(kNotYet, noEngine_->DayValue(L"jovPrice", L"AAPL", 0, L"EODHD", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(kNotYet, noEngine_->DayString(L"jovName", L"AAPL", L"EODHD", &text));
    EXPECT_EQ(0u, SysStringLen(text));
    EXPECT_EQ(0, noEngine_->IsDataReady());
    engine_->RaiseErrors(true);
    value = 5;
    EXPECT_EQ(kNotYet, HistValue(L"jovhClose", L"TEST", kNoDates, L"", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(kNotYet, requests_->AAII(L"AAPL", L"LastPrice", 0, 0, &value, &text));
    ASSERT_EQ(2u, boxes_.size()) << "each raised error is shown once";
    EXPECT_EQ(CString(L"the recording engine refuses"), boxes_[0]);
    // An engine on its way out answers that it does not run.
    engine_->RaiseErrors(false);
    engine_->AnswerText(kEngineNotRunningText);
    value = 5;
    EXPECT_EQ(kNotYet, requests_->DayValue(L"jovPrice", L"AAPL", 0, L"EODHD", &value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(kNotYet, requests_->DayString(L"jovName", L"AAPL", L"EODHD", &text));
    EXPECT_EQ(0u, SysStringLen(text));
    EXPECT_EQ(kNotYet, requests_->AAII(L"AAPL", L"LastPrice", 0, 0, &value, &text));
    EXPECT_EQ(0u, SysStringLen(text));
    SysFreeString(text);
}

TEST_F(ScriptRequestsTest, DataReadyOnlyOnTheExactText) {
    EXPECT_EQ(0, requests_->IsDataReady());
    engine_->AnswerDataReady(L"true");
    EXPECT_EQ(0, requests_->IsDataReady());
    engine_->AnswerDataReady(L"TRUE");
    EXPECT_EQ(1, requests_->IsDataReady());
    EXPECT_EQ(0, engine_->Calls()) << "no data request";
}

}  // namespace
