/*
 * Walks a tab's row records once per pass, freeing deleted ones, recalculating the rest and adding
 * their money fields to sums that live only in that pass. At the end the sums become the tab's
 * totals, replaced as a whole, so a reader sees the previous pass's figures until then. Row map
 * and totals have separate locks, so reading totals never waits for a row's recalculation.
 */
#include "companion/core/tabs/comp_grid_data.h"

#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"

namespace rows = jov::companion::rows;

namespace {

// A field that holds anything but a double counts as 0, so a row without a sell date is taken as
// unsold.
double NumberOf(const CCompData& row, LONG fieldId) {
    const COleVariant value = row.GetFieldValue(fieldId);
    return value.vt == VT_R8 ? value.dblVal : 0.0;
}

// A part of a whole in percent; 0 when the whole is not above 0.
double PercentOf(double part, double whole) { return whole > 0 ? part / whole * 100.0 : 0.0; }

// The running sums of one pass.
struct TabSums {
    double unsoldCost = 0, unsoldValue = 0, unsoldGain = 0;
    double soldCost = 0, soldValue = 0, soldGain = 0, realizedValue = 0, realizedGain = 0;
    bool alert = false;

    // Must follow the row's recalculation, whose results it reads. Any sell date other than 0 puts
    // the row on the sold side.
    void Add(const CCompData& row) {
        const double sellDate = NumberOf(row, rows::kSellDate);
        // A row with a sell date in the past alerts nothing; one without counts.
        if (sellDate <= 0 && (row.IsHighAlertOn() || row.IsLowAlertOn() || row.IsTrailingStopAlertOn()))
            alert = true;
        const double cost = NumberOf(row, rows::kCost);
        const double value = NumberOf(row, rows::kValue);
        const double gain = NumberOf(row, rows::kGain);
        if (sellDate != 0) {
            realizedValue += NumberOf(row, rows::kRealizedValue);
            realizedGain += NumberOf(row, rows::kSellGain);
            soldGain += gain;
            soldCost += cost;
            soldValue += value;
        } else {
            unsoldGain += gain;
            unsoldCost += cost;
            unsoldValue += value;
        }
    }

    CPortfolioTotals Totals() const {
        CPortfolioTotals totals;
        totals.totalPurchaseCost = unsoldCost + soldCost;
        // Sold rows enter the totals with what they brought, not with today's value. With a sold
        // row (cost 100, value 150, realized 120, gain 20) and an unsold one (cost 200, value 250,
        // gain 50), the total value is 370, the gain 70 and the percentage 70 / 300, about 23.3.
        totals.totalValue = realizedValue + unsoldValue;
        totals.totalGain = unsoldGain + realizedGain;
        totals.totalGainPercent = PercentOf(unsoldGain + realizedGain, unsoldCost + soldCost);
        totals.soldPurchaseCost = soldCost;
        totals.soldMarketValue = soldValue;
        totals.soldMarketGain = soldGain;
        totals.soldMarketGainPercent = PercentOf(soldGain, soldCost);
        totals.realizedValue = realizedValue;
        totals.realizedGain = realizedGain;
        totals.realizedGainPercent = PercentOf(realizedGain, soldCost);
        totals.unsoldPurchaseCost = unsoldCost;
        totals.unsoldMarketValue = unsoldValue;
        totals.unsoldMarketGain = unsoldGain;
        totals.unsoldMarketGainPercent = PercentOf(unsoldGain, unsoldCost);
        return totals;
    }
};

}  // namespace

// The array must keep the order of the struct's fields, since callers know a total only by its
// position: 1 is the purchase cost, 15 the last percentage, 0 and 16 give 0.
double CPortfolioTotals::Get(int position) const {
    const double values[kCount] = {totalPurchaseCost,
                                   totalValue,
                                   totalGain,
                                   totalGainPercent,
                                   soldPurchaseCost,
                                   soldMarketValue,
                                   soldMarketGain,
                                   soldMarketGainPercent,
                                   realizedValue,
                                   realizedGain,
                                   realizedGainPercent,
                                   unsoldPurchaseCost,
                                   unsoldMarketValue,
                                   unsoldMarketGain,
                                   unsoldMarketGainPercent};
    return position >= 1 && position <= kCount ? values[position - 1] : 0.0;
}

CCompGridData::CCompGridData(DWORD tabKey) : tabKey_(tabKey) {}

// Defined here because freeing the rows needs the complete row type, which the header only
// declares.
CCompGridData::~CCompGridData() = default;

CCompData* CCompGridData::AttachRow(DWORD rowKey, std::unique_ptr<CCompData> row) {
    std::lock_guard<std::mutex> lock(rowLock_);
    auto& slot = rows_[rowKey];
    slot = std::move(row);
    return slot.get();
}

// Takes no lock: the caller holds the row lock already, and a std::mutex may not be locked twice
// by one thread.
CCompData* CCompGridData::FindRow(DWORD rowKey) const {
    const auto it = rows_.find(rowKey);
    return it == rows_.end() ? nullptr : it->second.get();
}

void CCompGridData::RunPass(CRowDataThread* thread, CTabAlertListener* listener) {
    TabSums sums;
    std::unique_lock<std::mutex> lock(rowLock_);
    for (auto it = rows_.begin(); it != rows_.end();) {
        CCompData& row = *it->second;
        if (row.IsDeleted()) {
            // Erasing returns the next row's place, so this branch must not advance again.
            it = rows_.erase(it);
        } else {
            if (row.GetKind() != CCompData::kBlankLine) {
                row.Recalculate(thread);
                sums.Add(row);
            }
            ++it;
        }
        // Between two rows an edit of the user-interface thread may come in. The place in the map
        // stays valid: rows are added there, but removed only here.
        lock.unlock();
        lock.lock();
    }
    // Both locks are free before the listener is called, so it may read this tab's totals or rows.
    lock.unlock();

    {
        std::lock_guard<std::mutex> totalsLock(totalsLock_);
        totals_ = sums.Totals();
    }
    const int alertState = sums.alert ? 1 : 0;
    // The exchange stores the new state and yields the old one in one step, so the listener hears
    // of changes only; a first pass without alerts, 0 after 0, tells nothing.
    if (alertState_.exchange(alertState) != alertState && listener)
        listener->OnTabAlertChanged(tabKey_, alertState);
}

CPortfolioTotals CCompGridData::GetTotals() const {
    std::lock_guard<std::mutex> lock(totalsLock_);
    return totals_;
}
