#pragma once
// An updater queue that keeps what a history download handed over, for tests that check the
// hand-over without a running updater.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/model/bars/updater_symbol_queue.h"

class CRecordingUpdaterQueue : public IUpdaterSymbolQueue {
  public:
    void QueueSymbol(const CString& symbol) override { symbols.push_back(symbol); }
    bool HoldsSymbol(const CString& symbol) const override {
        return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
    }
    // Every handed-over symbol, oldest first; the record is empty afterwards.
    std::vector<CString> TakeAll() { return std::exchange(symbols, {}); }

    std::vector<CString> symbols;
};
