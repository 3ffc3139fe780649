// Historic intraday fields answered from a symbol's stored days: a placed request is answered
// by the symbol's intraday manager once its days are stored, by the time, bar interval and
// trading hours of the row, and the database's immediate answer reads the same store.

#include <cmath>

#include "engine/historic/dbmanager/historicals_request.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kIntradayClose = 80000;
constexpr std::int32_t kIntradayTime = 80006;

struct IntradayRow {
    std::int32_t field;
    std::int32_t day;  // a date, -x days back, or 0 for the live day
    std::int32_t time;
    std::int32_t interval;
    std::int32_t option;
};

class IntradayHistoryAnswersTest : public ListedManagerTest {
  protected:
    void SetUp() override {
        RegisterIntradayStore();
        ListedManagerTest::SetUp();
    }

    static std::int32_t Yesterday() {
        return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) - 1;
    }

    // A request as the intraday formulas send it: the day in cell 2, time, interval and
    // trading-hours option in cells 10 to 12.
    static std::unique_ptr<CRequestArray> Request(const std::vector<IntradayRow>& rows) {
        auto request = std::make_unique<CRequestArray>();
        request->SetRowCount(static_cast<LONG>(rows.size()));
        request->CreateHeader(1, L"IBM", 1001, 0);
        for (const IntradayRow& row : rows) {
            const LONG at = request->AddRow(row.field, row.day);
            request->SetCellInt(10, at, row.time);
            request->SetCellInt(11, at, row.interval);
            request->SetCellInt(12, at, row.option);
        }
        return request;
    }

    // A fetched day of one-minute bars from 09:28 to 09:39 with closes 100, 101, ...
    void StoreDay(std::int32_t day) {
        auto set = std::make_unique<CHistoricBarSet>();
        set->symbol = L"IBM";
        set->Kind = 7;
        double close = 100;
        for (int minute = 9 * 60 + 28; minute <= 9 * 60 + 39; ++minute, ++close) {
            auto bar = std::make_unique<CHistoricBar>();
            bar->Set(day + minute / 1440.0, close, close + 0.5, close - 0.5, close, 100, 1, 0);
            set->AddBar(std::move(bar));
        }
        set->AccumulateIntradayVolume();
        manager_->ApplyRetrieval(std::move(set));
    }

    jov::test::CFakeQuoteSettings quoteSettings_;
};

// The rows of one request and what each reads from the day stored above.
const struct {
    IntradayRow row;
    double expected;
    const char* why;
} kCases[] = {
    {{kIntradayClose, 0, 931, 1, 0}, 103, "the 09:31 bar"},
    {{kIntradayClose, -1, 931, 1, 0}, 103, "the newest stored day counted back"},
    {{kIntradayClose, 0, 935, 5, 0}, 111, "the five-minute bar from 09:35 closes at 09:39"},
    {{kIntradayClose, 0, 929, 1, 1}, 101, "before the regular hours, with pre-market trading"},
    {{kIntradayTime, 0, 1605, 1, 0}, 939, "after the last bar, the last bar"},
};

std::vector<IntradayRow> RowsOn(std::int32_t day) {
    std::vector<IntradayRow> rows;
    for (const auto& c : kCases)
        rows.push_back(
            {c.row.field, c.row.day == 0 ? day : c.row.day, c.row.time, c.row.interval, c.row.option});
    return rows;
}

// The formula is typed before its day is fetched: the stored day answers the placed request.
TEST_F(IntradayHistoryAnswersTest, APlacedRequestIsAnsweredOnceItsDayIsStored) {
    const std::vector<IntradayRow> rows = RowsOn(Yesterday());
    list_->AddFromRequest(L'I', *Request(rows));
    list_->ProcessPending(false, true);
    {
        auto waiting = Request(rows);
        list_->AddFromRequest(L'I', *waiting);
        EXPECT_EQ(GetRowStatus(*waiting, 1), CFieldAnswer::kNotAsked) << "nothing stored yet";
    }
    StoreDay(Yesterday());
    list_->ProcessPending(false, true);  // the intraday queue the stored day joined
    CHistoricalsJOV2SymbolInfo* info = list_->FindOrAdd(L"IBM");
    ASSERT_NE(info->GetPeriodRequest(L'I'), nullptr);
    EXPECT_GT(info->GetPeriodRequest(L'I')->GetPassCounter(), 0) << "clients polling see the change";

    auto repeat = Request(rows);
    list_->AddFromRequest(L'I', *repeat);
    for (size_t i = 0; i < rows.size(); ++i) {
        const LONG row = static_cast<LONG>(i + 1);
        EXPECT_EQ(GetRowStatus(*repeat, row), 0) << kCases[i].why;
        EXPECT_DOUBLE_EQ(repeat->GetRowNumber(row), kCases[i].expected) << kCases[i].why;
    }
    // Each row keeps its own parameter set: the intraday cells tell them apart.
    EXPECT_EQ(info->GetPeriodRequest(L'I')->Params().Count(), static_cast<std::int32_t>(rows.size()) + 1);
}

// A client that asks the database at once reads the same store.
TEST_F(IntradayHistoryAnswersTest, TheImmediateAnswerReadsTheStoredDay) {
    {
        auto ibm = manager_->FindSymbol(L"IBM", L'I', true);
        ASSERT_NE(ibm, nullptr);
        ibm->StoreIfChanged();
    }
    StoreDay(Yesterday());
    const std::vector<IntradayRow> rows = RowsOn(Yesterday());
    auto request = Request(rows);
    manager_->AnswerRequest(L'I', *request);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(request->GetRowNumber(static_cast<LONG>(i + 1)), kCases[i].expected)
            << kCases[i].why;
}

}  // namespace
}  // namespace jov::historic::test
