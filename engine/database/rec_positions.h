#pragma once
// The record of the Positions table: one broker, account and symbol with its position values.

#include <memory>

#include "engine/database/rec_owned_values.h"
#include "engine/database/table_positions.h"

// What a position row takes from a broker position and its account.
struct CPositionRowValues {
    CString accountType;
    bool hasAccount = false;  // without an account the account type is left as it is
    double quantity = 0;
    double purchasePrice = 0;
    double fees = 0;
    double cost = 0;
    double lastPrice = 0;
    double value = 0;
    double gain = 0;
    double gainPercent = 0;
    double dayGain = 0;
    double dayGainPercent = 0;
    CString symbolName;
    CString cusip;
    double averagePrice = 0;
    double longQuantity = 0;
    std::int32_t instrumentId = 0;
    CString instrumentType;
    CString dateAcquired;
};

class CVDBRecPositions : public CVDBRecOwnedValues {
  public:
    CVDBRecPositions();
    // Writes the values with the compare-and-assign rule, stores when anything changed (or the
    // record is new) and flushes; true when stored.
    bool UpdateFromPosition(const CPositionRowValues& values);
    // Starts a new row keyed by the triple.
    void StartNew(const CString& broker, const CString& account, const CString& symbol);
};

// The stored row of the triple (`found`), or a new record keyed by it. An empty account is never
// looked up: every write of it adds a row. The record holds the table lock until it is
// destroyed or unlocks it.
std::unique_ptr<CVDBRecPositions> LoadPositionRecord(CVDBTablePositions* table, const CString& broker,
                                                     const CString& account, const CString& symbol,
                                                     bool& found);
