#include "engine/providers/fmp/fmp_quote_items.h"

#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"
#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

void ReadNumber(CJsonItem& item, CFMPNumber& member, CFMPUnreadable& unreadable) {
    if (member.present) return;
    bool isNull = false;
    member.present = true;
    member.unreadable = !item.ReadNumber(member.value, isNull);
    member.isNull = isNull;
    if (member.unreadable && unreadable.IsEmpty()) unreadable = {item.GetName(), item.ValueText()};
}

void ReadText(CJsonItem& item, CFMPText& member) {
    if (member.present) return;
    bool isNull = false;
    member.value = item.GetString(isNull);
    member.value.Replace(L'\t', L' ');
    member.present = true;
    member.isNull = isNull;
}

// "2024-01-25T21:30:00.000+0000": the date of its first ten characters with the time of
// characters 11 to 18; shorter texts give 0.
double AnnouncementDate(const CString& text) {
    if (text.GetLength() <= 20) return 0;
    return ParseDateText(text.Left(10), text.Mid(11, 8));
}

}  // namespace

CFMPData_Quote::CFMPData_Quote(CJsonItem& item) {
    struct NumberKey {
        const wchar_t* name;
        CFMPNumber CFMPData_Quote::*member;
    };
    static const NumberKey numbers[] = {
        {L"price", &CFMPData_Quote::price},
        {L"changesPercentage", &CFMPData_Quote::changesPercentage},
        {L"change", &CFMPData_Quote::change},
        {L"dayLow", &CFMPData_Quote::dayLow},
        {L"dayHigh", &CFMPData_Quote::dayHigh},
        {L"yearHigh", &CFMPData_Quote::yearHigh},
        {L"yearLow", &CFMPData_Quote::yearLow},
        {L"marketCap", &CFMPData_Quote::marketCap},
        {L"priceAvg50", &CFMPData_Quote::priceAvg50},
        {L"priceAvg200", &CFMPData_Quote::priceAvg200},
        {L"volume", &CFMPData_Quote::volume},
        {L"avgVolume", &CFMPData_Quote::avgVolume},
        {L"open", &CFMPData_Quote::open},
        {L"previousClose", &CFMPData_Quote::previousClose},
        {L"eps", &CFMPData_Quote::eps},
        {L"pe", &CFMPData_Quote::pe},
        {L"sharesOutstanding", &CFMPData_Quote::sharesOutstanding},
    };
    for (; item.hasCurrent; item.Next()) {
        const CString key = item.GetName();
        if (key == L"symbol") {
            ReadText(item, symbol);
        } else if (key == L"name") {
            ReadText(item, name);
        } else if (key == L"exchange") {
            ReadText(item, exchange);
        } else if (key == L"earningsAnnouncement") {
            if (earningsAnnouncement.present) continue;
            bool isNull = false;
            earningsAnnouncement.value = AnnouncementDate(item.GetString(isNull));
            earningsAnnouncement.present = true;
        } else if (key == L"timestamp") {
            if (timestamp.present) continue;
            ReadNumber(item, timestamp, unreadable);
            if (timestamp.unreadable || timestamp.value < 1) {
                timestamp.value = 0;
            } else if (const auto date = LocalOleDateFromUnixSeconds(timestamp.value)) {
                timestamp.value = *date;
            } else {
                // A number that is no time is as unreadable as a word.
                timestamp.unreadable = true;
                if (unreadable.IsEmpty()) unreadable = {item.GetName(), item.ValueText()};
            }
        } else {
            for (const NumberKey& number : numbers) {
                if (key == number.name) {
                    ReadNumber(item, this->*number.member, unreadable);
                    break;
                }
            }
        }
    }
}

CFMPData_RealTimePrice::CFMPData_RealTimePrice(CJsonItem& item) {
    struct NumberKey {
        const wchar_t* name;
        CFMPNumber CFMPData_RealTimePrice::*member;
    };
    static const NumberKey numbers[] = {
        {L"bidSize", &CFMPData_RealTimePrice::bidSize},
        {L"askSize", &CFMPData_RealTimePrice::askSize},
        {L"bidPrice", &CFMPData_RealTimePrice::bidPrice},
        {L"askPrice", &CFMPData_RealTimePrice::askPrice},
        {L"volume", &CFMPData_RealTimePrice::volume},
        {L"lastSalePrice", &CFMPData_RealTimePrice::lastSalePrice},
        {L"lastSaleSize", &CFMPData_RealTimePrice::lastSaleSize},
        {L"lastSaleTime", &CFMPData_RealTimePrice::lastSaleTime},
        {L"fmpLast", &CFMPData_RealTimePrice::fmpLast},
        {L"lastUpdated", &CFMPData_RealTimePrice::lastUpdated},
    };
    for (; item.hasCurrent; item.Next()) {
        const CString key = item.GetName();
        if (key == L"symbol") {
            ReadText(item, symbol);
            continue;
        }
        for (const NumberKey& number : numbers) {
            if (key == number.name) {
                ReadNumber(item, this->*number.member, unreadable);
                break;
            }
        }
    }
    if (!lastSaleTime.unreadable) lastSaleOleTime = FMPEpochToOle(lastSaleTime.value);
    if (!lastUpdated.unreadable) lastUpdatedOleTime = FMPEpochToOle(lastUpdated.value);
}
