#pragma once
// The historical worker as the hidden frame sees it when a download finished: the IQFEED
// source's finished list, taken one download at a time.

#include <deque>
#include <memory>

#include "engine/core/engine_workers.h"
#include "engine/quotes/intraday_download.h"

class FinishedDownloads : public IHistoricWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    bool TakeFinishedIntradayDownload(std::unique_ptr<CIntradayDownload>& download) override {
        if (finished.empty()) return false;
        download = std::move(finished.front());
        finished.pop_front();
        return true;
    }
    std::deque<std::unique_ptr<CIntradayDownload>> finished;
};
