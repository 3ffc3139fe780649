#include "engine/streaming/websocket_streaming_thread.h"

#include "engine/net/websocket_session.h"
#include "engine/quotes/quote2.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNAMIC(CWebSocketStreamingThread, CStreamingThread)

namespace {

// How long an ending thread waits for its websocket threads to end.
constexpr int kReapWaits = 200;
constexpr DWORD kReapWaitMilliseconds = 25;

}  // namespace

int CWebSocketStreamingThread::ExitInstance() {
    // The session's threads refer to the symbol lists of this object: none may outlive it.
    for (int wait = 0; !Session().ReapThreads() && wait < kReapWaits; ++wait) ::Sleep(kReapWaitMilliseconds);
    return CStreamingThread::ExitInstance();
}

void CWebSocketStreamingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kPassMilliseconds, nullptr);
}

void CWebSocketStreamingThread::Abort() { Session().StopAll(); }

bool CWebSocketStreamingThread::QueueSubscription(CQuote2* quote, int group, const CString& text) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    if (!quote->attachedToStream.load()) return false;
    subscriptions_[quote] = Subscription{group, text};
    symbolLists.m_groups[group].pendingAdd.push_back(text);
    quote->subscribed = 1;
    return true;
}

bool CWebSocketStreamingThread::DetachQuote(CQuote2* quote) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    quote->subscribed = 0;
    if (auto found = subscriptions_.find(quote); found != subscriptions_.end()) {
        symbolLists.QueueSymbol(found->second.text, found->second.group);
        subscriptions_.erase(found);
    }
    quote->attachedToStream = 0;
    return true;
}

void CWebSocketStreamingThread::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested.load()) {
        if (Session().ReapThreads()) stopDone = true;
    } else {
        Session().Maintain();
    }
    CStreamingThread::RunPass();
    inPass = false;
}
