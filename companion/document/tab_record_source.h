#pragma once
// Where the tab view's grids keep their records: the data thread's map of tab records, its
// pass-pending flag and its wake-up.

#include <atomic>

#include "platform/win/win_types.h"

class CCompDataThread;
class CCompGridData;

class CTabRecordSource {
  public:
    virtual ~CTabRecordSource() = default;

    // The record filed under the tab key; the first ask files a new one.
    virtual CCompGridData* GetGridData(DWORD tabKey) = 0;
    // The tab's grid is gone: its record and rows leave the map, so they ask nothing more and
    // tell no alert under a key that no tab has.
    virtual void RemoveGridData(DWORD tabKey) = 0;
    // The flag a grid checks before it wakes the source; null when the wake-up checks it itself.
    virtual std::atomic<bool>* GetPassPendingFlag() = 0;
    virtual void PostWake() = 0;
};

// The real data thread as the source.
class CDataThreadRecordSource : public CTabRecordSource {
  public:
    explicit CDataThreadRecordSource(CCompDataThread& thread) : m_thread(thread) {}

    CCompGridData* GetGridData(DWORD tabKey) override;
    void RemoveGridData(DWORD tabKey) override;
    std::atomic<bool>* GetPassPendingFlag() override;
    void PostWake() override;

  private:
    CCompDataThread& m_thread;
};
