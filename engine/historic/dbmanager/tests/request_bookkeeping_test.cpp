// The placed requests of a source: registration into period requests and date entries, the
// pass counters polled with code 2003, the answer passes after new data, and the calculator
// registry's parameter-set ids.

#include "common/catalogue/field_catalog.h"
#include "engine/historic/dbmanager/calc_registry.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/dbmanager/historicals_request.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/indicators/tests/fake_quote_router.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kMarch1st2024 = 45352;

class BookkeepingTest : public ListedManagerTest {
  protected:
    static std::unique_ptr<CRequestArray> ThreeDates() {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(3);
        request->CreateHeader(1, L"IBM", 1001, 0);
        for (std::int32_t date : {kMarch1st2024 - 2, kMarch1st2024 - 1, kMarch1st2024})
            request->AddRow(kClose, date);
        return request;
    }

    // The five pass counters as code 2003 answers them.
    std::vector<std::int32_t> PassCounters() {
        auto request = Request(L"IBM", 0, 0, 0, 2003);
        list_->AddFromRequest(L'D', *request);
        std::vector<std::int32_t> counters;
        for (int cell = 1; cell <= 5; ++cell) counters.push_back(request->GetCellInt(1, cell));
        return counters;
    }
};

TEST_F(BookkeepingTest, ThreeDatesMakeThreeEntriesAndARepeatNone) {
    auto request = ThreeDates();
    list_->AddFromRequest(L'D', *request);
    CHistoricalsJOV2SymbolInfo* info = list_->FindOrAdd(L"IBM");
    ASSERT_NE(info->GetPeriodRequest(L'D'), nullptr);
    EXPECT_EQ(info->GetPeriodRequest(L'D')->DateEntryCount(), 3u);
    EXPECT_EQ(info->GetPeriodRequest(L'D')->GetEarliestDate(), kMarch1st2024 - 2);
    EXPECT_EQ(list_->PendingCount(), 1u);
    EXPECT_FALSE(info->RegisterRequest(L'D', *ThreeDates(), nullptr));
    EXPECT_EQ(info->GetPeriodRequest(L'D')->DateEntryCount(), 3u);
    EXPECT_EQ(info->GetPeriodRequest(L'X'), nullptr);
}

TEST_F(BookkeepingTest, WeeklyDatesShareTheirWeeksEntry) {
    CHistoricalsJOV2SymbolInfo info(L"IBM", list_.get(), 1001);
    auto request = std::make_unique<CRequestArray>();
    request->SetRowCount(2);
    request->CreateHeader(1, L"IBM", 1001, 0);
    request->AddRow(20000, kMarch1st2024);      // Friday
    request->AddRow(20000, kMarch1st2024 - 4);  // the Monday of that week
    EXPECT_TRUE(info.RegisterRequest(L'W', *request, nullptr));
    EXPECT_EQ(info.GetPeriodRequest(L'W')->DateEntryCount(), 1u);
    EXPECT_EQ(info.GetPeriodRequest(L'W')->DateKeyOf(kMarch1st2024), kMarch1st2024 - 4);
    EXPECT_EQ(info.GetPeriodRequest(L'W')->Params().Count(), 3);  // the zero set and one per date
}

TEST_F(BookkeepingTest, AnswerPassesFollowNewBarsAndRaiseTheCounters) {
    list_->AddFromRequest(L'D', *ThreeDates());
    EXPECT_EQ(PassCounters(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    list_->ProcessPending(false, true);
    auto ibm = manager_->FindSymbol(L"IBM", L'D', false);
    ASSERT_NE(ibm, nullptr);  // the pass made the symbol known

    manager_->ApplyRetrieval(Bars(L"IBM", kMarch1st2024 - 2, {1.0, 2.0, 3.0}));
    EXPECT_EQ(PassCounters(),
              (std::vector<std::int32_t>{1, 0, 0, 0, 0}));  // 0 for the missing weekly request
    auto repeat = ThreeDates();
    list_->AddFromRequest(L'D', *repeat);  // answered from memory
    EXPECT_DOUBLE_EQ(repeat->GetRowNumber(1), 1.0);
    EXPECT_DOUBLE_EQ(repeat->GetRowNumber(3), 3.0);
}

// A repeat of an undated indicator request asks the computed calculator again: its live value
// follows the quote, a busy quote keeps the answer waiting, a missing one is told as such.
TEST_F(BookkeepingTest, ARepeatedUndatedIndicatorFollowsTheQuote) {
    const auto catalog = std::make_unique<CFieldCatalog>();
    settings_.catalog = catalog.get();
    manager_->SetSymbolInfoList(nullptr);
    manager_ = MakeManager(1001);
    list_ = std::make_unique<CHistSymbolInfoList>(1001, catalog.get());
    list_->SetManager(manager_.get());
    manager_->SetSymbolInfoList(list_.get());
    list_->AddFromRequest(L'D', *Request(L"IBM", kClose, kMarch1st2024));
    list_->ProcessPending(false, true);
    std::vector<double> closes;
    for (int close = 1; close <= 30; ++close) closes.push_back(close);
    manager_->ApplyRetrieval(Bars(L"IBM", kMarch1st2024 - 29, closes));

    jov::indicators::test::FakeQuoteRouter quotes;
    quotes.SetRowStatus(6);
    constexpr std::int32_t kSma = 40005;
    const auto ask = [&] {
        auto request = Request(L"IBM", kSma, 0, 3);
        list_->AddFromRequest(L'D', *request);
        return std::make_pair(GetRowStatus(*request, 1), request->GetRowNumber(1));
    };
    // The symbol's bars are stored: the first ask computes its calculator at once, nothing is
    // left for the historic thread's calculation step, and the live value waits on the quote.
    EXPECT_EQ(ask().first, 6) << "the quote is busy";
    EXPECT_EQ(manager_->RunPendingCalculations(), 0);
    EXPECT_EQ(list_->PendingCount(), 0u);
    EXPECT_EQ(ask().first, 6) << "the quote is still busy";
    quotes.SetRowStatus(0);
    quotes.Set(100, 5);
    EXPECT_EQ(ask(), std::make_pair(SHORT{0}, (5.0 + 29.0 + 30.0) / 3));
    quotes.Set(100, 8);
    EXPECT_EQ(ask(), std::make_pair(SHORT{0}, (8.0 + 29.0 + 30.0) / 3));
    quotes.SetNoQuote();
    EXPECT_EQ(ask().first, 5);
}

// Touching every symbol tells the window once; a user's refresh of one symbol tells it too.
TEST_F(BookkeepingTest, TouchingSymbolsRaisesTheCountersAndTellsTheWindow) {
    list_->AddFromRequest(L'D', *ThreeDates());
    list_->AddFromRequest(L'D', *Request(L"SPY", kClose, kMarch1st2024));
    list_->NotifyAll();  // no window yet: only the counters move
    CWnd window;
    ASSERT_TRUE(window.Create(L"notify"));
    list_->SetNotifyWindow(window);
    list_->NotifyAll();
    EXPECT_EQ(PassCounters(), (std::vector<std::int32_t>{2, 0, 0, 0, 0}));
    const auto notices = [&window] {
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        MSG msg;
        for (int i = 0; i < 10 && PeekMessage(&msg, window, 0, 0, PM_REMOVE); ++i)
            if (msg.message == WM_USER + 21) seen.emplace_back(msg.wParam, msg.lParam);
        return seen;
    };
    EXPECT_EQ(notices(), (std::vector<std::pair<WPARAM, LPARAM>>{{1001, 0}}));
    list_->FindOrAdd(L"IBM")->RefreshDataCalls();
    EXPECT_EQ(PassCounters(), (std::vector<std::int32_t>{3, 0, 0, 0, 0}));
    EXPECT_EQ(notices(), (std::vector<std::pair<WPARAM, LPARAM>>{{1001, 0}}));
}

TEST_F(BookkeepingTest, ASymbolRefusedByTheLimitAnswersStatus9Later) {
    CHistSymbolIndex& index = *manager_->GetSymbolIndex();
    for (int i = 0; i <= 2000; ++i) {
        CString name;
        name.Format(L"S%d", i);
        index.AddSymbol(0, CDBRecordInfo(name, 0));
    }
    list_->AddFromRequest(L'D', *ThreeDates());
    EXPECT_FALSE(list_->ProcessPending(false, true));
    EXPECT_EQ(Occurrences(LogOf(1001), L"SYMBOL LIMIT: IBM not added"), 1);
    for (int repeat = 0; repeat < 2; ++repeat) {
        auto request = ThreeDates();
        list_->AddFromRequest(L'D', *request);
        EXPECT_EQ(request->GetStatus(), 9);
    }
}

// A source whose symbols are those of its market-day files adds none: a symbol that the files do
// not hold waits for them and then has no data, as a direct request is answered; no symbol limit.
TEST_F(BookkeepingTest, AFixedListSymbolNotHeldWaitsForTheListThenHasNoData) {
    CHistDBManager fixed(settings_);
    fixed.SetFixedListMode(true);
    fixed.Init(1007);
    CHistSymbolInfoList list(1007);
    list.SetManager(&fixed);
    fixed.SetSymbolInfoList(&list);
    for (const bool complete : {false, true}) {
        fixed.SetListComplete(complete);
        list.AddFromRequest(L'D', *Request(L"XYZ", kClose, -1));
        EXPECT_FALSE(list.RequeueAll());
        auto queued = Request(L"XYZ", kClose, -1);
        list.AddFromRequest(L'D', *queued);
        auto direct = Request(L"XYZ", kClose, -1);
        fixed.AnswerRequest(L'D', *direct);
        const SHORT expected = complete ? 5 : 6;
        EXPECT_EQ(queued->GetStatus(), expected) << complete;
        EXPECT_EQ(direct->GetStatus(), expected) << complete;
    }
    EXPECT_EQ(fixed.FindSymbol(L"XYZ", L'D', false), nullptr);
    EXPECT_EQ(Occurrences(LogOf(1007), L"SYMBOL LIMIT"), 0) << LogOf(1007).ToUtf8();
    fixed.SetSymbolInfoList(nullptr);
}

// A symbol kept only for undated fields is fetched all the same, its latest bar at least, as an
// answer at once would have it fetched.
TEST_F(BookkeepingTest, AnUndatedRequestHasItsNewSymbolFetched) {
    constexpr std::int32_t kName = 10116;
    list_->AddFromRequest(L'D', *Request(L"IBM", kName, 0));
    list_->ProcessPending(false, true);
    auto ibm = manager_->FindSymbol(L"IBM", L'D', false);
    ASSERT_NE(ibm, nullptr);
    EXPECT_EQ(ibm->State(0), CVDBRecHistSymbol::kPriority);
    EXPECT_EQ(ibm->Long(0, CVDBRecHistSymbol::kWantedDepth), -1);
    EXPECT_EQ(manager_->GetSymbolIndex()->GetActiveCount(), 1);
}

TEST_F(BookkeepingTest, RemovedSymbolsLeaveTheQueues) {
    list_->AddFromRequest(L'D', *ThreeDates());
    list_->AddFromRequest(L'D', *Request(L"SPY", kClose, kMarch1st2024));
    EXPECT_EQ(list_->PendingCount(), 2u);
    list_->Remove(L"IBM");
    EXPECT_EQ(list_->PendingCount(), 1u);
    list_->ProcessPending(false, true);
    EXPECT_EQ(manager_->FindSymbol(L"IBM", L'D', false), nullptr);
    EXPECT_NE(manager_->FindSymbol(L"SPY", L'D', false), nullptr);
    list_->AddUnique(list_->FindOrAdd(L"SPY"));
    list_->AddUnique(list_->FindOrAdd(L"SPY"));
    EXPECT_EQ(list_->PendingCount(), 1u);
    list_->Remove(L"***");
    EXPECT_EQ(list_->Count(), 0u);
    EXPECT_EQ(list_->PendingCount(), 0u);
}

TEST(CalcRegistryTest, ParameterSetsHaveStableIds) {
    CCalcRegistry registry;
    const std::int32_t a[5] = {14, 0, 0, 0, 0}, b[5] = {14, 0, 0, 0, 1};
    const std::int32_t first = registry.GetParamsId(a);
    EXPECT_EQ(registry.GetParamsId(b), first + 1);
    EXPECT_EQ(registry.GetParamsId(a), first);
}

TEST(CalcRegistryTest, KeysThatCollideAfterWrapAroundKeepTheirOwnSets) {
    // pair(x, y) = x*x + x + y for x >= y: with x = 2^32 the square wraps to 0, so (2^32, 0)
    // and (0, 0) share the key 2^32 + 0 ... only when compared by value do they stay apart.
    const std::uint64_t big = 1ull << 32;
    EXPECT_EQ(PairKey(big, 0), big);
    EXPECT_EQ(PairKey(0, big), big * big + 0);  // wraps to 0
    EXPECT_EQ(PairKey(0, big), PairKey(0, 0));
    CCalcRegistry registry;
    // p4 = 4294967 and p3 = 296 give 1000 * p4 + p3 = 4294967296 = 2^32 (wraps to the key of 0).
    const std::int32_t wraps[5] = {0, 0, 0, 296, 4294967}, zero[5] = {0, 0, 0, 0, 0};
    EXPECT_NE(registry.GetParamsId(wraps), registry.GetParamsId(zero));
    EXPECT_EQ(registry.GetParamsId(wraps), registry.GetParamsId(wraps));
}

// A request's parameter sets: equal sets share one index however many there are; the text
// tells sets apart only in a text set.
TEST(ParamStoreTest, EqualSetsShareAnIndexAmongManyDates) {
    CHistoricalsParamStore store;
    auto set = [](std::int32_t date, std::int32_t p0, bool isText = false, const wchar_t* text = L"") {
        CHistoricalsJOV2SymbolInfoParams params;
        params.date = date;
        params.p[0] = p0;
        params.isText = isText;
        params.text = text;
        return params;
    };
    std::vector<std::int32_t> indexes;
    for (std::int32_t date = 1; date <= 2000; ++date) indexes.push_back(store.FindOrAdd(set(date, 20)));
    for (std::int32_t date = 1; date <= 2000; ++date)
        ASSERT_EQ(store.FindOrAdd(set(date, 20)), indexes[static_cast<std::size_t>(date - 1)]) << date;
    EXPECT_EQ(store.Count(), 2001) << "the empty set and one per date";
    EXPECT_EQ(store.FindOrAdd(CHistoricalsJOV2SymbolInfoParams{}), 0);
    EXPECT_NE(store.FindOrAdd(set(5, 14)), indexes[4]);
    EXPECT_EQ(store.FindOrAdd(set(5, 20, false, L"ignored")), indexes[4]);
    const std::int32_t text = store.FindOrAdd(set(0, 0, true, L"EUR"));
    EXPECT_NE(store.FindOrAdd(set(0, 0, true, L"USD")), text);
    EXPECT_EQ(store.FindOrAdd(set(0, 0, true, L"EUR")), text);
    CHistoricalsJOV2SymbolInfoParams read;
    ASSERT_TRUE(store.At(indexes[9], read));
    EXPECT_EQ(read.date, 10);
}

}  // namespace
}  // namespace jov::historic::test
