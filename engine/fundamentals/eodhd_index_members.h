#pragma once
// An index's members in the Constituents (current) and Constituents_Historic tables of the
// EODHD database: one row per (index, member), stored from the index's fundamentals document,
// and the index queries that the historical answers make of them.

#include <cstdint>
#include <memory>

#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/rec_eodhd_layout.h"

class CVDBTableBase;

// A member row: column 0 the index symbol, column 1 the member symbol.
class CVDBRecEODHDConstituents : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDConstituents() : CVDBRecEODHDLayout(eodhd_layouts::kConstituents, StoredChange::kUpdateRow) {}
};
class CVDBRecEODHDConstituentsHistoric : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDConstituentsHistoric()
        : CVDBRecEODHDLayout(eodhd_layouts::kConstituentsHistoric, StoredChange::kUpdateRow) {}
};

// The record bound to the table and selected on the index's rows (none read); found tells
// whether the index has any.
std::unique_ptr<CVDBRecEODHDConstituents> LoadEODHDConstituentsRecord(CVDBTableBase* table,
                                                                      const CString& indexSymbol,
                                                                      bool& found);
std::unique_ptr<CVDBRecEODHDConstituentsHistoric> LoadEODHDConstituentsHistoricRecord(
    CVDBTableBase* table, const CString& indexSymbol, bool& found);

// Writes the document's current members ("Code.Exchange") into the index's rows: a stored member
// gets its changed columns, a new one a row; members no longer listed stay. One transaction.
void StoreComponents(const CEODHDData_Fundamentals& document, const CString& indexSymbol,
                     CVDBTableBase* table);
// The same for the historic members, stored as "Code.US".
void StoreHistoricComponents(const CEODHDData_Fundamentals& document, const CString& indexSymbol,
                             CVDBTableBase* table);

// The index's members: 10140 their count, 10145 the member symbol at the 1-based position in
// ascending order, 10153 1 when the member symbol is one of them. Returns 0 (answered, or nothing
// to answer) or 3 (no such member).
std::int32_t QueryIndexConstituents(CVDBTableBase* table, const CString& memberSymbol,
                                    const CString& indexSymbol, std::int32_t fieldId, std::int32_t position,
                                    double& number, CString& text);
// The indices of a member: 10148 their count, 10149 the index symbol at the position.
std::int32_t QueryMemberOfIndex(CVDBTableBase* table, const CString& memberSymbol, std::int32_t fieldId,
                                std::int32_t position, double& number, CString& text);
