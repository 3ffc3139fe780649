#pragma once
// CRowDataThread: what a portfolio row needs of the companion's data thread when the thread asks
// it to refresh itself: the engine's update counters of its two sources, as the thread fetched
// them at the start of its pass, and the thread's engine client to send the row's requests. The
// data thread implements it; a row refreshed by the user-interface thread gets none and asks the
// engine nothing.

class CRequestArray;

class CRowDataThread {
  public:
    virtual ~CRowDataThread() = default;

    // The engine's update counter of a real-time source id, and of a historical source id (an
    // id the engine has no counter for gives the thread's answer for it).
    virtual double GetRealtimeUpdateCounter(int sourceId) const = 0;
    virtual double GetHistoricUpdateCounter(int sourceId) const = 0;

    // Sends the request through the thread's engine client; the engine writes its answers into
    // it. False when no answer came (no engine, the engine gone, or an error it raised).
    virtual bool GetGroupInfo(CRequestArray& request) = 0;
};
