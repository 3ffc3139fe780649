#include "engine/gui/grids/provider_twin_table_grid.h"

CProviderTwinTableGridCtrl::CProviderTwinTableGridCtrl(CProviderGridServices services,
                                                       std::span<const ProviderGridColumn> columns,
                                                       const wchar_t* tableName, TableCursorMaker makeCursor)
    : CProviderSymbolGridCtrl(std::move(services), columns,
                              [this, makeCursor](const CString& symbol) {
                                  // The source id follows the last source name given.
                                  const std::int32_t source = GetSourceId();
                                  if (source != kEODHD && source != kFMP)
                                      return std::unique_ptr<IGridCursor>();
                                  return makeCursor(ProviderTable(source, m_pTableName), symbol);
                              }),
      m_pTableName(tableName) {}
