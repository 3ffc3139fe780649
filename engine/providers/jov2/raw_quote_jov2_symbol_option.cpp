#include "engine/providers/jov2/raw_quote_jov2_symbol_option.h"

CRawQuoteJOV2SymbolOption::CRawQuoteJOV2SymbolOption(std::wstring_view line) {
    InitColumnCount();
    InitFileType();
    ForEachRowColumn(line, 1, LeadingTab::ReadsNothing, [this](int, std::wstring_view text) {
        Symbol.value = CString(text);
        Symbol.present = true;
    });
}

CString CRawQuoteJOV2SymbolOption::RenderRow(bool header, int) const {
    if (header) return CString(L"Symbol\tDates\n");
    CString text = Symbol.value + L"\t";
    for (size_t i = 0; i < Dates.size(); ++i) text += (i ? L"\t" : L"") + Dates[i];
    return text + L"\n";
}
