#pragma once
// CStreamingThreadYahoo: the streaming thread of the Yahoo source (1). Yahoo no longer gives
// day data, so on its interval it says so in the source's log and marks its quotes not found.

#include "engine/streaming/polling_threads.h"

class CStreamingThreadYahoo : public CIntervalStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadYahoo)
  public:
    const char* ThreadName() const override { return "Stream Thread Yahoo"; }
    void RunPass() override;

    int yahooMode = 2;  // Yahoo no longer provides day data
};
