#pragma once
// CGridPortfolio: every position of every signed-in broker account with its value and gains, the
// accounts' and brokers' summary rows ("{Cash}", "{Margin}", "{Positions}", "{All}"), and a
// chart of each position's last daily closes. The rows come from the positions table, which each
// requery has the portfolio handler rebuild from the live accounts; the closes are read once per
// live position object and kept on it, so a broker's refresh (new objects) reads them again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/gui/grids/provider_grid.h"

class CSourceInfoBase;
class CVDBTableBase;

struct CPortfolioGridServices {
    // The historic source ids (sourceIdOf), the router, the font option and the catalogue.
    CProviderGridServices grid;
    // Rebuilds the positions table from the live accounts and answers it; null without the
    // positions database.
    std::function<CVDBTableBase*()> rebuildPositions;
    // Rebuilds the brokers' transactions tables and answers the one of the broker's day source
    // id (14 Schwab, 13 Tradier, 3 E*Trade); null for another id or without the database.
    std::function<CVDBTableBase*(std::int32_t brokerSourceId)> rebuildTransactions;
    // The day-source id of a broker's source name ("ETRADE" 3, "IB" 8, "TRADIER" 13, "SCHWAB" 14);
    // -1 when the day-source list does not hold it.
    std::function<std::int32_t(const CString& sourceName)> daySourceIdOf;
    // The account holder of a broker's day-source id; null when the broker has none.
    std::function<CSourceInfoBase*(std::int32_t daySourceId)> holder;
    // At most `count` stored daily closes of the symbol in the historic source, newest first
    // (the symbol is added to the source when it is missing); none without that source.
    std::function<std::vector<double>(const CString& historicSource, const CString& symbol,
                                      std::size_t count)>
        storedCloses;
    // The local date and time as an OLE date.
    std::function<double()> localNow;

    // The running engine's.
    static CPortfolioGridServices FromEngine();
};

// Where the running engine reads a historic source's stored daily closes (the historic thread
// is out of the grids' reach); installed at start-up, and without it no closes are read.
using StoredClosesReader = decltype(CPortfolioGridServices::storedCloses);
void SetStoredClosesReader(StoredClosesReader reader);

class CGridPortfolio : public CProviderGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"Positions";
    // The close history a position's chart asks for, and how far back.
    static constexpr std::int32_t kDailyCloseField = 10000;
    static constexpr std::int32_t kHistoryDays = 90;
    // A chart shows the closes before the newest one: 11 closes read give 10 points.
    static constexpr std::size_t kClosesRead = 11;
    enum Column : size_t {
        kSource,
        kAccount,
        kAccountType,
        kSymbol,
        kName,
        kQuantity,
        kPurchasePrice,
        kCost,
        kLastPrice,
        kValue,
        kGain,
        kGainPercent,
        kDayGain,
        kDayGainPercent,
        kTenDays,
        kAssetType,
        kCusip,
        kColumnCount
    };

    explicit CGridPortfolio(CPortfolioGridServices services);

    // The pattern's set-up, then a first requery.
    void InitGrid() override;
    // Has the positions table rebuilt and shows it with the grid's filters and sort.
    void Requery() override;
    void RerunQuery() override { Requery(); }
    void BuildContextMenu() override { AppendCopyItems(false); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;

    std::int32_t ColumnIndex(Column column) const { return m_columns[column]; }

  private:
    void FillTenDays(GridRow& row, const CString& broker, const CString& account, const CString& symbol);
    void AskForHistory(const CString& historicSource, const CString& symbol);

    CPortfolioGridServices m_portfolio;
    std::vector<std::int32_t> m_columns;
    // The columns the cursor fills: all but the chart.
    std::vector<std::int32_t> m_cursorColumns;
};
