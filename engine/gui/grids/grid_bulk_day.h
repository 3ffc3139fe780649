#pragma once
// CGridEODHDPeriod: one day of prices of every symbol in a provider's bulk table (EODHD 1031 or
// FMP 1037), with the symbol's name, exchange and country and the day's change. The grid is
// built for one provider and keeps it for its life: that provider's tables, its column set
// (EODHD also has market cap, averages, ranges, type and beta) and the source of its Retrieve.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"

class CGridEODHDPeriod : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;
    static constexpr std::int32_t kFMP = 1037;
    // The layouts the period windows save this grid under.
    static constexpr const wchar_t* kEODHDStateKey = L"EODHDPeriodD2";
    static constexpr const wchar_t* kFMPStateKey = L"FMPPeriodD2";
    // The columns in display order; those from kMarketCap on exist only in an EODHD grid.
    enum Column {
        kSymbol,
        kName,
        kExchange,
        kCountry,
        kOpen,
        kHigh,
        kLow,
        kClose,
        kAdjustedClose,
        kVolume,
        kChange,
        kChangePercent,
        kDiffAdjUnadj,
        kMarketCap,
        kEMA50,
        kEMA200,
        kHigh250,
        kLow250,
        kAveVol14,
        kAveVol50,
        kAveVol200,
        kType,
        kBeta,
        kColumnCount
    };

    CGridEODHDPeriod(std::int32_t sourceId, CProviderGridServices services);

    // The day of an OLE day number, a weekend moved back to its Friday (0: every stored day),
    // then a requery. The source name only has to be one the historic thread knows.
    void SetSourceAndDay(const CString& sourceName, std::int32_t date);
    void Requery() override;
    // A header sort builds the cursor again, so the row count follows the result.
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    // A double click on a row retrieves its symbol from the grid's provider.
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;

    std::int32_t GetDay() const { return m_nDay; }
    // The grid index of a column; kNoColumn when this grid does not build it.
    std::int32_t ColumnIndex(Column column) const {
        const auto at = static_cast<size_t>(column);
        return at < m_columns.size() ? m_columns[at] : kNoColumn;
    }
    // A weekend day moved back to the Friday before it; any other day unchanged.
    static std::int32_t WeekdayOnOrBefore(std::int32_t day);

  private:
    std::span<const ProviderGridColumn> m_table;
    std::int32_t m_nDay = 0;
    std::vector<std::int32_t> m_columns;
};
