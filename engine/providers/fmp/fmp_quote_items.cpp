#include "engine/providers/fmp/fmp_quote_items.h"

#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"
#include "engine/core/possible_values.h"
#include "engine/providers/fmp/data/fmp_item_fields.h"

namespace {

using Kind = MarketValueKind;

void ReadNumber(CJsonItem& item, CFMPNumber& member, Kind kind, CFMPUnreadable& unreadable) {
    if (member.present) return;
    bool isNull = false;
    member.present = true;
    member.unreadable = !item.ReadNumber(member.value, isNull);
    member.isNull = isNull;
    const bool impossible = !member.unreadable && !isNull && !IsPossibleMarketValue(member.value, kind);
    if (impossible) member.unreadable = true;
    if (member.unreadable && unreadable.IsEmpty())
        unreadable = {item.GetName(), item.ValueText(), impossible};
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

template <class Item>
struct CTextKey {
    const wchar_t* name;
    CFMPText Item::*member;
};
template <class Item>
struct CNumberKey {
    const wchar_t* name;
    CFMPNumber Item::*member;
    Kind kind;
};

// Reads the item's current member into the field of its key (the first occurrence of a key
// wins); false for a key of no field.
template <class Item, size_t Texts, size_t Numbers>
bool ReadKnownMember(CJsonItem& item, const CString& key, Item& target, const CTextKey<Item> (&texts)[Texts],
                     const CNumberKey<Item> (&numbers)[Numbers]) {
    for (const CTextKey<Item>& text : texts) {
        if (key == text.name) {
            ReadText(item, target.*text.member);
            return true;
        }
    }
    for (const CNumberKey<Item>& number : numbers) {
        if (key == number.name) {
            ReadNumber(item, target.*number.member, number.kind, target.unreadable);
            return true;
        }
    }
    return false;
}

// An epoch count as an OLE date, or 0 when it did not read as a number.
double EpochTimeOf(const CFMPNumber& number) { return number.unreadable ? 0 : FMPEpochToOle(number.value); }

}  // namespace

CFMPData_Quote::CFMPData_Quote(CJsonItem& item) {
    using Q = CFMPData_Quote;
    static const CTextKey<Q> texts[] = {{L"symbol", &Q::symbol},
                                        {L"name", &Q::name},
                                        {L"exchange", &Q::exchange},
                                        {L"earningsAnnouncement", &Q::earningsAnnouncement}};
    static const CNumberKey<Q> numbers[] = {
        {L"price", &Q::price, Kind::kPrice},
        {L"changesPercentage", &Q::changesPercentage, Kind::kAmount},
        {L"change", &Q::change, Kind::kAmount},
        {L"dayLow", &Q::dayLow, Kind::kPrice},
        {L"dayHigh", &Q::dayHigh, Kind::kPrice},
        {L"yearHigh", &Q::yearHigh, Kind::kPrice},
        {L"yearLow", &Q::yearLow, Kind::kPrice},
        {L"marketCap", &Q::marketCap, Kind::kSize},
        {L"priceAvg50", &Q::priceAvg50, Kind::kPrice},
        {L"priceAvg200", &Q::priceAvg200, Kind::kPrice},
        {L"volume", &Q::volume, Kind::kSize},
        {L"avgVolume", &Q::avgVolume, Kind::kSize},
        {L"open", &Q::open, Kind::kPrice},
        {L"previousClose", &Q::previousClose, Kind::kPrice},
        {L"eps", &Q::eps, Kind::kAmount},
        {L"pe", &Q::pe, Kind::kAmount},
        {L"sharesOutstanding", &Q::sharesOutstanding, Kind::kSize},
        {L"timestamp", &Q::timestamp, Kind::kTime},
    };
    for (; item.hasCurrent; item.Next()) ReadKnownMember(item, item.name, *this, texts, numbers);
    earningsAnnouncementTime = AnnouncementDate(earningsAnnouncement.value);
    if (!timestamp.unreadable && timestamp.value >= 1) {
        if (const auto date = LocalOleDateFromUnixSeconds(timestamp.value)) {
            quoteTime = *date;
        } else if (unreadable.IsEmpty()) {
            // A number that is no time is as unreadable as a word.
            timestamp.unreadable = true;
            CString text;
            text.Format(L"%.17g", timestamp.value);
            unreadable = {L"timestamp", text};
        } else {
            timestamp.unreadable = true;
        }
    }
}

CFMPData_RealTimePrice::CFMPData_RealTimePrice(CJsonItem& item) {
    using R = CFMPData_RealTimePrice;
    static const CTextKey<R> texts[] = {{L"symbol", &R::symbol}};
    static const CNumberKey<R> numbers[] = {
        {L"bidSize", &R::bidSize, Kind::kSize},
        {L"askSize", &R::askSize, Kind::kSize},
        {L"bidPrice", &R::bidPrice, Kind::kPrice},
        {L"askPrice", &R::askPrice, Kind::kPrice},
        {L"volume", &R::volume, Kind::kSize},
        {L"lastSalePrice", &R::lastSalePrice, Kind::kPrice},
        {L"lastSaleSize", &R::lastSaleSize, Kind::kSize},
        {L"lastSaleTime", &R::lastSaleTime, Kind::kTime},
        {L"fmpLast", &R::fmpLast, Kind::kPrice},
        {L"lastUpdated", &R::lastUpdated, Kind::kTime},
    };
    for (; item.hasCurrent; item.Next()) ReadKnownMember(item, item.name, *this, texts, numbers);
    lastSaleOleTime = EpochTimeOf(lastSaleTime);
    lastUpdatedOleTime = EpochTimeOf(lastUpdated);
}
