#pragma once
// CRawQuoteJOV2CompanyInfo: one company profile line ("CompanyInfoV2.csv" of a symbol's
// package, "CompanyInfoListV2.csv" of the market package).

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2CompanyInfo : public CRawQuoteJOV2TableRow<CRawQuoteJOV2CompanyInfo, 20, 21> {
  public:
    CRawQuoteJOV2CompanyInfo(std::wstring_view line, int columnLimit) { ReadColumns(line, columnLimit); }
    static const CRowFormat<CRawQuoteJOV2CompanyInfo>& Format();
    const CString* SortKey() const override { return &Symbol.value; }

    CRowText Symbol, companyName, exchange, industry, website, description, CEO, securityName, issueType,
        sector, tags;
    CRowInteger employees, PrimarySICCode;
    CRowText Address1, Address2, State, City, Zip, Country, Phone;
};
