#include "engine/providers/yahoo/yahoo_chart_meta.h"

#include "engine/core/json_item.h"

namespace {

using M = CYahooChartMeta;

struct TextKey {
    const wchar_t* name;
    CYahooText M::*member;
};
struct NumberKey {
    const wchar_t* name;
    CYahooNumber M::*member;
};
struct IntegerKey {
    const wchar_t* name;
    CYahooInteger M::*member;
};

const TextKey kTexts[] = {
    {L"currency", &M::currency},
    {L"symbol", &M::symbol},
    {L"exchangeName", &M::exchangeName},
    {L"fullExchangeName", &M::fullExchangeName},
    {L"instrumentType", &M::instrumentType},
    {L"timezone", &M::timezone},
    {L"exchangeTimezoneName", &M::exchangeTimezoneName},
    {L"longName", &M::longName},
    {L"shortName", &M::shortName},
    {L"dataGranularity", &M::dataGranularity},
    {L"range", &M::range},
};
const NumberKey kNumbers[] = {
    {L"firstTradeDate", &M::firstTradeDate},           {L"regularMarketTime", &M::regularMarketTime},
    {L"regularMarketPrice", &M::regularMarketPrice},   {L"fiftyTwoWeekHigh", &M::fiftyTwoWeekHigh},
    {L"fiftyTwoWeekLow", &M::fiftyTwoWeekLow},         {L"regularMarketDayHigh", &M::regularMarketDayHigh},
    {L"regularMarketDayLow", &M::regularMarketDayLow}, {L"regularMarketVolume", &M::regularMarketVolume},
    {L"chartPreviousClose", &M::chartPreviousClose},
};
const IntegerKey kIntegers[] = {
    {L"gmtoffset", &M::gmtOffset},
    {L"priceHint", &M::priceHint},
};

}  // namespace

CYahooChartMeta::CYahooChartMeta(std::unique_ptr<CJsonItem> item) {
    if (!item) return;
    for (; item->hasCurrent; item->Next()) {
        const CString name = item->GetName();
        if (name == L"hasPrePostMarketData") {
            if (!hasPrePostMarketData.present) {
                const auto* value = item->Current();
                hasPrePostMarketData.value = value && value->IsTrue();
                hasPrePostMarketData.present = true;
            }
            continue;
        }
        for (const TextKey& key : kTexts) {
            if (name != key.name) continue;
            CYahooText& member = this->*key.member;
            if (!member.present) {
                member.value = item->GetString(member.isNull);
                member.value.Replace(L'\t', L' ');
                member.present = true;
            }
        }
        for (const NumberKey& key : kNumbers) {
            if (name != key.name) continue;
            CYahooNumber& member = this->*key.member;
            if (!member.present) {
                member.unreadable = !item->ReadNumber(member.value, member.isNull);
                member.present = true;
            }
        }
        for (const IntegerKey& key : kIntegers) {
            if (name != key.name) continue;
            CYahooInteger& member = this->*key.member;
            if (!member.present) {
                member.value = item->GetInt(member.isNull);
                member.present = true;
            }
        }
    }
}
