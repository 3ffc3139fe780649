#pragma once
// The queries behind the index-members grids: the current members of one index (Constituents)
// and every member it has had, with the dates of membership (Constituents_Historic), both keyed
// on the index symbol and ordered by the member symbol.

#include <memory>

#include "engine/database/cursor.h"

class CVDBTableBase;
class IGridCursor;

class CVDBCursorEODHDConstituents : public CVDBCursor {
  public:
    // Null table: no statement and no rows.
    explicit CVDBCursorEODHDConstituents(CVDBTableBase* table);
};

// The same key and order over the historic members' table.
class CVDBCursorEODHDConstituentsHist : public CVDBCursorEODHDConstituents {
  public:
    using CVDBCursorEODHDConstituents::CVDBCursorEODHDConstituents;
};

// The grid cursor of one index's current members (Constituents) or, with historic, of all its
// members (Constituents_Historic), unmapped; a null table gives no rows.
std::unique_ptr<IGridCursor> MakeEODHDConstituentsGridCursor(CVDBTableBase* table, const CString& indexSymbol,
                                                             bool historic);
