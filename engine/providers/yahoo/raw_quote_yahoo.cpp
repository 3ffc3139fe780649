#include "engine/providers/yahoo/raw_quote_yahoo.h"

#include <array>

#include "engine/core/json_item.h"

namespace {

// How a member is read.
enum class Kind { Number, Text, Bool, Raw };

template <class Record>
struct Key {
    const wchar_t* name;
    Kind kind;
    CYahooNumber Record::*number = nullptr;
    CYahooText Record::*text = nullptr;
    CYahooBool Record::*flag = nullptr;
};

template <class Record>
constexpr Key<Record> N(const wchar_t* name, CYahooNumber Record::*member) {
    return {name, Kind::Number, member};
}
template <class Record>
constexpr Key<Record> R(const wchar_t* name, CYahooNumber Record::*member) {
    return {name, Kind::Raw, member};
}
template <class Record>
constexpr Key<Record> T(const wchar_t* name, CYahooText Record::*member) {
    return {name, Kind::Text, nullptr, member};
}
template <class Record>
constexpr Key<Record> B(const wchar_t* name, CYahooBool Record::*member) {
    return {name, Kind::Bool, nullptr, nullptr, member};
}

using Q = CRawQuoteYahoo;
const Key<Q> kQuoteKeys[] = {
    T(L"language", &Q::language),
    T(L"quoteType", &Q::quoteType),
    T(L"quoteSourceName", &Q::quoteSourceName),
    T(L"currency", &Q::currency),
    N(L"regularMarketOpen", &Q::regularMarketOpen),
    N(L"regularMarketDayHigh", &Q::regularMarketDayHigh),
    N(L"regularMarketDayLow", &Q::regularMarketDayLow),
    N(L"regularMarketVolume", &Q::regularMarketVolume),
    T(L"exchange", &Q::exchange),
    N(L"forwardPE", &Q::forwardPE),
    N(L"priceHint", &Q::priceHint),
    N(L"regularMarketChangePercent", &Q::regularMarketChangePercent),
    T(L"shortName", &Q::shortName),
    T(L"market", &Q::market),
    N(L"regularMarketPreviousClose", &Q::regularMarketPreviousClose),
    N(L"bid", &Q::bid),
    N(L"ask", &Q::ask),
    N(L"bidSize", &Q::bidSize),
    N(L"askSize", &Q::askSize),
    T(L"messageBoardId", &Q::messageBoardId),
    T(L"fullExchangeName", &Q::fullExchangeName),
    T(L"longName", &Q::longName),
    T(L"financialCurrency", &Q::financialCurrency),
    N(L"averageDailyVolume3Month", &Q::averageDailyVolume3Month),
    N(L"averageDailyVolume10Day", &Q::averageDailyVolume10Day),
    N(L"fiftyTwoWeekLowChange", &Q::fiftyTwoWeekLowChange),
    N(L"fiftyTwoWeekLowChangePercent", &Q::fiftyTwoWeekLowChangePercent),
    N(L"fiftyTwoWeekHighChange", &Q::fiftyTwoWeekHighChange),
    N(L"fiftyTwoWeekHighChangePercent", &Q::fiftyTwoWeekHighChangePercent),
    N(L"fiftyTwoWeekLow", &Q::fiftyTwoWeekLow),
    N(L"fiftyTwoWeekHigh", &Q::fiftyTwoWeekHigh),
    N(L"earningsTimestamp", &Q::earningsTimestamp),
    N(L"earningsTimestampStart", &Q::earningsTimestampStart),
    N(L"earningsTimestampEnd", &Q::earningsTimestampEnd),
    N(L"trailingAnnualDividendRate", &Q::trailingAnnualDividendRate),
    N(L"trailingAnnualDividendYield", &Q::trailingAnnualDividendYield),
    N(L"epsTrailingTwelveMonths", &Q::epsTrailingTwelveMonths),
    N(L"epsForward", &Q::epsForward),
    N(L"sharesOutstanding", &Q::sharesOutstanding),
    N(L"bookValue", &Q::bookValue),
    N(L"fiftyDayAverage", &Q::fiftyDayAverage),
    N(L"fiftyDayAverageChange", &Q::fiftyDayAverageChange),
    N(L"fiftyDayAverageChangePercent", &Q::fiftyDayAverageChangePercent),
    N(L"twoHundredDayAverage", &Q::twoHundredDayAverage),
    N(L"twoHundredDayAverageChange", &Q::twoHundredDayAverageChange),
    N(L"twoHundredDayAverageChangePercent", &Q::twoHundredDayAverageChangePercent),
    N(L"marketCap", &Q::marketCap),
    N(L"priceToBook", &Q::priceToBook),
    N(L"sourceInterval", &Q::sourceInterval),
    T(L"exchangeTimezoneName", &Q::exchangeTimezoneName),
    T(L"exchangeTimezoneShortName", &Q::exchangeTimezoneShortName),
    N(L"gmtOffSetMilliseconds", &Q::gmtOffSetMilliseconds),
    B(L"tradeable", &Q::tradeable),
    N(L"regularMarketPrice", &Q::regularMarketPrice),
    N(L"regularMarketTime", &Q::regularMarketTime),
    N(L"regularMarketChange", &Q::regularMarketChange),
    N(L"exchangeDataDelayedBy", &Q::exchangeDataDelayedBy),
    T(L"marketState", &Q::marketState),
    T(L"symbol", &Q::symbol),
    N(L"preMarketChange", &Q::preMarketChange),
    N(L"dividendDate", &Q::dividendDate),
    N(L"trailingPE", &Q::trailingPE),
    N(L"ytdReturn", &Q::ytdReturn),
    N(L"trailingThreeMonthReturns", &Q::trailingThreeMonthReturns),
    N(L"trailingThreeMonthNavReturns", &Q::trailingThreeMonthNavReturns),
    N(L"postMarketChangePercent", &Q::postMarketChangePercent),
    N(L"preMarketChangePercent", &Q::preMarketChangePercent),
    T(L"fiftyTwoWeekRange", &Q::fiftyTwoWeekRange),
    N(L"postMarketTime", &Q::postMarketTime),
    N(L"preMarketTime", &Q::preMarketTime),
    N(L"preMarketPrice", &Q::preMarketPrice),
    N(L"postMarketPrice", &Q::postMarketPrice),
    N(L"postMarketChange", &Q::postMarketChange),
    T(L"algorithm", &Q::algorithm),
    B(L"contractSymbol", &Q::contractSymbol),
    T(L"headSymbolAsString", &Q::headSymbolAsString),
    N(L"startDate", &Q::startDate),
    N(L"circulatingSupply", &Q::circulatingSupply),
    T(L"lastMarket", &Q::lastMarket),
    N(L"volume24Hr", &Q::volume24Hr),
    N(L"volumeAllCurrencies", &Q::volumeAllCurrencies),
    T(L"fromCurrency", &Q::fromCurrency),
    N(L"maxSupply", &Q::maxSupply),
    T(L"coinImageUrl", &Q::coinImageUrl),
    T(L"underlyingSymbol", &Q::underlyingSymbol),
    T(L"underlyingExchangeSymbol", &Q::underlyingExchangeSymbol),
    N(L"openInterest", &Q::openInterest),
    N(L"expireDate", &Q::expireDate),
    B(L"esgPopulated", &Q::esgPopulated),
};

using P = CRawQuoteYahooPrice;
const Key<P> kPriceKeys[] = {
    N(L"maxAge", &P::maxAge),
    R(L"preMarketChangePercent", &P::preMarketChangePercent),
    R(L"preMarketChange", &P::preMarketChange),
    N(L"preMarketTime", &P::preMarketTime),
    R(L"preMarketPrice", &P::preMarketPrice),
    T(L"preMarketSource", &P::preMarketSource),
    R(L"postMarketChangePercent", &P::postMarketChangePercent),
    R(L"postMarketChange", &P::postMarketChange),
    N(L"postMarketTime", &P::postMarketTime),
    R(L"postMarketPrice", &P::postMarketPrice),
    T(L"postMarketSource", &P::postMarketSource),
    R(L"regularMarketChangePercent", &P::regularMarketChangePercent),
    R(L"regularMarketChange", &P::regularMarketChange),
    N(L"regularMarketTime", &P::regularMarketTime),
    R(L"regularMarketPrice", &P::regularMarketPrice),
    T(L"regularMarketSource", &P::regularMarketSource),
    R(L"regularMarketDayHigh", &P::regularMarketDayHigh),
    R(L"regularMarketDayLow", &P::regularMarketDayLow),
    R(L"regularMarketVolume", &P::regularMarketVolume),
    R(L"regularMarketPreviousClose", &P::regularMarketPreviousClose),
    R(L"regularMarketOpen", &P::regularMarketOpen),
    R(L"priceHint", &P::priceHint),
    T(L"exchange", &P::exchange),
    T(L"exchangeName", &P::exchangeName),
    N(L"exchangeDataDelayedBy", &P::exchangeDataDelayedBy),
    T(L"marketState", &P::marketState),
    T(L"quoteType", &P::quoteType),
    T(L"symbol", &P::symbol),
    T(L"underlyingSymbol", &P::underlyingSymbol),
    T(L"shortName", &P::shortName),
    T(L"longName", &P::longName),
    T(L"currency", &P::currency),
    T(L"quoteSourceName", &P::quoteSourceName),
    T(L"currencySymbol", &P::currencySymbol),
    T(L"fromCurrency", &P::fromCurrency),
    T(L"toCurrency", &P::toCurrency),
    R(L"marketCap", &P::marketCap),
};

CString WithoutTabs(CString text) {
    text.Replace(L'\t', L' ');
    return text;
}

// Reads the current member of the walk into the record when its key is listed; plain members
// keep their first occurrence, raw-value members their last.
template <class Record, size_t Count>
void ReadMember(Record& record, const Key<Record> (&keys)[Count], CJsonItem& item) {
    const CString name = item.GetName();
    for (const Key<Record>& key : keys) {
        if (name != key.name) continue;
        switch (key.kind) {
            case Kind::Number: {
                CYahooNumber& member = record.*key.number;
                if (member.present) return;
                member.unreadable = !item.ReadNumber(member.value, member.isNull);
                member.present = true;
                return;
            }
            case Kind::Raw: {
                CYahooNumber& member = record.*key.number;
                member.value = JsonReadRawNumber(item.GetChild(), &member.unreadable);
                member.present = true;
                return;
            }
            case Kind::Text: {
                CYahooText& member = record.*key.text;
                if (member.present) return;
                member.value = WithoutTabs(item.GetString(member.isNull));
                member.present = true;
                return;
            }
            case Kind::Bool: {
                CYahooBool& member = record.*key.flag;
                if (member.present) return;
                const auto* value = item.Current();
                member.value = value && value->IsTrue();
                member.present = true;
                return;
            }
        }
    }
}

}  // namespace

double JsonReadRawNumber(std::unique_ptr<CJsonItem> item, bool* unreadable) {
    if (unreadable) *unreadable = false;
    if (!item || !item->value || !item->value->IsObject()) return 0;
    double raw = 0;
    for (item->Reset(); item->hasCurrent; item->Next()) {
        if (item->IsNamed(L"raw")) {
            bool isNull = false;
            double value = 0;
            const bool read = item->ReadNumber(value, isNull);
            raw = read ? value : 0;
            if (unreadable) *unreadable = !read;
        }
    }
    return raw;
}

CRawQuoteYahoo::CRawQuoteYahoo(std::unique_ptr<CJsonItem> item) {
    if (!item) {
        noData = true;
        return;
    }
    for (; item->hasCurrent; item->Next()) ReadMember(*this, kQuoteKeys, *item);
    if (item->count < 6) noData = true;
    if (regularMarketOpen.value == 0 && regularMarketPrice.value == 0 && regularMarketDayHigh.value == 0 &&
        regularMarketDayLow.value == 0 && regularMarketVolume.value == 0)
        noData = true;
}

CRawQuoteYahooPrice::CRawQuoteYahooPrice(std::unique_ptr<CJsonItem> item) {
    if (!item) {
        noData = true;
        return;
    }
    for (; item->hasCurrent; item->Next()) ReadMember(*this, kPriceKeys, *item);
    const double pre = preMarketTime.value, regular = regularMarketTime.value, post = postMarketTime.value;
    session = kSessionRegular;
    if (post > regular) session = kSessionPost;
    if (pre > post && post != 0) session = kSessionPre;
    if (pre > regular && regular != 0) session = kSessionPre;
}
