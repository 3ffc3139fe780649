/*
 * Drives a real day-quote thread object with fake settings, fake streams and in-memory requests,
 * and checks the statuses, records and stream calls that result. Ask plays the client: it hands a
 * request straight to the handler and returns it with whatever was written into it. PushUpdate
 * plays the streaming thread by delivering a price to a record. Most tests ask first, because a
 * request is what creates the set of a source and the record of a symbol, and then inspect both
 * through FindQuoteSet and Find.
 */
#include "engine/quotes/day_quote.h"

#include <gtest/gtest.h>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/quotes/tests/quote_stream_fake.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/window.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CFakeQuoteStream;
using jov::test::CMemoryRequest;
using jov::test::CScopedFakeStreams;
using Cell = CMemoryRequest::Cell;

// Delivers one price as field 100 in the order a stream would: note the update, set the value,
// complete. The flag carries the outcome of SetValue into CompleteUpdate, whose result tells
// whether the change is reported.
bool PushUpdate(CQuote2& quote, double price) {
    quote.NoteFirstUpdate();
    bool changed = false;
    quote.SetValue(100, price, changed);
    return quote.CompleteUpdate(changed);
}

class DayQuoteTest : public ::testing::Test {
  protected:
    // Tokens that let requests for the keyed sources through; without string 260, for example,
    // source 16 answers kStatusSourceNotSubscribed. Tests that need other keys add them
    // themselves.
    DayQuoteTest() {
        settings.strings[260] = L"eodhd-token";
        settings.strings[203] = L"tiingo-token";
        settings.strings[405] = L"tradier-token";
    }
    ~DayQuoteTest() override {
        // The links are global and would outlive the fixture, and one test installs a lambda that
        // refers to its own local vector.
        SetQuoteEngineLinks({});
        // The thread object deletes the stream objects that have ended.
        for (CFakeQuoteStream* stream : CFakeQuoteStream::Created()) stream->ended = true;
    }

    // A request through the day-quote handler, as the router passes it.
    std::unique_ptr<CMemoryRequest> Ask(const CString& symbol, LONG source, std::vector<LONG> fields) {
        // The handler runs on the calling thread, so the request is complete on return. Row 0 is
        // the header, which is why the first field's answer is read with Answer(1).
        auto request = std::make_unique<CMemoryRequest>(symbol, source, std::move(fields));
        thread.HandleRequest(*request);
        return request;
    }

    // The order of these members matters: the thread is built last, when settings and stream
    // factories are in place, and destroyed first, while both still exist.
    CFakeQuoteSettings settings;
    // Source 6 is left out on purpose of the streams listed here: one test needs a source that has
    // no streaming thread.
    CScopedFakeStreams streams{1, 5, 8, 9, 13, 16, 19, 22};
    CDayQuoteThread thread;
};

TEST_F(DayQuoteTest, ANewSymbolIsBusyUntilItsStreamDeliversThenAnswersTheValue) {
    auto first = Ask(L"MSFT", 1, {100, 112});
    EXPECT_EQ(first->GetStatus(), kStatusBusy);
    EXPECT_EQ(first->Answer(1).kind, Cell::kInt) << "nothing is written while there is no data";

    // The set exists because the request above created it; the lookup itself is used elsewhere to
    // prove that no set was made.
    CDayQuote* set = thread.FindQuoteSet(1);
    ASSERT_NE(set, nullptr);
    CQuote2* record = set->Find(L"MSFT");
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(CFakeQuoteStream::Created().size(), 1u);
    CFakeQuoteStream& stream = *CFakeQuoteStream::Created()[0];
    EXPECT_EQ(stream.attached, std::vector<CQuote2*>{record});
    EXPECT_EQ(stream.setUpTag, kQuoteSetStreamTag);
    EXPECT_EQ(stream.setUpSource, 1);
    EXPECT_TRUE(stream.resumed);
    EXPECT_EQ(record->streamThreadId.load(), 4242u);

    // Asking again before any data arrives must neither fail nor add a second record; the count at
    // the end confirms the latter.
    EXPECT_EQ(Ask(L"MSFT", 1, {100})->GetStatus(), kStatusBusy) << "still no data";
    EXPECT_TRUE(PushUpdate(*record, 412.5)) << "the record has been requested, so the change is reported";
    auto answered = Ask(L"MSFT", 1, {100});
    EXPECT_EQ(answered->GetStatus(), kStatusOk);
    EXPECT_EQ(answered->Answer(1).kind, Cell::kDouble);
    EXPECT_EQ(answered->Answer(1).d, 412.5);
    EXPECT_EQ(set->GetSymbolCount(), 1) << "the same symbol is one record";
}

TEST_F(DayQuoteTest, HandlerStatusesForSourcesAndSymbols) {
    EXPECT_EQ(Ask(L"MSFT", 4, {100})->GetStatus(), kStatusSourceRefused);
    EXPECT_EQ(Ask(L"MSFT", 10, {100})->GetStatus(), kStatusInvalidDataSource);
    EXPECT_EQ(thread.FindQuoteSet(10), nullptr) << "no set for a source outside the list";

    // The token is read when the request is handled, so erasing it here takes effect at once.
    settings.strings.erase(260);
    EXPECT_EQ(Ask(L"MSFT", 16, {100})->GetStatus(), kStatusSourceNotSubscribed);
    ASSERT_NE(thread.FindQuoteSet(16), nullptr) << "the set is made all the same";
    EXPECT_EQ(thread.FindQuoteSet(16)->GetSymbolCount(), 0) << "but the request is not answered";

    // The blank makes the symbol invalid, and the count of 0 shows that it was refused before a
    // record was made.
    EXPECT_EQ(Ask(L"MS FT", 1, {100})->GetStatus(), kStatusInvalidData);
    EXPECT_EQ(thread.FindQuoteSet(1)->GetSymbolCount(), 0);

    EXPECT_EQ(Ask(L"IBM", 0, {100})->GetStatus(), kStatusBusy) << "source 0 is the default source";
    EXPECT_NE(thread.FindQuoteSet(1)->Find(L"IBM"), nullptr);
    // String option 19 names the default source. Unset, source 0 led to source 1 above; a name
    // that matches no source makes the request invalid.
    settings.strings[19] = L"NOSUCH";
    EXPECT_EQ(Ask(L"IBM", 0, {100})->GetStatus(), kStatusInvalidDataSource);
}

TEST_F(DayQuoteTest, TheSixHundredAndSecondYahooSymbolIsRefused) {
    // Runs from 0 to 600, so 601 symbols are accepted and the next new one is refused. ASSERT
    // stops at the first wrong status instead of reporting hundreds.
    for (int i = 0; i < 601; ++i) {
        auto request = Ask(CString(L"S") + CString(std::to_wstring(i)), 1, {100});
        ASSERT_EQ(request->GetStatus(), kStatusBusy) << "symbol " << i;
    }
    EXPECT_EQ(thread.FindQuoteSet(1)->GetSymbolCount(), 601);
    EXPECT_EQ(Ask(L"ONEMORE", 1, {100})->GetStatus(), kStatusTooManySymbols);
    EXPECT_EQ(Ask(L"S5", 1, {100})->GetStatus(), kStatusBusy) << "known symbols are still answered";
}

TEST_F(DayQuoteTest, SymbolCapsBySource) {
    struct Case {
        int source;
        std::map<std::int32_t, std::int32_t> longs;
        bool token;
        int cap;
    };
    // For source 9, option 273 sets the cap, and option 276 matters just when string 270 holds a
    // token: with 273 at 15, a 276 of 5 gives 500 with the token but 2000 without it. Source 12
    // reads option 279, where 239 gives 3000 and 240 gives 5000.
    const Case cases[] = {
        {9, {{273, 1}}, false, 500},
        {9, {{273, 15}, {276, 6}}, true, 2000},
        {9, {{273, 15}, {276, 5}}, true, 500},
        {9, {{273, 15}, {276, 5}}, false, 2000},
        {9, {{273, 9}}, false, 1000},
        {9, {{273, 240}}, false, 3000},
        {12, {{279, 1}}, false, 500},
        {12, {{279, 19}}, false, 2000},
        {12, {{279, 239}}, false, 3000},
        {12, {{279, 240}}, false, 5000},
        {13, {}, false, 20000},
        {22, {}, false, 20000},
        {11, {}, false, 20000},
        {5, {}, false, -1},
    };
    for (const Case& c : cases) {
        // Replaces the whole map, so no option carries over from the previous case. The token is
        // set or erased singly, because the strings also hold the fixture's own tokens.
        settings.longs = c.longs;
        if (c.token) {
            settings.strings[270] = L"token";
        } else {
            settings.strings.erase(270);
        }
        EXPECT_EQ(CDayQuote::SymbolCap(c.source), c.cap) << "source " << c.source;
    }
}

TEST_F(DayQuoteTest, SymbolCountsAndAccountRefresh) {
    Ask(L"A", 16, {100});
    Ask(L"B", 16, {100});
    Ask(L"C", 16, {100});
    CDayQuote* set = thread.FindQuoteSet(16);
    // Find takes the stored key, so the suffix must be written out here, unlike in the requests.
    PushUpdate(*set->Find(L"A.US"), 1);
    PushUpdate(*set->Find(L"B.US"), 1);
    // Field 221 counts all symbols and 222 those still without data: three were asked for, A and B
    // were updated, so C alone remains.
    EXPECT_EQ(Ask(L"", 16, {221})->Answer(1).d, 3);
    EXPECT_EQ(Ask(L"", 16, {222})->Answer(1).d, 1);

    // This field id is a command and not a value: the status is good, the answer cell stays as it
    // was, and the effect shows in the set's flag and the stream's counter.
    auto account = Ask(L"", 16, {400000});
    EXPECT_EQ(account->GetStatus(), kStatusOk);
    EXPECT_EQ(account->Answer(1).kind, Cell::kInt) << "nothing is answered";
    EXPECT_TRUE(set->IsAccountRefreshRequested());
    EXPECT_EQ(CFakeQuoteStream::Created().back()->accountRefreshes, 1);
}

TEST_F(DayQuoteTest, KeysFollowTheSourcesSymbolForms) {
    Ask(L"AAPL", 16, {100});
    Ask(L"VOD.LSE", 16, {100});
    CDayQuote* eodhd = thread.FindQuoteSet(16);
    // The bare symbol gains ".US", while "VOD.LSE" already holds a "." and is kept unchanged.
    EXPECT_NE(eodhd->Find(L"AAPL.US"), nullptr);
    EXPECT_NE(eodhd->Find(L"VOD.LSE"), nullptr);
    EXPECT_EQ(eodhd->GetSymbolCount(), 2);

    // The short lower-case name is expanded to the full contract text before the lookup, so the
    // second request finds the first one's record.
    Ask(L"ibm", 8, {100});
    Ask(L"IBM[SMART,STK,USD]", 8, {100});
    CDayQuote* ib = thread.FindQuoteSet(8);
    EXPECT_EQ(ib->GetSymbolCount(), 1) << "both name the same contract";
    EXPECT_NE(ib->Find(L"IBM[SMART,STK,USD]"), nullptr);
}

TEST_F(DayQuoteTest, DeleteRemovesOneSymbolOrAllAndLeavesHeldRecordsToTheStream) {
    CWnd window;
    ASSERT_TRUE(window.Create(L"day view"));
    Ask(L"AAPL", 16, {100});
    Ask(L"MSFT", 16, {100});
    Ask(L"IBM", 16, {100});
    CDayQuote* set = thread.FindQuoteSet(16);
    CFakeQuoteStream& stream = *CFakeQuoteStream::Created().back();

    // jovDelete of a bare symbol removes the record kept with ".US".
    stream.DetachAll();
    // The stream let go of its records just before, so this first deletion covers the case where
    // the set alone holds the record.
    set->AttachView(L"AAPL", window);
    Ask(L"AAPL", 16, {212});
    EXPECT_EQ(set->Find(L"AAPL.US"), nullptr);
    EXPECT_EQ(set->GetSymbolCount(), 2);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kMsgQuoteUpdated);
    EXPECT_EQ(msg.wParam, 0u) << "the window hears that the record went away";
    // Nothing is handed to the stream, since it no longer held the record.
    EXPECT_TRUE(stream.freed.empty());

    // "***" removes the rest; the two the stream still holds are left to it, and the window
    // that follows one of them hears of its removal all the same.
    stream.AttachQuote(set->Find(L"MSFT.US"));
    // With both remaining records attached again, the deletion below takes the other path, where
    // the stream has to free them.
    stream.AttachQuote(set->Find(L"IBM.US"));
    set->AttachView(L"MSFT", window);
    Ask(L"***", 16, {212});
    ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kMsgQuoteUpdated);
    EXPECT_EQ(msg.wParam, 0u) << "the record the stream holds went away from the set";
    EXPECT_EQ(set->GetSymbolCount(), 0);
    // Neither record ever received data, so removing them must lower this count as well as the
    // symbol count.
    EXPECT_EQ(set->GetUninitialisedCount(), 0);
    // One call with a count of 2, not one call for each record.
    EXPECT_EQ(stream.freed, std::vector<int>{2});
    EXPECT_TRUE(stream.attached.empty()) << "both were left to the stream, which freed them";

    CString log;
    GetStatusLog(16)->GetText(log);
    // The log gives the symbol as the client wrote it, without the suffix of the key.
    EXPECT_NE(log.Find(L"AAPL: jovDelete processed"), -1);
    EXPECT_NE(log.Find(L"***: jovDelete processed"), -1);

    // A delete of all on an empty set is logged too.
    Ask(L"***", 16, {212});
    EXPECT_EQ(set->GetSymbolCount(), 0);
}

TEST_F(DayQuoteTest, ResetConnectionRestartsTheStream) {
    std::vector<int> restarted;
    CQuoteEngineLinks links;
    links.restartStream = [&restarted](int id) { restarted.push_back(id); };
    SetQuoteEngineLinks(links);
    // With field 212 this text is a command instead of a symbol to delete: it reaches the restart
    // link with the source id and leaves no record behind.
    Ask(L"RESETCONNECTION", 22, {212});
    EXPECT_EQ(restarted, std::vector<int>{22});
    EXPECT_EQ(thread.FindQuoteSet(22)->GetSymbolCount(), 0);
}

TEST_F(DayQuoteTest, TheFMPWebsocketSetWaitsForItsUpdater) {
    settings.strings[261] = L"fmp-key";
    // No updater link is installed yet, so the request comes back with a good status but
    // untouched. The same request is taken up once the link answers true.
    auto early = Ask(L"AAPL", 19, {100});
    EXPECT_EQ(early->GetStatus(), kStatusOk);
    EXPECT_EQ(thread.FindQuoteSet(19)->GetSymbolCount(), 0) << "unanswered, no record";
    CQuoteEngineLinks links;
    links.fmpUpdaterReady = [] { return true; };
    SetQuoteEngineLinks(links);
    EXPECT_EQ(Ask(L"AAPL", 19, {100})->GetStatus(), kStatusBusy);
}

TEST_F(DayQuoteTest, ASourceWithoutStreamingThreadKeepsRecordsWithoutData) {
    settings.strings[399] = L"polygon";
    EXPECT_EQ(Ask(L"AAPL", 6, {100})->GetStatus(), kStatusBusy);
    CDayQuote* set = thread.FindQuoteSet(6);
    EXPECT_EQ(set->GetStream(), nullptr);
    EXPECT_NE(set->Find(L"AAPL"), nullptr);
    // The second request finds the existing record, which stays busy because no stream can deliver
    // to it.
    EXPECT_EQ(Ask(L"AAPL", 6, {100})->GetStatus(), kStatusBusy);
}

TEST_F(DayQuoteTest, WindowsAttachByTheSetsKeyForm) {
    CWnd window;
    ASSERT_TRUE(window.Create(L"view"));
    thread.GetOrCreateQuoteSet(16);
    CDayQuote* set = thread.FindQuoteSet(16);
    EXPECT_EQ(set->AttachView(L"", window), nullptr);
    // No request for MSFT came before, so attaching a window is enough to create the record, under
    // the suffixed key.
    CQuote2* record = set->AttachView(L"MSFT", window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetSymbol(), L"MSFT.US");
    EXPECT_TRUE(record->HasViews());
    set->DetachView(L"MSFT", window);
    EXPECT_FALSE(record->HasViews());

    // A window's symbol finds its record in the same key form.
    {
        // FindViewRecord is called with the set's lock held; the block releases it before the
        // calls through the thread below.
        CSingleLock guard(&set->GetLock(), TRUE);
        EXPECT_EQ(set->FindViewRecord(L"MSFT"), record);
        EXPECT_EQ(set->FindViewRecord(L""), nullptr);
        // This lookup creates nothing, unlike AttachView: an unknown symbol yields null.
        EXPECT_EQ(set->FindViewRecord(L"IBM"), nullptr);
    }
    // Through the thread, by the source's name: the record of the symbol is followed and left.
    EXPECT_EQ(thread.SubscribeQuote(L"EODHD", L"MSFT", window), record);
    EXPECT_TRUE(record->HasViews());
    thread.UnsubscribeQuote(L"EODHD", L"MSFT", window);
    EXPECT_FALSE(record->HasViews());
    EXPECT_EQ(thread.SubscribeQuote(L"NOSUCH", L"MSFT", window), nullptr);
    // Leaving an unknown source must simply do nothing.
    thread.UnsubscribeQuote(L"NOSUCH", L"MSFT", window);

    CString list;
    Ask(L"IBM", 16, {100});
    set->ListSymbols(list);
    // Compares lengths, 8 + 7 characters, so the test does not depend on the order in which the
    // symbols are listed.
    EXPECT_EQ(list.GetLength(), CString(L"MSFT.US\nIBM.US\n").GetLength());
    EXPECT_NE(list.Find(L"IBM.US\n"), -1);
    EXPECT_EQ(thread.GetQuoteSetSymbolListText(16), list);
    EXPECT_EQ(thread.FindQuoteSetObject(16), set);
}

TEST_F(DayQuoteTest, OrderedRecordsFollowTheSymbols) {
    for (const wchar_t* s : {L"MSFT", L"AAPL", L"IBM", L"A"}) Ask(s, 13, {100});
    CDayQuote* set = thread.FindQuoteSet(13);
    std::vector<CString> order;
    for (CQuote2* record : set->GetOrderedRecords()) order.push_back(record->GetSymbol());
    EXPECT_EQ(order, (std::vector<CString>{L"A", L"AAPL", L"IBM", L"MSFT"}));
    // The order must be renewed after a deletion: A, IBM and MSFT remain, which moves IBM from
    // index 2 to index 1.
    set->DeleteSymbols({L"AAPL"});
    EXPECT_EQ(set->GetOrderedRecords().size(), 3u);
    EXPECT_EQ(set->GetOrderedRecords()[1]->GetSymbol(), L"IBM");
}

TEST_F(DayQuoteTest, WakingAndStoppingTheStreams) {
    Ask(L"A", 16, {100});
    Ask(L"A", 13, {100});
    thread.WakeStreamThreads(16);
    // -1 wakes the streams of all sets, so the source 16 stream ends with two passes and the other
    // with one.
    thread.WakeStreamThreads(-1);
    int eodhdPasses = 0, tradierPasses = 0;
    for (CFakeQuoteStream* s : CFakeQuoteStream::Created())
        (s->sourceId == 16 ? eodhdPasses : tradierPasses) = s->passes;
    EXPECT_EQ(eodhdPasses, 2);
    EXPECT_EQ(tradierPasses, 1);

    thread.RequestStop();
    for (CFakeQuoteStream* s : CFakeQuoteStream::Created()) EXPECT_EQ(s->stops, 1);
    // A pass repeats the stop request to streams that have not ended and deletes those that have,
    // so the stop count grows here and the objects vanish on the later pass.
    thread.RunPass();
    EXPECT_FALSE(thread.AreStreamsEnded()) << "the streams still run";
    for (CFakeQuoteStream* s : CFakeQuoteStream::Created()) {
        EXPECT_GE(s->stops, 2) << "asked again on the pass";
        s->ended = true;
    }
    // Records still attached to an ended stream stay the set's.
    for (CFakeQuoteStream* s : CFakeQuoteStream::Created()) s->DetachAll();
    thread.RunPass();
    EXPECT_TRUE(thread.AreStreamsEnded());
    EXPECT_TRUE(CFakeQuoteStream::Created().empty()) << "ended thread objects are deleted";
    // The set outlives its stream and must drop the pointer to the deleted object.
    EXPECT_EQ(thread.FindQuoteSet(16)->GetStream(), nullptr);
}

}  // namespace
