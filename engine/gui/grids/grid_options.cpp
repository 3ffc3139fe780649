#include "engine/gui/grids/grid_options.h"

#include <vector>

#include "engine/database/cursor_options.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/schwab/threads/schwab_thread.h"
#include "engine/providers/tradier/threads/tradier_thread.h"

namespace {

constexpr std::int32_t kWidth = 140;
constexpr std::int32_t kFrozenColumns = 2;

// Catalogue columns: caption, kind and decimals come from the catalogue; the cursor field is the
// table column shown.
constexpr ProviderGridColumn Catalogued(std::int32_t id, std::int32_t tableColumn) {
    return {nullptr, id, 0, 0, kWidth, 0, tableColumn};
}

const ProviderGridColumn kDateColumns[] = {
    Catalogued(70170, 14), Catalogued(70171, 15), Catalogued(70020, 1),  Catalogued(70021, 2),
    Catalogued(70022, 3),  Catalogued(70074, 4),  Catalogued(70075, 5),  Catalogued(70076, 6),
    Catalogued(70077, 7),  Catalogued(70078, 8),  Catalogued(70079, 9),  Catalogued(70096, 10),
    Catalogued(70097, 11), Catalogued(70098, 12), Catalogued(70099, 13),
};

// Expiry, strike and days before expiry; the table's currency is not shown.
const ProviderGridColumn kSharedChainColumns[] = {Catalogued(70020, 1), Catalogued(70025, 2),
                                                  Catalogued(70027, 4)};

// One figure of a contract in its call form and its put form: catalogue id and table column.
struct OptionSideColumn {
    std::int32_t callId, callField, putId, putField;
};

const OptionSideColumn kSideColumns[] = {
    {70028, 5, 70049, 34},   // Contract Name
    {70029, 6, 70050, 35},   // Contract Size
    {70080, 7, 70081, 36},   // Contract Period
    {70030, 8, 70051, 37},   // In The Money
    {70031, 9, 70052, 38},   // Last TradeTime
    {70032, 10, 70053, 39},  // Last Price
    {70033, 11, 70054, 40},  // Bid
    {70034, 12, 70055, 41},  // Ask
    {70082, 13, 70083, 42},  // Midpoint
    {70035, 14, 70056, 43},  // Change
    {70036, 15, 70057, 44},  // Change Percent
    {70037, 16, 70058, 45},  // Volume
    {70038, 17, 70059, 46},  // Open Interest
    {70039, 18, 70060, 47},  // Implied Volatility
    {70086, 29, 70087, 58},  // Bid Implied Volatility
    {70090, 31, 70091, 60},  // Ask Implied Volatility
    {70088, 30, 70089, 59},  // Mid Implied Volatility
    {70040, 19, 70061, 48},  // Delta
    {70041, 20, 70062, 49},  // Gamma
    {70042, 21, 70063, 50},  // Theta
    {70043, 22, 70064, 51},  // Vega
    {70044, 23, 70065, 52},  // Rho
    {70084, 28, 70085, 57},  // Phi
    {70045, 24, 70066, 53},  // Theoretical
    {70046, 25, 70067, 54},  // Intrinsic Value
    {70047, 26, 70068, 55},  // Time Value
    {70092, 32, 70094, 61},  // Theoretical Volatility
    {70093, 33, 70095, 62},  // Extrinsic Value
    {70048, 27, 70069, 56},  // Updated At
};
// The rows that the puts-only grid moves.
constexpr size_t kTheoreticalVolatility = 26, kExtrinsicValue = 27, kUpdatedAt = 28;
static_assert(std::size(kSideColumns) == kUpdatedAt + 1, "the update time is the last side column");

void AddSide(std::vector<ProviderGridColumn>& columns, const OptionSideColumn& side, bool put) {
    columns.push_back(put ? Catalogued(side.putId, side.putField) : Catalogued(side.callId, side.callField));
}

std::vector<ProviderGridColumn> BuildChainColumns(std::int32_t kind) {
    std::vector<ProviderGridColumn> columns(std::begin(kSharedChainColumns), std::end(kSharedChainColumns));
    if (kind != CGridOptionsAll::kPuts)
        for (const OptionSideColumn& side : kSideColumns) AddSide(columns, side, false);
    if (kind == CGridOptionsAll::kAll)
        for (const OptionSideColumn& side : kSideColumns) AddSide(columns, side, true);
    if (kind == CGridOptionsAll::kPuts) {
        // The puts' own layout keeps the update time ahead of the two volatility figures.
        for (size_t row = 0; row < kTheoreticalVolatility; ++row) AddSide(columns, kSideColumns[row], true);
        AddSide(columns, kSideColumns[kUpdatedAt], true);
        AddSide(columns, kSideColumns[kTheoreticalVolatility], true);
        AddSide(columns, kSideColumns[kExtrinsicValue], true);
    }
    return columns;
}

std::int32_t KnownKind(std::int32_t kind) {
    return kind == CGridOptionsAll::kCalls || kind == CGridOptionsAll::kPuts ? kind : CGridOptionsAll::kAll;
}

// The column table of a kind; lives as long as the program, as the grids keep a view of it.
const std::vector<ProviderGridColumn>& ChainColumns(std::int32_t kind) {
    static const std::vector<ProviderGridColumn> tables[] = {BuildChainColumns(CGridOptionsAll::kAll),
                                                             BuildChainColumns(CGridOptionsAll::kCalls),
                                                             BuildChainColumns(CGridOptionsAll::kPuts)};
    return tables[KnownKind(kind)];
}

}  // namespace

void CProviderOptionGridCtrl::InitGrid() {
    CProviderSymbolGridCtrl::InitGrid();
    FreezeColumns(kFrozenColumns);
}

CVDBTableBase* CProviderOptionGridCtrl::OptionTable(const wchar_t* name) const {
    const std::int32_t source = GetSourceId();
    const bool storesOptions = source == CTradierThread::kSourceId || source == CSchwabThread::kSourceId ||
                               source == CEODHDThread::kSourceId;
    return storesOptions ? ProviderTable(source, name) : nullptr;
}

CGridOptionDates::CGridOptionDates(CProviderGridServices services)
    : CProviderOptionGridCtrl(std::move(services), kDateColumns, [this](const CString& symbol) {
          return MakeOptionDatesGridCursor(OptionTable(L"OptionDate"), symbol);
      }) {}

CGridOptionsAll::CGridOptionsAll(CProviderGridServices services, std::int32_t kind)
    : CProviderOptionGridCtrl(std::move(services), ChainColumns(kind),
                              [this](const CString& symbol) {
                                  return MakeOptionChainGridCursor(OptionTable(L"OptionSymbols"), symbol);
                              }),
      m_nKind(KnownKind(kind)) {}
