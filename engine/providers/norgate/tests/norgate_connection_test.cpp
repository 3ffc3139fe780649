// The Norgate connection of the message threads against the fake bridge: every Norgate source
// makes one, a known symbol gets the bridge's bars, a marker picks the adjustment, and an
// unknown symbol or a source without a table leaves an invalid-symbol set.

#include <gtest/gtest.h>

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/norgate/tests/norgate_test_support.h"
#include "engine/providers/norgate/threads/data_connection_norgate.h"
#include "engine/providers/norgate/threads/norgate_sources.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;

class NorgateConnectionTest : public norgate_test::NorgateFixture {
  protected:
    void SetUp() override {
        RegisterNorgateSources();
        CFakeNorgateData data;
        data.Initialised().Database(2, 45001.0);
        data.Asset(2, 101, "MSFT", "Microsoft Corp", {{"exchange", "NASDAQ"}});
        data.Asset(2, 102, "AAPL", "Apple Inc");
        data.Line("bar", {{"asset", "101"}, {"date", "45000"}, {"close", "410.5"}, {"volume", "1000"}});
        data.Line("bar", {{"asset", "101"}, {"date", "45001"}, {"close", "412.25"}, {"volume", "1200"}});
        data.Write();
        Start().RunLoadPass();
        thread_.SetUp(1, L"Norgate", window_.GetSafeHwnd());
    }

    bool Retrieve(const wchar_t* symbol, std::int32_t sourceId) {
        const HistoricSymbolState state(L'D', symbol, sourceId);
        thread_.StartRetrieval(sourceId, &state);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(sourceId, &thread_);
        return connection && connection->RetrieveHistory();
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread_.GetRetrieval(); }
    static int LastAdjustment() {
        using Adjustment = std::int32_t();
        auto last = reinterpret_cast<Adjustment*>(
            GetProcAddress(norgate_bridge::Loader()->GetHandle(), "fake_norgate_last_history_adjustment"));
        return last ? last() : -2;
    }

    jov::historic::test::FakeHistoricSettings settings_;
    CMsgThreadBase thread_;  // never started: the retrieval runs on the test's thread
};

}  // namespace

TEST_F(NorgateConnectionTest, EveryNorgateSourceHasTheConnection) {
    for (std::int32_t source :
         {1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1033, 1034, 1035, 1036})
        EXPECT_NE(dynamic_cast<CDataConnectionPDU1*>(CreateHistoricConnection(source, &thread_).get()),
                  nullptr)
            << source;
    EXPECT_EQ(dynamic_cast<CDataConnectionPDU1*>(CreateHistoricConnection(1014, &thread_).get()), nullptr);
}

TEST_F(NorgateConnectionTest, AKnownSymbolGetsTheBridgeBarsWithTheMarkersAdjustment) {
    options_->SetLongOption(196, 0);
    const struct {
        const wchar_t* symbol;
        int adjustment;
    } cases[] = {{L"MSFT", 0}, {L"~MSFT", 1}, {L"]MSFT", 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Retrieve(c.symbol, 1015)) << c.symbol;
        EXPECT_EQ(LastAdjustment(), c.adjustment) << c.symbol;
        const CHistoricBarSet* set = Retrieval().barSet.get();
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->Complete);
        EXPECT_FALSE(set->InvalidSymbol);
        EXPECT_EQ(set->symbol, c.symbol);  // filed under the symbol as typed
        EXPECT_EQ(set->sourceId, 1015);
        EXPECT_EQ(set->Kind, L'D');
        EXPECT_EQ(set->FirstDay, 45000);
        EXPECT_EQ(set->LastDay, 45001);
        ASSERT_EQ(set->BarCount(), 2);
        EXPECT_DOUBLE_EQ(set->Bars().back()->close, 412.25);
        EXPECT_TRUE(Noticed(kMsgProgress, 0, 2)) << c.symbol;
    }
    options_->SetLongOption(196, 2);
    ASSERT_TRUE(Retrieve(L"MSFT", 1019));  // an index source is looked up in its own database
    EXPECT_TRUE(Retrieval().barSet->InvalidSymbol);
    ASSERT_TRUE(Retrieve(L"MSFT", 1015));
    EXPECT_EQ(LastAdjustment(), 2);
}

TEST_F(NorgateConnectionTest, UnknownSymbolsAndMissingTablesLeaveAnInvalidSet) {
    const struct {
        const wchar_t* symbol;
        std::int32_t source;
    } cases[] = {{L"NOPE", 1015}, {L"~", 1015}, {L"AAPL", 1015}, {L"MSFT", 1016}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Retrieve(c.symbol, c.source)) << c.symbol;
        const CHistoricBarSet* set = Retrieval().barSet.get();
        ASSERT_NE(set, nullptr) << c.symbol;
        EXPECT_TRUE(set->InvalidSymbol) << c.symbol;
        EXPECT_FALSE(set->Complete) << c.symbol;
        EXPECT_EQ(set->BarCount(), 0);
        EXPECT_EQ(set->sourceId, c.source);
        EXPECT_EQ(Retrieval().requestState.retrievalStatus, 2) << c.symbol;
        EXPECT_FALSE(Noticed(kMsgProgress, 0, 2)) << c.symbol;
    }
}
