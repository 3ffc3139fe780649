#include "engine/providers/jov2/raw_quote_jov2_exchange_us.h"

using Exchange = CRawQuoteJOV2ExchangeUS;

const CRowFormat<Exchange>& Exchange::Format() {
    static const CRowFormat<Exchange> format(
        {
            {L"Mic", 0, &Exchange::Mic, kAnyLayout, L"mic", kSqlNotUpdated},
            {L"Name", 1, &Exchange::Name, kAnyLayout, L"Name"},
            {L"LongName", 2, &Exchange::LongName, kAnyLayout, L"LongName"},
            {L"TapeId", 3, &Exchange::TapeId, kAnyLayout, L"TapeId"},
            {L"OatsId", 4, &Exchange::OatsId, kAnyLayout, L"OatsId"},
            {L"Type", 5, &Exchange::Type, kAnyLayout, L"Type"},
            {L"RefId", 6, &Exchange::RefId, kAnyLayout},
        },
        LeadingTab::ReadsNothing, {{23, L"exchange_us"}});
    return format;
}
