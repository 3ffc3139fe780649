/*
 * Tests how CQuote2 works with the intraday store: arrays of today's ticks, histories of past
 * days, and the small value histories that a record keeps itself. FakeStore installs itself
 * through SetIntradayStoreLinks and notes what each record sends to it or asks of it. Records are
 * given the test's own thread as their streaming thread, so backfill messages land in this
 * thread's queue, where TakeThreadMessages collects them. The usual path is to create a record,
 * enable or request something, run updates through CompleteUpdate, and then look at the fake's
 * ticks, the queue or the answers in a CMemoryRequest.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/archive.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CMemoryRequest;
using Cell = CMemoryRequest::Cell;

// The part of a tick that the tests compare; the fake drops the other arguments of AddTick.
struct Tick {
    double time, price, volume;
    long size;
};

// The intraday store as the record sees it: arrays and histories that record what they get.
struct FakeStore {
    struct Array : IQuoteIntradayArray {
        FakeStore* store;
        explicit Array(FakeStore* s) : store(s) {}
        void AddTick(double time, double, double, long, long, double price, long size, double volume, double,
                     double, double, double, double, double) override {
            // The record sets busy while it appends a backfill. A tick that arrives with busy set
            // is right only when the test itself is running an append, which it shows through the
            // store's appending flag.
            EXPECT_FALSE(busy.load() && !store->appending) << "a tick inside an append";
            ticks.push_back({time, price, volume, size});
        }
        void ResetSlotPositions() override { ++resets; }
        void ClearTicks() override { ticks.clear(); }
        // Returns the last row it has answered, so that the caller's loop goes on after it. The
        // first answer is the number of ticks, which lets a test see that the array was used. The
        // row after it is answered only if it has a field id.
        int ExportToRequest(CRequestArray& request, int row) override {
            // Answers this row and the next one (two intraday rows).
            request.SetAnswerNumber(row, static_cast<double>(ticks.size()));
            if (request.GetFieldId(row + 1) != -1) request.SetAnswerNumber(row + 1, -1);
            return row + 1;
        }
        void LoadTickLog() override { ++store->tickLogLoads; }
        void WriteTickLog() override {}
        // Holds no entries that a window would read.
        void ReadRing(const std::function<void(const CIntraDayRing&)>& reader) const override { reader({}); }
        std::vector<Tick> ticks;
        int resets = 0;
    };
    // Takes ownership of the day blocks handed to it, so a test can look at them after the
    // retrieval has been emptied.
    struct History : IQuoteIntradayHistory {
        void AddTick(double time, double price, long size, double volume) override {
            ticks.push_back({time, price, volume, size});
        }
        void AddDay(std::unique_ptr<IIntradayDayBlock> block) override { days.push_back(std::move(block)); }
        std::vector<Tick> ticks;
        std::vector<std::unique_ptr<IIntradayDayBlock>> days;
    };
    struct Block : IIntradayDayBlock {
        int first, used, capacity;
        // Set only on blocks made by CompactCopy, so a test can tell a copy from the block that
        // was handed over.
        bool compact = false;
        Block(int f, int u, int c) : first(f), used(u), capacity(c) {}
        int FirstUsedSlot() const override { return first; }
        int UsedCount() const override { return used; }
        int Capacity() const override { return capacity; }
        // The copy starts at slot 0 and has no spare room: a block with first 2, used 5 and
        // capacity 10 becomes 0, 5, 5.
        std::unique_ptr<IIntradayDayBlock> CompactCopy() const override {
            auto copy = std::make_unique<Block>(0, used, used);
            copy->compact = true;
            return copy;
        }
    };

    FakeStore() {
        // Both links capture this object, so it must stay where it is while they are installed,
        // and the destructor takes them out again.
        SetIntradayStoreLinks({[this](const CString&, int) {
                                   auto array = std::make_unique<Array>(this);
                                   // The record owns the array. The pointer kept here is good only
                                   // as long as that record keeps its array.
                                   arrays.push_back(array.get());
                                   return array;
                               },
                               [this](int historicalId, const CString& symbol) -> IQuoteIntradayHistory* {
                                   // The lookup is noted before the symbol is judged, so failed
                                   // searches are counted too. Only the symbol KNOWN has a
                                   // history.
                                   lookups.push_back(historicalId);
                                   return symbol == L"KNOWN" ? &history : nullptr;
                               }});
    }
    ~FakeStore() { SetIntradayStoreLinks({}); }

    std::vector<Array*> arrays;
    std::vector<int> lookups;
    History history;
    int tickLogLoads = 0;
    bool appending = false;
};

// The thread messages waiting for the calling thread.
std::vector<UINT> TakeThreadMessages() {
    // A window handle of -1 limits the peek to messages posted to the thread itself, leaving out
    // those meant for windows. The messages are removed, so a second call returns only what came
    // in between.
    std::vector<UINT> messages;
    MSG msg;
    while (PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) messages.push_back(msg.message);
    return messages;
}

class QuoteIntradayTest : public ::testing::Test {
  protected:
    // Also drops messages left over from an earlier test, which ran on the same thread.
    QuoteIntradayTest() { TakeThreadMessages(); }  // makes the test thread's queue
    // Each record is allocated on its own, so the returned reference stays good when the vector
    // grows with later calls.
    CQuote2& Record(int source, const wchar_t* symbol = L"MSFT") {
        records.push_back(std::make_unique<CQuote2>(nullptr, source));
        CQuote2& quote = *records.back();
        quote.SetSymbol(symbol);
        // The record posts its backfill requests to this thread id; with the test's own id they
        // can be read back here.
        quote.streamThreadId = GetCurrentThreadId();
        return quote;
    }
    CFakeQuoteSettings settings;
    FakeStore store;
    // Declared last and so destroyed first: the records and their arrays go while the store they
    // point to still exists.
    std::vector<std::unique_ptr<CQuote2>> records;
};

// One complete update as a stream would deliver it. The flag gathers changes over all three
// values, so CompleteUpdate learns whether anything is new. Field 121 is the trade size; its
// fraction is there to show that ticks carry whole sizes.
bool Update(CQuote2& quote, double price, double volume) {
    quote.NoteFirstUpdate();
    bool changed = false;
    quote.SetValue(100, price, changed);
    quote.SetValue(105, volume, changed);
    quote.SetValue(121, 10.7, changed);
    return quote.CompleteUpdate(changed);
}

TEST_F(QuoteIntradayTest, BackfillIsRequestedBySourceAndIntervalSettings) {
    struct Case {
        int source, minutes, seconds;
        bool backfill;
    };
    // The interval decides for some sources. Source 8 gets no backfill at 3 minutes but does at 5,
    // or at 3 with the seconds setting on; source 22 needs more than 10 and gets it at 15. Source
    // 7 gets it even at 0, while 1 and 16 get none in the settings tried.
    const Case cases[] = {
        {7, 0, 0, true},    {8, 3, 0, false},   {8, 5, 0, true},   {8, 3, 1, true},  {9, 10, 0, true},
        {11, 10, 1, false}, {22, 10, 0, false}, {22, 15, 0, true}, {1, 1, 0, false}, {16, 5, 0, false},
    };
    for (const Case& c : cases) {
        settings.longs[29] = c.minutes;
        settings.longs[190] = c.seconds;
        CQuote2& quote = Record(c.source);
        quote.EnableIntradayArray(true);
        EXPECT_TRUE(quote.HasIntradayArray());
        EXPECT_EQ(quote.intradayBackfillPending.load(), c.backfill ? 1 : 0) << "source " << c.source;
        std::vector<UINT> messages = TakeThreadMessages();
        EXPECT_EQ(messages, c.backfill ? std::vector<UINT>{kMsgIntradayBackfill} : std::vector<UINT>{})
            << "source " << c.source << " minutes " << c.minutes;
        // Enabling twice must not replace the array or post a second request, since every request
        // for intraday rows may come this way.
        quote.EnableIntradayArray(true);
        EXPECT_TRUE(TakeThreadMessages().empty()) << "an existing array is kept";
    }
}

TEST_F(QuoteIntradayTest, FirstIntradayRequestStartsTheArrayAndLaterOnesAnswerFromIt) {
    CQuote2& quote = Record(16);
    CMemoryRequest request(L"MSFT", 16, {5006, 5001, 100});
    // Nothing has traded yet, so this call creates an empty array and answers that there is no
    // data. Ticks come with the updates below.
    quote.FillRequest(request);
    EXPECT_EQ(request.GetStatus(), kAnswerNoDataYet);
    ASSERT_TRUE(quote.HasIntradayArray());

    Update(quote, 10, 100);
    Update(quote, 10, 100);  // no change, no tick
    Update(quote, 11, 150);
    ASSERT_EQ(store.arrays.size(), 1u);
    ASSERT_EQ(store.arrays[0]->ticks.size(), 2u);
    EXPECT_EQ(store.arrays[0]->ticks[1].price, 11);
    EXPECT_EQ(store.arrays[0]->ticks[1].size, 10) << "sizes are whole numbers";

    // The same request is used again, so the old answers and status are cleared first.
    request.Reset();
    quote.FillRequest(request);
    // Three updates gave two ticks, and the fake answers with that count. Row 2 is its -1, and row
    // 3 is the plain price, filled by the record after the array returned.
    EXPECT_EQ(request.Answer(1).d, 2) << "the array answered";
    EXPECT_EQ(request.Answer(2).d, -1) << "and the row after it";
    EXPECT_EQ(request.Answer(3).d, 11) << "the loop goes on after the array's rows";
}

// A formula that asks for the ticks of a quote that already trades: the current trade is the
// array's first record, so the tick before the next update answers at once. A source whose
// streaming thread brings today's bars leaves the array to them.
TEST_F(QuoteIntradayTest, NewArrayStartsWithTheCurrentTradeUnlessABackfillComes) {
    for (const int source : {16, 7}) {
        CQuote2& quote = Record(source);
        Update(quote, 179.66, 100);
        // Marks the record as holding live data, so that it has a current trade to start the array
        // with.
        quote.SetStatus(kQuoteStatusUpdated);
        CMemoryRequest request(L"MSFT", source, {5006});
        quote.FillRequest(request);
        ASSERT_TRUE(quote.HasIntradayArray());
        // A reference into the array, so ticks that arrive later show up in it without another
        // lookup.
        const std::vector<Tick>& ticks = store.arrays.back()->ticks;
        if (source == 7) {
            EXPECT_TRUE(ticks.empty()) << "the backfill brings the day's ticks";
            continue;
        }
        ASSERT_EQ(ticks.size(), 1u);
        EXPECT_EQ(ticks[0].price, 179.66);
        Update(quote, 180.1, 150);
        ASSERT_EQ(ticks.size(), 2u);
        EXPECT_EQ(ticks[1].price, 180.1);
        quote.FillRequest(request);
        EXPECT_EQ(ticks.size(), 2u) << "a later request adds nothing";
    }
    // Takes out the backfill message that source 7 posted.
    TakeThreadMessages();
}

TEST_F(QuoteIntradayTest, WithoutAnIntradayStoreIntradayRowsAreNotAvailable) {
    // Removes the links that the fixture installed, so the record cannot get an array. It must
    // answer the intraday row as not available and not wait for data that cannot come.
    SetIntradayStoreLinks({});
    CQuote2& quote = Record(16);
    quote.SetStatus(kQuoteStatusUpdated);
    CMemoryRequest request(L"MSFT", 16, {5006, 100});
    quote.FillRequest(request);
    EXPECT_FALSE(quote.HasIntradayArray());
    EXPECT_EQ(request.Answer(1).kind, Cell::kShort);
    EXPECT_EQ(request.Answer(1).i, kAnswerFieldNotAvailable);
}

TEST_F(QuoteIntradayTest, HistoryBackfillIsPostedOnceForStreamingSources) {
    CQuote2& tda = Record(9);
    // The marker makes this the engine's own history request, which asks for past days and must
    // not start an array for today.
    CMemoryRequest request(L"MSFT", 9, {5012}, 1001, kIntradayHistoryMarker);
    tda.FillRequest(request);
    EXPECT_EQ(TakeThreadMessages(), std::vector<UINT>{kMsgHistoryBackfill});
    EXPECT_EQ(tda.historyBackfillPending.load(), 1);
    EXPECT_FALSE(tda.HasIntradayArray()) << "the engine's own request starts no bars";
    tda.SetStatus(kQuoteStatusUpdated);
    request.Reset();
    // The pending flag is still 1 here, so asking again must not post a second message.
    tda.FillRequest(request);
    EXPECT_TRUE(TakeThreadMessages().empty());

    CQuote2& eodhd = Record(16);
    eodhd.FillRequest(request);
    // The request is remembered even though no message is posted: a source without a backfill can
    // still feed a history from its updates.
    EXPECT_TRUE(eodhd.IsHistoryRequested());
    EXPECT_TRUE(TakeThreadMessages().empty()) << "EODHD has no history backfill";
}

TEST_F(QuoteIntradayTest, RequestedHistoryIsFedEveryUpdateOnceItsManagerIsFound) {
    CQuote2& unknown = Record(22, L"UNKNOWN");
    // From here on each update looks for the history until one is found. Two updates that find
    // nothing give two lookups, so a history that is created later is still picked up.
    unknown.RequestHistoryBackfill();
    Update(unknown, 1, 1);
    Update(unknown, 1, 1);
    EXPECT_EQ(store.lookups, (std::vector<int>{1002, 1002}))
        << "Tradier websocket looks in Tradier's store, again each update";
    CQuote2& known = Record(22, L"KNOWN");
    known.RequestHistoryBackfill();
    Update(known, 5, 50);
    Update(known, 5, 50);
    EXPECT_EQ(known.GetIntradayManager(), &store.history);
    // The second update is the same as the first and still adds a tick. This differs from the
    // intraday array, which skips updates that change nothing.
    EXPECT_EQ(store.history.ticks.size(), 2u) << "even when nothing changed";
}

TEST_F(QuoteIntradayTest, BackfillAppendsBarsAndClearsItsFlag) {
    settings.longs[29] = 5;
    settings.longs[198] = 1;
    // Session limits are fractions of a day, as are the bar times below: .30 is 07:12, before the
    // start, while .50 is 12:00 and .55 is 13:12.
    settings.sessionStart = 0.375;  // 09:00
    settings.sessionEnd = 0.6875;   // 16:30
    CQuote2& quote = Record(9);
    quote.EnableIntradayArray(true);
    TakeThreadMessages();
    ASSERT_EQ(quote.intradayBackfillPending.load(), 1);
    FakeStore::Array* array = store.arrays.back();
    // A tick that is there before the backfill. It has to survive an empty list and be replaced by
    // a list with bars.
    array->ticks.push_back({1, 1, 1, 1});

    std::vector<CIntradayBackfillBar> none;
    quote.AppendIntradayBars(&none);
    EXPECT_EQ(array->ticks.size(), 1u) << "an empty list empties nothing";
    EXPECT_EQ(quote.intradayBackfillPending.load(), 0);

    std::vector<CIntradayBackfillBar> bars(3);
    bars[0].time = 45000.30;  // before the session: filtered for TD Ameritrade
    bars[1].time = 45000.50;
    bars[2].time = 45000.55;
    // Tells the fake that ticks arriving with busy set are expected for the length of this call.
    store.appending = true;
    quote.AppendIntradayBars(&bars);
    store.appending = false;
    // Two ticks and not three: the old tick was cleared and the bar from 07:12 was left out.
    ASSERT_EQ(array->ticks.size(), 2u);
    EXPECT_EQ(array->ticks[0].time, 45000.50);
    EXPECT_FALSE(array->busy.load());
    EXPECT_EQ(array->resets, 2);

    quote.intradayBackfillPending = 1;
    // A null list stands for a backfill that brought nothing. The flag must be cleared here too,
    // or the record would go on waiting.
    quote.AppendIntradayBars(nullptr);
    EXPECT_EQ(quote.intradayBackfillPending.load(), 0);
}

TEST_F(QuoteIntradayTest, HistoryRetrievalHandsOnOnlyTheNewestDayWithBars) {
    CQuote2& quote = Record(8, L"KNOWN");
    auto retrieval = [](std::initializer_list<FakeStore::Block> blocks) {
        CIntradayHistoryRetrieval r;
        // The elements of an initializer list are const, so each block is copied to the heap for
        // the retrieval to own.
        for (const FakeStore::Block& b : blocks) r.days.push_back(std::make_unique<FakeStore::Block>(b));
        return r;
    };
    quote.historyBackfillPending = 1;
    // The last block is the newest day. It is empty here, so nothing is handed on, and the full
    // day before it does not take its place.
    CIntradayHistoryRetrieval emptyDay = retrieval({{0, 10, 10}, {-1, 0, 10}});
    quote.StoreIntradayHistory(&emptyDay);
    EXPECT_TRUE(emptyDay.days.empty());
    EXPECT_TRUE(store.history.days.empty()) << "a day without bars is dropped";
    EXPECT_EQ(quote.historyBackfillPending.load(), 0);

    // The newest day uses 5 of 10 slots, so the history gets a compact copy. The full day in the
    // next step is handed over as it is.
    CIntradayHistoryRetrieval partial = retrieval({{0, 10, 10}, {2, 5, 10}});
    quote.StoreIntradayHistory(&partial);
    ASSERT_EQ(store.history.days.size(), 1u);
    EXPECT_TRUE(static_cast<FakeStore::Block&>(*store.history.days[0]).compact);

    CIntradayHistoryRetrieval full = retrieval({{0, 10, 10}});
    quote.StoreIntradayHistory(&full);
    ASSERT_EQ(store.history.days.size(), 2u);
    EXPECT_FALSE(static_cast<FakeStore::Block&>(*store.history.days[1]).compact);

    quote.historyBackfillPending = 1;
    quote.StoreIntradayHistory(nullptr);
    EXPECT_EQ(quote.historyBackfillPending.load(), 0);
}

TEST_F(QuoteIntradayTest, ARecordStoredWithItsArrayGetsItBackAndReloadsTicks) {
    settings.longs[32] = 1;
    CQuote2& quote = Record(16);
    quote.EnableIntradayArray(true);
    CString path = CString((jov::test::TestHome() / "record.bin").string());
    {
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        quote.Serialize(ar, 12, L"EODHD");
        // Written straight after the record. If loading read one byte too many or too few, this
        // text would not come back whole.
        ar << CString(L"after");
    }
    CQuote2& loaded = Record(16);
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar, 12, L"EODHD");
    CString after;
    ar >> after;
    EXPECT_EQ(after, L"after") << "the record read exactly its own bytes";
    EXPECT_TRUE(loaded.HasIntradayArray());
    // One load in all: enabling the array of the first record did not read the tick log; restoring
    // the stored one did.
    EXPECT_EQ(store.tickLogLoads, 1);
    loaded.EnableIntradayArray(false);
    EXPECT_FALSE(loaded.HasIntradayArray()) << "switched off";
}

// Extra histories.

void PriceRow(CMemoryRequest& request, int row, LONG selector, LONG threshold = 0) {
    // Rows count from 1. The row parameter holds the selector, and cell 3 holds the threshold that
    // picks the history.
    request.SetRowParam(row, selector);
    request.SetCell(row, 3, threshold);
}

TEST_F(QuoteIntradayTest, ExtraHistoryAnswersBySelector) {
    CQuote2& quote = Record(16);
    quote.SetStatus(kQuoteStatusUpdated);
    CMemoryRequest first(L"MSFT", 16, {371});
    quote.FillRequest(first);  // creates the price history; it records from the next update on
    // Odd steps give 100 + i and even steps 50 + i, so each change reverses the last and the
    // direction signs alternate.
    for (int i = 1; i <= 26; ++i) {
        bool changed = false;
        quote.SetValue(100, i % 2 ? 100.0 + i : 50.0 + i, changed);
        quote.CompleteUpdate(changed);
    }
    // Values went 101, 52, 103, 54, ..., 125, 76: 25 changes, alternately down and up.
    CMemoryRequest request(L"MSFT", 16, {371, 371, 371, 371, 371, 371, 371, 371, 371, 374, 371});
    // Selector 0 is the current value and -n the nth one before it, up to 20 back: -1 gives 125,
    // -20 gives 56 from step 6, and -21 is out of range. A positive number asks for that many
    // direction signs, with the newest at the right; 1000 returns 20 although 25 changes took
    // place. From -1000 down the value carries the sign of the change that led to it, and -2000
    // gives a time.
    PriceRow(request, 1, 0);
    PriceRow(request, 2, -1);
    PriceRow(request, 3, -20);
    PriceRow(request, 4, -21);
    PriceRow(request, 5, 1000);
    PriceRow(request, 6, 3);
    PriceRow(request, 7, -1000);
    PriceRow(request, 8, -1001);
    PriceRow(request, 9, -2021);
    PriceRow(request, 10, 999);
    PriceRow(request, 11, -2000);
    quote.FillRequest(request);
    EXPECT_EQ(request.Answer(1).d, 76);
    EXPECT_EQ(request.Answer(2).d, 125);
    EXPECT_EQ(request.Answer(3).d, 56) << "the 20th previous value";
    EXPECT_EQ(request.Answer(4).i, kAnswerFieldNotAvailable);
    EXPECT_EQ(request.Answer(5).s.GetLength(), 20);
    EXPECT_EQ(request.Answer(5).s.Right(2), L"+-");
    EXPECT_EQ(request.Answer(6).s, L"-+-");
    EXPECT_EQ(request.Answer(7).d, -76) << "the last change went down";
    EXPECT_EQ(request.Answer(8).d, 125) << "125 was reached by a rise";
    EXPECT_EQ(request.Answer(9).i, kAnswerFieldNotAvailable);
    EXPECT_EQ(request.Answer(10).i, kAnswerFieldNotAvailable);
    EXPECT_GT(request.Answer(11).d, 40000) << "the time the current value became current";
}

TEST_F(QuoteIntradayTest, ExtraHistoryThresholdsAndEmptyHistories) {
    CQuote2& quote = Record(16);
    quote.SetStatus(kQuoteStatusUpdated);
    CMemoryRequest create(L"MSFT", 16, {371, 372, 373});
    // Stored under key 10, which is why the row with threshold +10 below finds this history.
    PriceRow(create, 1, 0, -10);  // the key is the absolute value
    quote.FillRequest(create);
    // 10.005 lies 0.005 above 10.0, and 10.03 lies 0.01 above 10.02; neither counts at threshold
    // 10, while 10.02, 0.02 above the last counted value, does. At threshold 0 only the step to
    // 10.0200005 is dropped.
    const double prices[] = {10.0, 10.005, 10.02, 10.0200005, 10.03};
    for (double price : prices) {
        bool changed = false;
        quote.SetValue(100, price, changed);
        quote.SetValue(107, price, changed);
        quote.CompleteUpdate(changed);
    }
    CMemoryRequest request(L"MSFT", 16, {371, 372, 372, 373});
    PriceRow(request, 1, 1000, 10);
    PriceRow(request, 2, 1000);
    // Four values were recorded, so there are three before the current one and the fourth is
    // missing. That is within the 20 that can be asked for, so the answer is "no value" and not
    // "not available".
    PriceRow(request, 3, -4);
    PriceRow(request, 4, -1);
    quote.FillRequest(request);
    EXPECT_EQ(request.Answer(1).s, L"+") << "with threshold 10 only the 10.02 step counts";
    EXPECT_EQ(request.Answer(2).s, L"+++") << "threshold 0 ignores steps of at most 0.000001";
    EXPECT_EQ(request.Answer(3).i, kAnswerNoHistoryValue);
    EXPECT_EQ(request.Answer(4).i, kAnswerNoHistoryValue) << "the ask was never quoted";

    // Field 374 was not asked for before, yet it answers from a fall that came before its first
    // request: it reads the price history with key 10 that field 371 started. The minus sign marks
    // the fall to 9.0.
    CMemoryRequest down(L"MSFT", 16, {374});
    PriceRow(down, 1, -1000, 10);
    bool changed = false;
    quote.SetValue(100, 9.0, changed);
    quote.CompleteUpdate(changed);
    quote.FillRequest(down);
    EXPECT_EQ(down.Answer(1).d, -9.0);
}

}  // namespace
