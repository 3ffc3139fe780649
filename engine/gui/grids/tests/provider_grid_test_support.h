#pragma once
// What the provider grids' tests share: the providers' source ids and table sets; services of an
// engine that knows EODHD, FMP and the sources a test adds, holds the tables a test gives and
// records the requests the grid routes; the context menu a right click shows; a column's texts and
// numbers; the database cursor a grid reads through; a text or number filter typed into a column;
// FMP's earnings stored as its updater stores them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/tests/provider_test_databases.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"

namespace jov::grids::test {

// The providers' source ids.
inline constexpr std::int32_t kEODHD = 1031;
inline constexpr std::int32_t kFMP = 1037;
inline constexpr std::int32_t kSchwab = 1028;
inline constexpr std::int32_t kTradier = 1002;

// Days of February 2024, the month most period grids' tests show.
inline constexpr std::int32_t kFeb1 = 45323;
inline constexpr std::int32_t kFeb15 = 45337;
inline constexpr std::int32_t kFeb29 = 45351;

// One routed request as the grid built it.
struct SentRequest {
    CString symbol;
    LONG source;
    LONG field;
    LONG code;
    LONG date;
    bool operator==(const SentRequest&) const = default;
};

// The EODHD and FMP table sets, known before their databases open, as at the engine's start.
struct ProviderTableSets : EODHDTableSets {
    ProviderTableSets() { RegisterFMPTableSets(); }
};

using TableFinder = std::function<CVDBTableBase*(std::int32_t sourceId, const wchar_t* table)>;

// A source name the test's engine knows beside EODHD and FMP, with its source id.
struct TestSource {
    const wchar_t* name;
    std::int32_t id;
};

// The engine knows EODHD, FMP and the further sources, and holds historicals for each of them.
inline CProviderGridServices TestServices(const CFieldCatalog& catalog, TableFinder tables,
                                          std::vector<SentRequest>& sent,
                                          std::vector<TestSource> moreSources = {}) {
    CProviderGridServices services;
    services.sourceIdOf = [moreSources = std::move(moreSources)](const CString& name) {
        if (name == L"EODHD") return kEODHD;
        if (name == L"FMP") return kFMP;
        for (const TestSource& source : moreSources)
            if (name == source.name) return source.id;
        return -1;
    };
    services.hasHistoricals = [sourceIdOf = services.sourceIdOf](const CString& name) {
        return sourceIdOf(name) != -1;
    };
    services.providerTable = std::move(tables);
    services.routeRequest = [&sent](CRequestArray& request) {
        sent.push_back({request.GetSymbol(), request.GetSourceId(), request.GetFieldId(1),
                        request.GetRequestCode(), request.GetArgument()});
    };
    services.catalog = &catalog;
    return services;
}

// The grid with the context menu it showed last kept.
template <class Grid>
class MenuRecordingGrid : public Grid {
  public:
    using Grid::Grid;
    // The commands of the menu that a right click on the first row shows.
    std::vector<CString> MenuTexts() {
        shown_.clear();
        this->OnRightButtonDown(GridHit::Cell, 0, 0, POINT{10, 10});
        std::vector<CString> texts;
        for (const GridMenuItem& item : shown_) texts.push_back(item.text);
        return texts;
    }

  protected:
    void TrackContextMenu(const GridMenu& menu, POINT /*clientPoint*/) override { shown_ = menu; }

  private:
    GridMenu shown_;
};

// The shown texts of one column, row by row.
inline std::vector<CString> ColumnTexts(CjovBCGPGridCtrl& grid, std::int32_t column) {
    std::vector<CString> texts;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row)
        texts.push_back(grid.GetCellText(row, column).text);
    return texts;
}

// The filled numbers of one column, row by row; -1 for a cell that holds no number.
inline std::vector<double> ColumnNumbers(CjovBCGPGridCtrl& grid, std::int32_t column) {
    std::vector<double> numbers;
    for (std::int32_t row = 0; row < grid.GetVirtualRowCount(); ++row) {
        const double* number = grid.GetVirtualRow(row)->items[static_cast<size_t>(column)].m_value.Number();
        numbers.push_back(number ? *number : -1);
    }
    return numbers;
}

// The database cursor the grid reads through.
inline CVDBCursor& OwnedCursorOf(CProviderGridCtrl& grid) {
    auto* cursor = dynamic_cast<CVDBOwnedGridCursor*>(grid.GetCursor());
    EXPECT_NE(cursor, nullptr);
    return cursor->Cursor();
}

// A text filter in that mode on a column, applied as the filter popup applies it.
inline void FilterText(CjovBCGPGridCtrl& grid, std::int32_t column, const CString& text, std::int32_t mode) {
    CGridColumnInfo* info = grid.GetLayout().GetColumn(column);
    info->m_filter.text = text;
    info->m_filter.textMode = mode;
    grid.BuildFilterList();
}

// A text filter in the contains mode on a column.
inline void FilterContains(CjovBCGPGridCtrl& grid, std::int32_t column, const CString& text) {
    FilterText(grid, column, text, CGridColumnFilterInfo::kContains);
}

// A number filter in that mode (CGridColumnFilterInfo::NumberMode) on a column, applied as the
// filter popup applies it.
inline void FilterNumber(CjovBCGPGridCtrl& grid, std::int32_t column, double number, std::int32_t mode) {
    CGridColumnInfo* info = grid.GetLayout().GetColumn(column);
    info->m_filter.number = number;
    info->m_filter.numberMode = mode;
    grid.BuildFilterList();
}

// FMP's earnings answer stored report by report into the FMP database's EODHDEarnings as the
// updater stores it: under the symbol asked for, or, for the earnings calendar (no symbol given),
// under each report's own symbol.
inline void StoreFMPEarnings(CVDBTableBase* earnings, const std::string& answer, const CString& symbol = {}) {
    ASSERT_NE(earnings, nullptr);
    for (const auto& item : jov::fmp::test::ReadList<CFMPData_Earnings>(answer)) {
        CVDBRecEODHDEarnings record;
        record.SetTable(earnings);
        record.LockTable();
        bool added = false;
        const CString& own = item->At(CFMPData_Earnings::kSymbol).text;
        EXPECT_TRUE(record.StoreFMPEntry(symbol.IsEmpty() ? own : symbol, *item, added)) << own.ToUtf8();
        record.UnlockTable();
    }
}

}  // namespace jov::grids::test
