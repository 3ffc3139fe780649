#include "engine/gui/grids/grid_eodhd_constituents.h"

#include "engine/database/cursor_constituents.h"

namespace {

constexpr std::int32_t kEODHD = 1031;

// Every column by catalogue id; the cursor field is the table's column.
// clang-format off
const ProviderGridColumn kConstituentsColumns[] = {
    {nullptr, 10073, 0, 0, 80, 0, 1},
    {nullptr, 10116, 0, 0, 140, 0, 2},
    {nullptr, 70708, 0, 0, 140, 0, 3},
    {nullptr, 70702, 0, 0, 140, 0, 4},
};
const ProviderGridColumn kHistoricColumns[] = {
    {nullptr, 10073, 0, 0, 80, 0, 1},
    {nullptr, 10116, 0, 0, 140, 0, 2},
    {nullptr, 70836, 0, 0, 80, 0, 3},
    {nullptr, 70837, 0, 0, 80, 0, 4},
    {nullptr, 70838, 0, 0, 80, 0, 5, false, false, ProviderCellRead::kYesNo},
    {nullptr, 70782, 0, 0, 80, 0, 6, false, false, ProviderCellRead::kYesNo},
};
// clang-format on

// The index's rows of the EODHD table, found again through the updater at every requery.
CProviderSymbolGridCtrl::CursorMaker MembersOf(const CProviderGridServices& services, const wchar_t* table,
                                               bool historic) {
    return [providerTable = services.providerTable, table, historic](const CString& indexSymbol) {
        return MakeEODHDConstituentsGridCursor(providerTable ? providerTable(kEODHD, table) : nullptr,
                                               indexSymbol, historic);
    };
}

}  // namespace

CGridEODHDConstits::CGridEODHDConstits(CProviderGridServices services)
    : CProviderSymbolGridCtrl(services, kConstituentsColumns, MembersOf(services, L"Constituents", false)) {}

CGridEODHDConstitsHist::CGridEODHDConstitsHist(CProviderGridServices services)
    : CProviderSymbolGridCtrl(services, kHistoricColumns,
                              MembersOf(services, L"Constituents_Historic", true)) {}
