#include "engine/providers/jov2/raw_quote_jov2_symbol_fx_pair.h"

namespace {

// Splits a column at the first separator; without one the first part is empty.
void SplitPair(std::wstring_view text, std::wstring_view separator, CRowText& first, CRowText& second) {
    const size_t at = text.find(separator);
    first.value = at == std::wstring_view::npos ? CString() : CString(text.substr(0, at));
    second.value = CString(at == std::wstring_view::npos ? text : text.substr(at + separator.size()));
    first.present = second.present = true;
}

}  // namespace

CRawQuoteJOV2SymbolFxPair::CRawQuoteJOV2SymbolFxPair(std::wstring_view line) {
    InitColumnCount();
    InitFileType();
    ForEachRowColumn(line, 0, LeadingTab::ReadsNothing, [this](int column, std::wstring_view text) {
        if (column == 0) SplitPair(text, L":", FromSymbol, ToSymbol);
        if (column == 1) SplitPair(text, L" to ", FromName, ToName);
    });
    pairSymbol_ = PairSymbol();
}

CString CRawQuoteJOV2SymbolFxPair::RenderRow(bool header, int) const {
    if (header) return CString(L"Symbol\tName\n");
    return PairSymbol() + L"\t" + PairName() + L"\n";
}

CString CRawQuoteJOV2SymbolFxPair::RenderSqlUpsert(int fileType) const {
    if (fileType != 42) return CString();
    const CString name = SqlLiteral(PairName());
    return L"INSERT INTO symbolsfxpairs (PairSymbol,PairSymbolName) VALUES (" + SqlLiteral(PairSymbol()) +
           L"," + name + L") ON DUPLICATE KEY UPDATE PairSymbolName=" + name;
}
