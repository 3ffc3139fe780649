#include "engine/providers/eodhd/eodhd_request_catalog.h"

void CEODHDRequestCatalog::SetSymbolLookup(SymbolLookup lookup) { lookup_ = std::move(lookup); }

bool CEODHDRequestCatalog::LookUpSymbol(const CString& symbol, CString& name, CString& exchange) const {
    return lookup_ && lookup_(symbol, name, exchange);
}

CEODHDRequestCatalog& GetEODHDRequestCatalog() {
    static CEODHDRequestCatalog catalog;
    return catalog;
}
