/*
 * Builds the FMP window's earnings, estimates and analyst ratings grids from column tables over
 * stored fields. The earnings grid inherits its cursor lambda and so depends on the source set on
 * it; the other two look up their FMP table by name whenever a cursor is made.
 */
#include "engine/gui/grids/grid_fmp_earnings.h"

#include "engine/database/cursor_earnings.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/gui/grids/provider_statement_grid.h"
#include "engine/providers/fmp/threads/fmp_thread.h"

namespace {

constexpr auto Catalogued = CatalogueColumn<130>;

// The catalogue columns over EODHDEarnings' fields; the currency (field 8) FMP does not send.
const ProviderGridColumn kEarningsColumns[] = {
    Catalogued(70201, 1), Catalogued(70200, 2), Catalogued(70202, 3),
    Catalogued(70204, 4), Catalogued(70205, 5), Catalogued(70211, 6),
    Catalogued(70208, 7), Catalogued(70215, 9), Catalogued(70216, 10),
};

// Generated rather than listed, as the fields run without a gap: column 0 reads field 1 and column
// 20 reads field 21.
constexpr auto kEstimatesColumns =
    PeriodTableColumns<CGridFMPEstimates::kFirstCatalogueId, CGridFMPEstimates::kColumnCount>();

// The last two fields are crossed on purpose: kStrongBuy reads field 6 and kStrongSell field 5.
// Putting them in numeric order would show each count under the other's heading.
const ProviderGridColumn kAnalystRatingsColumns[] = {
    Catalogued(72200, 1), Catalogued(72201, 2), Catalogued(72202, 3),
    Catalogued(72203, 4), Catalogued(72204, 6), Catalogued(72205, 5),
};

}  // namespace

// The base constructor leaves the source id at 0, so the owner must set a source before this grid
// can list reports.
CGridFMPEarnings::CGridFMPEarnings(CProviderGridServices services)
    : CProviderEarningsGridCtrl(std::move(services), kEarningsColumns) {}

CGridFMPEstimates::CGridFMPEstimates(CProviderGridServices services)
    : CProviderSymbolGridCtrl(std::move(services), kEstimatesColumns, [this](const CString& symbol) {
          return MakeSymbolKeyedGridCursor<CVDBCursorHistEstimates>(
              ProviderTable(CFMPThread::kSourceId, L"Estimates"), symbol);
      }) {}

CGridFMPAnalystRatings::CGridFMPAnalystRatings(CProviderGridServices services)
    : CProviderSymbolGridCtrl(std::move(services), kAnalystRatingsColumns, [this](const CString& symbol) {
          return MakeSymbolKeyedGridCursor<CVDBCursorHistAnalystRatings>(
              ProviderTable(CFMPThread::kSourceId, L"AnalystRatings"), symbol);
      }) {}
