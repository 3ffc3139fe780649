#include "engine/gui/global_doc_access.h"

#include "engine/quotes/day_quote_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

CGlobalDoc* GetRunningDoc() {
    CGlobalDoc* doc = GetGlobalDocument();
    return doc && !doc->IsStopping() ? doc : nullptr;
}

CDayQuoteThread* GetDayQuoteThread(const CGlobalDoc* doc) {
    return doc ? dynamic_cast<CDayQuoteThread*>(doc->m_pDayQuote) : nullptr;
}
