#pragma once
// CProviderStatementGridCtrl: the financial statements a provider's updater stored for one symbol,
// one statement per row, newest fiscal period first. A grid is fixed at construction to the
// quarterly table of its statement (built with the statement's lower-case kind letter) or to the
// yearly one (any other letter); it asks its provider for that table at every query.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/gui/grids/provider_symbol_grid.h"

class CVDBCursorStatement;
class CVDBTableBase;

class CProviderStatementGridCtrl : public CProviderSymbolGridCtrl {
  public:
    bool IsQuarterly() const { return m_bQuarterly; }
    // The statement table the grid reads (its quarterly or yearly one).
    const wchar_t* GetTableName() const { return m_pTableName; }

  protected:
    // The cursor of the grid's class over the table.
    using CursorFactory = std::unique_ptr<CVDBCursorStatement> (*)(CVDBTableBase* table);
    struct Statement {
        std::span<const ProviderGridColumn> columns;
        wchar_t quarterlyKind;
        const wchar_t* quarterlyTable;
        const wchar_t* yearlyTable;
        CursorFactory makeCursor;
    };
    CProviderStatementGridCtrl(std::int32_t providerId, const Statement& statement, wchar_t kind,
                               CProviderGridServices services);

    template <class Cursor>
    static std::unique_ptr<CVDBCursorStatement> MakeCursor(CVDBTableBase* table) {
        return std::make_unique<Cursor>(table);
    }

  private:
    // The cursor of a symbol over the table as the provider's updater holds it at the time of the
    // query (a cursor without rows while the updater is not running).
    static CursorMaker CursorsOver(const CProviderGridServices& services, std::int32_t providerId,
                                   const wchar_t* table, CursorFactory makeCursor);

    bool m_bQuarterly;
    const wchar_t* m_pTableName;
};

// The columns of a table that holds the symbol, then the period's date and one value per field
// (FMP's growth, key metrics and ratios tables, its estimates): column c reads table field c + 1
// and takes its caption, kind and decimals from catalogue id firstId + c.
template <std::int32_t firstId, std::size_t count, std::int32_t width = 130>
constexpr std::array<ProviderGridColumn, count> PeriodTableColumns() {
    std::array<ProviderGridColumn, count> columns{};
    for (std::size_t column = 0; column < count; ++column) {
        const auto offset = static_cast<std::int32_t>(column);
        columns[column] = CatalogueColumn<width>(firstId + offset, offset + 1);
    }
    return columns;
}
