#pragma once
// CRawQuoteJOV2OHLCV: one daily price bar. The files of a symbol's package start a line with
// the date ("HistoricV2.csv", "HistoricExtraV2.csv"); the market package's bar lists start it
// with the symbol, and every column moves one place to the right.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2OHLCV : public CRawQuoteJOV2TableRow<CRawQuoteJOV2OHLCV, 15, 53> {
  public:
    CRawQuoteJOV2OHLCV(std::wstring_view line, int columnLimit, bool symbolFirst, bool renderSymbol);
    static const CRowFormat<CRawQuoteJOV2OHLCV>& Format();
    const CString* SortKey() const override { return &Symbol; }

    // Table text: the symbol column first when RenderSymbol is set; the extra columns are kept
    // but never written.
    CString RenderRow(bool header, int layout) const override;

    CRowText Date;
    CRowNumber Open, Close, High, Low, Volume, uOpen, uClose, uHigh, uLow, uVolume, Extra1, Extra2;
    CRowText ExtraText;
    CRowNumber Extra3;
    bool RenderSymbol = false;
    CString Symbol;
};
