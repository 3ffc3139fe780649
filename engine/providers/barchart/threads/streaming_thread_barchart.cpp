#include "engine/providers/barchart/threads/streaming_thread_barchart.h"

#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadBarChart, CStreamingThread)

void CStreamingThreadBarChart::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&requestLock, TRUE);
    CStreamingThread::AttachQuote(quote);
}

void CStreamingThreadBarChart::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, 500, nullptr);
}

void CStreamingThreadBarChart::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested.load()) stopDone = true;
    CStreamingThread::RunPass();
    inPass = false;
}
