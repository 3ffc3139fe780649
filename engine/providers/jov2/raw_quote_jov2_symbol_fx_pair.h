#pragma once
// CRawQuoteJOV2SymbolFxPair: one currency pair of the service's pair list: the codes joined by
// a colon ("EUR:USD") and the names joined by " to ".

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2SymbolFxPair : public CRawQuotejov2iex2Base {
  public:
    explicit CRawQuoteJOV2SymbolFxPair(std::wstring_view line);
    CString RenderRow(bool header, int layout) const override;
    CString RenderSqlUpsert(int fileType) const override;
    void InitColumnCount() override { m_nColumnCount = 4; }
    void InitFileType() override { m_nFileType = 42; }
    const CString* SortKey() const override { return &pairSymbol_; }

    CString PairSymbol() const { return FromSymbol.value + L":" + ToSymbol.value; }
    CString PairName() const { return FromName.value + L" to " + ToName.value; }

    CRowText FromSymbol, ToSymbol, FromName, ToName;

  private:
    CString pairSymbol_;
};
