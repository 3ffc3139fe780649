#pragma once
// CRawQuoteJOV2SymbolOption: one optionable symbol of the service's option list. Only the
// symbol is read; the list of expiry dates is kept for the table text and no column fills it.

#include <vector>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2SymbolOption : public CRawQuotejov2iex2Base {
  public:
    explicit CRawQuoteJOV2SymbolOption(std::wstring_view line);
    CString RenderRow(bool header, int layout) const override;
    void InitColumnCount() override { m_nColumnCount = 1; }
    void InitFileType() override { m_nFileType = 40; }
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText Symbol;
    std::vector<CString> Dates;
};
