#include "engine/app/engine_document.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "common/grid/number_locale.h"
#include "common/settings/settings_counters.h"
#include "engine/app/engine_app.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/request_clients.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/localviews/floating_statistics.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/com/bstr.h"
#include "platform/com/ole_app.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/doc_template.h"
#include "platform/win/thread_id.h"
#include "tests/support/cstring_print.h"

namespace {

// A day-quote and a historical worker that only carry the two readiness flags.
class ReadyDayQuote : public IDayQuoteWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    CQuote2* SubscribeQuote(const CString&, const CString&, HWND) override { return nullptr; }
    void UnsubscribeQuote(const CString&, const CString&, HWND) override {}
    void NotifyStreamsSettingsChanged() override {}
    void RestartStream(int) override {}
};
class ReadyHistoric : public IHistoricWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void QueueSymbol(int, const CString&) override {}
};

std::vector<CString> MainLogLines() {
    CString text;
    GetStatusLog(9999)->GetText(text);
    std::vector<CString> lines;
    for (int start = 0;;) {
        const int end = text.Find(L"\r\n", start);
        if (end < 0) break;
        const CString line = text.Mid(start, end - start);
        lines.push_back(line.Mid(line.Find(L' ') + 1));
        start = end + 2;
    }
    return lines;
}

class EngineDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineShutdownFlag = false;
        CjovEng1Doc::s_nConnectionCounter = 0;
        AfxOleSetUserCtrl(TRUE);  // no client going away ends this test
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        SetGlobalOptions(options_.get());
        options_->SetGlobalDoc(&globalDoc_);
        app_.m_pGuiThread = &guiThread_;
        guiThread_.m_pFrame = &frame_;
    }
    void TearDown() override {
        for (CjovEng1Doc* doc : docs_) doc->ExternalRelease();
        globalDoc_.m_pDayQuote = nullptr;
        globalDoc_.m_pHistoric = nullptr;
        guiThread_.m_pFrame = nullptr;
        app_.m_pGuiThread = nullptr;
        SetGlobalOptions(nullptr);
    }
    CjovEng1Doc* NewDocument() {
        auto* doc = new CjovEng1Doc;
        EXPECT_TRUE(doc->OnNewDocument());
        docs_.push_back(doc);
        return doc;
    }
    static CString Misc(CjovEng1Doc* doc, const wchar_t* key, double* value = nullptr) {
        BSTR k = SysAllocString(key);
        BSTR text = SysAllocString(L"previous");
        double number = -1;
        EXPECT_EQ(doc->GetMiscInfo(&k, &text, &number), 0);
        CString reply(text);
        SysFreeString(k);
        SysFreeString(text);
        if (value) *value = number;
        return reply;
    }
    // PassJOVMessage: the value returned, and text2 in reply.
    static double Pass(CjovEng1Doc* doc, LONG code, const wchar_t* text, const wchar_t* text2, double value,
                       CString* reply = nullptr) {
        BSTR t = SysAllocString(text);
        BSTR t2 = SysAllocString(text2);
        EXPECT_EQ(doc->PassJOVMessage(code, &t, &t2, &value), 0);
        if (reply) *reply = CString(t2);
        SysFreeString(t);
        SysFreeString(t2);
        return value;
    }
    static void Send(CjovEng1Doc* doc, CRequestArray& request) {
        SAFEARRAY* array = request.GetArray();
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
        argument.pparray = &array;
        doc->GetGroupInfo(&argument);
    }

    std::unique_ptr<CGlobalOptions> options_;
    CGlobalDoc globalDoc_;
    CjovEng1App app_;
    CGuiThread guiThread_;
    CHiddenFrame frame_;
    std::vector<CjovEng1Doc*> docs_;
};

TEST_F(EngineDocumentTest, ConnectionsAreNumberedFromOneAndLogged) {
    CjovEng1Doc* first = NewDocument();
    CjovEng1Doc* second = NewDocument();
    EXPECT_EQ(first->GetConnectionId(), 1);
    EXPECT_EQ(second->GetConnectionId(), 2);
    const auto lines = MainLogLines();
    EXPECT_EQ(lines,
              (std::vector<CString>{L"Initialize new connection (1)", L"Initialize new connection (2)"}));
}

TEST_F(EngineDocumentTest, MiscInfoKeysAreTrimmedAndLowerCased) {
    CjovEng1Doc* doc = NewDocument();
    EXPECT_EQ(Misc(doc, L"  IsDataReady "), CString()) << "no workers yet";
    ReadyDayQuote dayQuote;
    ReadyHistoric historic;
    globalDoc_.m_pDayQuote = &dayQuote;
    globalDoc_.m_pHistoric = &historic;
    dayQuote.started = true;
    EXPECT_EQ(Misc(doc, L"isdataready"), CString()) << "the historical thread has not initialised";
    historic.initialised = true;
    EXPECT_EQ(Misc(doc, L"isdataready"), CString(L"TRUE"));
    EXPECT_EQ(Misc(doc, L"  IsDataReady "), CString(L"TRUE"));
    EXPECT_EQ(Misc(doc, L"ISDATAREADY\t"), CString(L"TRUE"));
    double value = 0;
    EXPECT_EQ(Misc(doc, L"threadid", &value), CString(L"OK"));
    EXPECT_EQ(value, static_cast<double>(GetCurrentThreadId()));
    options_->SetEngineWindow(reinterpret_cast<HWND>(0x5150));
    EXPECT_EQ(Misc(doc, L"Handle", &value), CString(L"OK"));
    EXPECT_EQ(value, static_cast<double>(0x5150));
    EXPECT_FALSE(options_->companionConnected.load());
    EXPECT_EQ(Misc(doc, L"jovcompanion"), CString(L"OK"));
    EXPECT_TRUE(options_->companionConnected.load());
    EXPECT_EQ(Misc(doc, L"other", &value), CString());
    EXPECT_EQ(value, 0.0);
}

TEST_F(EngineDocumentTest, SignOnMarkersSignOffAndNotes) {
    CjovEng1Doc* exe = NewDocument();
    CjovEng1Doc* worker = NewDocument();
    CString reply;
    EXPECT_EQ(Pass(exe, 2000, L"jov2Bridge", L"exe", 0, &reply), 1.0);
    EXPECT_EQ(reply, CString(L"OK"));
    EXPECT_EQ(Pass(worker, 2000, L"Bridge Worker", L"thread A", 1), 2.0);
    EXPECT_EQ(worker->GetLinkId(), 1);
    EXPECT_EQ(Pass(exe, 2010, L"jov2Init", L"", 0), 1.0);
    EXPECT_EQ(Pass(exe, 2030, L"a note", L"", 0), 1.0);
    EXPECT_EQ(Pass(exe, 2050, L"jov2Init path: /opt/jov", L"", 0), 1.0);
    // Signing off with another connection's id does nothing and logs nothing.
    const size_t before = MainLogLines().size();
    EXPECT_EQ(Pass(worker, 2040, L"Bridge Worker", L"", 1), 0.0);
    EXPECT_FALSE(worker->IsSignedOff());
    EXPECT_EQ(MainLogLines().size(), before);
    EXPECT_EQ(Pass(worker, 2040, L"Bridge Worker", L"", 2), 0.0);
    EXPECT_TRUE(worker->IsSignedOff());
    EXPECT_EQ(Pass(exe, 1234, L"unknown", L"", 7, &reply), 0.0);
    EXPECT_EQ(reply, CString(L"OK"));
    const std::vector<CString> expected = {L"Initialize new connection (1)",
                                           L"Initialize new connection (2)",
                                           L"Connect From jov2Bridge [id 1A], Link to 0 ",
                                           L"Connect From Bridge Worker [id 2B], Link to 1 ",
                                           L"Connect From jov2Init [id 1]",
                                           L"a note [id 1]",
                                           L"jov2Init path: /opt/jov",
                                           L"Exit From Bridge Worker [id 2]"};
    EXPECT_EQ(MainLogLines(), expected);
}

TEST_F(EngineDocumentTest, SettingsCounterRequestIsAnsweredInPlace) {
    CjovEng1Doc* doc = NewDocument();
    CRequestArray request;
    request.SetRowCount(71);
    ASSERT_TRUE(request.CreateHeader(kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    for (int row = 1; row <= 71; ++row) request.AddRow(0, 0);
    Send(doc, request);
    // Every row carries its counter, as the counters' own answer gives it.
    int answered = 0;
    for (int row = 1; row <= 71; ++row) {
        const SettingsCounterAnswer expected = GetSettingsCounterAnswer(options_->GetSettingsCounters(), row);
        if (!expected.present) continue;
        ++answered;
        if (expected.isInt) {
            EXPECT_EQ(request.GetCellType(1, row), VT_I4) << row;
            EXPECT_EQ(request.GetCellInt(row, 1), expected.intValue) << row;
        } else {
            EXPECT_EQ(request.GetCellType(1, row), VT_R8) << row;
            EXPECT_EQ(request.GetRowNumber(row), expected.number) << row;
        }
    }
    EXPECT_EQ(answered, 71);
    EXPECT_EQ(request.GetStatus(), 0);
}

// One row more than the counters: the quote change sequence, as a double; it moves with a quote.
TEST_F(EngineDocumentTest, SettingsCounterRequestWithOneMoreRowCarriesTheQuoteChangeSequence) {
    CjovEng1Doc* doc = NewDocument();
    auto ask = [&] {
        CRequestArray request;
        request.SetRowCount(kQuoteChangeSequenceRow);
        EXPECT_TRUE(request.CreateHeader(kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
        for (int row = 1; row <= kQuoteChangeSequenceRow; ++row) request.AddRow(0, 0);
        Send(doc, request);
        EXPECT_EQ(request.GetCellType(1, kQuoteChangeSequenceRow), VT_R8);
        return request.GetRowNumber(kQuoteChangeSequenceRow);
    };
    const double first = ask();
    EXPECT_EQ(first, static_cast<double>(QuoteChangeSequence()));
    EXPECT_EQ(ask(), first) << "nothing changed";
    NoteQuoteChange();
    EXPECT_NE(ask(), first);
}

TEST_F(EngineDocumentTest, DisplayRequestCopiesOnlyChangedSettingsToTheFrame) {
    CjovEng1Doc* doc = NewDocument();
    CRequestArray request;
    request.SetRowCount(15);
    ASSERT_TRUE(request.CreateHeader(kRequestDisplaySettings, L"", 0, 0));
    for (int row = 1; row <= 15; ++row) request.AddRow(0, 0);
    request.SetAnswerInt(1, 42);  // cell (1, 1): block position 1
    Send(doc, request);
    CFrameDisplayBlock block = guiThread_.GetDisplaySettings();
    EXPECT_EQ(block.copies, 1);
    EXPECT_EQ(block.values[0], 42);
    EXPECT_EQ(block.connectionId, 1);
    EXPECT_EQ(request.GetStatus(), 0) << "nothing is written into the request";
    Send(doc, request);
    EXPECT_EQ(guiThread_.GetDisplaySettings().copies, 1) << "repeated values copy nothing";
    EXPECT_EQ(doc->GetDisplayBlock()->changed, 0);
}

// A code 2002 request with every counter 0 but those given (block position, value).
void SendCounters(CjovEng1Doc* doc, std::initializer_list<std::pair<int, int>> counters,
                  void (*send)(CjovEng1Doc*, CRequestArray&)) {
    CRequestArray request;
    request.SetRowCount(15);
    ASSERT_TRUE(request.CreateHeader(kRequestDisplaySettings, L"", 0, 0));
    for (int row = 1; row <= 15; ++row) request.AddRow(0, 0);
    // Positions 0 to 5 sit in cells 1 to 6 of row 1, positions 6 to 8 in cells 6 to 8 of row 3.
    for (const auto& [position, value] : counters) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        LONG index[2] = {position < 6 ? position + 1 : position, position < 6 ? 1 : 3};
        SafeArrayPutElement(request.GetArray(), index, &v);
    }
    send(doc, request);
}

TEST_F(EngineDocumentTest, StatisticsWindowShowsTheLastClientsCountersAtTheNextTick) {
    // en_US number conventions: negatives in parentheses, commas between thousands.
    NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
    auto* frame = new CHiddenFrame(&guiThread_);
    ASSERT_TRUE(frame->LoadFrame());
    frame->SendMessage(WM_COMMAND, 32905, 0);
    auto* window = dynamic_cast<CFloatingStatistics*>(frame->GetFloatingWindow(FloatingSlot::Statistics));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->m_hWnd, nullptr);
    const auto shown = [window](const wchar_t* label) {
        const jov::ui::CBCGPProp* item = window->GetPropList().FindItemByName(label);
        return item ? item->FormatProperty() : CString(L"<none>");
    };
    const auto tick = [frame] { frame->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0); };

    CjovEng1Doc* first = NewDocument();
    CjovEng1Doc* second = NewDocument();
    SendCounters(first, {{0, 5}, {6, 7}}, &Send);
    EXPECT_EQ(shown(L"Total Active Topic Count (Historic)"), CString(L"0")) << "shown at the next tick";
    tick();
    EXPECT_EQ(shown(L"Total Active Topic Count (Historic)"), CString(L"(2)"));
    EXPECT_EQ(shown(L"Adds (Total)"), CString(L"5"));
    CString connection;
    connection.Format(L"%d", first->GetConnectionId());
    EXPECT_EQ(shown(L"Connection Ref"), connection);

    // A later change from the second client replaces both.
    SendCounters(second, {{0, 9}, {6, 1}}, &Send);
    tick();
    EXPECT_EQ(shown(L"Total Active Topic Count (Historic)"), CString(L"8"));
    connection.Format(L"%d", second->GetConnectionId());
    EXPECT_EQ(shown(L"Connection Ref"), connection);
    frame->SendMessage(WM_CLOSE);
    NumberLocale::ResetUser();
}

TEST_F(EngineDocumentTest, OtherRequestsGoThroughTheRouter) {
    CjovEng1Doc* doc = NewDocument();
    CRequestArray quote;
    quote.SetRowCount(1);
    quote.CreateHeader(kRequestField, L"IBM", 0, 0);
    quote.AddRow(100, 0);
    Send(doc, quote);
    EXPECT_EQ(quote.GetStatus(), kStatusInvalidDataSource) << "no day-quote thread";
    CRequestArray history;
    history.SetRowCount(1);
    history.CreateHeader(kRequestField, L"IBM", 0, 0);
    history.AddRow(10000, 0);
    Send(doc, history);
    EXPECT_EQ(history.GetStatus(), kStatusHistoricNotReady);
}

// An engine on its way out asks no worker: every item row says that no engine runs, where the
// zeros the rows were built with read as a price of 0 to the cells that asked.
TEST_F(EngineDocumentTest, AnEngineThatStopsAnswersThatItDoesNotRunNotZeros) {
    CjovEng1Doc* doc = NewDocument();
    auto expectNotRunning = [&](const char* when) {
        CRequestArray quote;
        quote.SetRowCount(2);
        quote.CreateHeader(kRequestField, L"IBM", 0, 0);
        quote.AddRow(100, 0);
        quote.AddRow(10000, 0);
        Send(doc, quote);
        CRequestArray many;
        many.SetRowCount(2);
        many.CreateHeader(kRequestManySymbols, L"", 16, 0);
        for (const wchar_t* symbol : {L"IBM", L"MSFT"})
            many.SetCellText(kManySymbolsSymbolCell, many.AddRow(100, 0), symbol);
        Send(doc, many);
        for (CRequestArray* request : {&quote, &many}) {
            EXPECT_EQ(request->GetStatus(), 0) << when;
            for (LONG row = 1; row <= 2; ++row)
                EXPECT_EQ(request->GetCellText(1, row), CString(kEngineNotRunningText))
                    << when << ", request " << request->GetRequestCode() << ", row " << row;
        }
    };
    globalDoc_.m_bStopping = true;
    expectNotRunning("stopping");
    globalDoc_.m_bStopping = false;
    options_->SetGlobalDoc(nullptr);
    expectNotRunning("the router deleted");
}

TEST_F(EngineDocumentTest, ExitItemIsEnabledOnlyWhenEveryClientSignedOffOrForced) {
    auto* engineTemplate = new CMultiDocTemplate(129, RUNTIME_CLASS(CjovEng1Doc), nullptr, nullptr);
    app_.AddDocTemplate(engineTemplate);
    CCmdUI nobody(32864);
    app_.OnUpdateAppExit(&nobody);
    EXPECT_TRUE(nobody.IsEnabled());
    auto* doc = dynamic_cast<CjovEng1Doc*>(engineTemplate->OpenDocumentFile(nullptr, FALSE));
    ASSERT_NE(doc, nullptr);
    docs_.push_back(doc);
    CCmdUI connected(32864);
    app_.OnUpdateAppExit(&connected);
    EXPECT_FALSE(connected.IsEnabled());
    app_.m_bControlKeyDown = true;
    CCmdUI forced(32864);
    app_.OnUpdateAppExit(&forced);
    EXPECT_TRUE(forced.IsEnabled());
    EXPECT_EQ(forced.GetText(), CString(L"Force Exit!"));
    app_.m_bControlKeyDown = false;
    // The windows' Exit reads whom it waits for from the open connections, by the names given.
    const auto waitsFor = [&]() -> CString {
        for (const jov::engine::WaitingClient& client : jov::engine::ClientsNotSignedOff())
            if (client.clientId == doc->GetConnectionId())
                return client.name.IsEmpty() ? CString(L"(unnamed)") : client.name;
        return CString();
    };
    EXPECT_EQ(waitsFor(), CString(L"(unnamed)"));
    Pass(doc, 2000, L"Microsoft Excel (64)", L"exe", 0);
    EXPECT_EQ(waitsFor(), CString(L"Microsoft Excel (64)"));
    Pass(doc, 2040, L"client", L"", doc->GetConnectionId());
    EXPECT_EQ(waitsFor(), CString());
    CCmdUI signedOff(32864);
    app_.OnUpdateAppExit(&signedOff);
    EXPECT_TRUE(signedOff.IsEnabled());
}

TEST_F(EngineDocumentTest, FiringWithoutSinksReachesNobody) {
    CjovEng1Doc* doc = NewDocument();
    EXPECT_EQ(doc->FireEventOne(kEngineExitEventCode, kEngineExitEvent), 0);
}

}  // namespace
