// The websocket streaming threads' base: a record attached while the thread's pass runs is
// subscribed by a later pass, whatever the order in which the two meet the symbol lists.

#include "engine/streaming/websocket_streaming_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/net/websocket_session.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kSourceId = 16;
constexpr int kGroup = 0;

// A session without endpoints: the test reads the symbol lists the thread fills.
class CListsOnlySession : public CjovWSockets2023 {
  public:
    explicit CListsOnlySession(CStreamSymbolLists* lists) : CjovWSockets2023(kSourceId, lists) {}
};

class CListsOnlyStreamingThread : public CWebSocketStreamingThread {
    DECLARE_DYNCREATE(CListsOnlyStreamingThread)
  public:
    CListsOnlyStreamingThread() : session_(&symbolLists) {}

    bool IsPending(const CString& symbol) {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        const std::list<CString>& pending = symbolLists.m_groups[kGroup].pendingAdd;
        return std::find(pending.begin(), pending.end(), symbol) != pending.end();
    }

  protected:
    CjovWSockets2023& Session() override { return session_; }
    int ResolveSubscription(CQuote2* quote, CString& text) override {
        text = quote->GetSymbol();
        return kGroup;
    }

  private:
    CListsOnlySession session_;
};
IMPLEMENT_DYNCREATE(CListsOnlyStreamingThread, CWebSocketStreamingThread)

bool WaitUntil(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(1);
    }
    return true;
}

class WebSocketStreamingThreadTest : public ::testing::Test {
  protected:
    WebSocketStreamingThreadTest() {
        window.Create(L"notification window");
        // Never resumed until the end: the test runs the passes itself.
        thread = static_cast<CListsOnlyStreamingThread*>(AfxBeginThread(
            RUNTIME_CLASS(CListsOnlyStreamingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
        thread->SetUp(window, kQuoteSetStreamTag, kSourceId);
    }
    ~WebSocketStreamingThreadTest() override {
        {
            CSingleLock hold(&thread->symbolLists.m_mutex, TRUE);
            thread->symbolLists.m_quoteMap.clear();
            thread->symbolLists.m_attachedQuotes.clear();
        }
        thread->ResumeThread();
        WaitUntil([&] {
            thread->Stop();
            return thread->HasEnded();
        });
        delete thread;
        delete record;
    }

    CWnd window;
    CListsOnlyStreamingThread* thread = nullptr;
    CQuote2* record = nullptr;
};

TEST_F(WebSocketStreamingThreadTest, ARecordAttachedDuringAPassIsSubscribedByTheNextPass) {
    record = new CQuote2(nullptr, kSourceId);
    record->SetSymbol(L"B9");
    std::thread attacher;
    {
        // The pass holds the lists while the attach waits for them: the attach has begun but has
        // not filed the record when the pass looks for new records.
        CSingleLock hold(&thread->symbolLists.m_mutex, TRUE);
        attacher = std::thread([this] { thread->AttachQuote(record); });
        Sleep(100);  // long enough for the attach to reach the lists' lock
        thread->RunPass();
        EXPECT_FALSE(thread->IsPending(L"B9"));
    }
    attacher.join();
    thread->RunPass();
    EXPECT_TRUE(thread->IsPending(L"B9")) << "the attach raised its mark before the record was filed";
    EXPECT_EQ(1, record->subscribed.load());
}

}  // namespace
