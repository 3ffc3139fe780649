#pragma once
// CStreamingThreadBarChart: the streaming thread of the BarChart source (15). BarChart gives no
// quotes any more; the thread only holds the quotes attached to it.

#include "engine/streaming/streaming_thread.h"
#include "platform/win/mutex.h"

class CStreamingThreadBarChart : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadBarChart)
  public:
    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    CMutex requestLock;
};
