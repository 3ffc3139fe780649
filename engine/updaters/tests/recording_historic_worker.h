#pragma once
// The historical side as an updater sees it, for the updaters' tests: the work it still has of a
// source, set by the test, and what it was handed and asked.

#include <map>
#include <vector>

#include "engine/core/engine_workers.h"
#include "platform/win/cstring.h"

namespace jov::updaters::test {

class RecordingHistoric : public IHistoricWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void QueueSymbol(int historicSourceId, const CString& symbol) override {
        queued[historicSourceId].push_back(symbol);
    }
    int GetPendingWorkCount(int historicSourceId) const override {
        const auto found = pendingWork.find(historicSourceId);
        return found == pendingWork.end() ? 0 : found->second;
    }
    void RequestPendingSymbolsRefresh(int historicSourceId) override {
        pendingRefreshed.push_back(historicSourceId);
    }
    void RefreshSource(int historicSourceId) override { refreshed.push_back(historicSourceId); }

    std::map<int, int> pendingWork;
    std::map<int, std::vector<CString>> queued;
    std::vector<int> pendingRefreshed;
    std::vector<int> refreshed;
};

}  // namespace jov::updaters::test
