// Norgate lookups and answers against the fake bridge: index constituents and membership, the
// company fields, and the history requests handed to the bridge.

#include <gtest/gtest.h>

#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_symbol_answers.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/tests/norgate_test_support.h"

using norgate_test::NorgateFixture;

namespace {

// $SPX (900) now holds AAPL, BRK, MSFT and ZZZ; over time MSFT and OLD. MSFT joined on day
// 40000, left on 41000 and joined again on 42000; the index's known span is 39000-46000.
class NorgateAnswersTest : public NorgateFixture {
  protected:
    void SetUp() override {
        CFakeNorgateData data;
        data.Initialised().Database(2, 45001.0).Database(3, 45000.0);
        data.Asset(3, 900, "$SPX", "S&P 500");
        data.Asset(2, 101, "MSFT", "Microsoft Corp", {{"exchange", "NASDAQ"}});
        data.Asset(2, 102, "AAPL", "Apple Inc");
        data.Asset(2, 103, "ZZZ", "Zed Inc");
        data.Asset(2, 104, "BRK", "Berkshire");
        data.Asset(2, 105, "OLD", "Old Corp");
        data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "1"}});
        for (auto [id, symbol] : {std::pair{"101", "MSFT"}, {"102", "AAPL"}, {"103", "ZZZ"}, {"104", "BRK"}})
            data.Line("member", {{"id", id}, {"symbol", symbol}});
        data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "0"}});
        data.Line("member", {{"id", "101"}, {"symbol", "MSFT"}});
        data.Line("member", {{"id", "105"}, {"symbol", "OLD"}});
        data.Line("memberdates", {{"index", "$SPX"},
                                  {"asset", "101"},
                                  {"dates", "40000,41000,42000"},
                                  {"first", "40000"},
                                  {"lastadd", "42000"},
                                  {"lastremove", "41000"},
                                  {"spanfirst", "39000"},
                                  {"spanlast", "46000"}});
        data.Line("fundamental", {{"asset", "101"}, {"field", "PE"}, {"value", "31.5"}});
        data.Line("summary", {{"asset", "101"}, {"first", "Software maker."}});
        data.Line("bar", {{"asset", "101"}, {"date", "45000"}, {"close", "410.5"}});
        data.Write();
        TakeTypeLists();
        Start().RunLoadPass();
        table_ = GetNorgateIndexInfoTable(1019);
        ASSERT_NE(table_, nullptr);
    }

    CVDBTableIndexInfo* table_ = nullptr;
};

}  // namespace

TEST_F(NorgateAnswersTest, ConstituentsAnswerByPositionInSymbolOrder) {
    EXPECT_EQ(GetNorgateIndexInfoTable(1015), table_);
    EXPECT_EQ(GetNorgateIndexInfoTable(1016), nullptr);  // no Australian database installed
    double number = -1;
    CString text;
    EXPECT_EQ(AnswerIndexConstituent(table_, 900, 10140, 0, 0, number, text), 0);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(AnswerIndexConstituent(table_, 900, 10145, 3, 0, number, text), 0);
    EXPECT_EQ(text, L"MSFT");
    EXPECT_EQ(AnswerIndexConstituent(table_, 900, 10145, 5, 0, number, text), 3);
    EXPECT_EQ(AnswerIndexConstituent(table_, 900, 10145, 2, 1, number, text), 0);  // members over time
    EXPECT_EQ(text, L"OLD");
    EXPECT_EQ(AnswerIndexConstituent(table_, 101, 10149, 1, 0, number, text), 0);
    EXPECT_EQ(text, L"$SPX");
    EXPECT_EQ(AnswerIndexConstituent(table_, 999, 10148, 0, 0, number, text), 0);  // no rows
    EXPECT_EQ(number, 0);
    EXPECT_EQ(AnswerIndexConstituent(table_, 900, 10146, 1, 0, number, text), 0);  // dates answer 0
    EXPECT_EQ(number, 0);
}

TEST_F(NorgateAnswersTest, MembershipReadsCurrentRowsForDateZeroAndRowsOverTimeOtherwise) {
    const struct {
        std::int32_t asset;
        std::int32_t date;
        double expected;
    } cases[] = {{101, 0, 1}, {105, 0, 0}, {105, 43000, 1}, {102, 43000, 0}, {999, 0, 0}};
    for (const auto& c : cases) {
        double number = -1;
        EXPECT_EQ(AnswerIndexMembership(table_, c.asset, L"$SPX", 10153, c.date, number), 0);
        EXPECT_EQ(number, c.expected) << "asset " << c.asset << " date " << c.date;
    }
}

TEST_F(NorgateAnswersTest, MembershipOnDateFollowsTheMemberDates) {
    const struct {
        std::int32_t date;
        std::int32_t status;
        double expected;
    } cases[] = {
        {38000, 206, 0},                 // before the index's span
        {47000, 206, 0},                 // after it
        {42000, 0, 1},                   // from the last addition on, after an earlier removal
        {45000, 0, 1},   {41500, 0, 0},  // between the removal and the addition again
        {40000, 0, 1},                   // a membership date itself
        {40500, 0, 0},   {39500, 0, 0},  // before the first addition
    };
    for (const auto& c : cases) {
        double number = -1;
        EXPECT_EQ(AnswerIndexMembership(table_, 101, L"$SPX", 10154, c.date, number), c.status) << c.date;
        EXPECT_EQ(number, c.expected) << c.date;
    }
    ASSERT_NE(options_->GetNorgateTypeLists(), nullptr);
    EXPECT_EQ(options_->GetNorgateTypeLists()->FindIndexList(L"$spx"), nullptr);
    double number = -1;
    EXPECT_EQ(AnswerIndexMembership(table_, 101, L"$NDX", 10154, 45000, number), 0);  // no rows for $NDX
    EXPECT_EQ(number, 0);
}

TEST_F(NorgateAnswersTest, CompanyFieldsComeFromTheRowAndTheBridge) {
    ASSERT_EQ(LoadNorgateSymbol(1015, L"NOPE"), nullptr);
    EXPECT_EQ(LoadNorgateSymbol(1016, L"MSFT"), nullptr);  // no table of that source
    auto record = LoadNorgateSymbol(1015, L"}MSFT");
    ASSERT_NE(record, nullptr);
    CFieldAnswer name;
    EXPECT_TRUE(record->AnswerField(10116, L"", name));
    EXPECT_EQ(name.text, L"Microsoft Corp");
    CFieldAnswer exchange;
    record->AnswerField(20074, L"", exchange);
    EXPECT_EQ(exchange.text, L"NASDAQ");
    CFieldAnswer id;
    record->AnswerField(10117, L"", id);
    EXPECT_EQ(id.value, 101);
    CFieldAnswer pe, unknown, longDescription, other;
    record->AnswerField(10139, L"PE", pe);
    EXPECT_DOUBLE_EQ(pe.value, 31.5);
    record->AnswerField(10139, L"NoSuchField", unknown);
    EXPECT_EQ(unknown.value, 0);
    EXPECT_EQ(unknown.status, 0);
    record->AnswerField(70704, L"", longDescription);
    EXPECT_EQ(longDescription.text, L"\n\nSoftware maker.");  // the bridge filled only the first text
    EXPECT_FALSE(record->AnswerField(10001, L"", other));
    EXPECT_EQ(other.status, 3);
}

// The answers a Norgate source's symbol gives the historic database: its company and index
// fields; a symbol the tables do not list says so, for the database to answer it as not found.
TEST_F(NorgateAnswersTest, ASymbolsCompanyAndIndexFieldsComeFromTheNorgateTables) {
    using Outcome = CProviderSymbolAnswers::Outcome;
    CNorgateSymbolAnswers msft(1015, L"MSFT");
    for (const std::int32_t field : {10116, 10139, 10140, 10153, 70704})
        EXPECT_TRUE(msft.ServesUndated(field)) << field;
    for (const std::int32_t field : {10000, 10124, 10155}) EXPECT_FALSE(msft.ServesUndated(field)) << field;
    CFieldAnswer name;
    EXPECT_EQ(msft.AnswerUndated(10116, 0, 0, L"", name), Outcome::kChanged);
    EXPECT_EQ(name.text, L"Microsoft Corp");
    EXPECT_EQ(msft.AnswerUndated(10116, 0, 0, L"", name), Outcome::kUnchanged) << "the same answer again";
    CFieldAnswer member;
    EXPECT_EQ(msft.AnswerUndated(10154, 45000, 0, L"$SPX", member), Outcome::kChanged);
    EXPECT_EQ(member.value, 1);
    CFieldAnswer badPosition;
    msft.AnswerUndated(10145, 0, 0, L"", badPosition);
    EXPECT_EQ(badPosition.status, 3) << "positions count from 1";

    CNorgateSymbolAnswers nope(1015, L"NOPE");
    CFieldAnswer unlisted;
    EXPECT_EQ(nope.AnswerUndated(10116, 0, 0, L"", unlisted), Outcome::kSymbolNotListed);
    CNorgateSymbolAnswers noTable(1016, L"MSFT");
    CFieldAnswer notAvailable;
    noTable.AnswerUndated(10116, 0, 0, L"", notAvailable);
    EXPECT_EQ(notAvailable.status, 11) << "no Norgate table of that source";
}

TEST_F(NorgateAnswersTest, HistoryRequestsStripTheMarkerAndTakeItsAdjustment) {
    options_->SetLongOption(196, 0);
    options_->SetLongOption(234, 2);
    const struct {
        const wchar_t* symbol;
        std::int32_t source;
        std::int32_t result, adjustment, assetId;
    } cases[] = {{L"~MSFT", 1015, 1, 1, 101}, {L"]MSFT", 1015, 1, 2, 101}, {L"MSFT", 1015, 1, 0, 101},
                 {L"NOPE", 1015, 1, 0, -1},   {L"]", 1015, 1, 2, -1},      {L"MSFT", 1016, 0, 0, -1}};
    for (const auto& c : cases) {
        CNorgateRequestState state;
        *state.symbol = c.symbol;
        state.sourceId = c.source;
        CNorgateThreadedRequest request;
        request.state = &state;
        EXPECT_EQ(PrepareNorgateThreadedRequest(request), c.result) << c.symbol;
        if (!c.result) continue;
        EXPECT_EQ(request.adjustment, c.adjustment) << c.symbol;
        EXPECT_EQ(request.assetId, c.assetId) << c.symbol;
        EXPECT_EQ(request.padding, 2);
        EXPECT_EQ(*state.symbol, c.symbol);  // the request's own symbol stays as typed
    }

    CVDBTableNorgate* us = master_->GetTable(2);
    CNorgateBarContainer bars;
    EXPECT_TRUE(us->RequestHistory(L"~MSFT", L'D', bars, 0, 0));
    EXPECT_EQ(*bars.name, L"Microsoft Corp");
    ASSERT_EQ(bars.count, 1);
    EXPECT_DOUBLE_EQ(bars.bars[0].close, 410.5);
    CNorgateBarContainer none;
    EXPECT_FALSE(us->RequestHistory(L"NOPE", L'D', none, 0, 0));
}
