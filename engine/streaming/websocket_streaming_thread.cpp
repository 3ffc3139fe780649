#include "engine/streaming/websocket_streaming_thread.h"

#include <algorithm>
#include <vector>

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

void CWebSocketStreamingThread::AttachQuote(CQuote2* quote) {
    CStreamingThread::AttachQuote(quote);
    // Raised only once the record is in the lists: a pass that took the mark between the two
    // would find no record, and the record would wait for the next attach to be subscribed.
    attachedSinceLastPass_ = true;
}

void CWebSocketStreamingThread::SubscribeAttachedQuotes() {
    if (!attachedSinceLastPass_.exchange(false)) return;
    std::vector<CQuote2*> fresh;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (const auto& [symbol, quote] : symbolLists.m_quoteMap)
            if (quote && quote->attachedToStream.load() && !subscriptions_.count(quote))
                fresh.push_back(quote);
    }
    // Records are freed only by this thread's own publishing, so they outlive this loop.
    for (CQuote2* quote : fresh) {
        CString text;
        const int group = ResolveSubscription(quote, text);
        if (group == kResolveLater) {
            attachedSinceLastPass_ = true;
            continue;
        }
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        if (!quote->attachedToStream.load() || subscriptions_.count(quote)) continue;
        subscriptions_[quote] = Subscription{group, text};
        if (group < 0) continue;
        symbolLists.m_groups[group].pendingAdd.push_back(text);
        quote->subscribed = 1;
    }
}

bool CWebSocketStreamingThread::DetachQuote(CQuote2* quote) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    quote->subscribed = 0;
    if (auto found = subscriptions_.find(quote); found != subscriptions_.end() && found->second.group < 0) {
        subscriptions_.erase(found);
    } else if (found != subscriptions_.end()) {
        // A subscription not sent yet is withdrawn; removals are sent before additions, so
        // queueing a removal would leave it subscribed.
        std::list<CString>& pending = symbolLists.m_groups[found->second.group].pendingAdd;
        if (auto waiting = std::find(pending.begin(), pending.end(), found->second.text);
            waiting != pending.end())
            pending.erase(waiting);
        else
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
        SubscribeAttachedQuotes();
        Session().Maintain();
    }
    CStreamingThread::RunPass();
    inPass = false;
}
