/*
 * Finds or creates the use record of a symbol; the key is cut and upper-cased first, so "ibm" and
 * "IBM" share one record.
 */
#include "common/rtd/rtd_client_context.h"

CRTDSymbolUse* CRTDClientContext::FindOrAddSymbol(const CString& symbol) {
    CString key =
        symbol.GetLength() > CRTDSymbolUse::kSymbolLimit ? symbol.Left(CRTDSymbolUse::kSymbolLimit) : symbol;
    key.MakeUpper();
    auto& slot = m_symbols[key.str()];
    if (!slot) {
        slot = std::make_unique<CRTDSymbolUse>();
        slot->symbol = key;
    }
    return slot.get();
}
