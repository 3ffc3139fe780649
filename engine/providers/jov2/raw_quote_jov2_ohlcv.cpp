#include "engine/providers/jov2/raw_quote_jov2_ohlcv.h"

using Bar = CRawQuoteJOV2OHLCV;

const CRowFormat<Bar>& Bar::Format() {
    // Columns of the date-first layout; the layout argument of RenderRow is not consulted.
    static const CRowFormat<Bar> format({
        {L"Date", 0, &Bar::Date, kLayout1},
        {L"Open", 1, &Bar::Open, kLayout1},
        {L"Close", 2, &Bar::Close, kLayout1},
        {L"High", 3, &Bar::High, kLayout1},
        {L"Low", 4, &Bar::Low, kLayout1},
        {L"Volume", 5, &Bar::Volume, kLayout1},
        {L"uOpen", 6, &Bar::uOpen, kLayout1},
        {L"uClose", 7, &Bar::uClose, kLayout1},
        {L"uHigh", 8, &Bar::uHigh, kLayout1},
        {L"uLow", 9, &Bar::uLow, kLayout1},
        {L"uVolume", 10, &Bar::uVolume, kLayout1},
        {L"Extra1", 11, &Bar::Extra1},
        {L"Extra2", 12, &Bar::Extra2},
        {L"ExtraText", 13, &Bar::ExtraText},
        {L"Extra3", 14, &Bar::Extra3},
    });
    return format;
}

Bar::CRawQuoteJOV2OHLCV(std::wstring_view line, int columnLimit, bool symbolFirst, bool renderSymbol)
    : RenderSymbol(renderSymbol) {
    if (!symbolFirst) {
        ReadColumns(line, columnLimit);
        return;
    }
    // The limit counts the symbol column.
    ForEachRowColumn(line, columnLimit != 0 ? columnLimit : kDefaultColumnCount, LeadingTab::ReadsNothing,
                     [this](int column, std::wstring_view text) {
                         if (column == 0) Symbol = CString(text);
                     });
    ReadColumns(line, columnLimit, 1);
}

CString Bar::RenderRow(bool header, int) const {
    const CString columns = Format().Render(*this, header, 1);
    if (!RenderSymbol) return columns;
    return (header ? CString(L"Symbol") : Symbol) + L"\t" + columns;
}
