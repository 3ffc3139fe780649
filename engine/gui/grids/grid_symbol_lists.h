#pragma once
// The symbol lists of the provider windows: every symbol a provider's database holds, in the
// window's first pane. The list drives its window: a new current row makes its symbol the
// window's, and every view of the window follows it. The lists run no SQL cursor: a record's
// selection (all rows of the symbols table, narrowed by the header filters as regular
// expressions, ordered by the sort mark or by symbol) gives the rows, each loaded as it is shown.
// Members: CGridEODHD, CGridFMP, CGridPolygon (the FMP list in the Polygon window), CGridSchwab
// and CGridTradier.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/gui/grids/symbol_list_owner.h"

class CVDBRecBase;

// What sets one member of the family apart.
struct SymbolListMember {
    std::int32_t sourceId;      // the provider's database and the source of Retrieve's requests
    const wchar_t* sourceName;  // what the window's views are told
    const wchar_t* table;       // the symbols table of the provider's database
    // EODHD and FMP fill their symbols tables at start-up: until their symbol lists were loaded
    // in this run the list shows nothing.
    bool waitsForSymbolLists;
    // Schwab and Tradier tell only a summary view that has a property list and no rich edit.
    bool summaryNeedsPropertyList;
    std::span<const ProviderGridColumn> columns;  // cursor field = the record column
    std::unique_ptr<CVDBRecBase> (*makeRecord)();
};

class CSymbolListGridCtrl : public CProviderGridCtrl {
  public:
    CSymbolListGridCtrl(const SymbolListMember& member, CProviderGridServices services);

    // The window the list drives; not owned, null until the window sets itself.
    void SetOwner(ISymbolListOwner* owner) { m_pOwner = owner; }
    ISymbolListOwner* GetOwner() const { return m_pOwner; }

    // Adds the columns (every one fixed, the first two frozen), then binds the list.
    void InitGrid() override;
    // The views follow the new row's symbol.
    void OnRowChanged(std::int32_t previousRow) override;
    void BuildContextMenu() override;
    void OnContextCommand(UINT id) override;
    bool OnDoubleClick(GridHit hit, std::int32_t row) override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    // A sort builds the whole selection again.
    void RerunQuery() override { Requery(); }
    // A new selection of the symbols table as it is now; the cell that was current is current
    // again by its row and column (the row may now hold another symbol); the views follow.
    void Requery() override;

    const SymbolListMember& Member() const { return m_member; }
    // The grid index of a row of the member's column table; kNoColumn before InitGrid.
    std::int32_t ColumnIndex(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    std::unique_ptr<IGridCursor> MakeCursor() const;
    // The current row's symbol, or with no current row the first listed; empty without rows.
    CString ShownSymbol();
    void TellOwnerTheSymbol();

    const SymbolListMember& m_member;
    ISymbolListOwner* m_pOwner = nullptr;
    std::vector<std::int32_t> m_columns;
};

class CGridEODHD : public CSymbolListGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"EODHDMAIN2";
    explicit CGridEODHD(CProviderGridServices services);
};

class CGridFMP : public CSymbolListGridCtrl {
  public:
    // Shared with the Polygon window's list: both keep one saved layout.
    static constexpr const wchar_t* kStateKey = L"FMPMAIN3";
    explicit CGridFMP(CProviderGridServices services);
};

// The FMP list in the Polygon window: the FMP symbols, retrieved from FMP.
class CGridPolygon : public CGridFMP {
  public:
    using CGridFMP::CGridFMP;
};

class CGridSchwab : public CSymbolListGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"SCHWABMAIN2";
    explicit CGridSchwab(CProviderGridServices services);
};

class CGridTradier : public CSymbolListGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"TRADIERMAIN2";
    explicit CGridTradier(CProviderGridServices services);
};
