/*
 * Sets up a symbol grid over one statement table, chosen once by the kind letter, while the table
 * itself is looked up anew for each symbol query.
 */
#include "engine/gui/grids/provider_statement_grid.h"

#include "engine/database/cursor_statements.h"

// The services are copied to the base, not moved, because CursorsOver reads them in the same
// argument list. The kind is compared there again since m_bQuarterly is not yet set.
CProviderStatementGridCtrl::CProviderStatementGridCtrl(std::int32_t providerId, const Statement& statement,
                                                       wchar_t kind, CProviderGridServices services)
    : CProviderSymbolGridCtrl(
          services, statement.columns,
          CursorsOver(services, providerId,
                      kind == statement.quarterlyKind ? statement.quarterlyTable : statement.yearlyTable,
                      statement.makeCursor)),
      m_bQuarterly(kind == statement.quarterlyKind),
      m_pTableName(m_bQuarterly ? statement.quarterlyTable : statement.yearlyTable) {}

CProviderSymbolGridCtrl::CursorMaker CProviderStatementGridCtrl::CursorsOver(
    const CProviderGridServices& services, std::int32_t providerId, const wchar_t* table,
    CursorFactory makeCursor) {
    // Captures by value, as the closure outlives the constructor's arguments; the table name is
    // only a pointer and must live as long.
    return [providerTable = services.providerTable, providerId, table, makeCursor](const CString& symbol) {
        CVDBTableBase* open = providerTable ? providerTable(providerId, table) : nullptr;
        return MakeStatementGridCursor(makeCursor(open), symbol);
    };
}
