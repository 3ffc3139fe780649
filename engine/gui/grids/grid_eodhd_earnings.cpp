/*
 * Builds the quarterly, yearly and trend earnings grids, each from a column table and a lambda
 * that turns a symbol into a cursor. The lambda looks its table up on each call, so no table
 * pointer is kept in the grid between calls. The quarterly grid takes the table from whichever
 * source is current, while the other two name EODHD themselves.
 */
#include "engine/gui/grids/grid_eodhd_earnings.h"

#include "engine/database/cursor_earnings.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/threads/fmp_thread.h"

namespace {

constexpr auto Catalogued = CatalogueColumn<130>;

// The order follows CGridEODHDEarnings::Column and the second argument is the table field, so
// kAnnounceTime, position 6, reads field 7. Moving an entry means moving its enumerator too.
const ProviderGridColumn kEarningsColumns[] = {
    Catalogued(70201, 1), Catalogued(70200, 2), Catalogued(70202, 3), Catalogued(70204, 4),
    Catalogued(70205, 5), Catalogued(70211, 6), Catalogued(70208, 7), Catalogued(70212, 8),
};

const ProviderGridColumn kEarningsYColumns[] = {Catalogued(71201, 1), Catalogued(71202, 2)};

// Fiscal End Date, Period, then the estimates and EPS trends and revisions, each over the table
// column of its place.
const ProviderGridColumn kTrendColumns[] = {
    Catalogued(71220, 1),  Catalogued(71221, 2),  Catalogued(71222, 3),  Catalogued(71223, 4),
    Catalogued(71224, 5),  Catalogued(71225, 6),  Catalogued(71226, 7),  Catalogued(71227, 8),
    Catalogued(71228, 9),  Catalogued(71229, 10), Catalogued(71230, 11), Catalogued(71231, 12),
    Catalogued(71232, 13), Catalogued(71233, 14), Catalogued(71234, 15), Catalogued(71235, 16),
    Catalogued(71236, 17), Catalogued(71237, 18), Catalogued(71238, 19), Catalogued(71239, 20),
    Catalogued(71240, 21), Catalogued(71241, 22), Catalogued(71242, 23), Catalogued(71243, 24),
};

}  // namespace

CProviderEarningsGridCtrl::CProviderEarningsGridCtrl(CProviderGridServices services,
                                                     std::span<const ProviderGridColumn> columns)
    : CProviderSymbolGridCtrl(std::move(services), columns, [this](const CString& symbol) {
          // Read when a cursor is made, not when the grid is built, so a change of source shows at
          // the next cursor.
          const std::int32_t source = GetSourceId();
          // Any other source gets a null cursor before a table is looked up. The type is spelled
          // out because both returns of the lambda must deduce the same type, which a bare nullptr
          // would not.
          if (source != CEODHDThread::kSourceId && source != CFMPThread::kSourceId)
              return std::unique_ptr<IGridCursor>();
          return MakeEarningsGridCursor(ProviderTable(source, L"EODHDEarnings"), symbol);
      }) {
    // An inherited member cannot go in the initializer list, so it is set here, once the base
    // constructor has run.
    m_nSourceId = 0;
}

CGridEODHDEarnings::CGridEODHDEarnings(CProviderGridServices services)
    : CProviderEarningsGridCtrl(std::move(services), kEarningsColumns) {}

CGridEODHDEarningsY::CGridEODHDEarningsY(CProviderGridServices services)
    : CProviderSymbolGridCtrl(std::move(services), kEarningsYColumns, [this](const CString& symbol) {
          return MakeEarningsYGridCursor(ProviderTable(CEODHDThread::kSourceId, L"EODHDEarnings_Y"), symbol);
      }) {}

CGridEODHDEarningsTrend::CGridEODHDEarningsTrend(CProviderGridServices services)
    : CProviderSymbolGridCtrl(std::move(services), kTrendColumns, [this](const CString& symbol) {
          return MakeEarningsTrendGridCursor(ProviderTable(CEODHDThread::kSourceId, L"EODHDEarnings_Trend"),
                                             symbol);
      }) {}
