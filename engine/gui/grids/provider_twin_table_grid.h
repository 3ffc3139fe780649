#pragma once
// CProviderTwinTableGridCtrl: a per-symbol grid over a table that the EODHD and the FMP databases
// both hold in the same shape (insider transactions, market capitalisation). It reads the table
// of the source it was last given; for any other source it shows no rows.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/gui/grids/provider_symbol_grid.h"

class CVDBTableBase;

class CProviderTwinTableGridCtrl : public CProviderSymbolGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;
    static constexpr std::int32_t kFMP = 1037;

    // The grid cursor of a symbol's rows over the open table (null when it is not open).
    using TableCursorMaker = std::unique_ptr<IGridCursor> (*)(CVDBTableBase* table, const CString& symbol);

    CProviderTwinTableGridCtrl(CProviderGridServices services, std::span<const ProviderGridColumn> columns,
                               const wchar_t* tableName, TableCursorMaker makeCursor);

    const wchar_t* GetTableName() const { return m_pTableName; }

  private:
    const wchar_t* m_pTableName;
};
