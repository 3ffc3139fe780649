#include <gtest/gtest.h>

#include "addin-loader/tests/loader_test_support.h"
#include "common/client/request_array.h"

namespace {

using jov::loadertest::LoaderFixture;

// A record as the add-in library's dispatcher builds and normalises it.
struct Request {
    // Normalising in the constructor means flags such as direct can be checked before the record
    // is dispatched.
    Request(const char* symbol, const char* source, int id, std::initializer_list<const double*> numbers = {})
        : record(symbol, source, id, numbers) {
        record.Normalise();
    }
    FormulaRequest record;
};

TEST(DataRequestTest, IsRtdAnswersTheTwoServersAndTheRtdChoice) {
    LoaderFixture f("16.0");
    // Filled with other text first, so a call that returned 1 without writing the buffers would
    // fail the comparisons below.
    char bridge[kRtdProgIdBufferSize] = "xxxx";
    char inproc[kRtdProgIdBufferSize] = "xxxx";
    EXPECT_EQ(f.addin.GetRTDProgIDs(bridge, inproc), 1);
    EXPECT_STREQ(bridge, "jov2Bridge.Bridge");
    EXPECT_STREQ(inproc, "jov2init.rtd2");
    EXPECT_EQ(f.addin.GetClientName(), L"Microsoft Excel (64)");
    EXPECT_TRUE(f.addin.IsRibbonCapable());

    LoaderFixture old("9.0");  // Excel 2000: no RTD, no ribbon
    EXPECT_EQ(old.addin.GetRTDProgIDs(bridge, inproc), 0);
    EXPECT_EQ(old.addin.GetClientName(), L"Microsoft Excel 2000 (64)");
}

TEST(DataRequestTest, OptionSixtyTurnsRtdOff) {
    LoaderFixture f("14.0");
    // The option is written after the fixture was built, so Excel is attached after it and before
    // UsesRtd is read. The client name still follows from version 14.0 alone.
    f.options.SetLongValue(60, 1);
    f.addin.AttachExcel(&f.application);
    EXPECT_FALSE(f.addin.UsesRtd());
    EXPECT_EQ(f.addin.GetClientName(), L"Microsoft Excel 2010 (64)");
}

TEST(DataRequestTest, DirectRequestIsAnsweredAtOnceThroughGetGroupInfo) {
    LoaderFixture f;
    f.engine->answer = [](CRequestArray& request) { request.SetAnswerNumber(1, 187.25); };
    const double date = 45000;
    // Lower case on purpose: the source must still be matched to id 1002. The date is passed by
    // address, so it is a named variable and not a literal.
    Request r("ibm", "#tradier", 10000, {&date});
    ASSERT_TRUE(r.record.direct);
    f.addin.HandleDataRequest(&r.record);
    EXPECT_FALSE(r.record.answerIsText);
    EXPECT_DOUBLE_EQ(r.record.answerNumber, 187.25);
    // An assertion that stops the test, because the lines below index element 0 and would read
    // past the end if nothing had been sent.
    ASSERT_EQ(f.engine->requestCodes.size(), 1u);
    EXPECT_EQ(f.engine->requestCodes[0], kRequestField);
    EXPECT_EQ(f.engine->fieldIds[0], 10000);
    EXPECT_EQ(f.engine->sourceIds[0], 1002);  // TRADIER's historic id: a date was given
}

TEST(DataRequestTest, HistoryWithoutDateAsksTheQuoteTwinOfTheRealtimeSource) {
    LoaderFixture f;
    f.engine->answer = [](CRequestArray& request) { request.SetAnswerNumber(1, 1.0); };
    Request r("IBM", "#TRADIER", 10000);
    f.addin.HandleDataRequest(&r.record);
    // The same formula id 10000 was sent unchanged with source 1002 when a date was given; without
    // one it becomes field 100 of source 13.
    EXPECT_EQ(f.engine->fieldIds.at(0), 100);
    EXPECT_EQ(f.engine->sourceIds.at(0), 13);
}

TEST(DataRequestTest, VolatileFieldByKindAndWrapper) {
    LoaderFixture f;
    f.options.SetLongValue(2, 0);
    f.options.SetLongValue(3, 1);
    Request quote("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&quote.record);
    EXPECT_EQ(quote.record.volatileFlag, 1);
    Request remove("IBM", "", 212);
    f.addin.HandleDataRequest(&remove.record);
    EXPECT_EQ(remove.record.volatileFlag, 0);
    Request history("IBM", "#TRADIER", 10000);
    f.addin.HandleDataRequest(&history.record);
    EXPECT_EQ(history.record.volatileFlag, 0);
    Request wrapped("IBM", "#TRADIER", 100);
    // Symbol, source and field equal those of the first quote, so the wrapper id alone turns the
    // flag from 1 to 0. It is set after normalising, so the dispatch itself has to take it into
    // account.
    wrapped.record.wrapperId = FormulaRequest::kStaticWrapperId;
    f.addin.HandleDataRequest(&wrapped.record);
    EXPECT_EQ(wrapped.record.volatileFlag, 0);
}

TEST(DataRequestTest, FinDynamicsAndIndexRequestsCarryTheirTexts) {
    LoaderFixture f;
    std::vector<CString> cells;
    // Collects cells 2 to 6, so cell n lands at index n - 2: the source name from cell 2 is
    // cells[0], and "C3" from cell 5 is cells[3].
    f.engine->answer = [&](CRequestArray& request) {
        for (int cell = 2; cell <= 6; ++cell) cells.push_back(request.GetCellText(cell, 1));
        request.SetAnswerText(1, L"ok");
    };
    // Built without the Request helper, which takes numbers but no extra texts, so Normalise has
    // to be called by hand. The blanks around the symbol check that it is trimmed as well as
    // upper-cased.
    FormulaRequest fd(" ibm ", "#findynamics", 219, "revenue", "q1", "c3", "m");
    fd.Normalise();
    f.addin.HandleDataRequest(&fd);
    EXPECT_EQ(f.engine->requestCodes.at(0), kRequestFinDynamics);
    EXPECT_EQ(f.engine->symbols.at(0), L"IBM");
    EXPECT_EQ(cells[0], L"FINDYNAMICS");
    EXPECT_EQ(cells[1], L"REVENUE");
    EXPECT_EQ(cells[3], L"C3");
    EXPECT_EQ(cells[4], L"");  // extra text 4 is not sent
    EXPECT_EQ(CString(fd.answerText), L"ok");
}

TEST(DataRequestTest, StatusOfTheAnswerBecomesItsText) {
    LoaderFixture f;
    // A short answer is a status, not a value: 13 comes back as text here, whereas SetAnswerNumber
    // leaves a number in the record. It is unrelated to source id 13.
    f.engine->answer = [](CRequestArray& request) { request.SetAnswerShort(1, 13); };
    Request r("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&r.record);
    EXPECT_TRUE(r.record.answerIsText);
    EXPECT_EQ(CString(r.record.answerText), L"#SOURCE_NOT_SUBSCRIBED");
}

TEST(DataRequestTest, InvalidFormulaGetsOnlyItsStatusText) {
    LoaderFixture f;
    Request r("IBM", "", -1);
    f.addin.HandleDataRequest(&r.record);
    // The negative id is turned down before the engine is asked, so the status text comes from the
    // add-in itself.
    EXPECT_TRUE(f.engine->requestCodes.empty());
    EXPECT_EQ(CString(r.record.answerText), L"#JOV_INVALID_FX");
}

TEST(DataRequestTest, WithoutEngineTheCellSaysSoAndARestartedEngineIsFoundAgain) {
    LoaderFixture f;
    f.engine->reachable = false;
    Request r("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&r.record);
    EXPECT_TRUE(r.record.answerIsText);
    EXPECT_EQ(CString(r.record.answerText), CAddinCommon::kEngineUnavailableText);
    // The count includes attempts that fail, which is what lets the second request show that no
    // new attempt was made.
    EXPECT_EQ(f.engine->connects, 1);
    // Within the pause the next request does not try again.
    Request again("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&again.record);
    EXPECT_EQ(f.engine->connects, 1);
    EXPECT_EQ(CString(again.record.answerText), CAddinCommon::kEngineUnavailableText);
}

TEST(DataRequestTest, EngineThatWentAwayIsReplacedByANewConnection) {
    LoaderFixture f;
    f.engine->answer = [](CRequestArray& request) { request.SetAnswerNumber(1, 5); };
    Request first("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&first.record);
    EXPECT_DOUBLE_EQ(first.record.answerNumber, 5);
    f.engine->gone = true;  // "joveng exit"
    Request during("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&during.record);
    // The client was replaced at once (it had not failed before); the new one is gone too.
    EXPECT_EQ(CString(during.record.answerText), CAddinCommon::kEngineUnavailableText);
    f.engine->gone = false;  // the engine was started again
    Request after("IBM", "#TRADIER", 100);
    f.addin.HandleDataRequest(&after.record);
    // One connection for the first request and one for the replacement made while the engine was
    // gone. The last request adds none: it uses that replacement, which answers again once the
    // engine is back.
    EXPECT_EQ(f.engine->connects, 2);
    EXPECT_DOUBLE_EQ(after.record.answerNumber, 5);
}

TEST(DataRequestTest, FirstRtdRequestSignsOnAndStartsTheBridgeOnce) {
    LoaderFixture f;
    std::vector<int> commands;
    f.addin.SetCallRtd(nullptr);
    // A static can be used in the lambda without a capture, so the lambda still converts to a
    // plain function pointer. It is assigned separately because a static initialiser runs only
    // once and would keep the address of an earlier run's vector if the test were repeated.
    static std::vector<int>* seen = nullptr;
    seen = &commands;
    f.addin.SetCallRtd([](FormulaRequest* request) {
        seen->push_back(request->numbers[1]);
        // Answer 0 together with a true return counts as a successful start, so no failure message
        // or box follows.
        request->answerNumber = 0;
        return true;
    });
    f.options.SetLongValue(76, 7);
    Request r("IBM", "TRADIER", 100);
    f.addin.HandleDataRequest(&r.record);
    EXPECT_TRUE(r.record.useBridge);
    EXPECT_EQ(f.engine->messages, (std::vector<long>{2010, 2050}));
    EXPECT_EQ(f.engine->messageTexts.at(1), L"jov2Init path:/opt/jov/");
    EXPECT_EQ(commands, std::vector<int>{1000});
    EXPECT_TRUE(f.boxes.empty());
    Request second("MSFT", "TRADIER", 100);
    f.addin.HandleDataRequest(&second.record);
    // Another symbol needs neither a new sign-on nor a new start: both belong to the add-in, not
    // to the formula.
    EXPECT_EQ(f.engine->messages.size(), 2u);
    EXPECT_EQ(commands.size(), 1u);
    // "NotBridged" starts the bridge again with the next request.
    f.addin.OnEngineEvent(0, L"NotBridged");
    Request third("MSFT", "TRADIER", 100);
    f.addin.HandleDataRequest(&third.record);
    EXPECT_EQ(commands.size(), 2u);
}

TEST(DataRequestTest, BridgeThatFailsToStartIsNotedAndShown) {
    LoaderFixture f;  // no CallRTD bound: the start counts as failed
    Request r("IBM", "TRADIER", 100);
    f.addin.HandleDataRequest(&r.record);
    // The first two messages are the same as in a successful start; 2030 is added after them once
    // the start has failed.
    EXPECT_EQ(f.engine->messages, (std::vector<long>{2010, 2050, 2030}));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], L"JOV Bridge Failed to Initialise");
}

}  // namespace

#include "platform/com/com_runtime.h"
#include "platform/win/registry.h"

namespace {

TEST(BridgeTestTest, DiagnosticsFindAndStartTheBridge) {
    LoaderFixture f;
    FormulaRequest diagnostics("", "", FormulaRequest::kDiagnosticsId, {});
    diagnostics.Normalise();
    f.addin.HandleDataRequest(&diagnostics);  // no bridge registered
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], L"Fail 1\nPlease Close and Restart Excel");
    EXPECT_TRUE(CString(diagnostics.answerText).IsEmpty());

    // Registered, but its program cannot be started.
    const wchar_t* clsid = L"{6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F50}";
    // COM finds a local server in two steps, from the ProgID to its CLSID and from there to
    // LocalServer32, so both keys are needed to get past the first failure. RegSetValue creates a
    // missing key and writes its default value; the length is ignored for REG_SZ, hence 0.
    RegSetValue(HKEY_CLASSES_ROOT, L"jov2Bridge.Bridge\\CLSID", REG_SZ, clsid, 0);
    RegSetValue(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid + L"\\LocalServer32").c_str(), REG_SZ,
                L"/nonexistent/jov2Bridge", 0);
    // Limits the wait for a server that will never come up, so it has to be set before the request
    // below.
    jov::com::SetServerStartTimeout(500);
    // The same record is sent again with only the registry changed: "Fail 1" stood for a bridge
    // that is not registered, "Fail 2" for one that is registered but does not start.
    f.addin.HandleDataRequest(&diagnostics);
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[1], L"Fail 2\nPlease Close and Restart Excel");
}

}  // namespace
