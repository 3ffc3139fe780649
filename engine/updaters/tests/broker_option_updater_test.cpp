// The Tradier and Schwab updaters: a queued symbol's chain, as the broker's connection object
// holds it, stored as the underlying's name and one OptionSymbols row per strike with its call
// and its put; the sign-in watch that wakes the streams and the historical side once per
// recovery; and Schwab's account request while signed out.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/brokers/option_chains.h"
#include "engine/core/engine_workers.h"
#include "engine/core/json_document.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_option_date.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/providers/schwab/threads/schwab_thread.h"
#include "engine/providers/tradier/threads/tradier_thread.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_records.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/updaters/tests/recording_historic_worker.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

namespace {

constexpr std::int32_t kExpiryDay = 46000;
// Columns of an OptionSymbols row: the strike, then each side's contract name and bid.
constexpr std::int32_t kStrike = 2, kCallName = 5, kCallBid = 11, kPutName = 34, kPutBid = 40;

class RecordingDayQuotes : public IDayQuoteWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void WakeStreamThreads(int sourceId) override { woken.push_back(sourceId); }
    std::vector<int> woken;
};

using jov::updaters::test::RecordingHistoric;

template <typename Record, typename... Extra>
std::shared_ptr<Record> Parse(const std::string& json, Extra... extra) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json.c_str())) << json;
    return std::make_shared<Record>(*document.GetRoot(), extra...);
}

std::shared_ptr<CRawQuoteTradier> TradierContract(const char* type, double strike, double bid) {
    return Parse<CRawQuoteTradier>(std::string(R"({"symbol":"TEST)") + type + std::to_string(int(strike)) +
                                   R"(","option_type":")" + type + R"(","strike":)" + std::to_string(strike) +
                                   R"(,"bid":)" + std::to_string(bid) + "}");
}

std::shared_ptr<CRawQuoteSchwabOption> SchwabContract(const char* type, double strike, double bid) {
    return Parse<CRawQuoteSchwabOption>(
        std::string(R"({"symbol":"TEST)") + type + std::to_string(int(strike)) + R"(","putCall":")" + type +
            R"(","strikePrice":)" + std::to_string(strike) + R"(,"bid":)" + std::to_string(bid) + "}",
        SchwabQuoteSource::Chain);
}

struct StoredRow {
    double strike;
    CString callName, putName;
    double callBid, putBid;
};

class BrokerUpdaterTest : public ::testing::Test {
  protected:
    BrokerUpdaterTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        const auto data = jov::test::TestHome() / "data";
        std::filesystem::create_directories(data);
        options.SetStringOption(22, CString((data.wstring() + L"/").c_str()));
        options.SetGlobalDoc(&doc);
        doc.m_pDayQuote = &dayQuotes;
        doc.m_pHistoric = &historic;
    }
    ~BrokerUpdaterTest() override {
        doc.m_pDayQuote = nullptr;
        doc.m_pHistoric = nullptr;
        options.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }

    // Opening pass, then the symbol's pass.
    static void OpenAndStore(CDatabaseUpdaterThread& updater, const CString& symbol) {
        updater.RunPass();
        updater.QueueSymbol(symbol);
        updater.RunPass();
    }

    static std::vector<StoredRow> Rows(CBrokerOptionUpdaterThread& updater, const CString& symbol) {
        std::vector<StoredRow> rows;
        bool found = false;
        auto record =
            FindEODHDOptionSymbolsRecord(updater.Table(L"OptionSymbols"), symbol, kExpiryDay, found);
        for (std::int32_t i = 0; record && i < record->GetSelection()->Count(); ++i) {
            if (!record->GoToSelectionItem(i)) break;
            rows.push_back({record->GetDouble(kStrike), record->GetText(kCallName), record->GetText(kPutName),
                            record->GetDouble(kCallBid), record->GetDouble(kPutBid)});
        }
        return rows;
    }

    static CString StoredName(CBrokerOptionUpdaterThread& updater, const CString& symbol) {
        bool found = false;
        auto record = LoadEODHDSymbolRecord(updater.Table(L"EODHDSymbols"), symbol, false, found);
        return record ? record->GetText(1) : CString(L"<none>");
    }

    // A signed-in broker seen by the updater, then two lapses that the sign-in check restores:
    // each recovery wakes the stream and the historical side once.
    void ExpectOneWakePerRecovery(CBrokerOptionUpdaterThread& updater, CSourceInfoBase& connection,
                                  int daySource, int historicSource) {
        connection.signedIn = true;
        updater.RunPass();  // opens the database
        updater.RunPass();  // signed in: seen, nothing to recover
        EXPECT_TRUE(updater.IsSignInSeen());
        EXPECT_TRUE(dayQuotes.woken.empty());
        for (int recovery = 1; recovery <= 2; ++recovery) {
            connection.signedIn = false;
            for (int pass = 0; pass < 3; ++pass) updater.RunPass();
            EXPECT_TRUE(connection.signedIn.load());
            EXPECT_EQ(dayQuotes.woken, std::vector<int>(recovery, daySource));
            EXPECT_EQ(historic.refreshed, std::vector<int>(recovery, historicSource));
        }
    }

    CGlobalOptions options;
    CGlobalDoc doc;
    RecordingDayQuotes dayQuotes;
    RecordingHistoric historic;
};

TEST_F(BrokerUpdaterTest, TradierChainFillsNameAndOneRowPerStrikeWithBothSides) {
    CTradierInfo connection;
    {
        std::lock_guard<std::mutex> lock(connection.OptionRoots().Lock());
        COptionInfoByRoot* chain = connection.OptionRoots().FindOrAdd(L"TEST", true);
        chain->tradierUnderlying = Parse<CRawQuoteTradier>(R"({"symbol":"TEST","description":"Test Corp"})");
        auto date = std::make_unique<COptionSymbolDate>(L"2025-12-19");
        date->expiryDay = kExpiryDay;
        // The contracts as Tradier lists them: calls and puts mixed; a side whose type text
        // differs only in case is no side at all.
        date->tradierContracts = {TradierContract("call", 110, 1.5), TradierContract("put", 100, 2.25),
                                  TradierContract("call", 100, 7.5), TradierContract("Call", 120, 9.0),
                                  TradierContract("put", 110, 4.0)};
        chain->InsertOrReplace(std::move(date));
    }
    CTradierThread updater;
    updater.SetConnection(&connection);
    OpenAndStore(updater, L"TEST");

    EXPECT_EQ(StoredName(updater, L"TEST"), CString(L"Test Corp"));
    const std::vector<StoredRow> rows = Rows(updater, L"TEST");
    ASSERT_EQ(rows.size(), 2u) << "the \"Call\" contract at 120 must write nothing";
    EXPECT_EQ(rows[0].strike, 100.0);
    EXPECT_EQ(rows[0].callName, CString(L"TESTcall100"));
    EXPECT_EQ(rows[0].putName, CString(L"TESTput100"));
    EXPECT_EQ(rows[0].callBid, 7.5);
    EXPECT_EQ(rows[0].putBid, 2.25);
    EXPECT_EQ(rows[1].strike, 110.0);
    EXPECT_EQ(rows[1].callBid, 1.5);
    EXPECT_EQ(rows[1].putBid, 4.0);
    bool found = false;
    EXPECT_TRUE(FindEODHDOptionDateRecord(updater.Table(L"OptionDate"), L"TEST", found) && found);

    // Queued again with no change: the same rows, none added.
    updater.QueueSymbol(L"TEST");
    updater.QueueSymbol(L"NOCHAIN");  // no chain: counted, nothing written
    updater.RunPass();
    EXPECT_EQ(Rows(updater, L"TEST").size(), 2u);
    EXPECT_TRUE(Rows(updater, L"NOCHAIN").empty());
    EXPECT_EQ(updater.QueuedSymbolCount(), 0u);
}

TEST_F(BrokerUpdaterTest, SchwabChainStoresUpperCaseSidesOnly) {
    CSchwabInfo connection;
    {
        std::lock_guard<std::mutex> lock(connection.OptionRoots().Lock());
        COptionInfoByRoot* chain = connection.OptionRoots().FindOrAdd(L"TEST", true);
        chain->schwabUnderlying = std::make_shared<CRawQuoteSchwabBase>();
        chain->schwabUnderlying->description.value = L"Test Schwab Corp";
        auto date = std::make_unique<COptionSymbolDate>(L"2025-12-19");
        date->expiryDay = kExpiryDay;
        date->schwabContracts = {SchwabContract("CALL", 50, 3.0), SchwabContract("PUT", 50, 1.0),
                                 SchwabContract("call", 60, 2.0)};
        chain->InsertOrReplace(std::move(date));
    }
    CSchwabThread updater;
    updater.SetConnection(&connection);
    OpenAndStore(updater, L"TEST");

    EXPECT_EQ(StoredName(updater, L"TEST"), CString(L"Test Schwab Corp"));
    const std::vector<StoredRow> rows = Rows(updater, L"TEST");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strike, 50.0);
    EXPECT_EQ(rows[0].callBid, 3.0);
    EXPECT_EQ(rows[0].putBid, 1.0);
}

TEST_F(BrokerUpdaterTest, TradierLapsedSignInThatComesBackWakesOncePerRecovery) {
    CTradierInfo connection;
    CTradierThread updater;
    updater.SetConnection(&connection);
    // The sign-in lapses while the stored token is still valid: the check restores it.
    options.SetDoubleOption(408, jov::Clock::OleNow() + 1.0);
    ExpectOneWakePerRecovery(updater, connection, 13, 1002);
}

TEST_F(BrokerUpdaterTest, SchwabLapsedSignInThatComesBackWakesOncePerRecovery) {
    CSchwabInfo connection;
    connection.userPreferenceRequested = true;  // the signed-in passes ask Schwab for nothing
    CSchwabThread updater;
    updater.SetConnection(&connection);
    // The sign-in lapses while the stored refresh token is still valid: the check restores it.
    options.SetLongOption(424, SchwabDayNumber(jov::Clock::OleNow()) + 1);
    ExpectOneWakePerRecovery(updater, connection, CSchwabInfo::kSourceId, CSchwabThread::kSourceId);
}

TEST_F(BrokerUpdaterTest, AChainReplacedByTheBrokerWhileItIsStoredIsStoredFromOneCopy) {
    constexpr int kStrikes = 8;
    CTradierInfo connection;
    // Generation g of the chain: every call bids g, every put g + 0.5.
    const auto replace = [&connection](int generation) {
        auto date = std::make_unique<COptionSymbolDate>(L"2025-12-19");
        date->expiryDay = kExpiryDay;
        for (int strike = 0; strike < kStrikes; ++strike) {
            date->tradierContracts.push_back(TradierContract("call", 100 + strike, generation));
            date->tradierContracts.push_back(TradierContract("put", 100 + strike, generation + 0.5));
        }
        std::lock_guard<std::mutex> lock(connection.OptionRoots().Lock());
        connection.OptionRoots().FindOrAdd(L"TEST", true)->InsertOrReplace(std::move(date));
    };
    replace(0);
    CTradierThread updater;
    updater.SetConnection(&connection);
    updater.RunPass();  // opens the database

    std::atomic<bool> stop{false};
    std::thread broker([&] {
        for (int generation = 1; !stop.load(); ++generation) {
            replace(generation);
            std::this_thread::yield();
        }
    });
    for (int store = 0; store < 40; ++store) {
        updater.StoreOptionChain(L"TEST");
        const std::vector<StoredRow> rows = Rows(updater, L"TEST");
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(kStrikes)) << "store " << store;
        if (rows.size() != static_cast<std::size_t>(kStrikes)) break;  // the broker thread is joined below
        for (const StoredRow& row : rows) {
            EXPECT_EQ(row.callBid, rows[0].callBid) << "store " << store << " strike " << row.strike;
            EXPECT_EQ(row.putBid, rows[0].callBid + 0.5) << "store " << store << " strike " << row.strike;
        }
    }
    stop = true;
    broker.join();
}

TEST_F(BrokerUpdaterTest, ASignInRecoveredWhileTheEngineStopsWakesNoWorker) {
    CTradierInfo connection;
    connection.signedIn = true;
    CTradierThread updater;
    updater.SetConnection(&connection);
    updater.RunPass();
    updater.RunPass();
    options.SetDoubleOption(408, jov::Clock::OleNow() + 1.0);
    connection.signedIn = false;
    // The stopping document deletes its workers as they end: none may be reached now.
    doc.m_bStopping = true;
    for (int pass = 0; pass < 3; ++pass) updater.RunPass();
    doc.m_bStopping = false;
    EXPECT_TRUE(connection.signedIn.load());
    EXPECT_TRUE(dayQuotes.woken.empty());
    EXPECT_TRUE(historic.refreshed.empty());
}

TEST_F(BrokerUpdaterTest, TradierNeverSignedInNeverChecksNorWakes) {
    CTradierInfo connection;
    options.SetDoubleOption(408, jov::Clock::OleNow() + 1.0);
    CTradierThread updater;
    updater.SetConnection(&connection);
    for (int pass = 0; pass < 3; ++pass) updater.RunPass();
    EXPECT_FALSE(updater.IsSignInSeen());
    EXPECT_FALSE(connection.signedIn.load());
    EXPECT_TRUE(dayQuotes.woken.empty());
}

TEST_F(BrokerUpdaterTest, SchwabSignedOutWithAccountOptionRequestsAccountsEveryPass) {
    CSchwabInfo connection;
    options.SetLongOption(CSchwabThread::kOptionAccountData, 1);
    CSchwabThread updater;
    updater.SetConnection(&connection);
    updater.RunPass();  // opens the database
    for (int pass = 0; pass < 3; ++pass) {
        connection.busy = false;  // as a finished refresh leaves it
        updater.RunPass();
        EXPECT_TRUE(connection.busy.load()) << "pass " << pass;
    }
    EXPECT_TRUE(updater.IsSignInSeen());

    options.SetLongOption(CSchwabThread::kOptionAccountData, 0);
    connection.busy = false;
    updater.RunPass();
    EXPECT_FALSE(connection.busy.load());
}

}  // namespace

namespace {

// A stopping updater keeps its database while the broker's historicals object may still read
// it, and may quit once that object has gone.
TEST_F(BrokerUpdaterTest, StoppingTradierUpdaterQuitsOnlyOnceItsHistoricalsAreGone) {
    options.SetLongOption(412, 1);  // Tradier offered as a historic source
    options.BuildSourceLists();
    ASSERT_TRUE(options.GetHistoricSourceList().HasSource(L"TRADIER"));
    CTradierInfo connection;
    CTradierThread updater;
    updater.SetConnection(&connection);
    updater.RunPass();
    updater.RequestStop();  // sleeps one period, then asks for a pass
    updater.RunPass();
    EXPECT_FALSE(updater.IsReadyToQuit());
    connection.stopRequested = true;
    updater.RunPass();
    EXPECT_TRUE(updater.IsReadyToQuit());
}

}  // namespace
