#include "engine/providers/jov2/raw_quote_jov2_symbol_all.h"

using Entry = CRawQuoteJOV2SymbolAll;

namespace {

constexpr const wchar_t* kListCodes[] = {L"ALL", L"OTC", L"IEX", L"MUT", L"BE", L"CA", L"FR", L"GB",
                                         L"IE",  L"MX",  L"NL",  L"PT",  L"AE", L"IN", L"DE"};
constexpr int kFirstListType = 25;
constexpr int kLastListType = 39;

std::vector<CRowFormat<Entry>::Table> ListTables() {
    std::vector<CRowFormat<Entry>::Table> tables;
    for (int type = kFirstListType; type <= kLastListType; ++type)
        tables.push_back({type, type == kFirstListType ? L"mastersymbols" : L"mastersymbolsother"});
    return tables;
}

}  // namespace

const CRowFormat<Entry>& Entry::Format() {
    static const CRowFormat<Entry> format(
        {
            {L"Symbol", 0, &Entry::Symbol, kLayouts12, L"symbol", kSqlNotUpdated},
            {L"Exchange", 1, &Entry::Exchange, kLayouts12, L"exchange"},
            {L"Name", 2, &Entry::Name, kLayouts12, L"name"},
            {L"Date", 3, &Entry::Date, kLayouts12, L"sdate"},
            {L"Type", 4, &Entry::Type, kLayouts12, L"type"},
            {L"IEX ID", 5, &Entry::IexId, kLayouts12, L"iexid"},
            {L"Region", 6, &Entry::Region, kLayouts12, L"region"},
            {L"Currency", 7, &Entry::Currency, kLayouts12, L"currency"},
            {L"IsEnabled", 8, &Entry::IsEnabled, kLayouts12, L"sisenabled"},
            {L"fromlist", -1, &Entry::fromList, 0, L"fromlist"},
            {L"Figi", 9, &Entry::Figi, kLayout2, L"figi"},
            {L"Cik", 10, &Entry::Cik, kLayout2, L"cik"},
            {L"exchangeSuffix", 11, &Entry::exchangeSuffix, kLayout2},
            {L"Exchangename", 12, &Entry::Exchangename, kLayout2},
            {L"lei", 13, &Entry::lei, kLayout2},
            {L"exchangeSegment", 14, &Entry::exchangeSegment, kLayout2},
            {L"exchangeSegmentName", 15, &Entry::exchangeSegmentName, kLayout2},
        },
        LeadingTab::ReadsNothing, ListTables());
    return format;
}

CString Entry::RenderSqlUpsert(int fileType) const {
    if (fileType < kFirstListType || fileType > kLastListType) return CString();
    Entry withList = *this;
    withList.fromList.value = kListCodes[fileType - kFirstListType];
    return Format().Upsert(withList, fileType);
}
