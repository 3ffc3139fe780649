/*
 * Fills two grids from the stored bar tables: one symbol over many dates, or many symbols on one
 * date. Both build their columns from the same table, which pairs a catalogue id for reading a
 * value with a stored column name for sorting and filtering. The setters store what to show and
 * call Requery, which finds the table of the period letter and binds a new cursor, or none when
 * something is missing. FillVirtualRow then reads single rows on demand, under a lock because
 * another thread writes bars meanwhile.
 */
#include "engine/gui/localviews/grid_historic_bars.h"

#include <memory>
#include <span>

#include "engine/core/date_helpers.h"
#include "engine/database/cursor_historic.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/selection.h"
#include "engine/database/table_hist_data.h"
#include "engine/gui/grids/grid_bulk_day.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_db_manager.h"

namespace {

constexpr std::int32_t kText = 101;
constexpr std::int32_t kWidth = 80;
// The column format whose values CGridHistoric cuts to a whole number before showing them.
constexpr std::int32_t kWholeDayKind = 110;
constexpr std::int32_t kSymbolColumnId = 300605;
constexpr std::int32_t kNameColumnId = 300606;
constexpr std::int32_t kExchangeColumnId = 300607;
// The symbol's columns joined into the period query, numbered after the bar table's own.
constexpr std::int32_t kJoinedSymbol = 111;
constexpr std::int32_t kJoinedExchange = 113;
constexpr std::int32_t kJoinedName = 114;

// A bar column: its catalogue id and the stored column that header sorts and filters use.
struct BarColumn {
    std::int32_t catalogueId;
    // Has to equal a name from hist_columns::ColumnName exactly, case included. Cell values do not
    // depend on it, as they are read by catalogue id. Two entries may share a name: 10059 and
    // 10062 both sort on StochasticFastDandFullK.
    const wchar_t* storedColumn;
    bool hidden = false;
};

// In display order; the first is the date, which the period grid leaves out.
// clang-format off
const BarColumn kBarColumns[] = {
    {10005, L"fld_Long_B"}, {10001, L"dOpen"}, {10000, L"dClose"}, {10003, L"dLow"}, {10002, L"dHigh"},
    {10004, L"Volume"}, {10007, L"ChangePercent"}, {10006, L"Change"}, {10008, L"Ema12"},
    {10009, L"Ema26"}, {10010, L"macd"}, {10011, L"macdTrigger"}, {10048, L"fld_Calc001"},
    {10013, L"TrueRange"}, {10014, L"AverageTrueRange"}, {10015, L"DWMRang"},
    {10016, L"AverageDWMRange"}, {10017, L"Emax"}, {10018, L"Smax"}, {10019, L"Emay"},
    {10020, L"Smay"}, {1031, L"DMposneg"}, {1032, L"DIposneg"}, {10030, L"DMIpos"},
    {10031, L"DMIneg"}, {10032, L"DX"}, {10033, L"ADX"}, {10076, L"OpenInterest"},
    {10077, L"NoOfTrades"}, {10078, L"UnAdjClose"}, {10087, L"AdjustedClose"},
    {10079, L"fld_Double_D8a"}, {10040, L"AverageGain"}, {10041, L"AverageLoss"},
    {10042, L"RelativeStrength"}, {10043, L"RSI"}, {10049, L"fld_Calc004"}, {10050, L"SMATP"},
    {10051, L"SMATPMD"}, {10052, L"CCI"}, {10053, L"LSMA"}, {10058, L"StochasticFastK"},
    {10059, L"StochasticFastDandFullK"}, {10060, L"StochasticSlowK"}, {10061, L"StochasticSlowD"},
    {10062, L"StochasticFastDandFullK"}, {10063, L"StochasticFullD"}, {10064, L"WilliamsR"},
    {10066, L"BollingerBandsUpper"}, {10067, L"BollingerBandsMiddle"},
    {10068, L"BollingerBandsLower"}, {10069, L"BollingerBandsB"}, {10070, L"BollingerBandsWidth"},
    {10081, L"ppo"}, {10082, L"ppoTrigger"}, {10083, L"fld_Calc002"}, {10085, L"PSAR"},
    {10086, L"PSARLongShort"}, {10088, L"ForceIndex"}, {10089, L"fld_Calc005"}, {10092, L"trix"},
    {10093, L"trixTrigger"}, {10094, L"fld_Calc003"}, {10095, L"FractalDimension"},
    {10096, L"HistoricVolatility"}, {10065, L"fld_Calc006"}, {10097, L"ConnorsRSI"},
    {10098, L"Streak"}, {10099, L"PercentRank"}, {10100, L"KeltnerMiddle"},
    {10101, L"KeltnerLower"}, {10102, L"KeltnerUpper"}, {10104, L"VortexNegative"},
    {10103, L"VortexPositive"}, {10106, L"ATRPercent"}, {10108, L"fld_Calc007"},
    {10109, L"oneyFlowRatio"}, {10110, L"MoneyFlowIndex"}, {10111, L"trueStrengthIndex"},
    {10112, L"trueStrengthSignal"}, {10113, L"fld_Calc008"}, {10114, L"UDVR"},
    {10115, L"UDVRSlope"}, {10141, L"OnBalanceVolume"}, {10142, L"aroonUp"},
    {10143, L"aroonDown"}, {10144, L"fld_Calc009"}, {10152, L"AveVolume"},
    {10156, L"SuperTrend"}, {10157, L"BondYield"}, {10160, L"Chop"}, {10161, L"Turnover"},
    {10163, L"CMBComposite", true}, {10164, L"CMBCompositeFast", true},
    {10165, L"CMBCompositeSlow", true}, {10167, L"ChaikinMoneyFlow", true},
    {10169, L"BalanceOfPower", true}, {10170, L"FVE", true}, {10171, L"FVESlope", true},
    {10172, L"FVEAverage", true}, {10179, L"StochRSI", true},
};
// clang-format on
static_assert(std::size(kBarColumns) == CGridHistoric::kColumnCount);

// The number of a bar table's column by its name; kDisplayOnlyField for a name it lacks.
std::int32_t StoredColumnOf(const wchar_t* name) {
    // A linear search with a temporary string per step, acceptable because each column list is
    // built only once.
    for (std::int32_t column = 0; column < hist_columns::kCount; ++column)
        if (CString(hist_columns::ColumnName(column)) == name) return column;
    return kDisplayOnlyField;
}

// A bar column gives a catalogue id and leaves title, kind and own id empty; the period grid's
// three symbol columns do the opposite.
ProviderGridColumn ToGridColumn(const BarColumn& column, bool fixed) {
    return {nullptr, column.catalogueId, 0, 0, kWidth, 0, StoredColumnOf(column.storedColumn), column.hidden,
            fixed};
}

const std::vector<ProviderGridColumn>& HistoricColumns() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every grid.
    static const std::vector<ProviderGridColumn> columns = [] {
        std::vector<ProviderGridColumn> table;
        // The table is empty only before the first push, so the date alone becomes the fixed
        // column.
        for (const BarColumn& column : kBarColumns) table.push_back(ToGridColumn(column, table.empty()));
        return table;
    }();
    return columns;
}

const std::vector<ProviderGridColumn>& PeriodColumns() {
    static const std::vector<ProviderGridColumn> columns = [] {
        std::vector<ProviderGridColumn> table = {
            {L"Symbol", 0, kText, 0, kWidth, kSymbolColumnId, kJoinedSymbol, false, true},
            {L"Name", 0, kText, 0, kWidth, kNameColumnId, kJoinedName},
            {L"Exchange", 0, kText, 0, kWidth, kExchangeColumnId, kJoinedExchange},
        };
        // Skips the date, as every row of the period grid has the same one. Three symbol columns
        // and 100 bar columns make 103, and Open moves from table row 1 in the other grid to row 3
        // here.
        for (const BarColumn& column : std::span(kBarColumns).subspan(1))
            table.push_back(ToGridColumn(column, false));
        return table;
    }();
    return columns;
}

// The bar table of a period letter: only D, W and M have one.
CVDBTableHistData* PeriodTable(CHistDBManager* database, wchar_t letter) {
    if (!database || !database->GetDataTables()) return nullptr;
    // This also turns away the 0 that a grid's period letter starts with, so a grid without a
    // period shows no rows.
    if (letter != L'D' && letter != L'W' && letter != L'M') return nullptr;
    return database->GetDataTables()->GetTableOfLetter(letter);
}

// One symbol's bars as the grid's rows: the record's selection, one stored bar per row, its
// values answered by catalogue id.
class CHistBarsGridCursor : public IGridCursor {
  public:
    // Only stores the table and the key; rows exist once Requery has made a selection.
    CHistBarsGridCursor(CVDBTableHistData* table, std::int32_t periodKey) : periodKey_(periodKey) {
        record_.SetTable(table);
    }

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override {
        record_.SelectForGrid(periodKey_, &filters, &sorts);
        return record_.GetSelection() != nullptr;
    }
    std::int32_t GetRowCount() const override {
        const CVDBSelection* selection = record_.GetSelection();
        return selection ? static_cast<std::int32_t>(selection->Count()) : 0;
    }
    bool SeekRow(std::int32_t row) override {
        // Rows count from 0 here: with 250 bars, 0 to 249 are accepted. Without a selection the
        // count is 0 and every row is refused.
        if (row < 0 || row >= GetRowCount()) return false;
        // The historic thread writes bars meanwhile.
        return record_.GoToSelectionItemLocked(row);
    }
    // This grid's cells are all numbers, read through GetNumber.
    CString GetText(std::int32_t /*field*/) override { return CString(); }
    // The argument is a catalogue id, not the stored column number that sorting and filtering use.
    double GetNumber(std::int32_t catalogueId) override {
        bool notServed = false;
        return record_.GetValueByFieldId(catalogueId, notServed);
    }

  private:
    CVDBRecHistData record_;
    std::int32_t periodKey_;
};

}  // namespace

CGridHistoric::CGridHistoric(CProviderGridServices services) : CProviderGridCtrl(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), HistoricColumns());
}

void CGridHistoric::SetSourceSymbolAndPeriod(const CString& sourceName, const CString& symbol,
                                             wchar_t letter) {
    // Requery takes no arguments and works from the members, so source, symbol and letter are all
    // stored before it runs.
    SetSource(sourceName);
    m_strSymbol = symbol;
    m_cPeriod = letter;
    Requery();
}

void CGridHistoric::Requery() {
    CHistDBManager* database = HistoricDatabase(m_nSourceId);
    // A table is returned only for a non-null database, which is why the key lookup below tests
    // the table alone before using the database.
    CVDBTableHistData* table = PeriodTable(database, m_cPeriod);
    // Key 0: the historic thread has not readied the databases yet, or the symbol is not stored.
    const std::int32_t key = table ? database->FindSymbolForGrid(m_cPeriod, m_strSymbol) : 0;
    // The key is looked up for one letter, so a new period needs a new key and cursor as well as
    // another table. Binding null leaves the grid without rows.
    Bind(key != 0 ? std::make_unique<CHistBarsGridCursor>(table, key) : nullptr);
}

void CGridHistoric::FillVirtualRow(GridRow& row, std::int32_t index) {
    IGridCursor* cursor = GetCursor();
    // When the row can't be reached, its cells are left as they are.
    if (!cursor || !cursor->SeekRow(index)) return;
    for (size_t item = 0; item < row.items.size(); ++item) {
        // Items follow the layout's column order, so the item's position is also the layout index.
        const CGridColumnInfo* info = GetLayout().GetColumn(static_cast<std::int32_t>(item));
        if (!info) continue;
        const double value = cursor->GetNumber(info->m_nId);
        // The cast drops the fraction: 45292.75 is shown as 45292. Other formats keep the full
        // value.
        row.items[item].m_value = GridCellValue(
            info->m_nFormat == kWholeDayKind ? static_cast<double>(static_cast<std::int64_t>(value)) : value);
    }
}

CGridHistoricPeriod::CGridHistoricPeriod(CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), PeriodColumns());
}

std::int32_t CGridHistoricPeriod::FirstDayOfPeriod(std::int32_t day, wchar_t letter) {
    // The result has to be the very day the bars are dated on, because Requery uses it as the key.
    // Thursday the 14th gives the 14th for D, Monday the 11th for W and the 1st for M.
    switch (letter) {
        case L'D':
            return CGridEODHDPeriod::WeekdayOnOrBefore(day);
        case L'W':
            return MondayOfWeek(day);
        case L'M':
            return FirstDayOfMonth(day);
        default:
            // No rows follow from this, since PeriodTable refuses the same letters.
            return day;
    }
}

void CGridHistoricPeriod::SetSourceDateAndPeriod(const CString& sourceName, std::int32_t day,
                                                 wchar_t letter) {
    SetSource(sourceName);
    m_cPeriod = letter;
    // Depends on both the day and the letter, so the two are always set together here.
    m_nFirstDay = FirstDayOfPeriod(day, letter);
    Requery();
}

void CGridHistoricPeriod::Requery() {
    CHistDBManager* database = HistoricDatabase(m_nSourceId);
    CVDBTableHistData* table = PeriodTable(database, m_cPeriod);
    // The symbols table supplies the joined symbol, name and exchange; without it the grid is
    // emptied even if bars exist.
    CVDBTableSymbols* symbols = table ? database->GetSymbolsTable() : nullptr;
    if (!symbols) {
        // Cleared before Bind drops the cursor it points to; FillVirtualRow tests it for null.
        m_pPeriodCursor = nullptr;
        Bind(nullptr);
        return;
    }
    auto cursor = std::make_unique<CVDBCursorHistPeriodData>(table, symbols);
    cursor->SetKeyRange(m_nFirstDay);
    // Kept beside the bound cursor because FillVirtualRow needs its locking and its reading by
    // catalogue id. It must be taken before the move and replaced on every requery.
    m_pPeriodCursor = cursor.get();
    Bind(std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false));
}

void CGridHistoricPeriod::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (!m_pPeriodCursor) return;
    // The historic thread writes bars meanwhile: the row is read under the database lock.
    m_pPeriodCursor->LockTable();
    // The cursor's rows count from 1, so grid row 0 is cursor row 1.
    if (m_pPeriodCursor->SetCurrentRow(index + 1)) {
        for (size_t item = 0; item < row.items.size(); ++item) {
            const CGridColumnInfo* info = GetLayout().GetColumn(static_cast<std::int32_t>(item));
            if (!info) continue;
            GridCellValue& value = row.items[item].m_value;
            // The three symbol columns have ids of this file's own and are read as joined text;
            // the rest are catalogue ids.
            switch (info->m_nId) {
                case kSymbolColumnId:
                    value = GridCellValue(CString(m_pPeriodCursor->GetText(kJoinedSymbol)));
                    break;
                case kNameColumnId:
                    value = GridCellValue(CString(m_pPeriodCursor->GetText(kJoinedName)));
                    break;
                case kExchangeColumnId:
                    value = GridCellValue(CString(m_pPeriodCursor->GetText(kJoinedExchange)));
                    break;
                default:
                    // No cut to whole days is needed, as the date column is not part of this grid.
                    value = GridCellValue(m_pPeriodCursor->GetValueByFieldId(info->m_nId));
            }
        }
    }
    // Reached also when the row was not found. A return added above, after the lock is taken,
    // would leave the database locked for the historic thread.
    m_pPeriodCursor->UnlockTable();
}
