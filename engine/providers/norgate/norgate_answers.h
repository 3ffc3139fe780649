#pragma once
// The Norgate lookups the historical request code calls: the symbol's Norgate row, the
// constituents table of a source, the index constituent and membership answers, and the
// filling of a threaded history request for the bridge.

#include <cstdint>
#include <memory>

#include "engine/database/rec_hist_symbol.h"
#include "platform/win/cstring.h"

class CVDBRecNorgate;
class CVDBTableNorgate;
class CVDBTableIndexInfo;
class CVDBTableNorgateMaster;
struct CNorgateThreadedRequest;

// The master table the Norgate thread published, or null.
CVDBTableNorgateMaster* NorgateMasterTable();

// The Norgate symbol table of a historical source (by its database kind), or null.
CVDBTableNorgate* NorgateTableOfSource(std::int32_t sourceId);
// The adjustment history requests use without a marker, and their padding (the user's settings).
std::int32_t NorgateDefaultAdjustment();
std::int32_t NorgatePadding();

// Removes one leading adjustment marker ('}' 0 splits only, '~' 1 splits and dividends, ']' 2
// none) and answers its adjustment; without a marker the default stands.
std::int32_t TakeAdjustmentMarker(CString& symbol, std::int32_t defaultAdjustment);

// The symbol's row in the source's Norgate table (one leading marker skipped), or null.
std::unique_ptr<CVDBRecNorgate> LoadNorgateSymbol(std::int32_t sourceId, const CString& symbol);

// The dates the source's Norgate table holds for the symbol (the last date from the bridge when
// the table has none); not found when the table does not list it.
CVDBRecHistSymbol::NorgateDates NorgateSymbolDates(std::int32_t sourceId, const CString& symbol);

// The constituents table that serves the source (US, Australian or Canadian), or null.
CVDBTableIndexInfo* GetNorgateIndexInfoTable(std::int32_t sourceId);

// Fields 10140 and 10145-10151 for the asset: status 0 or 3; number and text are the answer.
std::int32_t AnswerIndexConstituent(CVDBTableIndexInfo* table, std::int32_t assetId, std::int32_t fieldId,
                                    std::int32_t n, std::int32_t secondParameter, double& number,
                                    CString& text);
// Fields 10153 and 10154: status 0 or 206; number is the answer (1 member, 0 not).
std::int32_t AnswerIndexMembership(CVDBTableIndexInfo* table, std::int32_t assetId,
                                   const CString& indexSymbol, std::int32_t fieldId, std::int32_t date,
                                   double& number);

// Fills kind, adjustment, padding and asset id (-1 when the symbol is not in the table) from the
// request's state; 0 when the source has no table (the bridge must not be asked), else 1.
std::int32_t PrepareNorgateThreadedRequest(CNorgateThreadedRequest& request);
