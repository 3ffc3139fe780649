#include "engine/historic/dbmanager/hist_data_tables.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_table.h"

#include "engine/core/number_helpers.h"
#include "engine/database/log_date_time.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_dividends.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/selection.h"
#include "engine/database/table_hist_data.h"
#include "engine/historic/dbmanager/calc_registry.h"
#include "engine/historic/dbmanager/hist_grid_sink.h"
#include "engine/historic/dbmanager/range_statistic.h"
#include "engine/settings/data_folders.h"

namespace {
constexpr std::int32_t kDateOffsetField = 10012;
constexpr std::int32_t kAdjustedDividendTotal = 10158;

// Indicators whose parameters are passed on untested (bands, streaks, reverse RSIs, channels,
// on-balance volume, super trend).
bool TakesAnyParameters(std::int32_t id) {
    for (std::int32_t base : {40000, 50000, 60000}) {
        const std::int32_t k = id - base;
        if ((k >= 33 && k <= 37) || (k >= 57 && k <= 62) || k == 82 || k == 83) return true;
    }
    switch (id) {
        case 6010:
        case 6020:
        case 6030:
        case 6040:
        case 6050:
        case 6083:
        case 6085:
        case 6086:
        case 6094:
        case 6095:
        case 6096:
        case 6116:
        case 6117:
            return true;
        default:
            return false;
    }
}
}  // namespace

int CHistBarBlock::RowOnOrBefore(std::int32_t date) const {
    if (dates.empty() || date < first || date > last) return -1;
    const auto after = std::upper_bound(dates.begin(), dates.end(), date);
    if (after == dates.begin()) return -1;
    return static_cast<int>(after - dates.begin()) - 1;
}

std::int32_t CHistBarBlock::SlotOf(std::int32_t column) const {
    return column >= 0 && column < static_cast<std::int32_t>(slotOf.size()) ? slotOf[column] : -1;
}

CCalcBarSeries CHistBarBlock::Series() const {
    using namespace hist_columns;
    static const double kNone = 0.0;
    const auto Column = [&](std::int32_t column) {
        const std::int32_t slot = SlotOf(column);
        if (slot < 0 || values.empty()) return CCalcBarColumn{&kNone, 0};
        return CCalcBarColumn{values.data() + slot, static_cast<std::ptrdiff_t>(width)};
    };
    CCalcBarSeries series;
    series.dates = dates.data();
    series.count = static_cast<std::int32_t>(dates.size());
    series.open = Column(kOpen);
    series.close = Column(kClose);
    series.high = Column(kHigh);
    series.low = Column(kLow);
    series.volume = Column(kVolume);
    return series;
}

double CHistBarBlock::Value(int row, std::int32_t column) const {
    const std::int32_t slot = SlotOf(column);
    return slot < 0 ? 0.0 : values[static_cast<size_t>(row) * width + static_cast<size_t>(slot)];
}

void CHistBarBlock::Clear() {
    first = last = 0;
    dates.clear();
    values.clear();
    slotOf.clear();
    width = 0;
}

CHistDataTables::CHistDataTables(std::int32_t sourceId) : sourceId_(sourceId) {}

void CHistDataTables::SetTables(CVDBTableHistData* day, CVDBTableHistData* week, CVDBTableHistData* month,
                                CVDBTableHistDividends* dividends, CVDBTableHistSplits* splits) {
    day_ = day;
    week_ = week;
    month_ = month;
    dividends_ = dividends;
    splits_ = splits;
}

CVDBTableHistData* CHistDataTables::GetPeriodTable(std::int32_t periodKey) const {
    if (periodKey > kPeriodOffsetMonth) return month_;
    if (periodKey > kPeriodOffsetWeek) return week_;
    if (periodKey > kPeriodOffsetDay) return day_;
    return nullptr;
}

CVDBTableHistData* CHistDataTables::GetTableOfLetter(wchar_t letter) const {
    if (letter == L'W') return week_;
    if (letter == L'M') return month_;
    if (letter == L'D' || IsDailyAlias(letter)) return day_;
    return nullptr;
}

std::unique_ptr<CVDBRecHistData> CHistDataTables::LoadRecord(CVDBRecHistSymbol* symbol, wchar_t letter,
                                                             std::int32_t symbolId, bool fromOldest,
                                                             bool& found) const {
    found = false;
    CVDBTableHistData* table = GetTableOfLetter(letter);
    if (!table || letter == L'I') return nullptr;
    auto row = std::make_unique<CVDBRecHistData>();
    row->SetTable(table);
    const std::int32_t key = symbolId < kPeriodOffsetDay
                                 ? symbolId + PeriodOffsetOf(letter == L'W' || letter == L'M' ? letter : L'D')
                                 : symbolId;
    found = row->SelectSymbol(symbol, key);
    if (found) found = fromOldest ? row->GoToSelectionItem(0) : row->GoToDate(-1);
    return row;
}

bool CHistDataTables::ReadBlock(wchar_t letter, std::int32_t symbolId, std::int32_t first, std::int32_t last,
                                const std::vector<std::int32_t>& columns, CHistBarBlock& block) const {
    return ReadTableBlock(GetTableOfLetter(letter), symbolId, first, last, columns, block);
}

bool CHistDataTables::ReadTableBlock(CVDBTableHistData* table, std::int32_t symbolId, std::int32_t first,
                                     std::int32_t last, const std::vector<std::int32_t>& columns,
                                     CHistBarBlock& block) {
    block.Clear();
    if (!table || !table->GetOwner() || first < 1 || last < first) return false;
    const std::int32_t id = CVDBTableHistData::SymbolIdOf(symbolId);
    block.slotOf.assign(hist_columns::kCount, -1);
    CString sql = L"SELECT \"fldAB\"";
    for (std::int32_t column : columns) {
        if (column < 0 || column >= hist_columns::kCount || block.slotOf[column] >= 0) continue;
        block.slotOf[column] = static_cast<std::int32_t>(block.width++);
        sql +=
            CString(",") +
            CString(jov::database::kit::QuoteIdentifier(CString(hist_columns::ColumnName(column)).ToUtf8()));
    }
    sql += CString(L" FROM ") + CString(jov::database::kit::QuoteIdentifier(table->GetTableName().ToUtf8())) +
           L" WHERE \"fldAB\" BETWEEN ?1 AND ?2 ORDER BY \"fldAB\"";
    const auto rows = table->GetOwner()->RunSql(sql, {jov::database::kit::KitValue(HistoryRowKey(id, first)),
                                                      jov::database::kit::KitValue(HistoryRowKey(id, last))});
    if (!rows) return false;
    block.first = first;
    block.last = last;
    block.dates.reserve(static_cast<size_t>(rows->RowCount()));
    block.values.reserve(static_cast<size_t>(rows->RowCount()) * block.width);
    for (int r = 0; r < rows->RowCount(); ++r) {
        block.dates.push_back(static_cast<std::int32_t>(rows->Value(r, 0).AsInt64() & 0xFFFFFFFF));
        for (size_t c = 0; c < block.width; ++c)
            block.values.push_back(rows->Value(r, static_cast<int>(c) + 1).AsDouble());
    }
    return true;
}

std::int32_t CHistDataTables::DateToOffset(std::int32_t date, std::int32_t periodKey, const CString& symbol) {
    double cached = 0.0;
    if (registry_ && registry_->FindResult(periodKey, kDateOffsetField, cached, -date, 0, 0, symbol))
        return static_cast<std::int32_t>(cached);
    CVDBTableHistData* table = GetPeriodTable(periodKey);
    const std::int32_t offset = table ? table->GetDateIndex(date, periodKey) : 0;
    if (registry_) registry_->StoreResult(periodKey, kDateOffsetField, offset, -date, 0, 0, symbol);
    return offset;
}

double CHistDataTables::ComputeRangeStatistic(const CString& symbol, std::int32_t fieldId, std::int32_t start,
                                              std::int32_t end, std::int32_t priceKind, std::int16_t& status,
                                              CVDBRecHistData& row) {
    const std::int32_t key = row.GetPeriodKey();
    if (start > 0) start = DateToOffset(start, key, symbol);
    if (end > 0) end = DateToOffset(end, key, symbol);
    if (end == 0) end = -1;
    if (start == 0 || end < start) {
        status = 3;
        return 0.0;
    }
    double result = 0.0;
    if (registry_ && registry_->FindResult(key, fieldId, result, -start, -end, priceKind, symbol))
        return result;
    CVDBSelection* selection = row.GetSelection();
    const std::int32_t count = selection ? selection->Count() : 0;
    const std::int32_t first = count + start;  // 0-based position of the start bar
    if (first < 0 || first >= count || !row.GoToSelectionItem(first)) {
        status = 206;
        return 0.0;
    }
    CRangeStatistic statistic(fieldId, priceKind);
    const std::int32_t bars = end - start + 1;
    for (std::int32_t i = 0; i < bars; ++i) {
        if (i > 0 && !row.GoToSelectionItem(first + i)) break;
        statistic.AddBar(row.GetRawDate(), row.Get(hist_columns::kOpen), row.Get(hist_columns::kHigh),
                         row.Get(hist_columns::kLow), row.Get(hist_columns::kClose),
                         row.Get(hist_columns::kVolume));
    }
    result = statistic.Result();
    if (registry_) registry_->StoreResult(key, fieldId, result, -start, -end, priceKind, symbol);
    return result;
}

double CHistDataTables::GetRangeValue(const CString& symbol, std::int32_t fieldId, std::int32_t date,
                                      const std::int32_t (&p)[5], std::int16_t& status,
                                      CVDBRecHistData& row) {
    if (CRangeStatistic::IsRangeStatistic(fieldId))
        return ComputeRangeStatistic(symbol, fieldId, date, p[0], p[1], status, row);
    if (!TakesAnyParameters(fieldId) && (p[0] < 1 || p[0] > 2000 || p[1] > 2000 || p[2] > 2000)) {
        status = 3;
        return 0.0;
    }
    const std::shared_ptr<CCalcBase> calculator =
        registry_ ? registry_->GetCalculator(row.GetPeriodKey(), symbol, fieldId, p) : nullptr;
    if (!calculator) {
        status = 3;
        return 0.0;
    }
    double value = 0.0;
    const std::int32_t result = calculator->GetValue(fieldId, date, value);
    if (result != 0) {
        status = static_cast<std::int16_t>(result);
        return 0.0;
    }
    return value;
}

double CHistDataTables::TotalDividends(std::int32_t fieldId, std::int32_t start, std::int32_t end,
                                       std::int16_t& status, CVDBRecDividends& dividends) {
    const std::int32_t startDate = start > 0 ? start : 0;
    const std::int32_t endDate = end > 0 ? end : 0;
    if (dividends_) {
        if (start > 0) start = dividends_->GetDateIndex(dividends.GetSymbolId(), start);
        if (end > 0) end = dividends_->GetDateIndex(dividends.GetSymbolId(), end);
    }
    // A start date before the oldest dividend starts the walk at the oldest one, so the total
    // from that date sums every dividend instead of failing.
    if (startDate && start < -dividends.GetRowCount() && dividends.GetRowCount() > 0)
        start = -dividends.GetRowCount();
    if (start == 0 || (end != 0 && end < start)) {
        status = 3;
        return 0.0;
    }
    if (!dividends.GoToDate(start)) {
        status = 206;
        return 0.0;
    }
    const std::int32_t rows = end < 0 ? end - start + 1 : -start;
    double total = 0.0;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (i > 0 && !dividends.GoToDate(start + i)) break;
        const std::int32_t date = dividends.GetDate();
        if ((startDate && date < startDate) || (endDate && date > endDate)) continue;
        total +=
            dividends.GetDouble(fieldId == kAdjustedDividendTotal ? CVDBTableHistDividends::kAdjustedAmount
                                                                  : CVDBTableHistDividends::kAmount);
    }
    return total;
}

std::int32_t CHistDataTables::RunCalculators(CCalcRefBySymbol& set) {
    CVDBTableHistData* table = GetPeriodTable(set.GetPeriodKey());
    // A request's thread and the historic thread may both run a set: one pass at a time. The
    // database's lock comes first, as a request that answers from a row already holds it.
    CVDBRecHistData row;
    if (table) {
        row.SetTable(table);
        row.LockTable();
    }
    std::lock_guard<std::mutex> running(calculatorRunLock_);
    set.BeginAll();
    // Every stored bar of the set's symbol and period, oldest first, in one read.
    using namespace hist_columns;
    CHistBarBlock bars;
    if (ReadTableBlock(table, set.GetPeriodKey(), 1, std::numeric_limits<std::int32_t>::max(),
                       {kOpen, kClose, kHigh, kLow, kVolume}, bars)) {
        set.AddBarsToAll(bars.Series());
    }
    return set.FinishAll();
}

void CHistDataTables::FillGrid(IHistGridSink& grid, CVDBRecHistData& row) {
    CVDBSelection* selection = row.GetSelection();
    if (!selection) return;
    const std::vector<std::int32_t> fields = grid.ColumnFieldIds();
    for (std::int32_t i = selection->Count() - 1; i >= 0; --i) {
        if (!row.GoToSelectionItem(i)) break;
        std::vector<IHistGridSink::Cell> cells(fields.size());
        for (size_t c = 0; c < fields.size(); ++c) {
            bool notServed = false;
            cells[c].number = row.GetValueByFieldId(fields[c], notServed);
            cells[c].empty = false;
        }
        grid.AddRow(cells);
    }
}

CString CHistDataTables::CsvFileName(const CString& sourceCode, wchar_t letter, const CString& symbol) {
    CString name = sourceCode;
    name += CString(letter);
    name += symbol;
    name.Trim();
    name.Replace(L':', L'_');
    name.Replace(L'/', L'-');
    // The symbol is typed by users: a name that is empty, "." or "..", or holds a separator
    // would write outside the data folder.
    if (!jov::options::IsSafeFileName(name)) return CString();
    return name + L".csv";
}

bool CHistDataTables::ExportCsv(CVDBRecHistSymbol& symbol, const CString& folder, const CString& sourceCode,
                                bool ascending) {
    const wchar_t letter = symbol.GetPeriodLetter();
    const CString name = CsvFileName(sourceCode, letter, symbol.GetSymbol());
    if (name.IsEmpty()) return false;
    bool found = false;
    std::unique_ptr<CVDBRecHistData> row = LoadRecord(nullptr, letter, symbol.GetSymbolId(), true, found);
    if (!row) return false;
    std::ofstream file((jov::options::WithFinalSeparator(folder) + name).ToUtf8(), std::ios::trunc);
    if (!file) return false;
    file << "Date, Open, High, Low, Close, Volume\n";
    const std::int32_t count = found ? row->GetSelection()->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!row->GoToSelectionItem(ascending ? i : count - 1 - i)) break;
        const std::int32_t day = row->GetRawDate();
        file << (day > 0 ? SortableDayText(day) : std::string("Invalid DateTime"));
        for (std::int32_t column : {hist_columns::kOpen, hist_columns::kHigh, hist_columns::kLow,
                                    hist_columns::kClose, hist_columns::kVolume})
            file << ", " << FormatNumberTrimmed(row->Get(column)).ToUtf8();
        file << "\n";
    }
    return static_cast<bool>(file);
}
