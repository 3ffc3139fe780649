#pragma once
// CCompGridData: the data record of one portfolio tab: its row records, keyed by the grid's row
// keys, the tab's money totals and whether any unsold row of the tab alerts. The data thread
// walks it once a pass: it frees the rows the grid marked deleted, lets every other row refresh
// and recalculate itself, and sums the rows into the totals.
//
// The user-interface thread attaches rows, edits them and marks them deleted while the data
// thread walks the same map: both work on the map and its records only under the record's row
// lock. The pass takes the lock one row at a time, so an edit waits at most for one row's
// refresh, never for a whole pass. Only the data thread removes rows, so the pass's place in the
// map stays valid while it lets go of the lock. The totals are written once, whole, at the end of
// a pass and read as one copy.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/win_types.h"

class CCompData;
class CRowDataThread;

// The fifteen totals of a tab, in the order the Summary pane lists their record: sums of the
// rows' money fields and percentages as percent numbers.
struct CPortfolioTotals {
    double totalPurchaseCost = 0;
    double totalValue = 0;
    double totalGain = 0;
    double totalGainPercent = 0;
    double soldPurchaseCost = 0;
    double soldMarketValue = 0;
    double soldMarketGain = 0;
    double soldMarketGainPercent = 0;
    double realizedValue = 0;
    double realizedGain = 0;
    double realizedGainPercent = 0;
    double unsoldPurchaseCost = 0;
    double unsoldMarketValue = 0;
    double unsoldMarketGain = 0;
    double unsoldMarketGainPercent = 0;

    static constexpr int kCount = 15;
    // The value of position 1 to 15 in the order above; 0 outside it.
    double Get(int position) const;

    bool operator==(const CPortfolioTotals&) const = default;
};

// Told when a tab's alert state changes at the end of a pass (the data thread posts it to the
// view).
class CTabAlertListener {
  public:
    virtual ~CTabAlertListener() = default;
    virtual void OnTabAlertChanged(DWORD tabKey, int alertState) = 0;
};

class CCompGridData {
  public:
    explicit CCompGridData(DWORD tabKey);
    ~CCompGridData();
    CCompGridData(const CCompGridData&) = delete;
    CCompGridData& operator=(const CCompGridData&) = delete;

    DWORD GetTabKey() const { return tabKey_; }

    // Held by whoever reads or changes the row map or a row record in it.
    std::mutex& GetRowLock() const { return rowLock_; }
    // Takes the row lock itself: files the record under the key, replacing (and freeing) a
    // record the key held; returns the filed record.
    CCompData* AttachRow(DWORD rowKey, std::unique_ptr<CCompData> row);
    // Under the row lock: the record of the key, or null.
    CCompData* FindRow(DWORD rowKey) const;
    // Under the row lock: the records the map holds, deleted ones included until the next pass.
    std::size_t GetRowCount() const { return rows_.size(); }
    template <class Visit>
    void ForEachRow(Visit&& visit) const {
        for (const auto& [key, row] : rows_) visit(key, *row);
    }

    // One pass over the tab: frees the rows marked deleted, skips blank lines, recalculates every
    // other row with the data thread (none: the rows ask the engine nothing), then stores the
    // totals and the alert state; a changed alert state is told to the listener (none: told to
    // no one).
    void RunPass(CRowDataThread* thread, CTabAlertListener* listener);

    // The totals of the last pass, all 0 before the first.
    CPortfolioTotals GetTotals() const;
    // 1 when at the end of the last pass an unsold row of the tab had an alert set, else 0.
    int GetAlertState() const { return alertState_.load(); }

  private:
    const DWORD tabKey_;
    mutable std::mutex rowLock_;
    std::map<DWORD, std::unique_ptr<CCompData>> rows_;

    mutable std::mutex totalsLock_;
    CPortfolioTotals totals_;
    std::atomic<int> alertState_{0};
};
