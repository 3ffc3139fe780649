#pragma once
// CRawQuoteJOV2SymbolAll: one entry of the service's symbol lists (all US symbols, OTC, IEX,
// mutual funds and the international lists). Every list's rows carry file type 25; the file
// type given to RenderSqlUpsert picks the server table and the list code written with the row.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2SymbolAll : public CRawQuoteJOV2TableRow<CRawQuoteJOV2SymbolAll, 16, 25> {
  public:
    explicit CRawQuoteJOV2SymbolAll(std::wstring_view line) { ReadAllColumns(line); }
    static const CRowFormat<CRawQuoteJOV2SymbolAll>& Format();
    const CString* SortKey() const override { return &Symbol.value; }
    CString RenderSqlUpsert(int fileType) const override;

    CRowText Symbol, Name, Date, Type, IexId;
    CRowBool IsEnabled;
    CRowText Exchange, Region, Currency, Figi, Cik, exchangeSuffix, Exchangename, lei, exchangeSegment,
        exchangeSegmentName;
    // The list code of the statement being written; no column of a line fills it.
    CRowText fromList;
};
