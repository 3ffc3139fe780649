/*
 * Shows the positions table and adds a small chart of recent closes to the position rows. Requery
 * has the table rebuilt and binds a cursor over it; FillVirtualRow then copies the cursor's fields
 * and lets FillTenDays request history, look up the live position and draw from the closes cached
 * on it. The engine is reached through the function members of CPortfolioGridServices, which
 * FromEngine wires up; the grid checks them before calling, so a missing one costs its part of the
 * display. The installed closes reader is a global guarded by gReaderLock.
 */
#include "engine/gui/grids/grid_portfolio.h"

#include <mutex>
#include <utility>

#include "common/client/request_array.h"
#include "engine/brokers/portfolio_handler.h"
#include "engine/brokers/source_info_base.h"
#include "engine/core/date_helpers.h"
#include "engine/database/cursor_positions.h"
#include "engine/database/positions_database.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kText = 101;
constexpr std::int32_t kNumber = 102;
constexpr std::int32_t kGainLoss = 106;
constexpr std::int32_t kSparkline = 117;
// E*Trade positions take their history from the Schwab source.
constexpr std::int32_t kETradeDaySource = 3;
constexpr const wchar_t* kETradeHistorySource = L"SCHWAB";

// The positions table's fields the grid reads.
enum PositionField : std::int32_t {
    // The values are field positions in the positions table, hence the gaps; they have to change
    // together with that table.
    kBrokerField = 0,
    kAccountField = 1,
    kSymbolField = 2,
    kAccountTypeField = 3,
    kQuantityField = 4,
    kPurchasePriceField = 5,
    kCostField = 7,
    kCusipField = 8,
    kInstrumentTypeField = 20,
    kLastPriceField = 33,
    kValueField = 34,
    kGainField = 35,
    kGainPercentField = 36,
    kDayGainField = 37,
    kDayGainPercentField = 38,
    kSymbolNameField = 39,
};

// The rows stand in the order of CGridPortfolio::Column, as m_columns is indexed by that enum; the
// assert below compares the counts only. The chart row has no cursor field because its data comes
// from the live position.
const ProviderGridColumn kPortfolioColumns[] = {
    {L"Source", 0, kText, 0, kWidth, 300900, kBrokerField, false, true},
    {nullptr, 400000, 0, 0, kWidth, 0, kAccountField},
    {nullptr, 400014, 0, 0, kWidth, 0, kAccountTypeField},
    {nullptr, 400001, 0, 0, kWidth, 0, kSymbolField},
    {L"Name", 0, kText, 0, kWidth, 300908, kSymbolNameField},
    {nullptr, 400002, 0, 0, kWidth, 0, kQuantityField},
    {nullptr, 400003, 0, 0, kWidth, 0, kPurchasePriceField},
    {nullptr, 400005, 0, 0, kWidth, 0, kCostField},
    {L"Last Price", 0, kNumber, 3, kWidth, 300901, kLastPriceField},
    {L"Value", 0, kNumber, 2, kWidth, 300902, kValueField},
    {L"G/(L)", 0, kGainLoss, 2, kWidth, 300903, kGainField},
    {L"G/(L) %", 0, kGainLoss, 1, kWidth, 300905, kGainPercentField},
    {L"Days G/(L)", 0, kGainLoss, 2, kWidth, 300906, kDayGainField},
    {L"Days G/(L) %", 0, kGainLoss, 1, kWidth, 300907, kDayGainPercentField},
    {L"10 Days", 0, kSparkline, 3, kWidth, 300904, kNoColumn},
    {nullptr, 400015, 0, 0, kWidth, 0, kInstrumentTypeField, true},
    {nullptr, 400016, 0, 0, kWidth, 0, kCusipField, true},
};
static_assert(std::size(kPortfolioColumns) == CGridPortfolio::kColumnCount);

std::mutex gReaderLock;
StoredClosesReader gStoredClosesReader;

// Hands out a copy, so that the reader runs after gReaderLock is released: a slow read does not
// block SetStoredClosesReader, and a replacement does not destroy the function being run.
StoredClosesReader InstalledReader() {
    std::lock_guard guard(gReaderLock);
    return gStoredClosesReader;
}

// Treats a database that is not open like a missing one, so that callers have a single null to
// test.
CPositionsDatabase* OpenPositionsDatabase() {
    CGlobalDoc* doc = GetGlobalDocument();
    CPositionsDatabase* database = doc ? doc->GetPositionsDatabase() : nullptr;
    return database && database->IsOpen() ? database : nullptr;
}

// The holder's lock for as long as the grid works on one of its positions.
class HolderLock {
  public:
    explicit HolderLock(CSourceInfoBase& holder) : holder_(holder) { holder_.lock.Lock(); }
    ~HolderLock() { holder_.lock.Unlock(); }
    // A copy would unlock the holder a second time when destroyed.
    HolderLock(const HolderLock&) = delete;
    HolderLock& operator=(const HolderLock&) = delete;

  private:
    CSourceInfoBase& holder_;
};

}  // namespace

void SetStoredClosesReader(StoredClosesReader reader) {
    std::lock_guard guard(gReaderLock);
    gStoredClosesReader = std::move(reader);
}

CPortfolioGridServices CPortfolioGridServices::FromEngine() {
    CPortfolioGridServices services;
    services.grid = CProviderGridServices::FromEngine();
    services.rebuildPositions = []() -> CVDBTableBase* {
        CPositionsDatabase* database = OpenPositionsDatabase();
        if (!database) return nullptr;
        // Without a handler the table is answered as it stands.
        if (const CPortfolioHandler* handler = GetPortfolioHandler())
            handler->RebuildPositionsTable(*database);
        return database->Positions();
    };
    services.rebuildTransactions = [](std::int32_t brokerSourceId) -> CVDBTableBase* {
        CPositionsDatabase* database = OpenPositionsDatabase();
        if (!database) return nullptr;
        if (const CPortfolioHandler* handler = GetPortfolioHandler())
            handler->RebuildTransactionsTables(*database);
        // The rebuild has already run by now, so an id without a table still costs one before it
        // gets null.
        switch (brokerSourceId) {
            case 14:
                return database->Transactions(CPositionsDatabase::kSchwab);
            case 13:
                return database->Transactions(CPositionsDatabase::kTradier);
            case 3:
                return database->Transactions(CPositionsDatabase::kETrade);
            default:
                return nullptr;
        }
    };
    services.daySourceIdOf = [](const CString& name) {
        const CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetRealtimeSourceList().GetSourceId(name) : -1;
    };
    services.holder = &FindAccountHolder;
    services.storedCloses = [](const CString& source, const CString& symbol, std::size_t count) {
        // Looked up at each call and not when the services are made, so a reader installed later
        // is still found.
        const StoredClosesReader reader = InstalledReader();
        return reader ? reader(source, symbol, count) : std::vector<double>();
    };
    services.localNow = &GetLocalNow;
    return services;
}

// The base class is initialised first and takes its copy of services.grid before the whole struct
// is moved into m_portfolio.
CGridPortfolio::CGridPortfolio(CPortfolioGridServices services)
    : CProviderGridCtrl(services.grid), m_portfolio(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), kPortfolioColumns);
    m_cursorColumns = m_columns;
    // Keeps the cursor fill away from the chart cell, while m_columns still holds the layout index
    // that FillTenDays needs.
    m_cursorColumns[kTenDays] = kNoColumn;
}

void CGridPortfolio::InitGrid() {
    CProviderGridCtrl::InitGrid();
    Requery();
}

void CGridPortfolio::Requery() {
    CVDBTableBase* positions = m_portfolio.rebuildPositions ? m_portfolio.rebuildPositions() : nullptr;
    Bind(MakePositionsGridCursor(positions));
}

void CGridPortfolio::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (!FillRowFromColumns(row, index, kPortfolioColumns, m_cursorColumns)) return;
    // The reads below rely on the cursor still standing on the row that was just filled, so
    // nothing may seek in between.
    IGridCursor* cursor = GetCursor();
    FillTenDays(row, cursor->GetText(kBrokerField), cursor->GetText(kAccountField),
                cursor->GetText(kSymbolField));
}

// Works once per chart cell: m_bMarked records that the cell is finished, and a return that leaves
// it unset hands the work to a later fill.
void CGridPortfolio::FillTenDays(GridRow& row, const CString& broker, const CString& account,
                                 const CString& symbol) {
    const auto cell = row.sparklines.find(m_columns[kTenDays]);
    if (cell == row.sparklines.end()) return;
    CjovBCGPGridItemSparkline& chart = cell->second;
    if (chart.m_bMarked) return;
    // Summary rows have no history.
    if (symbol.IsEmpty() || symbol[0] == L'{') {
        chart.m_bMarked = true;
        return;
    }
    // Two sources are in play: the day source finds the broker's account holder, the history
    // source names where the closes are stored. For "ETRADE" they are 3 and "SCHWAB"; for other
    // brokers the history source is the broker's own name.
    const std::int32_t daySource = m_portfolio.daySourceIdOf ? m_portfolio.daySourceIdOf(broker) : -1;
    const CString historySource = daySource == kETradeDaySource ? CString(kETradeHistorySource) : broker;
    // Asked before the position is looked up, so the request goes out even when no live position
    // is found on this fill.
    AskForHistory(historySource, symbol);

    CSourceInfoBase* holder = m_portfolio.holder ? m_portfolio.holder(daySource) : nullptr;
    if (!holder) return;
    // Held until the chart is drawn: a refresh that swaps the list meanwhile frees nothing the
    // fill still reads.
    const std::shared_ptr<CAccountList> accounts = holder->GetCurrentAccounts();
    if (!accounts) return;
    // Covers the lookup as well as the reading and filling of recentCloses, as the position
    // belongs to the holder's account list and not to the grid.
    HolderLock lock(*holder);
    CPosition* position = accounts->FindPosition(account, symbol, false);
    // Not found: the next fill of the row looks again.
    if (!position) return;
    // Closes already on the position are reused by later fills; an empty answer is not remembered,
    // since the vector stays empty.
    if (position->recentCloses.empty() && m_portfolio.storedCloses)
        position->recentCloses = m_portfolio.storedCloses(historySource, symbol, kClosesRead);
    const std::vector<double>& closes = position->recentCloses;
    // Oldest first, the newest close left out.
    chart.RemoveAllData();
    // With 11 closes n runs from 11 down to 2 and adds closes[10] to closes[1], which makes 10
    // points. One close or none adds no point, and stopping above 1 keeps the unsigned counter
    // from wrapping.
    for (size_t n = closes.size(); n > 1; --n) chart.AddData(closes[n - 1]);
    chart.m_bMarked = true;
}

void CGridPortfolio::AskForHistory(const CString& historicSource, const CString& symbol) {
    // Without a router nothing is requested, and the chart shows what is already stored.
    if (!m_services.routeRequest) return;
    const std::int32_t sourceId = m_services.sourceIdOf ? m_services.sourceIdOf(historicSource) : -1;
    const double today = m_portfolio.localNow ? m_portfolio.localNow() : 0;
    // The request starts kHistoryDays before today, and the cast to LONG drops the time of day
    // first: 45000.75 gives 45000 - 90 = 44910.
    CRequestArray request;
    BuildFieldRequest(request, symbol, sourceId, kDailyCloseField, static_cast<LONG>(today) - kHistoryDays,
                      0);
    m_services.routeRequest(request);
}
