#include "engine/app/crash_status_snapshot.h"

#include <gtest/gtest.h>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/router/global_doc.h"
#include "tests/support/cstring_print.h"

namespace {

// A day-quote worker with quote sets for Yahoo (1) and JOV2 (17) only.
class SnapshotDayQuote : public IDayQuoteWorker {
  public:
    int yahooSet = 0, jov2Set = 0;
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    CQuote2* SubscribeQuote(const CString&, const CString&, HWND) override { return nullptr; }
    void UnsubscribeQuote(const CString&, const CString&, HWND) override {}
    void NotifyStreamsSettingsChanged() override {}
    void RestartStream(int) override {}
    const void* FindQuoteSetObject(int sourceId) const override {
        if (sourceId == 1) return &yahooSet;
        if (sourceId == 17) return &jov2Set;
        return nullptr;
    }
    CString GetQuoteSetSymbolListText(int sourceId) const override {
        return sourceId == 1 ? L"IBM\nMSFT\n" : L"BHP\n";
    }
};

class SnapshotHistoric : public IHistoricWorker {
  public:
    int tiingo = 0;
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void QueueSymbol(int, const CString&) override {}
    const void* GetHistoricalsObject(int sourceId) const override {
        return sourceId == 1025 ? &tiingo : nullptr;
    }
    CString GetRequestListText(int) const override { return L"SPY daily\n"; }
};

TEST(CrashStatusSnapshot, EmptyUntilFilled) {
    CCrashStatusSnapshot snapshot;
    EXPECT_EQ(snapshot.crashTime, 0.0);
    for (const void* set : snapshot.quoteSets) EXPECT_EQ(set, nullptr);
    for (const CString& text : snapshot.logTexts) EXPECT_TRUE(text.IsEmpty());
}

TEST(CrashStatusSnapshot, FillTakesWorkersListsAndWholeLogs) {
    CGlobalDoc doc;
    SnapshotDayQuote dayQuote;
    SnapshotHistoric historic;
    doc.m_pDayQuote = &dayQuote;
    doc.m_pHistoric = &historic;
    AddStatusLine(9999, L"engine started");
    CString longLine(L'x', 6000);
    AddStatusLine(17, longLine);
    AddStatusLine(17, longLine + L"y");  // the JOV2 real-time log passes 10000 characters

    CCrashStatusSnapshot snapshot;
    FillCrashStatusSnapshot(snapshot, &doc, nullptr);
    EXPECT_GT(snapshot.crashTime, 0.0);
    // Quote sets in the order IQFeed, TDA, Schwab, EODHD, FMP, Yahoo, IB, Tradier, JOV2, Tiingo.
    EXPECT_EQ(snapshot.quoteSets[5], &dayQuote.yahooSet);
    EXPECT_EQ(snapshot.quoteSets[8], &dayQuote.jov2Set);
    EXPECT_EQ(snapshot.quoteSets[0], nullptr);
    // Symbol lists in the order IQFeed, Schwab, TDA, JOV2, EODHD, FMP, Tradier, Yahoo, IB, Tiingo.
    EXPECT_EQ(snapshot.symbolLists[7], CString(L"IBM\nMSFT\n"));
    EXPECT_EQ(snapshot.symbolLists[3], CString(L"BHP\n"));
    EXPECT_TRUE(snapshot.symbolLists[0].IsEmpty()) << "a source without a set leaves its list empty";
    // Historicals: Tiingo is the last pointer and the sixth request list.
    EXPECT_EQ(snapshot.historicals[10], &historic.tiingo);
    EXPECT_EQ(snapshot.requestLists[5], CString(L"SPY daily\n"));
    EXPECT_TRUE(snapshot.requestLists[0].IsEmpty());
    // Logs whole, pending lines included.
    EXPECT_NE(snapshot.logTexts[0].Find(L"engine started"), -1);
    const int jov2 = 31;  // the JOV2 real-time log's place in the list
    ASSERT_EQ(CCrashStatusSnapshot::kLogIds[jov2], 17);
    EXPECT_GT(snapshot.logTexts[jov2].GetLength(), 12000);
    EXPECT_EQ(snapshot.jov2RealtimeTail.GetLength(), CCrashStatusSnapshot::kJov2TailLength);
    EXPECT_EQ(snapshot.jov2RealtimeTail,
              snapshot.logTexts[jov2].Right(CCrashStatusSnapshot::kJov2TailLength));
    doc.m_pDayQuote = nullptr;
    doc.m_pHistoric = nullptr;
}

TEST(CrashStatusSnapshot, WithoutDocumentOnlyLogsAndTimeAreFilled) {
    AddStatusLine(1001, L"Y IBM loaded");
    CCrashStatusSnapshot snapshot;
    FillCrashStatusSnapshot(snapshot, nullptr, nullptr);
    EXPECT_GT(snapshot.crashTime, 0.0);
    EXPECT_NE(snapshot.logTexts[2].Find(L"Y IBM loaded"), -1);
    for (const void* worker : snapshot.workers) EXPECT_EQ(worker, nullptr);
}

}  // namespace
