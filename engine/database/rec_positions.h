#pragma once
// The record of the Positions table: one broker, account and symbol with its position values.

#include <memory>

#include "engine/database/rec_owned_values.h"
#include "engine/database/table_positions.h"

class CVDBRecPositions : public CVDBRecOwnedValues {
  public:
    CVDBRecPositions();
    // Starts a new row keyed by the triple.
    void StartNew(const CString& broker, const CString& account, const CString& symbol);
};

// The stored row of the triple (`found`), or a new record keyed by it. An empty account is never
// looked up: every write of it adds a row. The record holds the table lock until it is
// destroyed or unlocks it.
std::unique_ptr<CVDBRecPositions> LoadPositionRecord(CVDBTablePositions* table, const CString& broker,
                                                     const CString& account, const CString& symbol, bool& found);
