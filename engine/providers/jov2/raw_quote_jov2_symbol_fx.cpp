#include "engine/providers/jov2/raw_quote_jov2_symbol_fx.h"

using Fx = CRawQuoteJOV2SymbolFx;

const CRowFormat<Fx>& Fx::Format() {
    static const CRowFormat<Fx> format(
        {
            {L"Symbol", 0, &Fx::Symbol, kAnyLayout, L"symbol", kSqlNotUpdated},
            {L"Name", 1, &Fx::Name, kAnyLayout, L"name", kSqlNone, L"Name"},
        },
        LeadingTab::ReadsNothing, {{41, L"symbolsfx"}});
    return format;
}
