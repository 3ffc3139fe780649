#include "engine/providers/fmp/raw_quote_fmp.h"

#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"

namespace {

void ReadNumber(CJsonItem& item, CFMPNumber& member, CFMPUnreadable& unreadable) {
    if (member.present) return;
    bool isNull = false;
    member.present = true;
    member.unreadable = !item.ReadNumber(member.value, isNull);
    if (member.unreadable && unreadable.IsEmpty()) unreadable = {item.GetName(), item.ValueText()};
}

void ReadText(CJsonItem& item, CFMPText& member) {
    if (member.present) return;
    bool isNull = false;
    member.value = item.GetString(isNull);
    member.value.Replace(L'\t', L' ');
    member.present = true;
}

// "2024-01-25T21:30:00.000+0000": the date of its first ten characters with the time of
// characters 11 to 18; shorter texts give 0.
double AnnouncementDate(const CString& text) {
    if (text.GetLength() <= 20) return 0;
    return ParseDateText(text.Left(10), text.Mid(11, 8));
}

}  // namespace

CRawQuoteFMP::CRawQuoteFMP(CJsonItem& item) {
    struct NumberKey {
        const wchar_t* name;
        CFMPNumber CRawQuoteFMP::*member;
    };
    static const NumberKey numbers[] = {
        {L"price", &CRawQuoteFMP::price},
        {L"changesPercentage", &CRawQuoteFMP::changesPercentage},
        {L"change", &CRawQuoteFMP::change},
        {L"dayLow", &CRawQuoteFMP::dayLow},
        {L"dayHigh", &CRawQuoteFMP::dayHigh},
        {L"yearHigh", &CRawQuoteFMP::yearHigh},
        {L"yearLow", &CRawQuoteFMP::yearLow},
        {L"marketCap", &CRawQuoteFMP::marketCap},
        {L"priceAvg50", &CRawQuoteFMP::priceAvg50},
        {L"priceAvg200", &CRawQuoteFMP::priceAvg200},
        {L"volume", &CRawQuoteFMP::volume},
        {L"avgVolume", &CRawQuoteFMP::avgVolume},
        {L"open", &CRawQuoteFMP::open},
        {L"previousClose", &CRawQuoteFMP::previousClose},
        {L"eps", &CRawQuoteFMP::eps},
        {L"pe", &CRawQuoteFMP::pe},
        {L"sharesOutstanding", &CRawQuoteFMP::sharesOutstanding},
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

CRawQuoteFMPRealTime::CRawQuoteFMPRealTime(CJsonItem& item) {
    struct NumberKey {
        const wchar_t* name;
        CFMPNumber CRawQuoteFMPRealTime::*member;
    };
    static const NumberKey numbers[] = {
        {L"bidSize", &CRawQuoteFMPRealTime::bidSize},
        {L"askSize", &CRawQuoteFMPRealTime::askSize},
        {L"bidPrice", &CRawQuoteFMPRealTime::bidPrice},
        {L"askPrice", &CRawQuoteFMPRealTime::askPrice},
        {L"volume", &CRawQuoteFMPRealTime::volume},
        {L"lastSalePrice", &CRawQuoteFMPRealTime::lastSalePrice},
        {L"lastSaleSize", &CRawQuoteFMPRealTime::lastSaleSize},
        {L"lastSaleTime", &CRawQuoteFMPRealTime::lastSaleTime},
        {L"fmpLast", &CRawQuoteFMPRealTime::fmpLast},
        {L"lastUpdated", &CRawQuoteFMPRealTime::lastUpdated},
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
}
